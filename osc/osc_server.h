// The OSC server: show-control tools (button decks, tablet layouts, cue software, scripts)
// read and write the mix over UDP in one address space (osc_address.h). It runs in the
// program's event loop and writes as the pages do: through the linked set, each message one
// step of the undo journal named "OSC: CH3 fader". Whatever arrives is bounded: datagrams
// are checked before they are decoded, each client has a rate, faults are counted and
// logged at a bounded rate, and nothing a client sends ends the program.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "osc/osc_access.h"
#include "osc/osc_address.h"
#include "osc/osc_limits.h"
#include "osc/osc_packet.h"
#include "osc/osc_values.h"

class QSocketNotifier;

namespace vorante {

class link_session;

// What the server counts, for the log and the tests.
struct osc_counters {
  uint64_t packets = 0;    // datagrams read
  uint64_t writes = 0;     // values, names and scene actions carried out
  uint64_t queries = 0;    // queries answered
  uint64_t refused = 0;    // messages answered with /error: unknown path, bad value
  uint64_t dropped = 0;    // messages over a client's rate, not read
  uint64_t malformed = 0;  // datagrams refused whole: oversized, truncated, bad type tags, bundles too deep
  uint64_t told = 0;       // feedback and meter messages sent to subscribers
};

// Datagrams read in one turn of the event loop; more wait for the next turn.
constexpr int osc_datagrams_per_turn = 256;

class osc_server : public QObject {
  Q_OBJECT

 public:
  using clock_fn = std::function<uint32_t()>;

  // `messages_per_second` is each client's bound (the tests take a small one).
  explicit osc_server(link_session& session, QObject* parent = nullptr, clock_fn clock = {},
                      int messages_per_second = osc_messages_per_second);
  ~osc_server() override;

  // Listens on the IPv4 address and UDP port (0: any free port); false, with the reason in
  // status_text(), when it cannot.
  bool listen(const std::string& address, uint16_t port);
  void stop();
  bool running() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }
  const std::string& status_text() const { return status_; }
  const osc_counters& counters() const { return counters_; }

  // Who may write; the rest may query and subscribe.
  void set_access(osc_access access) { access_ = std::move(access); }
  const osc_access& access() const { return access_; }

  // Reads what is waiting on the socket (the event loop calls it; tests may too).
  void read_datagrams();

  // What changed, from anywhere (the console, the window, phones, clients): told to the
  // subscribers within osc_feedback_ms. A change of a level a fade moves that the fade did
  // not make stops the fade.
  void param_changed(uint16_t id);
  void name_changed(int logical);
  void scene_name_changed(int scene);
  // Tells the subscribers what has gathered, sends the meters and moves the fades as their
  // timers do (tests call them with the clock moved by hand).
  void flush_feedback();
  void send_meter_frame();
  void fade_step();
  std::size_t subscribers() const { return subscribers_.size(); }
  std::size_t clients() const { return clients_.size(); }
  std::size_t fades() const { return fades_.size(); }

 private:
  enum class log_kind { faults, refusals, rate, count };
  struct client {
    token_bucket messages;
    uint32_t last_heard = 0;
    uint64_t dropped = 0;
  };
  // A client told of changes (values_until) and of meters (meters_until) until its
  // subscriptions lapse.
  struct subscriber {
    sockaddr_in to{};
    bool values = false;
    uint32_t values_renewed = 0;
    std::vector<osc_meter> meters;
    uint32_t meters_renewed = 0;
  };
  // A level moving to its target; `written` holds what the fade left in each word the
  // linked set touches, `before` what they held when it began (for its one undo step).
  struct fade {
    osc_target target;
    osc_fade_plan plan;
    std::vector<std::pair<uint16_t, uint16_t>> before;
    uint16_t last = 0;  // what the fade last wrote to the level itself
    sockaddr_in from{};
  };

  // A packet or message that could not be read: counted, and named in the log when it may.
  void count_malformed(const sockaddr_in& from, const char* what, const std::string& fault);
  void take_datagram(const sockaddr_in& from, std::span<const uint8_t> bytes);
  void take_message(const sockaddr_in& from, const osc_message& m);
  void query(const sockaddr_in& from, const std::string& path, const osc_target& t);
  void write(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
  void scene_action(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
  void rename(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
  void subscribe(const sockaddr_in& from, const std::string& path, const osc_message& m);
  void subscribe_meters(const sockaddr_in& from, const std::string& path, const osc_message& m);
  void start_fade(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_message& m);
  void end_fade(uint16_t id);
  void scene_name(const sockaddr_in& from, const std::string& path, const osc_message& m);
  // The subscriber told at `to`, made when there is room; null (and `from` refused) when
  // there is none.
  subscriber* admit(const sockaddr_in& from, const sockaddr_in& to, const std::string& path);
  // Whether any subscriber is told of changes: nothing gathers while none is.
  bool tells_values() const;
  // Drops the subscriptions that have lapsed, and the timers nobody needs any more.
  void drop_lapsed(uint32_t now);
  void tell(const sockaddr_in& to, const std::vector<std::vector<uint8_t>>& messages);
  bool may_write(const sockaddr_in& from, const std::string& path);
  void refuse(const sockaddr_in& from, const std::string& path, const std::string& reason);
  void send(const sockaddr_in& to, const std::string& path, const std::vector<osc_out_value>& values);
  client& client_of(const sockaddr_in& from, uint32_t now);
  bool log_allowed(log_kind kind);

  link_session& session_;
  clock_fn clock_;
  int rate_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::string status_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<uint64_t, client> clients_;
  std::array<token_bucket, static_cast<std::size_t>(log_kind::count)> logs_{
      token_bucket{osc_log_burst, osc_log_per_second}, token_bucket{osc_log_burst, osc_log_per_second},
      token_bucket{osc_log_burst, osc_log_per_second}};
  std::array<uint64_t, static_cast<std::size_t>(log_kind::count)> held_{};
  osc_counters counters_;
  osc_access access_;
  int last_scene_ = 0;  // the scene last called from here, when the console names none
  std::map<uint64_t, subscriber> subscribers_;
  std::vector<bool> pending_ids_;
  std::vector<uint16_t> pending_;  // IDs changed since the subscribers were last told
  std::vector<int> pending_names_;  // logical channels renamed
  std::vector<int> pending_scenes_;  // scenes renamed
  QTimer feedback_timer_, meters_timer_, fade_timer_;
  std::map<uint16_t, fade> fades_;
};

}  // namespace vorante
