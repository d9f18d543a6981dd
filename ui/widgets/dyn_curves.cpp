/*
 * Draws and drives the compressor and gate graphs declared in dyn_curves.h. The base class handles
 * look, layout and a throttled repaint, and paints the frame, filled segments and lettered
 * handles. dyn_curve_of connects those to a model. Its constructor calls ready() once the model
 * exists, and from then on every resize, font or compact change runs the model's layout. A press
 * asks the model which handle it hit and seeds the two fine_drag axes. Each move feeds the
 * followed position to the model's drag_to, emits value_changed and schedules one deferred
 * repaint; release lets the handle go.
 */
#include "ui/widgets/dyn_curves.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

#include "ui/widgets/box_cache.h"
#include "ui/widgets/fine_key.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

// QPointF::toPoint rounds the pointer position to whole pixels; a fine drag recovers sub-pixel
// travel later through fine_drag.
dyn_point point_of(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

QPoint qpoint(dyn_point p) { return {p.x, p.y}; }

// Curve rectangles, corners inclusive: the compressor keeps off the left grid line, the gate
// off the right one.
QRect comp_clip(const dyn_plot& pl) { return QRect(QPoint(pl.x0 + 1, pl.y0 + 1), QPoint(pl.x0 + pl.w, pl.y0 + pl.h - 1)); }
// QRect built from two points includes both corners, so this keeps the top row y0, the bottom row
// y0 + h and the right column x0 + w out of the gate's curve.
QRect gate_clip(const dyn_plot& pl) { return QRect(QPoint(pl.x0, pl.y0 + 1), QPoint(pl.x0 + pl.w - 1, pl.y0 + pl.h - 1)); }

}  // namespace

// --- shared -------------------------------------------------------------------------------

dyn_curve::dyn_curve(QWidget* parent, const char* widest_label) : QWidget(parent), widest_label_(widest_label) {
  setFont(ui_font(default_text_px));
  resize(dyn_curve_default_size);
  timer_.setInterval(dyn_redraw_ms);
  // Fires once per burst: it counts the repaint, clears pending_ so the next schedule_redraw can
  // start the timer again, and stops itself.
  connect(&timer_, &QTimer::timeout, this, [this] {
    ++deferred_redraws_;
    update();
    pending_ = false;
    timer_.stop();
  });
}

void dyn_curve::set_curve_enabled(bool on) { restyle(enabled_, on); }

// Compact hides labels and handles and changes the plot's space, so the model is laid out again,
// not just repainted.
void dyn_curve::set_compact(bool on) {
  compact_ = on;
  relayout();
}

void dyn_curve::set_curve_colour(rgb565 c) { restyle(colour_, c); }

void dyn_curve::set_background(rgb565 c) { restyle(background_, c); }

void dyn_curve::set_radius(int r) { restyle(radius_, r); }

// While a repaint is pending, further calls do nothing, so a stream of moves yields at most one
// repaint per dyn_redraw_ms.
void dyn_curve::schedule_redraw() {
  if (pending_) return;
  pending_ = true;
  timer_.start();
}

// Called from dyn_curve_of's constructor; before that the pure virtual layout_model has no model
// behind it.
void dyn_curve::ready() {
  ready_ = true;
  relayout();
}

void dyn_curve::relayout() {
  // The base's own font and size changes come before the subclass has a model.
  if (!ready_) return;
  const QFontMetrics fm(font());
  // The label column is as wide as the widest label text, "888" for the compressor and "8888" for
  // the gate, in the current font.
  layout_model(fm.horizontalAdvance(QString::fromLatin1(widest_label_)), fm.height());
  update();
}

void dyn_curve::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void dyn_curve::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) relayout();
}

void dyn_curve::paint_frame(QPainter& p, const std::vector<dyn_mark>& x_marks,
                            const std::vector<dyn_mark>& y_marks) const {
  paint_background(p);
  paint_labels(p, x_marks, y_marks);
  paint_grid(p, x_marks, y_marks);
}

void dyn_curve::paint_background(QPainter& p) const {
  // Antialiasing only for the rounded corners; it is switched off again so the grid's 1 px lines
  // stay sharp.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(background_));
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  p.setRenderHint(QPainter::Antialiasing, false);
}

void dyn_curve::paint_labels(QPainter& p, const std::vector<dyn_mark>& x_marks,
                             const std::vector<dyn_mark>& y_marks) const {
  if (compact_) return;
  const dyn_plot& pl = plot();
  p.setPen(Qt::white);
  p.setFont(font());
  // The level column reads top down from the last entry; the bottom label sits above its line.
  const int n = static_cast<int>(y_marks.size());
  for (int k = 0; k < n; ++k) {
    // The text comes from the mirrored entry while the position comes from entry k. With three
    // marks, the line of y_marks[0] carries the label of y_marks[2]. Empty labels leave their row
    // blank.
    const dyn_mark& shown = y_marks[static_cast<std::size_t>(n - 1 - k)];
    if (shown.label.empty()) continue;
    const int line = pl.y0 + y_marks[static_cast<std::size_t>(k)].offset;
    int top = line - pl.label_h / 2;
    // The last row sits wholly above its line instead of centred on it.
    if (k == n - 1) top = line - pl.label_h;
    const QRect box(dyn_margin + pl.left_offset, top, pl.label_w, pl.label_h);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(shown.label));
  }
  for (const dyn_mark& m : x_marks) {
    if (m.label.empty()) continue;
    const int centre = pl.x0 + m.offset;
    // Twice the label width, centred on the mark, starting just under the plot's bottom edge.
    const QRect box(centre - pl.label_w, pl.y0 + pl.h, 2 * pl.label_w, pl.label_h);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(m.label));
  }
}

void dyn_curve::paint_grid(QPainter& p, const std::vector<dyn_mark>& x_marks, const std::vector<dyn_mark>& y_marks) const {
  const dyn_plot& pl = plot();
  // The first and last mark on each axis get the brighter edge colour.
  auto colour_for = [](std::size_t k, std::size_t n) {
    return to_qcolor(k == 0 || k + 1 == n ? dyn_grid_edge : dyn_grid_line);
  };
  // 1 px lines, both ends drawn; on whole pixels of the window where it scales.
  for (std::size_t k = 0; k < x_marks.size(); ++k) {
    const int x = pl.x0 + x_marks[k].offset;
    fill_line(p, QRect(QPoint(x, pl.y0), QPoint(x, pl.y0 + pl.h)), colour_for(k, x_marks.size()));
  }
  for (std::size_t k = 0; k < y_marks.size(); ++k) {
    const int y = pl.y0 + y_marks[k].offset;
    const bool last = k + 1 == y_marks.size();
    // The inner horizontal lines start one pixel right of x0; the last one runs from x0 to one
    // pixel past x0 + w.
    fill_line(p, QRect(QPoint(last ? pl.x0 : pl.x0 + 1, y), QPoint(last ? pl.x0 + pl.w + 1 : pl.x0 + pl.w, y)),
              colour_for(k, y_marks.size()));
  }
}

void dyn_curve::paint_segment(QPainter& p, QRect clip, dyn_point a, dyn_point b) const {
  p.save();
  p.setClipRect(clip);
  // What lies under the line, over the columns A.x .. B.x - 1, down to the bottom edge.
  if (b.x > a.x) {
    p.save();
    p.setClipRect(QRect(a.x, std::min(a.y, b.y), b.x - a.x, height()), Qt::IntersectClip);
    QPainterPath below;
    below.moveTo(a.x, a.y);
    below.lineTo(b.x, b.y);
    below.lineTo(b.x, height());
    below.lineTo(a.x, height());
    below.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(colour_, enabled_ ? dyn_fill_alpha : dyn_fill_alpha_disabled));
    p.drawPath(below);
    p.restore();
  }
  // When disabled only the dimmed fill is drawn.
  if (enabled_) {
    p.setPen(QPen(to_qcolor(colour_), 1));
    p.drawLine(qpoint(a), qpoint(b));
  }
  p.restore();
}

void dyn_curve::paint_handle(QPainter& p, dyn_point point, const char* letter) const {
  if (compact_) return;
  const dyn_plot& pl = plot();
  const dyn_point at = dyn_handle_shown(pl, point);
  const int r = pl.label_h / 2;
  p.save();
  // Clipped to the plot including its edge lines, so a handle at the border is cut off there.
  p.setClipRect(QRect(pl.x0, pl.y0, pl.w + 1, pl.h + 1));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::black);
  p.setPen(QPen(to_qcolor(enabled_ ? dyn_handle_ring : dyn_handle_ring_disabled), 1));
  // The half-pixel offset and the smaller size keep the 1 px ring inside the 2r box.
  const QRectF circle(at.x - r + 0.5, at.y - r + 0.5, 2 * r - 1, 2 * r - 1);
  p.drawEllipse(circle);
  p.setPen(Qt::white);
  p.setFont(ui_font(dyn_handle_font_px));
  p.drawText(QRect(at.x - r, at.y - r, 2 * r, 2 * r), Qt::AlignCenter, QString::fromLatin1(letter));
  p.restore();
}

// --- over either model ----------------------------------------------------------------

template <class Model>
dyn_curve_of<Model>::dyn_curve_of(QWidget* parent, const char* widest_label, Model model)
    : dyn_curve(parent, widest_label), model_(std::move(model)) {
  ready();
}

template <class Model>
void dyn_curve_of<Model>::set_value(double Model::*field, double value) {
  // Writes the model field through the member pointer and recomputes its points; value_changed is
  // not emitted, so pushed values are not echoed.
  model_.*field = value;
  model_.compute_points();
  update();
}

template <class Model>
bool dyn_curve_of<Model>::taken(bool took) {
  if (took) update();
  return took;
}

template <class Model>
void dyn_curve_of<Model>::layout_model(int text_w, int text_h) {
  model_.layout(width(), height(), text_w, text_h, compact());
}

template <class Model>
void dyn_curve_of<Model>::start_drag(QMouseEvent* e, dyn_point handle) {
  // The handle moves from where it stands by as far as the pointer goes, wherever on the
  // handle the pointer took it: a grab alone changes nothing. Whole pixels, as a drag has
  // always been read: only a fine drag goes between them.
  const dyn_point at = point_of(e);
  // Both axes take the same fine flag from the press; each fine_drag starts at the handle's
  // position, not the pointer's.
  const bool fine = fine_key_held(e);
  grabbed_ = handle;
  drag_x_.start(at.x, handle.x, fine);
  drag_y_.start(at.y, handle.y, fine);
}

template <class Model>
void dyn_curve_of<Model>::mouseMoveEvent(QMouseEvent* e) {
  // Ignored while disabled or when the press hit no handle (drag 0).
  if (!curve_enabled() || model_.drag == 0) return;
  const bool fine = fine_key_held(e);
  const dyn_point at = point_of(e);
  const double x = drag_x_.follow(at.x, fine);
  const double y = drag_y_.follow(at.y, fine);
  // An axis counts as moved only when its followed value differs from where the handle stood at
  // the grab, so a grab alone changes nothing.
  model_.drag_to(x, y, x != grabbed_.x, y != grabbed_.y);
  emit value_changed();
  schedule_redraw();
}

// Explicit instantiations matching the header's extern templates, so the member definitions need
// only live in this file.
template class dyn_curve_of<comp_model>;
template class dyn_curve_of<gate_model>;

// --- compressor ---------------------------------------------------------------------------

comp_curve::comp_curve(QWidget* parent, std::span<const dyn_mark> input_marks, std::span<const dyn_mark> level_marks)
    : dyn_curve_of(parent, "888",
                   comp_model(copy_marks(input_marks, comp_default_marks), copy_marks(level_marks, comp_default_marks))) {}

void comp_curve::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_frame(p, model_.input_marks, model_.level_marks);
  const QRect clip = comp_clip(model_.plot);
  // Two segments, start to knee and knee to end; T marks the knee and R the end.
  paint_segment(p, clip, model_.start, model_.knee);
  paint_segment(p, clip, model_.knee, model_.end);
  paint_handle(p, model_.knee, "T");
  paint_handle(p, model_.end, "R");
}

void comp_curve::mousePressEvent(QMouseEvent* e) {
  if (!curve_enabled()) return;
  e->accept();
  // press returns the held handle's number, 1 for the knee and otherwise the end. The repaint
  // happens whether or not a handle was hit.
  const bool hit = model_.press(point_of(e)) != 0;
  update();
  if (hit) {
    start_drag(e, model_.drag == 1 ? model_.knee : model_.end);
    schedule_redraw();
    holds_scroll_ = true;
  }
}

void comp_curve::mouseReleaseEvent(QMouseEvent*) {
  model_.release();
  update();
  holds_scroll_ = false;
}

// --- gate ---------------------------------------------------------------------------------

gate_curve::gate_curve(QWidget* parent, std::span<const dyn_mark> time_marks, std::span<const dyn_mark> level_marks)
    : dyn_curve_of(parent, "8888", gate_model(copy_marks(time_marks, [] { return std::vector<dyn_mark>{}; }),
                                              copy_marks(level_marks, gate_level_default_marks))) {}

void gate_curve::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_frame(p, model_.time_marks, model_.level_marks);
  const QRect clip = gate_clip(model_.plot);
  // One segment between each pair of consecutive points; D and T are drawn at p[1] and p[2].
  for (std::size_t i = 0; i + 1 < model_.p.size(); ++i) paint_segment(p, clip, model_.p[i], model_.p[i + 1]);
  paint_handle(p, model_.p[1], "D");
  paint_handle(p, model_.p[2], "T");
}

void gate_curve::mousePressEvent(QMouseEvent* e) {
  if (!curve_enabled()) return;
  e->accept();
  // The handle's number indexes p directly, so drag 1 starts at p[1].
  if (model_.press(point_of(e)) != 0) start_drag(e, model_.p[static_cast<std::size_t>(model_.drag)]);
  schedule_redraw();
  update();
}

void gate_curve::mouseReleaseEvent(QMouseEvent*) {
  model_.release();
  update();
}

}  // namespace vorante
