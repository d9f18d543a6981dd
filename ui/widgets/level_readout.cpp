/*
 * A QLabel painted as a rounded box with a vertical two-colour gradient and white text, sized from
 * its own text's metrics plus fixed padding. The text goes through paint_level_text, so "-∞" gets
 * that function's drawn sign rather than the font's glyph. set_text skips equal text, so a
 * repeated reading causes no relayout or repaint.
 */
#include "ui/widgets/level_readout.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/foundation/assign.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/level_text.h"

namespace vorante {

namespace {

constexpr rgb565 readout_top = 0x5AEB;
constexpr rgb565 readout_bottom = 0x3186;
constexpr int readout_radius = 4;
constexpr int readout_padding = 8;  // above and below the text

}  // namespace

level_readout::level_readout(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void level_readout::set_text(const QString& text) {
  if (text == this->text()) return;
  setText(text);
}

void level_readout::set_dimmed(bool on) {
  if (assign_changed(dimmed_, on)) update();
}

QSize level_readout::sizeHint() const {
  const QFontMetrics fm(font());
  // Padding is added on both sides: for text 30 px wide in a font 12 px high, the hint is 46 by
  // 28.
  return {fm.horizontalAdvance(text()) + 2 * readout_padding, fm.height() + 2 * readout_padding};
}

// Width 0 lets a layout squeeze the box narrower than its text; only the height is held.
QSize level_readout::minimumSizeHint() const { return {0, sizeHint().height()}; }

void level_readout::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Set before the box is drawn, so the box and the text fade together.
  if (dimmed_) p.setOpacity(theme::offline_opacity);
  draw_rounded_box(p, rect(), {readout_top, readout_bottom, true, 0, 0, 0, readout_radius});
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(to_qcolor(theme::white));
  p.setFont(font());
  paint_level_text(p, rect(), Qt::AlignHCenter, text());
}

}  // namespace vorante
