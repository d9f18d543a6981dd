// The key that makes a drag fine: Shift, as in desktop audio programs. A drag reads it from
// each pointer event, so it can be pressed or let go at any point of the drag.
#pragma once

#include <QInputEvent>

namespace vorante {

inline bool fine_key_held(const QInputEvent* e) { return e->modifiers().testFlag(Qt::ShiftModifier); }

}  // namespace vorante
