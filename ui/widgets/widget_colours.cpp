/*
 * Measures the contrast of two colours from their relative luminance. readable_text uses it to
 * move a text colour toward white or black in 256 even steps until it meets the asked ratio. The
 * palette helpers set a widget's window fill and text colour.
 */
#include "ui/widgets/widget_colours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace vorante {

namespace {

double luminance(const QColor& c) {
  // Turns an sRGB channel in 0..1 into linear light before the channels are weighted.
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the ratio is never below 1; white on black gives (1 + 0.05)
  // / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable_text(const QColor& text, const QColor& ground, double least) {
  if (contrast_ratio(text, ground) >= least) return text;
  const QColor end = luminance(ground) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
  constexpr int steps = 256;
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const auto mix = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
    const QColor c(mix(text.red(), end.red()), mix(text.green(), end.green()), mix(text.blue(), end.blue()));
    if (contrast_ratio(c, ground) >= least) return c;
  }
  // The last step (t = 1) already equals end, so this is reached only when even white or black
  // misses the ratio.
  return end;
}

void fill_background(QWidget* w, const QColor& colour) {
  // Without auto fill the palette's Window colour is not painted behind the widget.
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
}

void set_text_colour(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, colour);
  w->setPalette(pal);
}

}  // namespace vorante
