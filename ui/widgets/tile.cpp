/*
 * Lays out and paints a tile button: a rounded frame, a title at the top whose height follows its
 * text, and a value box below it. tile_layout splits the area inside a one-pixel border between
 * the two. title_height measures the title as one line when elided or wrapped otherwise, and
 * paintEvent places both areas from it. The setters repaint only when the stored text or flag
 * changes.
 */
#include "ui/widgets/tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/foundation/assign.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/level_text.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int tile_border = 1;
constexpr int tile_min_value_height = 16;
constexpr QSize default_size{100, 60};
constexpr int title_flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
// Room above the title, so that the outline round a selected cell never touches its text.
constexpr int title_pad = 2;
constexpr qreal disabled_opacity = 0.4;
}  // namespace

// Worked example: size 100x60 with a title height of 20 gives the inner area (1,1) 98x58, a title
// from y 1 to 20, and a value box from y 21 that is 38 high. With a title height of 50 the box
// keeps its 16 pixels and runs past the inner area, where the frame clip cuts it.
tile_geometry tile_layout(QSize size, int title_height) {
  const QRect inner = QRect(QPoint(0, 0), size).adjusted(tile_border, tile_border,
                                                         -tile_border, -tile_border);
  const QRect title(inner.left(), inner.top(), inner.width(), std::max(0, title_height));
  const int value_h = std::max(tile_min_value_height, inner.bottom() - title.bottom());
  const QRect value(inner.left(), title.bottom() + 1, inner.width(), value_h);
  return {title, value};
}

tile::tile(QWidget* parent) : QAbstractButton(parent), title_font_(ui_font(small_title_px)) {
  setFont(ui_font(default_text_px));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(default_size);
}

QSize tile::sizeHint() const { return default_size; }

void tile::set_title(const QString& text) {
  if (assign_changed(title_, text)) update();
}

void tile::set_title_elided(bool on) {
  if (assign_changed(title_elided_, on)) update();
}

QString tile::shown_title() const {
  if (!title_elided_) return title_;
  return elide_end(title_, title_font_, width() - 2 * tile_border);
}

void tile::set_value(const QString& text) {
  if (assign_changed(value_, text)) update();
}

int tile::title_height() const {
  const QFontMetrics fm(title_font_);
  // At least 1, so a tile narrower than its border still measures with a positive width.
  const int w = std::max(1, width() - 2 * tile_border);
  if (title_elided_) return title_pad + fm.height();
  // The 10000-pixel box only keeps height from limiting the wrap; the width decides the line
  // count.
  const int text_h = title_.isEmpty() ? 0 : fm.boundingRect(0, 0, w, 10000, title_flags, title_).height();
  return title_pad + std::max(fm.height(), text_h);
}

void tile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(disabled_opacity);

  const bool lit = highlighted();
  QPainterPath frame;
  frame.addRoundedRect(QRectF(rect()), tile_radius, tile_radius);
  // Border and fill share one colour, so one fill draws both.
  p.fillPath(frame, to_qcolor(lit ? tile_highlight : tile_background));
  // The clip makes the square value box follow the rounded corners.
  p.setClipPath(frame);

  const tile_geometry g = tile_layout(size(), title_height());
  p.fillRect(g.value, to_qcolor(lit ? tile_value_highlight : tile_value_background));

  p.setFont(title_font_);
  p.setPen(to_qcolor(lit ? theme::black : theme::white));
  p.drawText(g.title.adjusted(0, title_pad, 0, 0), title_flags, shown_title());

  if (!value_.isEmpty()) {
    p.setFont(font());
    // The value stays white on both the plain and the lit value box.
    p.setPen(to_qcolor(theme::white));
    paint_level_text(p, g.value, Qt::AlignHCenter, value_);  // a level of "-\u221E" reads as one
  }
}

}  // namespace vorante
