/*
 * Draws a channel's EQ response and turns handle drags into raw parameter values. Setters called
 * by the page change the eq_response and call request_refresh, which starts a single-shot timer
 * only once per tick. run_refresh then recomputes the dirty curves, sums them into per-row data
 * and rebuilds the cached images, so a burst of setters costs one recompute. relayout rebuilds the
 * geometry, mark lines and spectrum bars and recomputes immediately instead of waiting for the
 * timer. On each mouse move, move_dragged updates the curve and emits the raw values.
 */
#include "ui/widgets/eq_graph.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/params/convert.h"
#include "ui/foundation/assign.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/fine_key.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

// Opacities of the graph's layers, 0..255.
constexpr int spectrum_opa = 76;
constexpr int dragged_curve_opa = 127;
constexpr int band_handle_opa = 153;
constexpr int dragged_handle_opa = 153;
constexpr int info_box_opa = 76;
constexpr int info_box_radius = 3;
constexpr int dash_on = 4;
constexpr int dash_off = 5;

// Usable means at least two marks, the first below the last, none below the one before, and for
// frequencies every value above 0, which a log axis needs.
bool usable_marks(std::span<const eq_mark> marks, bool frequencies) {
  if (marks.size() < 2 || !(marks.front().value < marks.back().value)) return false;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (frequencies && !(marks[i].value > 0)) return false;
    if (i > 0 && marks[i].value < marks[i - 1].value) return false;
  }
  return true;
}

std::vector<eq_mark> marks_or(std::span<const eq_mark> given, std::span<const eq_mark> fallback,
                              bool frequencies) {
  // The fallback replaces the whole table, so a bad table is never mixed with the default; it is
  // copied so the graph keeps its own marks.
  const auto use = usable_marks(given, frequencies) ? given : fallback;
  return {use.begin(), use.end()};
}

// Solid or dashed 1 px lines, pixel exact (and on whole pixels of the window where it scales).
void hline(QPainter& p, int x1, int x2, int y, const QColor& c, bool dashed) {
  if (!dashed) {
    fill_line(p, QRect(QPoint(x1, y), QPoint(x2, y)), c);
    return;
  }
  // Dashes of dash_on px repeat every dash_on + dash_off px, and the last one is cut at x2; x1 = 0
  // and x2 = 10 give pixels 0..3 and 9..10.
  for (int x = x1; x <= x2; x += dash_on + dash_off)
    fill_line(p, QRect(QPoint(x, y), QPoint(std::min(x + dash_on - 1, x2), y)), c);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c, bool dashed) {
  if (!dashed) {
    fill_line(p, QRect(QPoint(x, y1), QPoint(x, y2)), c);
    return;
  }
  // Same dash pattern as hline, running down the column.
  for (int y = y1; y <= y2; y += dash_on + dash_off)
    fill_line(p, QRect(QPoint(x, y), QPoint(x, std::min(y + dash_on - 1, y2))), c);
}

}  // namespace

eq_graph::eq_graph(QWidget* parent, std::span<const eq_mark> frequency_marks,
                   std::span<const eq_mark> level_marks)
    : QWidget(parent),
      frequency_marks_(marks_or(frequency_marks, default_eq_frequency_marks(), true)),
      level_marks_(marks_or(level_marks, default_eq_level_marks(), false)),
      font_(ui_font(eq_graph_default_text_px)) {
  // Single-shot, so one tick serves a whole burst of changes.
  refresh_timer_.setSingleShot(true);
  refresh_timer_.setInterval(eq_graph_refresh_ms);
  connect(&refresh_timer_, &QTimer::timeout, this, &eq_graph::run_refresh);
  resize(eq_graph_default_size);
  // Computes layout_ and the first images, so the graph can paint before any resize event.
  relayout();
}

// ---- look ----

void eq_graph::set_compact(bool on) {
  // Compact mode drops the label room, which changes the plot's geometry.
  if (assign_changed(compact_, on)) relayout();
}

void eq_graph::set_solid_grid(bool on) {
  if (assign_changed(solid_grid_, on)) relayout();
}

void eq_graph::set_colour(rgb565 c) {
  // Colour, outline and fill only restyle the cached images; no recompute or relayout is needed.
  if (!assign_changed(colour_, c)) return;
  rebuild_images();
  update();
}

void eq_graph::set_outline(bool on) {
  if (!assign_changed(outline_, on)) return;
  rebuild_images();
  update();
}

void eq_graph::set_fill_opa(int opa) {
  // Clamping happens before the compare, so a value that clamps to the current one does nothing.
  opa = std::clamp(opa, 0, 255);
  if (!assign_changed(fill_opa_, opa)) return;
  rebuild_images();
  update();
}

void eq_graph::set_text_font(const QFont& f) {
  // The font sets the label room, so it always re-lays out, even for an equal font.
  font_ = f;
  relayout();
}

void eq_graph::set_background(QColor c) {
  background_ = c;
  update();
}

void eq_graph::set_border(QColor c, int width) {
  border_ = c;
  border_width_ = std::max(0, width);
  update();
}

void eq_graph::set_radius(int r) {
  radius_ = std::max(0, r);
  update();
}

// ---- curves ----

template <typename V>
bool eq_graph::set_curve(eq_curve* c, bool (eq_curve::*set)(V), V value) {
  // A null curve (no such filter or band) or a setter reporting no change returns false and
  // schedules nothing.
  if (!c || !(c->*set)(value)) return false;
  request_refresh();
  return true;
}

int eq_graph::add_highpass(double hz, int type_code) {
  const int id = response_.add_highpass(hz, type_code);
  // A negative id means the filter was already there; nothing changed, so no refresh is scheduled.
  if (id >= 0) request_refresh();
  return id;
}

int eq_graph::add_lowpass(double hz, int type_code) {
  const int id = response_.add_lowpass(hz, type_code);
  if (id >= 0) request_refresh();
  return id;
}

int eq_graph::add_band(double hz, double gain_db, double q) {
  // Bands refresh unconditionally; the result is a band number, not a success flag.
  const int number = response_.add_band(hz, gain_db, q);
  request_refresh();
  return number;
}

void eq_graph::spread_bands(int n) {
  if (n <= 0) return;
  response_.spread_bands(n);
  request_refresh();
}

void eq_graph::reset_bands(int n) {
  // A dragged band is about to go away.
  if (dragged_ && dragged_->kind == curve_kind::band) dragged_.reset();
  response_.reset_bands(n);
  request_refresh();
}

bool eq_graph::set_highpass_frequency(double hz) {
  return set_curve(response_.highpass(), &eq_curve::set_frequency, hz);
}

bool eq_graph::set_highpass_type(int code) {
  return set_curve(response_.highpass(), &eq_curve::set_type, code);
}

bool eq_graph::set_lowpass_frequency(double hz) {
  return set_curve(response_.lowpass(), &eq_curve::set_frequency, hz);
}

bool eq_graph::set_lowpass_type(int code) {
  return set_curve(response_.lowpass(), &eq_curve::set_type, code);
}

bool eq_graph::set_band_frequency(int band, double hz) {
  return set_curve(response_.band(band), &eq_curve::set_frequency, hz);
}

bool eq_graph::set_band_gain(int band, double db) {
  return set_curve(response_.band(band), &eq_curve::set_gain, db);
}

bool eq_graph::set_band_q(int band, double q) {
  return set_curve(response_.band(band), &eq_curve::set_q, q);
}

bool eq_graph::set_band_shape(int band, band_shape shape) {
  return set_curve(response_.band(band), &eq_curve::set_shape, shape);
}

const eq_curve* eq_graph::curve(eq_handle h) const {
  // Filters resolve directly; a band handle falls out of the switch to band(h.band), which can be
  // null for an index out of range.
  switch (h.kind) {
    case curve_kind::high_pass: return response_.highpass();
    case curve_kind::low_pass: return response_.lowpass();
    case curve_kind::band: break;
  }
  return response_.band(h.band);
}

// Shares the lookup with curve(); this object is non-const here, so the cast only removes the
// const that the call added.
eq_curve* eq_graph::curve_mut(eq_handle h) { return const_cast<eq_curve*>(curve(h)); }

// ---- spectrum ----

void eq_graph::set_spectrum_enabled(bool on) {
  spectrum_on_ = on;
  // Both switching on and switching off zero the bars, so old values never reappear.
  spectrum_.fill(0);
  update();
}

void eq_graph::set_spectrum(std::span<const int> percent) {
  bool any = false;
  // Values past the 32 bands are ignored, and a shorter span leaves the higher bands as they were.
  const size_t n = std::min(percent.size(), spectrum_.size());
  for (size_t i = 0; i < n; ++i) {
    const int v = std::clamp(percent[i], 0, 100);
    if (v != spectrum_[i]) {
      spectrum_[i] = v;
      any = true;
    }
  }
  if (any) update();
}

void eq_graph::set_spectrum_colour(rgb565 c) {
  if (assign_changed(spectrum_colour_, c)) update();
}

// ---- geometry ----

QPoint eq_graph::handle_centre(eq_handle h) const {
  const eq_curve* c = curve(h);
  if (!c) return {};
  // Filter handles sit on the 0 dB line; only bands use their gain for height.
  return eq_handle_centre(layout_, c->frequency(), c->kind() == curve_kind::band ? c->gain() : 0.0);
}

std::optional<eq_handle> eq_graph::handle_at(QPoint p) const {
  // The order sets priority where hit areas overlap, and the first match wins; hits are tested at
  // the same shown position that paint_handles draws.
  std::vector<eq_handle> order;
  if (response_.highpass()) order.push_back({curve_kind::high_pass});
  if (response_.lowpass()) order.push_back({curve_kind::low_pass});
  for (int b = 0; b < response_.band_count(); ++b) order.push_back({curve_kind::band, b});
  for (const auto& h : order)
    if (eq_handle_hit_area(layout_, eq_handle_shown(layout_, handle_centre(h))).contains(p)) return h;
  return std::nullopt;
}

// ---- refresh ----

void eq_graph::request_refresh() {
  // Only the first request starts the timer, so later requests don't restart it and a steady
  // stream of changes still refreshes every eq_graph_refresh_ms.
  if (pending_) return;
  pending_ = true;
  refresh_timer_.start();
}

void eq_graph::run_refresh() {
  // A direct call ahead of the timer stops it, so the same changes are not refreshed a second
  // time.
  refresh_timer_.stop();
  response_.compute_dirty();
  response_.sum_rows(layout_.h, layout_.level_min, layout_.level_max);
  rebuild_images();
  update();
  // pending_ is cleared before refreshed() is emitted, so a handler that changes a curve starts a
  // new tick.
  pending_ = false;
  emit refreshed();
}

void eq_graph::relayout() {
  QSize label_size;
  if (!compact_) {
    const QFontMetrics fm(font_);
    // Label room is three digits wide and one line high; compact leaves it empty so the plot takes
    // the whole widget.
    label_size = QSize(fm.horizontalAdvance(QStringLiteral("888")), fm.height());
  }
  // The level range comes from the first and last marks, which marks_or guarantees to be rising.
  layout_ = eq_layout_for(size(), label_size, level_marks_.front().value, level_marks_.back().value);

  frequency_lines_.clear();
  const auto fp = eq_frequency_mark_positions(frequency_marks_, layout_.n);
  for (size_t k = 0; k < fp.size(); ++k)
    frequency_lines_.push_back({fp[k], QString::fromUtf8(frequency_marks_[k].label)});
  // Lines are laid out from the top in table order and labelled from the bottom of the
  // table, so the top line reads +12 and the bottom one dB.
  level_lines_.clear();
  const auto lp = eq_level_mark_positions(level_marks_, layout_.h);
  for (size_t k = 0; k < lp.size(); ++k)
    level_lines_.push_back({lp[k], QString::fromUtf8(level_marks_[lp.size() - 1 - k].label)});

  spectrum_bars_ = eq_spectrum_bars(layout_);
  // A new width means a new column count, so the points are reset and every curve is recomputed
  // now, keeping the images in step with the size.
  response_.set_points(layout_.n);
  response_.compute_dirty();
  response_.sum_rows(layout_.h, layout_.level_min, layout_.level_max);
  rebuild_images();
  update();
}

void eq_graph::rebuild_images() {
  const QSize plot(layout_.n, layout_.h);
  curve_image_ = QImage(plot, QImage::Format_ARGB32_Premultiplied);
  curve_image_.fill(Qt::transparent);
  // Both images are plot-sized and transparent outside the curve; paintEvent draws them at the
  // plot's top-left.
  eq_paint_rows(curve_image_, response_.rows(), layout_.zero_row, rgb565_to_rgb(colour_),
                fill_opa_, outline_);

  // Cleared first, so no dragged image survives the end of a drag or a curve that is gone.
  dragged_image_ = QImage();
  const eq_curve* c = dragged_ ? curve(*dragged_) : nullptr;
  if (!c) return;
  // The dragged curve is computed from that curve alone, not taken from the summed rows.
  const auto rows = eq_response::curve_rows(*c, layout_.h, layout_.level_min, layout_.level_max);
  dragged_image_ = QImage(plot, QImage::Format_ARGB32_Premultiplied);
  dragged_image_.fill(Qt::transparent);
  eq_paint_rows(dragged_image_, rows, layout_.zero_row, rgb565_to_rgb(eq_colours::grid_line),
                dragged_curve_opa, true, dragged_curve_opa);
}

void eq_graph::resizeEvent(QResizeEvent*) { relayout(); }

// ---- touch ----

void eq_graph::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    // Ctrl+click resets the handle it lands on; it never starts a drag.
    dragged_.reset();
    if (const auto h = handle_at(at.toPoint())) emit handle_reset(*h);
    return;
  }
  // A press away from every handle leaves dragged_ empty, so the moves that follow are ignored.
  dragged_ = handle_at(at.toPoint());
  const bool fine = fine_key_held(event);
  drag_x_.start(at.x(), at.x(), fine);
  drag_y_.start(at.y(), at.y(), fine);
  relative_ = false;
  last_at_ = at;
  // The grab values let a plain drag move the handle by the pointer's travel, instead of jumping
  // its centre to the pointer.
  if (const eq_curve* c = dragged_ ? curve(*dragged_) : nullptr) {
    grab_at_ = at.toPoint();
    grab_centre_ = handle_centre(*dragged_);
    grab_hz_ = c->frequency();
    grab_db_ = c->gain();
  }
  // With the fine key held at the press, relative mode starts at once; otherwise it starts the
  // first time drag_x_ goes fine.
  if (dragged_ && fine) start_relative(at);
  // Rebuilding here shows the dragged curve's image as soon as the handle is pressed.
  rebuild_images();
  update();
}

void eq_graph::mouseMoveEvent(QMouseEvent* event) {
  if (!dragged_) return;
  const bool fine = fine_key_held(event);
  const QPointF at(drag_x_.follow(event->position().x(), fine), drag_y_.follow(event->position().y(), fine));
  // Until the drag goes fine the handle moves as far as the pointer, at whole pixels.
  if (!relative_ && drag_x_.went_fine()) start_relative(last_at_);
  last_at_ = at;
  if (relative_)
    drag_relative(at);
  else
    drag_to(event->position().toPoint());
}

void eq_graph::mouseReleaseEvent(QMouseEvent*) {
  if (!dragged_) return;
  // Release removes the dragged image and the info box; the curve keeps its values.
  dragged_.reset();
  rebuild_images();
  update();
}

void eq_graph::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const auto h = handle_at(event->position().toPoint())) {
    dragged_.reset();
    rebuild_images();
    update();
    // The graph only emits the handle; returning the curve to its default is left to whoever
    // handles the signal.
    emit handle_reset(*h);
  }
}

void eq_graph::start_relative(QPointF at) {
  const eq_curve* c = dragged_ ? curve(*dragged_) : nullptr;
  if (!c) return;
  relative_ = true;
  relative_at_ = at;
  relative_hz_ = c->frequency();
  relative_db_ = c->gain();
}

void eq_graph::drag_relative(QPointF at) {
  // A plot one column wide, or with no height, has no grid step to scale by.
  if (layout_.n <= 1 || layout_.h <= 0) return;
  // A pixel across is one column of the log grid, a pixel up the plot's dB per pixel.
  const double column_ratio = eq_grid_frequency(1, layout_.n) / eq_grid_frequency(0, layout_.n);
  // Each pixel right multiplies the frequency by the column ratio r, so 10 px gives r^10; moving
  // left divides.
  const double hz = relative_hz_ * std::pow(column_ratio, at.x() - relative_at_.x());
  const double db_per_px = (layout_.level_max - layout_.level_min) / layout_.h;
  // Upward travel lowers y and raises dB; with a 24 dB range over 100 px that is 0.24 dB per
  // pixel, so 5 px up adds 1.2 dB.
  const double db = std::clamp(relative_db_ + (relative_at_.y() - at.y()) * db_per_px, layout_.level_min,
                               layout_.level_max);
  // The frequency is held between the grid's first and last columns.
  move_dragged(std::clamp(hz, eq_grid_frequency(0, layout_.n), eq_grid_frequency(layout_.n - 1, layout_.n)), db);
}

void eq_graph::drag_to(QPoint p) {
  const eq_drag_target t = eq_grabbed_drag(layout_, grab_centre_, grab_at_, p, grab_hz_, grab_db_);
  move_dragged(t.frequency, t.level);
}

void eq_graph::move_dragged(double hz, double level) {
  eq_curve* c = curve_mut(*dragged_);
  if (!c) return;
  const bool band = c->kind() == curve_kind::band;
  // Both setters always run, and filters are pinned to 0 dB of gain.
  const bool moved = c->set_frequency(eq_drag_frequency(c->kind(), hz));
  const bool lifted = c->set_gain(band ? level : 0.0);
  // No signal is emitted when neither value changed, for example when dragging along a clamped
  // edge.
  if (!moved && !lifted) return;
  request_refresh();
  update();  // the handle and its box follow at once; the curve on the next tick
  // Each signal carries the value in the store's raw form, converted by to_raw for that curve's
  // value type.
  switch (c->kind()) {
    case curve_kind::high_pass:
      emit highpass_dragged(to_raw(value_type::highpass_frequency, c->frequency()));
      break;
    case curve_kind::low_pass:
      emit lowpass_dragged(to_raw(value_type::lowpass_frequency, c->frequency()));
      break;
    case curve_kind::band:
      emit band_dragged(dragged_->band, to_raw(value_type::peq_frequency, c->frequency()),
                        to_raw(value_type::peq_gain, c->gain()));
      break;
  }
}

// ---- painting ----

void eq_graph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The frame is skipped when neither the fill nor the border would show.
  if (background_.alpha() > 0 || (border_width_ > 0 && border_.alpha() > 0)) {
    p.setRenderHint(QPainter::Antialiasing);
    // The rect is inset by half the border width, so the stroke stays inside the widget.
    const qreal inset = border_width_ / 2.0;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(border_width_ > 0 ? QPen(border_, border_width_) : QPen(Qt::NoPen));
    p.setBrush(background_);
    p.drawRoundedRect(frame, radius_, radius_);
    // Antialiasing is turned off again so the grid's 1 px lines stay pixel exact.
    p.setRenderHint(QPainter::Antialiasing, false);
  }

  const QRect plot(layout_.x0, layout_.y0, layout_.n, layout_.h);
  if (spectrum_on_) {
    p.save();
    p.setClipRect(plot);
    const QColor c = to_qcolor(spectrum_colour_, spectrum_opa);
    for (int j = 0; j < eq_spectrum_bands; ++j) {
      const QRect fill = eq_spectrum_fill(spectrum_bars_[j], layout_, spectrum_[j]);
      if (!fill.isEmpty()) p.fillRect(fill, c);
    }
    p.restore();
  }

  paint_grid(p);
  p.drawImage(plot.topLeft(), curve_image_);
  if (!dragged_image_.isNull()) p.drawImage(plot.topLeft(), dragged_image_);
  // Compact form shows only the spectrum, grid and curve.
  if (compact_) return;

  paint_labels(p);
  paint_handles(p);
  paint_info_box(p);
}

void eq_graph::paint_grid(QPainter& p) const {
  const eq_layout& l = layout_;
  if (compact_ && !solid_grid_) {
    // zero_row counts up from the plot's bottom, and y converts it to a widget row.
    const int y = l.y0 + l.h - l.zero_row;
    hline(p, l.x0, l.x0 + l.n - 1, y, to_qcolor(eq_colours::compact_zero), false);
    return;
  }
  const QColor frame = to_qcolor(eq_colours::frame_line);
  const QColor inner = to_qcolor(eq_colours::grid_line);
  const bool dashed = !solid_grid_;
  for (size_t k = 0; k < frequency_lines_.size(); ++k) {
    // The first and last lines form the frame, solid and in the frame colour; inner lines are
    // dashed unless solid_grid_ is set.
    const bool edge = k == 0 || k + 1 == frequency_lines_.size();
    vline(p, l.x0 + frequency_lines_[k].position, l.y0, l.y0 + l.h, edge ? frame : inner,
          dashed && !edge);
  }
  for (size_t k = 0; k < level_lines_.size(); ++k) {
    const bool edge = k == 0 || k + 1 == level_lines_.size();
    const int y = l.y0 + level_lines_[k].position;
    if (edge)
      hline(p, l.x0 - 1, l.x0 + l.n + 1, y, frame, false);
    else
      hline(p, l.x0, l.x0 + l.n, y, inner, dashed);
  }
}

void eq_graph::paint_labels(QPainter& p) const {
  const eq_layout& l = layout_;
  p.setFont(font_);
  p.setPen(Qt::white);
  for (size_t k = 0; k < level_lines_.size(); ++k) {
    if (level_lines_[k].label.isEmpty()) continue;
    const int y = l.y0 + level_lines_[k].position;
    int top = y - l.label_h / 2;
    // The bottom label sits fully above its line, clear of the frequency labels under the plot.
    if (k + 1 == level_lines_.size()) top = y - l.label_h;  // fully above the bottom line
    p.drawText(QRect(eq_graph_margin, top, l.label_w, l.label_h), Qt::AlignRight | Qt::AlignVCenter,
               level_lines_[k].label);
  }
  const QFontMetrics fm(font_);
  for (const auto& line : frequency_lines_) {
    if (line.label.isEmpty()) continue;
    // Two pixels of slack keep the centred label from being clipped at its edges.
    const int w = fm.horizontalAdvance(line.label) + 2;
    const int x = l.x0 + line.position;
    p.drawText(QRect(x - w / 2, l.y0 + l.h, w, l.label_h), Qt::AlignHCenter | Qt::AlignTop,
               line.label);
  }
}

void eq_graph::paint_handles(QPainter& p) const {
  const eq_layout& l = layout_;
  // The handle's diameter is the label height, so a zero label height draws no handles.
  const int half = l.label_h / 2;
  if (half <= 0) return;
  p.save();
  p.setClipRect(QRect(l.x0, l.y0, l.n, l.h));
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font_);
  auto draw = [&](eq_handle h, rgb565 colour, int opa, const QString& label) {
    if (!curve(h)) return;
    const QPoint c = eq_handle_shown(l, handle_centre(h));
    const QRect circle(c.x() - half, c.y() - half, 2 * half, 2 * half);
    const bool is_dragged = dragged_ && *dragged_ == h;
    p.setPen(Qt::NoPen);
    p.setBrush(is_dragged ? to_qcolor(eq_colours::dragged, dragged_handle_opa) : to_qcolor(colour, opa));
    p.drawEllipse(circle);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, label);
  };
  // Filters are drawn first and bands over them, the reverse of handle_at's pick order.
  draw({curve_kind::high_pass}, eq_colours::highpass, 255, QStringLiteral("H"));
  draw({curve_kind::low_pass}, eq_colours::lowpass, 255, QStringLiteral("L"));
  for (int b = 0; b < response_.band_count(); ++b)
    draw({curve_kind::band, b}, eq_colours::band, band_handle_opa, QString::number(b + 1));
  p.restore();
}

void eq_graph::paint_info_box(QPainter& p) const {
  const eq_curve* c = dragged_ ? curve(*dragged_) : nullptr;
  if (!c) return;
  const QRect box = eq_info_box(layout_, eq_handle_shown(layout_, handle_centre(*dragged_)));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(eq_colours::band, info_box_opa));
  p.drawRoundedRect(box, info_box_radius, info_box_radius);
  p.setFont(font_);
  p.setPen(Qt::white);
  // The box keeps its fixed width; a larger font may overhang it rather than lose digits.
  const Qt::Alignment vertical = c->kind() == curve_kind::band ? Qt::AlignTop : Qt::AlignVCenter;
  p.drawText(box, Qt::AlignHCenter | vertical | Qt::TextDontClip, eq_info_text(*c));
  p.restore();
}

}  // namespace vorante
