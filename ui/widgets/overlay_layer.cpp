/*
 * Builds a hidden child layer covering its host and refits it to the host's rect after every
 * resize of the host.
 */
#include "ui/widgets/overlay_layer.h"

#include <QEvent>

namespace vorante {

overlay_layer::overlay_layer(QWidget* host) : QWidget(host) {
  hide();
  if (host == nullptr) return;
  host->installEventFilter(this);
  setGeometry(host->rect());
}

bool overlay_layer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // Never swallows the event.
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorante
