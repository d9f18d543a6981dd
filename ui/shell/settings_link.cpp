/*
 * Connects the port's console reports to the settings screens: device name and firmware text go to
 * the system page, network settings, results and names go to the network page, and password,
 * factory-reset and lock notices go to the security dialogs. A page's report is dropped while the
 * navigator has not yet made that page. It also sets the console's lock key action in the shared
 * key actions.
 */
#include "ui/shell/settings_link.h"

#include "ui/platform/qt_ui_port.h"
#include "ui/pages/surface_key_actions.h"
#include "ui/screens/settings/network_page.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/screens/settings/set_sys_page.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/shell_navigator.h"

namespace vorante {

namespace {

// The page its host made, as its own class; nullptr until it is first shown.
template <class P>
P* made(const shell_navigator& nav, int id) {
  // qobject_cast also gives nullptr when the page made for `id` is of another class, so the report
  // is skipped.
  return qobject_cast<P*>(nav.made_page(id));
}

}  // namespace

void listen_to_settings(qt_ui_port& port, shell_navigator& nav) {
  // Captured by reference below; each connection has `nav` as its context, so it ends with the
  // navigator.
  security_dialogs& dialogs = nav.env().services.dialogs;
  // Each goes to its page only while the page exists.
  QObject::connect(&port, &qt_ui_port::device_name, &nav, [&nav](const QString& text) {
    if (auto* p = made<set_sys_page>(nav, page_set_sys)) p->set_device_name_text(text);
  });
  QObject::connect(&port, &qt_ui_port::firmware_version, &nav, [&nav](const QString& text) {
    if (auto* p = made<set_sys_page>(nav, page_set_sys)) p->set_firmware_text(text);
  });
  QObject::connect(&port, &qt_ui_port::network_setting, &nav, [&nav](const QString& key, const QString& value) {
    // The network page takes the UTF-8 bytes of key and value.
    if (auto* p = made<network_page>(nav, page_network)) p->report(utf8_bytes(key), utf8_bytes(value));
  });
  QObject::connect(&port, &qt_ui_port::network_result, &nav, [&nav](const QString&) {
    // The result text is ignored; any result tells the page its save is done.
    if (auto* p = made<network_page>(nav, page_network)) p->saved();
  });
  QObject::connect(&port, &qt_ui_port::network_names, &nav, [&nav](const QStringList& names) {
    if (auto* p = made<network_page>(nav, page_network)) p->set_network_list(names);
  });
  QObject::connect(&port, &qt_ui_port::password_set, &nav, [&dialogs] { dialogs.hide_password_dialog(); });
  QObject::connect(&port, &qt_ui_port::factory_reset, &nav, [&dialogs] { dialogs.close_factory_reset(); });
  QObject::connect(&port, &qt_ui_port::console_lock, &nav, [&dialogs](bool locked) { dialogs.console_lock_changed(locked); });
  // Replaces any earlier action held in keys.lock.
  nav.env().services.keys.lock = [&dialogs] { dialogs.open_lock_dialog(true, true); };
}

}  // namespace vorante
