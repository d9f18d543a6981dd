/*
 * Paints a button with a centred name, elided to fit, and an optional smaller sub text below it,
 * the two lines centred together as one block.
 */
#include "ui/widgets/channel_button.h"

#include <QPainter>

#include "ui/widgets/elide.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {
constexpr int sub_text_px = 14;
// The name keeps clear of the rounded corners.
constexpr int main_text_margin = 4;
}

channel_button::channel_button(QWidget* parent) : button(parent) {}

void channel_button::set_main_text(const QString& text) {
  main_ = text;
  update();
}

void channel_button::set_sub_text(const QString& text) {
  sub_ = text;
  update();
}

QString channel_button::shown_main_text() const {
  // The margin is kept on both sides: at 100 px wide, the name is elided to 92 px.
  return elide_end(main_, font(), width() - 2 * main_text_margin);
}

void channel_button::paintEvent(QPaintEvent* event) {
  // The base button paints its face first; the texts are drawn over it.
  button::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::white);
  const QFont main_font = font();
  const QFont sub_font = ui_font(sub_text_px);
  const int main_h = QFontMetrics(main_font).height();
  // An empty sub text takes no height, so the name alone is centred.
  const int sub_h = sub_.isEmpty() ? 0 : QFontMetrics(sub_font).height();
  // This centres both lines as one block: with a height of 60, a name 20 high and a sub text 17
  // high, top is 11.
  const int top = (height() - main_h - sub_h) / 2;
  p.setFont(main_font);
  p.drawText(QRect(0, top, width(), main_h), Qt::AlignCenter, shown_main_text());
  if (sub_h) {
    p.setFont(sub_font);
    p.drawText(QRect(0, top + main_h, width(), sub_h), Qt::AlignCenter, sub_);
  }
}

}  // namespace vorante
