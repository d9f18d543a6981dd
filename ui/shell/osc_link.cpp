/*
 * Handles OSC settings and the OSC server. The settings are read from and written to user settings
 * under "osc/". make_osc starts the server at launch, and --osc overrides where it serves.
 * apply_osc_settings creates, reconfigures or stops the server. osc_control saves and applies
 * settings from the settings page and reports whether the server runs, its status and its
 * subscriber count.
 */
#include "ui/shell/osc_link.h"

#include "app/core/log.h"
#include "osc/osc_access.h"
#include "osc/osc_server.h"
#include "ui/foundation/user_settings.h"
#include "ui/platform/qt_ui_port.h"

namespace vorante {

namespace {

// For example, "port" becomes the key "osc/port".
QString key(const char* name) { return QStringLiteral("osc/%1").arg(QLatin1String(name)); }

osc_access access_of(const osc_settings& values) {
  osc_access access;
  access.read_only = values.read_only;
  const osc_writers writers = osc_writers_of(values.writers);
  // An unreadable writers list forces read-only, whatever read_only said.
  if (!writers) {
    // A list that cannot be read must not let everyone write.
    log_print("osc: the list of who may write cannot be read (%s): nobody writes\n", writers.fault.c_str());
    access.read_only = true;
  } else {
    access.writers = writers.networks;
  }
  return access;
}

void listen_to(osc_server& server, qt_ui_port& port) {
  osc_server* s = &server;
  // These lambdas drop the arguments the server does not take, and the connections end when the
  // server is destroyed.
  QObject::connect(&port, &qt_ui_port::param_changed, s, [s](uint16_t id, uint16_t, bool) { s->param_changed(id); });
  QObject::connect(&port, &qt_ui_port::channel_name_changed, s, [s](int logical) { s->name_changed(logical); });
  QObject::connect(&port, &qt_ui_port::scene_name_changed, s, [s](int scene) { s->scene_name_changed(scene); });
}

}  // namespace

osc_settings load_osc_settings(const user_settings& settings) {
  osc_settings r;
  r.on = settings.value(key("on"), false).toBool();
  r.address = settings.value(key("address"), QString::fromLatin1(default_osc_address)).toString().toStdString();
  bool ok = false;
  const uint port = settings.value(key("port"), default_osc_port).toUInt(&ok);
  // A stored value that is not a number, or that is above 65535, such as 70000, falls back to the
  // default port.
  r.port = ok && port <= 65535 ? static_cast<uint16_t>(port) : default_osc_port;
  r.writers = settings.value(key("writers"), QString()).toString().toStdString();
  r.read_only = settings.value(key("read_only"), false).toBool();
  return r;
}

bool save_osc_settings(user_settings& settings, const osc_settings& values) {
  const bool ok = settings.store({{key("on"), values.on},
                                  {key("address"), QString::fromStdString(values.address)},
                                  {key("port"), values.port},
                                  {key("writers"), QString::fromStdString(values.writers)},
                                  {key("read_only"), values.read_only}});
  if (!ok) log_print("osc: the settings could not be written to %s\n", settings.file().toUtf8().constData());
  return ok;
}

std::unique_ptr<osc_server> make_osc(link_session& session, qt_ui_port& port, const user_settings& settings,
                                     const std::optional<osc_request>& request) {
  // --osc serves for this run where it says, whatever the settings keep.
  osc_settings wanted = load_osc_settings(settings);
  // The request overrides only on, address and port; the writers list and read_only still come
  // from the settings.
  if (request) {
    wanted.on = true;
    wanted.address = request->address;
    wanted.port = request->port;
  }
  std::unique_ptr<osc_server> server;
  // The server stays null while OSC is off, so callers must check it.
  if (wanted.on) apply_osc_settings(server, session, port, wanted);
  return server;
}

void apply_osc_settings(std::unique_ptr<osc_server>& server, link_session& session, qt_ui_port& port,
                        const osc_settings& values) {
  if (!values.on) {
    // Off stops the server but keeps the object, so a later apply reuses it without connecting
    // again.
    if (server) server->stop();
    return;
  }
  if (!server) {
    server = std::make_unique<osc_server>(session);
    // The signals are connected once, when the server is made, so applying settings again never
    // doubles them.
    listen_to(*server, port);
  }
  // Access is set again on every apply, before listening, so a changed writers list or read_only
  // takes effect with the new address.
  server->set_access(access_of(values));
  if (!server->listen(values.address, values.port)) log_print("OSC is off: %s\n", server->status_text().c_str());
}

osc_settings osc_control::settings() const { return load_osc_settings(settings_); }

bool osc_control::apply(const osc_settings& s, std::string& why) {
  save_osc_settings(settings_, s);
  apply_osc_settings(server_, session_, port_, s);
  // A failure is reported only when OSC was asked to be on; why then holds the server's status
  // text.
  if (s.on && (!server_ || !server_->running())) {
    why = server_ ? server_->status_text() : std::string("no server");
    return false;
  }
  return true;
}

bool osc_control::running() const { return server_ && server_->running(); }

std::string osc_control::status() const {
  if (!server_) return {};
  return server_->status_text();
}

// Without a server the count is zero.
std::size_t osc_control::subscribers() const { return server_ ? server_->subscribers() : 0; }

}  // namespace vorante
