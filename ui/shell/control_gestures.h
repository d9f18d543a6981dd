// The desktop gestures on a control (a widget tagged as driving a parameter, param_tag.h),
// handled once for the whole window so every page gets them by tagging its controls:
//
//   wheel over a control      steps it (Shift finer, Ctrl coarser; step_sizes.h); over an
//                             editor's universal fader it steps what that fader drives;
//                             elsewhere the wheel stays the console's encoder
//   Ctrl+click, double-click  the parameter back to its default value (Ctrl+click on a
//                             value's readout too; a double-click there types the value)
//
// Each is one journal step, written with the linked set as every edit is.
#pragma once

#include <QPointer>
#include <cstddef>

#include "app/params/step_sizes.h"
#include "ui/platform/input.h"

class QMouseEvent;
class QWheelEvent;

namespace vorante {

class navigator;

// What a wheel event's modifiers make of its notches.
step_size wheel_step_size(Qt::KeyboardModifiers modifiers);

class control_gestures : public window_filter {
  Q_OBJECT

 public:
  // The window must have been created.
  control_gestures(QWidget* window, navigator& nav, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct press_mark {
    QPointer<QWidget> control;
    std::size_t steps = 0;
  };

  // What is under a point of the native window, on the screen it shows.
  QWidget* widget_at(QPointF window_pos) const;
  QWidget* control_at(QPointF window_pos) const;
  QWidget* universal_fader_at(QWidget* w) const;
  bool wheel(const QWheelEvent* e);
  bool to_default(const QMouseEvent* e);
  void take_back_tap(QWidget* control, const press_mark& first_click);

  QPointer<QWidget> window_;
  navigator& nav_;
  // Notches add up per control: a smooth wheel's small deltas over one control make its
  // steps, and moving to another control starts afresh.
  QPointer<QWidget> wheel_control_;
  wheel_steps wheel_steps_;
  // The control under the last two plain presses and how many steps the journal held at
  // each: a double-click's first click may have moved a control that follows a tap.
  press_mark last_press_;
  press_mark press_before_;
};

}  // namespace vorante
