// The OSC server: show-control tools (button decks, tablet layouts, cue software, scripts)
// read and write the mix over UDP in one address space (osc_address.h). It runs in the
// program's event loop and writes as the pages do: through the linked set, each message one
// step of the undo journal named "OSC: CH3 fader". Whatever arrives is bounded: datagrams
// are checked before they are decoded, each client has a rate, faults are counted and
// logged at a bounded rate, and nothing a client sends ends the program.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "osc/osc_address.h"
#include "osc/osc_limits.h"
#include "osc/osc_packet.h"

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

  // Reads what is waiting on the socket (the event loop calls it; tests may too).
  void read_datagrams();

 private:
  enum class log_kind { faults, refusals, rate, count };
  struct client {
    token_bucket messages;
    uint32_t last_heard = 0;
    uint64_t dropped = 0;
  };

  // A packet or message that could not be read: counted, and named in the log when it may.
  void count_malformed(const sockaddr_in& from, const char* what, const std::string& fault);
  void take_datagram(const sockaddr_in& from, std::span<const uint8_t> bytes);
  void take_message(const sockaddr_in& from, const osc_message& m);
  void query(const sockaddr_in& from, const std::string& path, const osc_target& t);
  void write(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
  void scene_action(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
  void rename(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v);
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
  int last_scene_ = 0;  // the scene last called from here, for next and previous
};

}  // namespace vorante
