// The monitor-mix remote: serves the phone page and its assets, and talks to each phone
// over a WebSocket on the same port. It reads and writes the program's own store, so a
// phone's fader is one more view of the console's state, and enforces every rule of the
// remote itself: the page is a convenience, never a guard.
#pragma once

#include <QHostAddress>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/protocol/ui_port.h"
#include "remote/access_rules.h"
#include "remote/http_request.h"
#include "remote/phone_messages.h"
#include "remote/phone_verdicts.h"
#include "remote/remote_admin.h"

class QTcpServer;
class QTcpSocket;

namespace vorante {

class link_session;

// What the remote keeps between runs: whether it serves at start, on which port, and each
// mix's code and access.
constexpr uint16_t default_remote_port = 8088;
struct remote_settings {
  bool on = false;
  uint16_t port = default_remote_port;
  std::array<QString, remote_mix_count> codes;
  std::array<mix_access, remote_mix_count> access{};
};

// What the remote counts, for the log and the tests.
struct remote_counters {
  uint64_t writes = 0;          // fader moves written to the store
  uint64_t refused_writes = 0;  // sets without a welcome, on a mix not allowed, or of another parameter
  uint64_t dropped_sets = 0;    // sets over a phone's rate
  uint64_t wrong_codes = 0;
  uint64_t waited_hellos = 0;   // hellos refused while their address waits
  uint64_t waited_hellos_in_all = 0;  // of those, refused on the bound of wrong codes in all
  uint64_t closed_for_faults = 0;
  uint64_t turned_away = 0;     // WebSockets over the phone limit or from another site's page
  uint64_t refused_connections = 0;  // TCP connections over the caps, closed as accepted
  uint64_t refused_requests = 0;     // HTTP requests answered with an error and closed
  uint64_t timed_out = 0;            // requests not finished, or hellos not said, in time
  uint64_t connections = 0;          // TCP connections accepted in all
};

// Connections held at once in all, and from one address. Phones open a few each (the page,
// its assets, the WebSocket) and browsers keep some open for a while; 32 phones stay well
// below the first, one phone below the second. A place is given back when its connection
// ends, however it ends.
constexpr int max_remote_connections = 256;
constexpr int max_connections_per_address = 64;
// A request must be whole this long after its connection opened or its last answer; a
// WebSocket must say a hello this long after it opened (or after a hello was refused). A
// welcomed phone that says nothing is kept: it has meters to read.
constexpr int request_timeout_ms = 5000;
constexpr int idle_timeout_ms = 10000;
constexpr int hello_timeout_ms = 10000;
// Phones see the console as reachable only while it has been heard this recently (the
// meters they look at are read ten times a second) and its values have been read.
constexpr uint32_t console_silence_ms = 1500;

// Changes are gathered this long before the phones hear of them (well inside 200 ms).
constexpr int values_delay_ms = 30;
constexpr int meters_period_ms = 100;

class remote_server : public remote_admin {
  Q_OBJECT

 public:
  using save_fn = std::function<void(const remote_settings&)>;
  using clock_fn = std::function<uint32_t()>;

  // Codes that are not 4 to 10 digits are made anew (and saved).
  remote_server(link_session& session, remote_settings settings, save_fn save, QObject* parent = nullptr,
                clock_fn clock = {});
  ~remote_server() override;

  // Serves on the address and port (0: any free port); false, with the reason in
  // status_text(), when it cannot. A later set_serving(true) serves there again.
  bool listen(const QHostAddress& address, uint16_t port);
  // Stops serving: every phone is told and closed.
  void stop();
  uint16_t port() const { return port_; }
  // The address the links name (the first adapter's, or the one listened on).
  void set_link_host(const QString& host);
  const remote_settings& settings() const { return settings_; }
  const remote_counters& counters() const { return counters_; }

  // --- remote_admin ---
  bool running() const override { return port_ != 0; }
  bool set_serving(bool on, QString* why) override;
  QString status_text() const override;
  QString mix_url(int mix) const override;
  QString code(int mix) const override;
  bool set_code(int mix, const QString& code) override;
  QString new_code(int mix) override;
  mix_access access(int mix) const override;
  void set_access(int mix, mix_access access) override;
  std::vector<remote_phone> phones() const override;
  void disconnect_phone(uint64_t id) override;

  // What the program hears from the core (connected by whoever builds the server).
  void param_changed(uint16_t id);
  void name_changed();
  void link_changed(bool up);
  // The console was read again and did not hold these edits: each phone whose move it was
  // is told which of its faders did not land (the values themselves follow as changes).
  void edits_lost(const std::vector<unapplied_edit>& edits);

  // Whether the phones are told the console is reachable: the link is up, its values have
  // been read and it was heard a moment ago.
  bool console_live() const { return live_; }
  // Connections held now (the tests' look at the places).
  int open_connections() const;

 private:
  struct phone;
  // Each kind of line a stranger can cause has a budget of its own, so one flood does not
  // silence the others.
  enum class log_kind { connections, requests, codes, faults, writes, rate, joins, count };
  using phone_ptr = std::unique_ptr<phone>;

  void take_connections();
  void on_readable(uint64_t id);
  void read_request(phone& p);
  void answer(phone& p, int status, const QByteArray& body, const QByteArray& mime, bool head_only, bool keep_alive);
  void refuse_request(phone& p, int status, const std::string& why);
  void upgrade(phone& p, const std::string& key, bool foreign_origin);
  void read_frames(phone& p);
  void on_deadline(uint64_t id);
  void on_text(phone& p, std::string&& text);
  void on_hello(phone& p, const hello_message& m);
  void on_set(phone& p, const set_message& m);
  void refuse_write(phone& p, const char* why, unsigned param);
  void close_phone(phone& p, const QString& reason, bool fault, uint16_t code = 0);
  void end_connection(phone& p);
  void finish_sending(phone& p);
  void forget_phone(uint64_t id);
  void send(phone& p, const QByteArray& message);
  void write_raw(phone& p, const std::string& bytes);
  void send_to_mix(int mix, const QByteArray& message);
  void close_mix(int mix, const QString& reason);
  bool mix_has_phones(int mix) const;
  int phone_count() const;
  void update_live();
  bool log_allowed(log_kind kind);
  own_place own_places(const phone& p) const;

  mix_view view_of(int mix) const;
  void flush_values();
  void send_meters();
  void schedule_values();
  void save();
  QString random_code() const;

  link_session& session_;
  remote_settings settings_;
  save_fn save_;
  clock_fn clock_;
  std::unique_ptr<QTcpServer> tcp_;
  uint16_t port_ = 0;
  QHostAddress address_ = QHostAddress::AnyIPv4;
  std::optional<uint16_t> port_asked_;  // by the command line, for this run
  QString host_;
  QString status_;
  // Every connection, from its accept to its end: a request being read, a page answered, a
  // WebSocket (a phone) with or without its welcome.
  std::map<uint64_t, phone_ptr> phones_;
  uint64_t next_id_ = 1;
  connection_places places_{max_remote_connections, max_connections_per_address};
  // What each mix's phones were last told, to send them only what changed since.
  std::array<mix_view, remote_mix_count> told_{};
  hello_judge hellos_;
  std::array<log_budget, static_cast<std::size_t>(log_kind::count)> logs_{};
  remote_counters counters_;
  // The phone that last moved each fader, to tell it when its move did not land.
  std::map<uint16_t, uint64_t> movers_;
  bool link_up_ = false;
  bool live_ = false;
  QTimer values_timer_;
  QTimer meters_timer_;
};

}  // namespace vorante
