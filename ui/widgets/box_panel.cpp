#include "ui/widgets/box_panel.h"

#include <QPainter>

#include "ui/widgets/box_cache.h"

namespace vorante {

namespace {

// Rings fading outwards, two pixels apart, around `card`.
void paint_glow(QPainter& p, const QRectF& card, const panel_look& l) {
  for (int i = l.glow_width; i > 0; i -= 2) {
    const int alpha = 90 * (l.glow_width - i + 1) / l.glow_width / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(l.glow, alpha));
    p.drawRoundedRect(card.adjusted(-i, -i, i, i), l.radius + i, l.radius + i);
  }
}

}  // namespace

box_panel::box_panel(const panel_look& look, QWidget* parent) : QWidget(parent), look_(look) {
  const int g = look_.glow_width;
  if (g > 0) setContentsMargins(g, g, g, g);
}

void box_panel::set_fill(rgb565 fill) {
  if (look_.fill == fill) return;
  look_.fill = fill;
  update();
}

void box_panel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A 1 px line is drawn over its neighbours: scaled below 100 %, the line and the edge of
  // the panel beside it can fall on the same row of the window's pixels, and the one drawn
  // last keeps it.
  if (width() == 1 || height() == 1 || minimumWidth() == 1 || minimumHeight() == 1) raise();
}

void box_panel::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter p(this);
  const panel_look& l = look_;
  if (l.cached) {
    draw_rounded_box(p, rect(), {l.fill, l.fill, l.filled, l.border, l.border_alpha, l.border_width, l.radius});
    return;
  }
  if (l.antialiased) p.setRenderHint(QPainter::Antialiasing);
  QRectF card = rect();
  if (l.glow_width > 0) {
    card = card.adjusted(l.glow_width, l.glow_width, -l.glow_width, -l.glow_width);
    paint_glow(p, card, l);
  }
  const bool bordered = l.border_alpha > 0 && l.border_width > 0;
  if (draws_scaled(p)) {
    // Scaled, the card's edges and border go on whole pixels of the window, at least one
    // each: a 1 px line or border drawn through the scale would fall between pixels, fade,
    // or miss every pixel and vanish.
    const QColor fill = l.filled ? to_qcolor(l.fill, l.fill_alpha) : QColor();
    draw_card_on_device(p, card.toRect(), fill, fill, bordered ? to_qcolor(l.border, l.border_alpha) : QColor(),
                        l.border_width, l.radius);
    return;
  }
  p.setPen(bordered ? QPen(to_qcolor(l.border, l.border_alpha), l.border_width) : QPen(Qt::NoPen));
  p.setBrush(l.filled ? QBrush(to_qcolor(l.fill, l.fill_alpha)) : QBrush(Qt::NoBrush));
  // A pen is centred on its path: moving the path in by half the pen keeps the whole
  // border inside the widget.
  const qreal inset = bordered ? l.border_width / 2.0 : (l.half_pixel_inset ? 0.5 : 0.0);
  const QRectF box = card.adjusted(inset, inset, -inset, -inset);
  if (l.radius == 0) p.drawRect(box);
  else p.drawRoundedRect(box, l.radius, l.radius);
}

}  // namespace vorante
