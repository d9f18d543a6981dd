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

#include "remote/access_rules.h"
#include "remote/phone_messages.h"
#include "remote/remote_admin.h"

class QWebSocket;

namespace vorante {

class link_session;
class page_server;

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
  uint64_t closed_for_faults = 0;
  uint64_t turned_away = 0;     // connections over the limit or to another path
};

// At most this many phones at once.
constexpr int max_phones = 32;
// Changes are gathered this long before the phones hear of them (well inside 200 ms).
constexpr int values_delay_ms = 30;
constexpr int meters_period_ms = 100;

class remote_server : public remote_admin {
  Q_OBJECT

 public:
  using save_fn = std::function<void(const remote_settings&)>;
  using clock_fn = std::function<uint32_t()>;

  // Codes that are not 4 to 6 digits are made anew (and saved).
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

 private:
  struct phone;

  void take_connections();
  void on_text(phone& p, const QString& text);
  void on_hello(phone& p, const hello_message& m);
  void on_set(phone& p, const set_message& m);
  void refuse_write(phone& p, const char* why, unsigned param);
  void close_phone(phone& p, const QString& reason, bool fault);
  void forget_phone(uint64_t id);
  void send(phone& p, const QByteArray& message);
  void send_to_mix(int mix, const QByteArray& message);
  void close_mix(int mix, const QString& reason);
  bool mix_has_phones(int mix) const;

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
  std::unique_ptr<page_server> http_;
  uint16_t port_ = 0;
  QHostAddress address_ = QHostAddress::AnyIPv4;
  std::optional<uint16_t> port_asked_;  // by the command line, for this run
  QString host_;
  QString status_;
  std::map<uint64_t, std::unique_ptr<phone>> phones_;
  uint64_t next_id_ = 1;
  // What each mix's phones were last told, to send them only what changed since.
  std::array<mix_view, remote_mix_count> told_{};
  wrong_code_limiter wrong_codes_;
  remote_counters counters_;
  bool link_up_ = false;
  QTimer values_timer_;
  QTimer meters_timer_;
};

}  // namespace vorante
