/*
 * Builds the program's screen: a layout with no margins fills the widget with the main frame, and
 * the incompatible overlay stacks above it. listen_to routes the port's messages to that overlay
 * and to the given overlays' toasts. Closing runs the base handling and then emits closed.
 * show_full_size restores the design size and centres the widget on its screen's free area.
 */
#include "ui/platform/main_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/core/identity.h"
#include "ui/platform/incompatible_overlay.h"
#include "ui/platform/main_frame.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/widgets/overlays.h"

namespace vorante {

main_window::main_window() : frame_(new main_frame(this)), incompatible_(nullptr) {
  setObjectName("main_window");
  setWindowTitle(QString::fromUtf8(product_name()));
  resize(main_window_size);

  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame_);

  // Created after the frame so it stacks above it.
  incompatible_ = new incompatible_overlay(this);
}

void main_window::listen_to(qt_ui_port& port, overlays& on_screen) {
  connect(&port, &qt_ui_port::incompatible, incompatible_, &incompatible_overlay::show_message);
  // on_screen is captured by reference, so it must outlive this connection to the port.
  connect(&port, &qt_ui_port::toast, this, [&on_screen](const QString& text, uint16_t colour, int ms) {
    on_screen.show_toast(text, colour, ms);
  });
}

void main_window::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

void main_window::show_full_size() {
  const QScreen* screen = this->screen();
  resize(main_window_size);
  if (screen) {
    // For example, a free area of 1920 x 1080 at the origin has its centre at (960, 540), which
    // puts the top left at (320, 140).
    QRect area(QPoint(), main_window_size);
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }
  show();
}

}  // namespace vorante
