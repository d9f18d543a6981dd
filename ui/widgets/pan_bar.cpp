/*
 * Draws a pan control running from -100 to pan_max as "L", a rounded track, an indicator from the
 * centre to the value and a knob, with every shape placed by geometry_of so painting and dragging
 * share one layout. A press records how far the pointer sits from the knob's centre. An ordinary
 * drag then puts the knob's centre at the pointer less that offset. A drag that went fine
 * switches, for its remaining travel, to moving the value by the pointer's travel from where it
 * switched. New values go out through touch_slider's take_value.
 */
#include "ui/widgets/pan_bar.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/foundation/assign.h"
#include "ui/foundation/fader_math.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr rgb565 pan_track_colour = 0x9CD3;
constexpr rgb565 pan_indicator_colour = 0xF81F;
constexpr int pan_min = -100;
constexpr int pan_text_px = 12;
constexpr QSize default_size{96, 32};
constexpr double track_height_ratio = 0.3;  // of the inner height
// The text line fills 60% of the bar's height: a font line of 15 px gives a hint 25 px high.
constexpr double height_per_line = 1 / 0.6;
constexpr int text_gap = 4;                 // between "L"/"R" and the track
// The knob is three track heights tall, capped at the bar's height, and one track height wide.
constexpr int knob_height_factor = 3;
}  // namespace

pan_bar::pan_bar(QWidget* parent) : touch_slider(parent, pan_min, pan_max, 0) {
  setFont(ui_font(pan_text_px));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  resize(default_size);
}

QSize pan_bar::sizeHint() const {
  return {default_size.width(), static_cast<int>(QFontMetrics(font()).height() * height_per_line)};
}

// The bar may shrink to no width, but its height stays tied to the text.
QSize pan_bar::minimumSizeHint() const { return {0, sizeHint().height()}; }

int pan_bar::side_text_width() const {
  const QFontMetrics fm(font());
  // The wider of the two letters plus the gap is reserved on both sides, so the track stays
  // centred.
  return std::max(fm.horizontalAdvance('L'), fm.horizontalAdvance('R')) + text_gap;
}

pan_geometry pan_bar::geometry_of(int value) const {
  pan_geometry g;
  const double side = side_text_width();
  // The track is 30% of the height, at least 2 px: a 32 px bar gets a 9.6 px track.
  const double track_h = std::max(2.0, height() * track_height_ratio);
  const double left = side + track_h / 2;  // room for half a knob at either end
  const double right = width() - side - track_h / 2;
  const double w = std::max(0.0, right - left);
  g.track = QRectF(left, (height() - track_h) / 2, w, track_h);
  g.half_width = w / 2;
  const double centre = g.track.center().x();
  const double x = pan_value_x(value, centre, g.half_width, pan_min, pan_max);
  // With min and abs the width stays positive for values left of centre; at the centre it is 0,
  // and paintEvent skips it.
  g.indicator = QRectF(std::min(centre, x), g.track.y(), std::abs(x - centre), track_h);
  const double knob_h = std::min<double>(height(), track_h * knob_height_factor);
  // The knob is centred on the value's x, so at either end half of it overhangs the track into the
  // room left by `left` and `right`.
  g.knob = QRectF(x - track_h / 2, (height() - knob_h) / 2, track_h, knob_h);
  return g;
}

void pan_bar::set_clickable(bool on) {
  if (!assign_changed(clickable_, on)) return;
  set_drags(on);
  // An unclickable bar lets mouse events pass through to the widget beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void pan_bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font());
  p.setPen(to_qcolor(theme::white));
  const int side = side_text_width();
  p.drawText(QRect(0, 0, side - text_gap, height()), Qt::AlignLeft | Qt::AlignVCenter, "L");
  p.drawText(QRect(width() - side + text_gap, 0, side - text_gap, height()),
             Qt::AlignRight | Qt::AlignVCenter, "R");

  const pan_geometry g = geometry_of(value());
  p.setPen(Qt::NoPen);
  const qreal r = g.track.height() / 2;
  p.setBrush(to_qcolor(pan_track_colour));
  p.drawRoundedRect(g.track, r, r);
  if (g.indicator.width() > 0) p.fillRect(g.indicator, to_qcolor(pan_indicator_colour));
  p.setBrush(to_qcolor(theme::white));
  const qreal kr = g.knob.width() / 2;
  p.drawRoundedRect(g.knob, kr, kr);
}

// A press takes hold of the knob where it stands, wherever on the bar it lands: only the
// pointer's travel moves it (so the first click of a double-click writes nothing).
void pan_bar::drag_started(double x) {
  // A drag that is already fine at the press is relative from the start, anchored at the press.
  relative_ = went_fine();
  relative_value_ = value();
  relative_x_ = last_x_ = x;
  const pan_geometry g = geometry_of(value());
  // Pressing 6 px right of the knob's centre stores 6; later positions subtract it, so the knob
  // keeps that distance from the finger instead of jumping under it.
  grab_offset_ = x - pan_value_x(value(), g.track.center().x(), g.half_width, pan_min, pan_max);
}

void pan_bar::dragged_to(double x) {
  // Going fine mid-drag anchors at the pointer's previous position and the value held there, so
  // the switch itself moves nothing.
  if (!relative_ && went_fine()) {
    relative_ = true;
    relative_value_ = value();
    relative_x_ = last_x_;
  }
  last_x_ = x;
  // While not fine, a pointer back on its press point gives back the value held at the press, so a
  // press that never travels changes nothing.
  if (!relative_) {
    // The bar's mapping of a place to a value, for the place the pointer moved the knob to.
    if (x == relative_x_)
      take_value(relative_value_);
    else
      follow_pointer(x - grab_offset_);
    return;
  }
  const pan_geometry g = geometry_of(value());
  // A track with no width would divide by zero below.
  if (g.half_width <= 0) return;
  // The whole range of 200 spans the track's width: on a 100 px track (half width 50) a 10 px
  // travel moves the value by 20.
  const double moved = (x - relative_x_) * (pan_max - pan_min) / (2 * g.half_width);
  take_value(std::clamp(relative_value_ + static_cast<int>(std::lround(moved)), pan_min, pan_max));
}

void pan_bar::follow_pointer(double x) {
  const pan_geometry g = geometry_of(value());
  // Maps the place back with the same track centre and half width the knob is drawn with.
  take_value(pan_value_at(x, g.track.center().x(), g.half_width, pan_min, pan_max));
}

}  // namespace vorante
