// What the program's window connects beside its start steps, for the rigs that put the
// program's link and pages together over a window of their own: the toasts it shows.
#pragma once

#include <QObject>
#include <QString>

#include "ui/shell/shell_navigator.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/widgets/overlays.h"

namespace vorante::test {

inline void show_program_toasts(qt_ui_port& port, shell_navigator& nav) {
  shell_navigator* n = &nav;
  QObject::connect(&port, &qt_ui_port::toast, n, [n](const QString& text, uint16_t colour, int ms) {
    n->env().services.overlays.show_toast(text, colour, ms);
  });
}

}  // namespace vorante::test
