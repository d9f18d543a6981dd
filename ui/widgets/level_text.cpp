#include "ui/widgets/level_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorante {

namespace {

constexpr int sign_steps = 48;  // segments of the infinity's outline

bool is_minus_infinity(const QString& text) { return text == QString::fromUtf8("-\u221E"); }

// The font's own infinity is a speck at 10 px, with its minus down on the baseline. Drawn
// here instead: the loops two thirds of a digit high and about twice as wide, the minus
// through their middle, the whole centred where a number's digits are and no wider than
// the widest number of a scale ("-00").
struct sign_shape {
  qreal minus_w = 0;
  qreal gap = 1;
  qreal loops_w = 0;
  qreal loops_h = 0;
  qreal width() const { return minus_w + gap + loops_w; }
};

sign_shape shape_of(const QFontMetricsF& fm) {
  sign_shape s;
  const QRectF digit = fm.tightBoundingRect("0");
  s.loops_h = std::max<qreal>(4, std::round(digit.height() * 2 / 3));
  s.minus_w = std::max<qreal>(2, std::round(fm.tightBoundingRect("-").width()));
  s.loops_w = std::min<qreal>(2 * s.loops_h + 1, std::floor(fm.horizontalAdvance("-00")) - s.minus_w - s.gap);
  return s;
}

void paint_minus_infinity(QPainter& p, const QRect& box, Qt::Alignment horizontal) {
  const QFontMetricsF fm(p.font());
  const sign_shape s = shape_of(fm);
  const QRectF digit = fm.tightBoundingRect("0");  // from the baseline: its top is negative
  // The baseline a vertically centred number gets in this box, and its digits' middle,
  // snapped to a pixel row so that the minus is one sharp line.
  const qreal baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
  const qreal row = std::floor(baseline + digit.top() + digit.height() / 2);
  const qreal mid = row + 0.5;
  qreal left = box.left();
  if (horizontal & Qt::AlignRight) left = box.right() + 1 - s.width();
  else if (horizontal & Qt::AlignHCenter) left = std::round(box.left() + (box.width() - s.width()) / 2);
  const QColor colour = p.pen().color();
  // Strokes as thick as the digits' at larger sizes: one pixel up to 17 px text.
  const qreal stroke = std::max<qreal>(1, std::round(fm.height() / 14.0));

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(left, row + std::floor((1 - stroke) / 2), s.minus_w, stroke), colour);
  // A figure of eight on its side: x runs once across, y twice up and down.
  const qreal cx = left + s.minus_w + s.gap + s.loops_w / 2;
  const qreal rx = s.loops_w / 2 - stroke / 2;
  const qreal ry = s.loops_h / 2 - stroke / 2;
  QPainterPath loops;
  for (int i = 0; i <= sign_steps; ++i) {
    const qreal t = 2 * std::numbers::pi * i / sign_steps;
    const QPointF at(cx + rx * std::cos(t), mid + ry * std::sin(2 * t));
    if (i == 0) loops.moveTo(at);
    else loops.lineTo(at);
  }
  p.setPen(QPen(colour, stroke));
  p.setBrush(Qt::NoBrush);
  p.drawPath(loops);
  p.restore();
}

}  // namespace

void paint_level_text(QPainter& p, const QRect& box, Qt::Alignment horizontal, const QString& text) {
  if (is_minus_infinity(text)) {
    paint_minus_infinity(p, box, horizontal);
    return;
  }
  p.drawText(box, (horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text);
}

int level_text_width(const QFontMetrics& fm, const QString& text) {
  if (is_minus_infinity(text)) return static_cast<int>(std::ceil(shape_of(QFontMetricsF(fm)).width()));
  return fm.horizontalAdvance(text);
}

// ---- level_label ----

QSize level_label::sizeHint() const {
  QSize s = QLabel::sizeHint();
  if (is_minus_infinity(text())) {
    const QMargins m = contentsMargins();
    s.setWidth(std::max(s.width(), level_text_width(fontMetrics(), text()) + m.left() + m.right()));
  }
  return s;
}

QSize level_label::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  if (is_minus_infinity(text())) s.setWidth(std::max(s.width(), sizeHint().width()));
  return s;
}

void level_label::paintEvent(QPaintEvent* event) {
  if (!is_minus_infinity(text())) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(foregroundRole()));
  paint_level_text(p, contentsRect(), alignment(), text());
}

}  // namespace vorante
