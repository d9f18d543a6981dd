// What the program connects for the console's input and the settings screens, for the rigs
// that put the program's link and pages together without its window: the program's own
// wiring, and the toasts that its window shows.
#pragma once

#include <QObject>
#include <QString>

#include "ui/shell/shell_navigator.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/program.h"
#include "ui/widgets/overlays.h"

namespace vorante::test {

inline void wire_program_settings(qt_ui_port& port, shell_navigator& nav) {
  take_console_input(port, nav);
  shell_navigator* n = &nav;
  QObject::connect(&port, &qt_ui_port::toast, n, [n](const QString& text, uint16_t colour, int ms) {
    n->env().services.overlays.show_toast(text, colour, ms);
  });
}

}  // namespace vorante::test
