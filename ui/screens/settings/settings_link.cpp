/*
 * Connects qt_ui_port signals to the settings pages and the security dialogs, using nav as the
 * context object, so every connection is dropped when nav is destroyed. The page lambdas look up
 * their page on each signal and do nothing while it is absent. The dialog lambdas capture the
 * dialogs object held in nav's environment services by reference. Connecting twice would deliver
 * each signal twice.
 */
#include "ui/screens/settings/settings_link.h"

#include "ui/pages/navigator.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/pages/surface_key_actions.h"
#include "ui/screens/settings/network_page.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/screens/settings/set_sys_page.h"
#include "ui/screens/settings/settings_widgets.h"

namespace vorante {

void listen_to_settings(qt_ui_port& port, navigator& nav) {
  // Taken by reference from nav's services; the lambdas below keep this reference, so the dialogs
  // must live as long as nav does.
  security_dialogs& dialogs = nav.env().services.dialogs;
  // Each goes to its page only while the page exists.
  QObject::connect(&port, &qt_ui_port::device_name, &nav, [](const QString& text) {
    if (set_sys_page* p = system_page()) p->set_device_name_text(text);
  });
  QObject::connect(&port, &qt_ui_port::firmware_version, &nav, [](const QString& text) {
    if (set_sys_page* p = system_page()) p->set_firmware_text(text);
  });
  QObject::connect(&port, &qt_ui_port::network_setting, &nav, [](const QString& key, const QString& value) {
    // Key and value are passed on as UTF-8 std::string bytes.
    if (network_page* p = network_settings_page()) p->report(utf8_bytes(key), utf8_bytes(value));
  });
  // The result text is ignored; any result tells the page it was saved.
  QObject::connect(&port, &qt_ui_port::network_result, &nav, [](const QString&) {
    if (network_page* p = network_settings_page()) p->saved();
  });
  QObject::connect(&port, &qt_ui_port::network_names, &nav, [](const QStringList& names) {
    if (network_page* p = network_settings_page()) p->set_network_list(names);
  });
  QObject::connect(&port, &qt_ui_port::password_set, &nav, [&dialogs] { dialogs.hide_password_dialog(); });
  QObject::connect(&port, &qt_ui_port::factory_reset, &nav, [&dialogs] { dialogs.close_factory_reset(); });
  QObject::connect(&port, &qt_ui_port::console_lock, &nav, [&dialogs](bool locked) { dialogs.console_lock_changed(locked); });
  // This assignment replaces the lock key action rather than adding to it.
  nav.env().services.keys.lock = [&dialogs] { dialogs.open_lock_dialog(true, true); };
}

}  // namespace vorante
