#include "ui/platform/list_key_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "ui/widgets/list_keys.h"

namespace vorante {

list_key_filter::list_key_filter(QWidget* window, QObject* parent) : window_filter(window, parent), window_(window) {}

bool list_key_filter::eventFilter(QObject* watched, QEvent* event) {
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
      pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      return false;
    case QEvent::MouseButtonPress:
      pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      note_pointer_use(window_, *pointer_);
      return false;
    case QEvent::Wheel:
      pointer_ = static_cast<QWheelEvent*>(event)->position().toPoint();
      note_pointer_use(window_, *pointer_);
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
