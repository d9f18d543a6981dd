// The program's colours on the screen: RGB565 values (app/core/rgb565.h) widened to Qt's
// 24-bit colours.
#pragma once

#include <QColor>
#include <cstdint>

#include "app/core/rgb565.h"

namespace vorante {

constexpr QRgb rgb565_to_rgb(rgb565 c) { return 0xFF000000u | rgb565_to_rgb24(c); }

inline QColor to_qcolor(rgb565 c, int alpha = 255) {
  QColor q = QColor::fromRgb(rgb565_to_rgb(c));
  q.setAlpha(alpha);
  return q;
}

// Colours more than one widget family uses.
namespace theme {
constexpr rgb565 screen_background = 0x1209;
constexpr rgb565 white = 0xFFFF;
constexpr rgb565 black = 0x0000;
// Toast texts: success, failure, hint.
constexpr rgb565 success = 0x07E0;
constexpr rgb565 failure = 0xF800;
constexpr rgb565 hint = 0xFFE0;
// The plain container frame every custom widget starts from (light grey).
constexpr rgb565 card_border = rgb565_from_rgb(0xE0, 0xE0, 0xE0);
// Display bars: track and green fill.
constexpr rgb565 bar_track = 0x39E8;
constexpr rgb565 bar_fill = 0x07E0;
// Meters and level readouts while the console is not heard: still readable, plainly stale.
constexpr double offline_opacity = 0.35;
}  // namespace theme

}  // namespace vorante
