// How well a text reads as it is drawn, from the pixels of a picture: the accessibility
// guidelines' contrast ratio between the text and what it sits on. Small antialiased text
// never reaches its nominal colour in most of its pixels, so the ratio is the one its
// glyphs' strongest quarter of pixels stand out by (their cores), not the nominal one.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vorante::test {

inline double relative_luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast_of(const QColor& a, const QColor& b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct drawn_text {
  QColor ground;      // the colour most pixels of the area have
  QColor strongest;   // the text pixel that stands out most
  double ratio = 1;   // the strongest quarter of the text's pixels against the ground, on average
  int ink = 0;        // pixels that differ from the ground
  QString describe() const {
    return QString("%1 on %2: %3:1 (%4 px of text)").arg(strongest.name(), ground.name()).arg(ratio, 0, 'f', 2).arg(ink);
  }
};

// The text inside `area` of `picture`; pixels that stand out from the ground by less than
// 1.1:1 are the ground's own shading, not text.
inline drawn_text measure_drawn_text(const QImage& picture, const QRect& area) {
  drawn_text out;
  const QRect r = area.intersected(picture.rect());
  QHash<QRgb, int> counts;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      out.ground = QColor::fromRgb(it.key());
    }
  std::vector<std::pair<double, QRgb>> ink;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double c = contrast_of(QColor::fromRgb(it.key()), out.ground);
    if (c > 1.1)
      for (int n = 0; n < it.value(); ++n) ink.emplace_back(c, it.key());
  }
  out.ink = static_cast<int>(ink.size());
  if (ink.empty()) return out;
  std::sort(ink.begin(), ink.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out.strongest = QColor::fromRgb(ink.front().second);
  const std::size_t quarter = std::max<std::size_t>(1, ink.size() / 4);
  double sum = 0;
  for (std::size_t n = 0; n < quarter; ++n) sum += ink[n].first;
  out.ratio = sum / static_cast<double>(quarter);
  return out;
}

}  // namespace vorante::test
