/*
 * Tracks where the pointer is and hands list keys to answer_list_key. Mouse moves, presses and
 * wheel turns record the pointer's screen position, which is cleared on Leave. Presses and wheel
 * turns also report pointer use. A key press goes to answer_list_key with the last position unless
 * a text field is taking typing, and that answer decides whether the key is consumed. Every other
 * event passes on.
 */
#include "ui/platform/list_key_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "ui/widgets/list_keys.h"

namespace vorante {

list_key_filter::list_key_filter(QWidget* window, QObject* parent) : window_filter(window, parent), window_(window) {}

// Rounded to whole screen pixels. When on_screen gives no position, this is empty, so pointer_ is
// cleared rather than left stale.
std::optional<QPoint> list_key_filter::screen_pointer(QPointF window_pos) const {
  const std::optional<QPointF> p = on_screen(window_pos);
  if (!p) return std::nullopt;
  return p->toPoint();
}

bool list_key_filter::eventFilter(QObject* watched, QEvent* event) {
  // Events of objects the base filter does not watch pass through untouched.
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
      pointer_ = screen_pointer(static_cast<QMouseEvent*>(event)->position());
      return false;
    case QEvent::MouseButtonPress:
      pointer_ = screen_pointer(static_cast<QMouseEvent*>(event)->position());
      if (pointer_) note_pointer_use(window_, *pointer_);
      return false;
    case QEvent::Wheel:
      pointer_ = screen_pointer(static_cast<QWheelEvent*>(event)->position());
      if (pointer_) note_pointer_use(window_, *pointer_);
      return false;
    case QEvent::Leave:
      pointer_.reset();
      return false;
    case QEvent::KeyPress: {
      // A text being typed keeps its keys (its cursor, its Return).
      if (typing_into_text_field()) return false;
      return answer_list_key(window_, static_cast<QKeyEvent*>(event)->key(), pointer_);
    }
    default:
      return false;
  }
}

}  // namespace vorante
