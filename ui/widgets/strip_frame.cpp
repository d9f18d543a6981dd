/*
 * Paints a rounded, bordered box and gives a widget that draws it over its whole rectangle. The
 * widget keeps its own frame colours but uses one fixed colour set while selected. Both setters
 * only ask for a repaint, and the paint event picks the colours each time it runs.
 */
#include "ui/widgets/strip_frame.h"

#include <QPainter>

#include "ui/foundation/assign.h"
#include "ui/widgets/box_cache.h"

namespace vorante {

namespace {

constexpr strip_frame_colours strip_frame_selected{0x2ACF, 0x4D3A, 255};
constexpr int strip_frame_radius = 4;

}  // namespace

void paint_strip_frame(QPainter& p, QRect r, const strip_frame_colours& c) {
  draw_rounded_box(p, r, {c.background, c.background, true, c.border, c.border_alpha, 1, strip_frame_radius});
}

framed_strip::framed_strip(QWidget* parent, QSize default_size, QSizePolicy::Policy upright,
                           const strip_frame_colours& frame)
    : QWidget(parent), default_size_(default_size), frame_(frame) {
  // Only the vertical policy is the caller's choice; the width always follows the Preferred size.
  setSizePolicy(QSizePolicy::Preferred, upright);
  resize(default_size);
}

void framed_strip::set_selected(bool on) {
  if (assign_changed(selected_, on)) update();
}

void framed_strip::set_frame(const strip_frame_colours& colours) {
  frame_ = colours;
  update();
}

void framed_strip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_strip_frame(p, rect(), selected_ ? strip_frame_selected : frame_);
}

}  // namespace vorante
