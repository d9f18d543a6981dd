/*
 * Draws a grid of recorder rows against numbered columns, with a dot on every cell that grid_
 * reports as routed. relayout turns the widget's size, font and labels into pixel positions in
 * row_y_ and column_x_, which paintEvent and the hit tests then read, so it must run after every
 * size, label or resize change. A press only highlights the row and column under the pointer; the
 * release routes the cell under the release point through grid_.
 */
#include "ui/widgets/routing_matrix.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/widgets/box_cache.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int padding = 6;
constexpr int row_label_gap = 8;
constexpr int column_label_gap = 6;
constexpr int label_chars = 7;
constexpr rgb565 grid_colour = 0xCE59;
constexpr rgb565 pressed_colour = 0xFFE0;
// A translucent blue rim drawn round each routed dot.
constexpr QColor marker_border{0x21, 0x96, 0xF3, 178};
constexpr int matrix_font_px = 12;

constexpr int dash_on = 4;
// Dashes are 4 px on and 6 px off, repeating every 10 px.
constexpr int dash_off = 6;

QPen line_pen(rgb565 colour, bool solid) {
  QPen pen(to_qcolor(colour), 1);
  // The unscaled pen is one pixel wide, dashed unless solid.
  if (!solid) pen.setDashPattern({dash_on, dash_off});
  return pen;
}

// A grid line from `a` to `b` (one of them level or upright), both ends drawn. Where the
// window scales, the line and its dashes go on whole pixels of it, a pixel across at least.
void grid_line(QPainter& p, QPoint a, QPoint b, rgb565 colour, bool solid) {
  if (!draws_scaled(p)) {
    p.setPen(line_pen(colour, solid));
    p.drawLine(a, b);
    return;
  }
  // QRect(a, b) includes both corner points, so both ends of the line are filled.
  const QRect whole(a, b);
  const QColor c = to_qcolor(colour);
  if (solid) {
    fill_line(p, whole, c);
    return;
  }
  const bool level = a.y() == b.y();
  const int from = level ? whole.left() : whole.top();
  const int to = level ? whole.right() : whole.bottom();
  // For a level line from x 10 to 30 this fills 10–13, 20–23 and finally 30 alone, the last dash
  // cut at the line's end.
  for (int at = from; at <= to; at += dash_on + dash_off) {
    const int end = std::min(at + dash_on - 1, to);
    fill_line(p, level ? QRect(QPoint(at, a.y()), QPoint(end, a.y())) : QRect(QPoint(a.x(), at), QPoint(a.x(), end)), c);
  }
}

}  // namespace

routing_matrix::routing_matrix(QWidget* parent) : QWidget(parent) {
  setFont(ui_font(matrix_font_px));
  resize(480, 320);
  // Starts with 8 rows and 16 columns.
  set_size(8, 16);
}

bool routing_matrix::set_size(int rows, int columns) {
  // A size the grid refuses leaves labels, layout and routing as they were.
  if (!grid_.set_size(rows, columns)) return false;
  // Every slot, including those past the current size, gets its default label back, so column
  // labels set earlier are lost.
  for (int r = 0; r < routing_grid::max_rows; ++r) row_labels_[static_cast<std::size_t>(r)] = QString("REC%1").arg(r + 1);
  for (int c = 0; c < routing_grid::max_columns; ++c) column_labels_[static_cast<std::size_t>(c)] = QString::number(c + 1);
  relayout();
  update();
  return true;
}

void routing_matrix::set_column_label(int column, const QString& text) {
  if (column < 0 || column >= grid_.columns()) return;
  // A label is cut to 7 characters.
  column_labels_[static_cast<std::size_t>(column)] = text.left(label_chars);
  relayout();
  update();
}

QString routing_matrix::column_label(int column) const {
  // Checked against the largest possible grid rather than the current size, so labels of columns
  // outside the current size still read back.
  return column >= 0 && column < routing_grid::max_columns ? column_labels_[static_cast<std::size_t>(column)] : QString();
}

QString routing_matrix::row_label(int row) const {
  return row >= 0 && row < routing_grid::max_rows ? row_labels_[static_cast<std::size_t>(row)] : QString();
}

void routing_matrix::route(int row, int column) {
  grid_.route(row, column);
  update();
}

void routing_matrix::set_marker_colour(rgb565 colour) {
  marker_ = colour;
  update();
}

void routing_matrix::resizeEvent(QResizeEvent*) { relayout(); }

void routing_matrix::relayout() {
  const QFontMetrics fm(font());
  const int h = fm.height();
  label_width_ = 0;
  for (int r = 0; r < grid_.rows(); ++r)
    label_width_ = std::max(label_width_, fm.horizontalAdvance(row_labels_[static_cast<std::size_t>(r)]));
  const int left = padding + label_width_ + row_label_gap;
  const int top = padding + h + column_label_gap;
  // Leaves half the last column label's width on the right, so that label, centred on the last
  // line, stays inside the widget.
  const int right =
      width() - 1 - padding - fm.horizontalAdvance(column_labels_[static_cast<std::size_t>(grid_.columns() - 1)]) / 2;
  // Leaves half a text line below the last row, so its dot is not cut off.
  const int bottom = height() - 1 - h / 2 - padding;
  // With top 30, bottom 289 and 8 rows the step is 259 / 7 = 37 px.
  const float row_step = static_cast<float>(bottom - top) / static_cast<float>(grid_.rows() - 1);
  const float column_step = static_cast<float>(right - left) / static_cast<float>(grid_.columns() - 1);
  for (int r = 0; r < grid_.rows(); ++r)
    row_y_[static_cast<std::size_t>(r)] = static_cast<int>(static_cast<float>(top) + static_cast<float>(r) * row_step);
  for (int c = 0; c < grid_.columns(); ++c)
    column_x_[static_cast<std::size_t>(c)] =
        static_cast<int>(static_cast<float>(left) + static_cast<float>(c) * column_step);
  // The last row and column are pinned to the exact edge, since float steps truncated to int could
  // stop a pixel short.
  row_y_[static_cast<std::size_t>(grid_.rows() - 1)] = bottom;
  column_x_[static_cast<std::size_t>(grid_.columns() - 1)] = right;
}

void routing_matrix::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  const QFontMetrics fm(font());
  const int h = fm.height();
  const int rows = grid_.rows();
  const int columns = grid_.columns();
  const int left = column_x_[0];
  const int right = column_x_[static_cast<std::size_t>(columns - 1)];
  const int top = row_y_[0];
  const int bottom = row_y_[static_cast<std::size_t>(rows - 1)];

  for (int r = 0; r < rows; ++r) {
    const int y = row_y_[static_cast<std::size_t>(r)];
    // Outer lines are solid and inner ones dashed; the pressed row turns yellow.
    grid_line(p, QPoint(left, y), QPoint(right, y), r == pressed_row_ ? pressed_colour : grid_colour, r == 0 || r == rows - 1);
    p.setPen(Qt::white);
    // The label box ends a gap and a pixel left of the grid and is right-aligned, so labels line
    // up against it.
    p.drawText(QRect(left - row_label_gap - 1 - label_width_, y - h / 2, label_width_, h), Qt::AlignRight | Qt::AlignVCenter,
               row_labels_[static_cast<std::size_t>(r)]);
  }
  for (int c = 0; c < columns; ++c) {
    const int x = column_x_[static_cast<std::size_t>(c)];
    grid_line(p, QPoint(x, top), QPoint(x, bottom), c == pressed_column_ ? pressed_colour : grid_colour,
              c == 0 || c == columns - 1);
    p.setPen(Qt::white);
    const QString& label = column_labels_[static_cast<std::size_t>(c)];
    // Two spare pixels keep the centred label from being clipped at its exact width.
    const int w = fm.horizontalAdvance(label) + 2;
    p.drawText(QRect(x - w / 2, top - column_label_gap - h, w, h), Qt::AlignCenter, label);
  }
  // Antialiasing is switched on only after the grid, so lines stay on whole pixels and only the
  // dots are smoothed.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(marker_border, 1));
  p.setBrush(to_qcolor(marker_));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (grid_.routed(r, c))
        p.drawEllipse(QPointF(column_x_[static_cast<std::size_t>(c)], row_y_[static_cast<std::size_t>(r)]), h / 2.0, h / 2.0);
}

int routing_matrix::hit_row(int y) const {
  // A hit lies within half the spacing of the first two rows: with a pitch of 37, y within 18 px
  // of a row's line. Where two rows are equally near, the lower index wins.
  const int pitch = row_y_[1] - row_y_[0];
  for (int r = 0; r < grid_.rows(); ++r)
    if (std::abs(y - row_y_[static_cast<std::size_t>(r)]) * 2 <= pitch) return r;
  return -1;
}

int routing_matrix::hit_column(int x) const {
  const int pitch = column_x_[1] - column_x_[0];
  for (int c = 0; c < grid_.columns(); ++c)
    if (std::abs(x - column_x_[static_cast<std::size_t>(c)]) * 2 <= pitch) return c;
  return -1;
}

void routing_matrix::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A press changes no routing; it records and highlights the row and column under the pointer,
  // either of which may be -1.
  pressed_row_ = hit_row(pos.y());
  pressed_column_ = hit_column(pos.x());
  update();
}

void routing_matrix::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The release routes only when the press hit a cell and the release lands inside the widget, at
  // the cell under the release point, which may differ from the pressed one.
  if (rect().contains(pos) && pressed_row_ >= 0 && pressed_column_ >= 0) {
    const int r = hit_row(pos.y());
    const int c = hit_column(pos.x());
    if (r >= 0 && c >= 0) grid_.route(r, c);
  }
  // Clearing both indices removes the highlight on the repaint below.
  pressed_row_ = -1;
  pressed_column_ = -1;
  update();
}

}  // namespace vorante
