#include "ui/platform/input.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "ui/widgets/param_tag.h"

namespace vorante {
namespace {

struct key_pair {
  int qt_key;
  uint32_t code;
};

constexpr key_pair named_keys[] = {
    {Qt::Key_Backspace, keypad_backspace}, {Qt::Key_Escape, keypad_escape},
    {Qt::Key_Return, keypad_enter},        {Qt::Key_Enter, keypad_enter},
    {Qt::Key_PageUp, keypad_prev},         {Qt::Key_PageDown, keypad_next},
    {Qt::Key_Home, keypad_home},           {Qt::Key_End, keypad_end},
    {Qt::Key_Up, keypad_up},               {Qt::Key_Down, keypad_down},
    {Qt::Key_Left, keypad_left},           {Qt::Key_Right, keypad_right},
    {Qt::Key_Delete, keypad_delete},
};

}  // namespace

QWidget* screen_focus_widget() {
  QWidget* focus = QApplication::focusWidget();
  // The view that shows the screen scaled has the focus on the desktop and keeps its input
  // method flag from the last text field inside; the keys go to the widget focused in the
  // screen it shows, which is what counts.
  while (const auto* view = qobject_cast<const QGraphicsView*>(focus)) {
    const QGraphicsItem* item = view->scene() ? view->scene()->focusItem() : nullptr;
    const auto* proxy = item && item->isWidget() ? qgraphicsitem_cast<const QGraphicsProxyWidget*>(item) : nullptr;
    if (proxy == nullptr || proxy->widget() == nullptr) return nullptr;
    focus = proxy->widget()->focusWidget();
  }
  return focus;
}

bool typing_into_text_field() {
  const QWidget* focus = screen_focus_widget();
  return focus && focus->isVisible() && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

QWindow* native_window_of(const QWidget* screen) {
  if (const QGraphicsProxyWidget* proxy = screen->graphicsProxyWidget(); proxy && proxy->scene())
    for (const QGraphicsView* view : proxy->scene()->views())
      if (QWindow* native = view->window()->windowHandle()) return native;
  // Its own window, or the one it is a plain child of.
  return screen->window()->windowHandle();
}

std::optional<QPointF> screen_point(const QWidget* screen, const QWindow* window, QPointF window_pos) {
  const QGraphicsProxyWidget* proxy = screen->graphicsProxyWidget();
  // The screen's own window, or a plain child of the window at 100 %.
  if (proxy == nullptr) return screen->isWindow() ? window_pos : screen->mapFrom(screen->window(), window_pos);
  if (proxy->scene() == nullptr) return std::nullopt;
  for (const QGraphicsView* view : proxy->scene()->views()) {
    if (view->window()->windowHandle() != window) continue;
    const QPointF in_view = view->viewport()->mapFrom(view->window(), window_pos);
    // A drop-down list or a dialog of the screen is drawn above it in the same view.
    if (const QGraphicsItem* top = view->itemAt(in_view.toPoint()); top != nullptr && top != proxy)
      return std::nullopt;
    return proxy->mapFromScene(view->viewportTransform().inverted().map(in_view));
  }
  return std::nullopt;
}

window_filter::window_filter(QWidget* window, QObject* parent)
    : QObject(parent), screen_(window), window_(native_window_of(window)) {
  if (window_) window_->installEventFilter(this);
}

bool window_filter::watches(const QObject* watched) const {
  if (watched != window_.data()) return false;
  // A drop-down list or a dialog of the screen, drawn over it in the same view, takes its
  // own events, as it does in a window of its own.
  if (const QGraphicsProxyWidget* proxy = screen_ ? screen_->graphicsProxyWidget() : nullptr)
    for (const QGraphicsItem* item : proxy->childItems())
      if (item->isVisible() && item->isWidget()) return false;
  return true;
}

std::optional<QPointF> window_filter::on_screen(QPointF window_pos) const {
  if (!screen_) return std::nullopt;
  return screen_point(screen_, window_, window_pos);
}

uint32_t keypad_code_of(int qt_key) {
  for (const auto& pair : named_keys)
    if (pair.qt_key == qt_key) return pair.code;
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return static_cast<uint32_t>(qt_key - Qt::Key_A + 'a');
  return static_cast<uint32_t>(qt_key);
}

int keypad_encoder_step(uint32_t code) {
  if (code == keypad_left) return 1;
  if (code == keypad_right) return -1;
  return 0;
}

int wheel_steps::feed(int angle_delta_y) {
  rest_ += angle_delta_y;
  const int notches = rest_ / units_per_notch;  // toward zero, the rest waits for more
  rest_ -= notches * units_per_notch;
  return -notches;
}

input_router::input_router(QWidget* window, QObject* parent) : window_filter(window, parent), window_(window) {}

bool input_router::key_event(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  if (typing_into_text_field()) return false;
  const bool pressed = event->type() == QEvent::KeyPress;
  const uint32_t code = keypad_code_of(key->key());
  emit keypad_key(code, pressed);
  const int step = keypad_encoder_step(code);
  if (step == 0) return false;
  // Held keys repeat, and every repeat is another step.
  if (pressed) emit surface_encoder(0, step);
  return true;
}

bool input_router::eventFilter(QObject* watched, QEvent* event) {
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return key_event(event);
    case QEvent::Wheel: {
      // Over a control or a list the wheel is that widget's, not the encoder's.
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Over a drop-down list the wheel is the list's.
      const std::optional<QPointF> at = on_screen(wheel->position());
      if (!window_ || !at || takes_wheel_at(window_->childAt(at->toPoint()))) return false;
      const int steps = wheel_.feed(wheel->angleDelta().y());
      if (steps != 0) emit encoder_turned(steps);
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
        emit encoder_pressed(event->type() == QEvent::MouseButtonPress);
      return false;
    default:
      return false;
  }
}

}  // namespace vorante
