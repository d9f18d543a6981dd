/*
 * Loads and saves the monitor-mix remote's settings under "remote/" keys and builds the remote
 * server for a run. make_remote chooses the listen address from --web. It gives the server the
 * loaded settings and a callback that saves changes back. It connects the port's parameter, name,
 * link and lost-edit signals to the server, and it listens when --web was given or the settings
 * turn it on.
 */
#include "ui/shell/remote_link.h"

#include <QHostAddress>

#include "app/core/log.h"
#include "app/os/socket_util.h"
#include "remote/remote_server.h"
#include "ui/foundation/user_settings.h"
#include "ui/platform/qt_ui_port.h"

namespace vorante {

namespace {

QString key(const char* name, int mix = 0) {
  // With mix 0 this gives "remote/on"; with mix 3 and "code" it gives "remote/code3".
  return mix == 0 ? QStringLiteral("remote/%1").arg(QLatin1String(name))
                  : QStringLiteral("remote/%1%2").arg(QLatin1String(name)).arg(mix);
}

// Allowed when missing or unknown.
mix_access access_of(const QString& text) {
  return access_from_name(text.toStdString()).value_or(mix_access::allowed);
}

}  // namespace

remote_settings load_remote_settings(const user_settings& settings) {
  remote_settings r;
  r.on = settings.value(key("on"), false).toBool();
  bool ok = false;
  const uint port = settings.value(key("port"), default_remote_port).toUInt(&ok);
  // A port that is not a number or lies outside 1 to 65535, such as 70000, falls back to
  // default_remote_port.
  r.port = ok && port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : default_remote_port;
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    // Mix numbers index the arrays one lower: mix 1 is slot 0.
    const auto i = static_cast<std::size_t>(mix - 1);
    // A code that is not 4 to 10 digits is made anew by the server.
    r.codes[i] = settings.value(key("code", mix)).toString();
    r.access[i] = access_of(settings.value(key("access", mix)).toString());
  }
  return r;
}

void save_remote_settings(user_settings& settings, const remote_settings& values) {
  std::vector<std::pair<QString, QVariant>> list{{key("on"), values.on}, {key("port"), values.port}};
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    const auto i = static_cast<std::size_t>(mix - 1);
    list.emplace_back(key("code", mix), values.codes[i]);
    list.emplace_back(key("access", mix), QString::fromLatin1(access_name(values.access[i])));
  }
  // A failed write is only logged; the caller is not told.
  if (!settings.store(list)) log_print("remote: the settings could not be written to %s\n", settings.file().toUtf8().constData());
}

std::unique_ptr<remote_server> make_remote(link_session& session, qt_ui_port& port, user_settings& settings,
                                           const std::optional<web_request>& web) {
  QHostAddress address = QHostAddress::AnyIPv4;
  // With no --web, or --web without an address, the address stays AnyIPv4.
  if (web && !web->address.empty()) {
    uint32_t ip = 0;
    if (!parse_ipv4(web->address, ip)) {
      log_print("bad value '%s' for '%s'!\n", web->address.c_str(), "--web");
      return nullptr;
    }
    address = QHostAddress(ip);
  }
  auto server = std::make_unique<remote_server>(session, load_remote_settings(settings),
                                                [&settings](const remote_settings& v) { save_remote_settings(settings, v); });
  remote_server* s = server.get();
  QObject::connect(&port, &qt_ui_port::param_changed, s, [s](uint16_t id, uint16_t, bool) { s->param_changed(id); });
  QObject::connect(&port, &qt_ui_port::channel_name_changed, s, [s] { s->name_changed(); });
  QObject::connect(&port, &qt_ui_port::link_state, s, [s](bool up) { s->link_changed(up); });
  QObject::connect(&port, &qt_ui_port::edits_lost, s, [s](const std::vector<unapplied_edit>& e) { s->edits_lost(e); });
  if (web || server->settings().on) {
    // --web's port wins over the saved one, which is used only when the settings alone turned
    // serving on.
    const uint16_t wanted = web ? web->port : server->settings().port;
    server->listen(address, wanted);
  }
  return server;
}

}  // namespace vorante
