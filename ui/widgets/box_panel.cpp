#include "ui/widgets/box_panel.h"

#include <QPainter>

#include "ui/widgets/box_cache.h"

namespace vorante {

void box_panel::set_fill(rgb565 fill) {
  if (look_.fill == fill) return;
  look_.fill = fill;
  update();
}

void box_panel::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter p(this);
  const panel_look& l = look_;
  if (l.cached) {
    p.drawImage(QPoint(0, 0),
                rounded_box(size(), {l.fill, l.fill, l.filled, l.border, l.border_alpha, l.border_width, l.radius}));
    return;
  }
  if (l.antialiased) p.setRenderHint(QPainter::Antialiasing);
  const bool bordered = l.border_alpha > 0 && l.border_width > 0;
  p.setPen(bordered ? QPen(to_qcolor(l.border, l.border_alpha), l.border_width) : QPen(Qt::NoPen));
  p.setBrush(l.filled ? QBrush(to_qcolor(l.fill)) : QBrush(Qt::NoBrush));
  // A pen is centred on its path: moving the path in by half the pen keeps the whole
  // border inside the widget.
  const qreal inset = bordered ? l.border_width / 2.0 : 0.0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  if (l.radius == 0) p.drawRect(box);
  else p.drawRoundedRect(box, l.radius, l.radius);
}

}  // namespace vorante
