// What main() connects for the settings screens, shared by the rigs that put the program's
// link and pages together: console keys, toasts and the settings screens' reports.
#pragma once

#include <QObject>
#include <QString>

#include "ui/shell/shell_navigator.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/settings_link.h"
#include "ui/widgets/overlays.h"

namespace vorante::test {

inline void wire_program_settings(qt_ui_port& port, shell_navigator& nav) {
  shell_navigator* n = &nav;
  QObject::connect(&port, &qt_ui_port::surface_key, n, [n](uint16_t code) { n->console_key(code); });
  QObject::connect(&port, &qt_ui_port::toast, n, [n](const QString& text, uint16_t colour, int ms) {
    n->env().services.overlays.show_toast(text, colour, ms);
  });
  listen_to_settings(port, nav);
}

}  // namespace vorante::test
