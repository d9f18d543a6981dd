// The pan bar: "L" and "R" either side of a grey track, a magenta indicator from the centre
// to the value and a white knob on it. A touch sets the value under the finger, with a
// dead zone round the centre so the middle is easy to hit. A fine drag (Shift) moves the
// value from where it stands instead, and the rest of that drag does too.
#pragma once

#include "ui/foundation/colour.h"
#include "ui/widgets/touch_slider.h"

namespace vorante {

constexpr int pan_max = 100;

struct pan_geometry {
  QRectF track;
  QRectF indicator;  // from the centre to the value; empty at the centre
  QRectF knob;
  double half_width = 0;
};

class pan_bar : public touch_slider {
  Q_OBJECT

 public:
  explicit pan_bar(QWidget* parent = nullptr);

  // A pan bar that does not take touches (a channel whose pan follows its link partner).
  void set_clickable(bool on);
  bool clickable() const { return clickable_; }

  pan_geometry geometry_of(int value) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drag_started(double x) override;
  void dragged_to(double x) override;

 private:
  int side_text_width() const;
  void follow_pointer(double x);

  bool clickable_ = true;
  // A drag that went fine moves the value by its travel from where it went fine.
  bool relative_ = false;
  int relative_value_ = 0;
  double relative_x_ = 0;
  double last_x_ = 0;
  double grab_offset_ = 0;  // the pointer's distance from the knob's centre at the press
};

}  // namespace vorante
