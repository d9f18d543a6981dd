// The remote against the console in memory: the program's link session (with the Qt UI
// port the program connects the server to), the simulator's console model as its peer,
// stepped by a timer in this event loop, the server on a free loopback port, and phones as
// QWebSocket clients in the same loop. Waits turn the event loop until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "remote/remote_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/memory_console.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/remote_link.h"

namespace vorante::test {

// Turns the event loop until `done` or `ms` have passed; whether it held.
inline bool turn_until(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

inline void turn_for(int ms) {
  turn_until([] { return false; }, ms);
}

class phone_client {
 public:
  // `origin`: the page a browser would name as the socket's opener (none by default).
  explicit phone_client(const QString& origin = {}) : ws_(origin) {
    QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& t) {
      got.push_back(QJsonDocument::fromJson(t.toUtf8()).object());
    });
    QObject::connect(&ws_, &QWebSocket::disconnected, [this] {
      closed = true;
      close_reason = ws_.closeReason();
    });
  }

  bool open(uint16_t port, const QString& path = QStringLiteral("/ws")) {
    ws_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    return turn_until([this] { return ws_.state() == QAbstractSocket::ConnectedState || closed; }) && !closed;
  }
  void send(const QJsonObject& o) { send_text(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
  void send_text(const QString& t) { ws_.sendTextMessage(t); }
  void send_binary(const QByteArray& b) { ws_.sendBinaryMessage(b); }
  void hello(int mix, const QString& code) { send({{"kind", "hello"}, {"mix", mix}, {"code", code}}); }
  void set(int param, double pos) { send({{"kind", "set"}, {"param", param}, {"pos", pos}}); }

  // The first message of `kind` from `from` on (its index in `got` in `at`); empty when
  // none came in time.
  QJsonObject wait_for(const QString& kind, std::size_t from = 0, int ms = 3000, std::size_t* at = nullptr) {
    QJsonObject found;
    turn_until(
        [&] {
          for (std::size_t i = from; i < got.size(); ++i)
            if (got[i].value("kind").toString() == kind) {
              found = got[i];
              if (at) *at = i;
              return true;
            }
          return false;
        },
        ms);
    return found;
  }
  bool wait_closed(int ms = 3000) {
    return turn_until([this] { return closed; }, ms);
  }
  std::size_t count(const QString& kind) const {
    std::size_t n = 0;
    for (const QJsonObject& o : got) n += o.value("kind").toString() == kind ? 1 : 0;
    return n;
  }
  QWebSocket& socket() { return ws_; }

  std::vector<QJsonObject> got;
  bool closed = false;
  QString close_reason;

 private:
  QWebSocket ws_;
};

// The program's pieces around the server, and the server as the program makes it.
class remote_rig {
 public:
  // `read_first`: the console is read before the server starts, as when the program has
  // run a while; without it the phones come while the program is still reading.
  explicit remote_rig(std::vector<std::string> console_args = {}, bool read_first = true)
      : session(options, port), console(session.engine, console_args) {
    session.engine.enable();
    for (int i = 0; read_first && i < 4000 && !session.engine.read_finished(); ++i) console.step();
    // The names the program asks for once the values are read come in too: a name a test
    // sets afterwards must not be overwritten by the console's answer.
    const name_tables& names = session.engine.names();
    for (int i = 0; read_first && i < 4000 && (names.channel_requests().pending() || names.scene_requests().pending()); ++i)
      console.step();
    for (int i = 0; read_first && i < 20; ++i) console.step();
    stepper.setInterval(pace_period_ms);
    QObject::connect(&stepper, &QTimer::timeout, [this] { console.step(); });
    stepper.start();
    remote_settings s;
    for (int mix = 1; mix <= remote_mix_count; ++mix) s.codes[static_cast<std::size_t>(mix - 1)] = code_of(mix);
    server = std::make_unique<remote_server>(
        session, s, [this](const remote_settings& v) { saved.push_back(v); }, nullptr,
        [this] { return steady_ms() + clock_ahead_ms; });
    QObject::connect(&port, &qt_ui_port::param_changed, server.get(),
                     [this](uint16_t id, uint16_t, bool) { server->param_changed(id); });
    QObject::connect(&port, &qt_ui_port::channel_name_changed, server.get(), [this] { server->name_changed(); });
    QObject::connect(&port, &qt_ui_port::link_state, server.get(), [this](bool up) { server->link_changed(up); });
    QObject::connect(&port, &qt_ui_port::edits_lost, server.get(),
                     [this](const std::vector<unapplied_edit>& e) { server->edits_lost(e); });
    listening = server->listen(QHostAddress::LocalHost, 0);
  }

  static QString code_of(int mix) { return QStringLiteral("10%1%1").arg(mix); }
  uint16_t web_port() const { return server->port(); }

  // The writes of `id` the console received from frame `from` on.
  std::vector<uint16_t> writes_of(unsigned id, std::size_t from = 0) const { return console.writes_of(id, from); }
  // Every parameter write the console received from frame `from` on.
  std::vector<id_value> all_writes(std::size_t from = 0) const {
    std::vector<id_value> out;
    const auto& frames = console.received();
    for (std::size_t i = from; i < frames.size(); ++i) {
      const auto& f = frames[i];
      if (f.size() < min_frame_size || f[2] != code_byte(message_code::write_params)) continue;
      for (const id_value p : pair_list(frame_payload(f))) out.push_back(p);
    }
    return out;
  }

  runtime_options options;
  qt_ui_port port;
  link_session session;
  memory_console console;
  QTimer stepper;
  std::unique_ptr<remote_server> server;
  std::vector<remote_settings> saved;
  bool listening = false;
  // Moves the server's clock on without waiting (the wrong-code wait).
  uint32_t clock_ahead_ms = 0;
};

}  // namespace vorante::test
