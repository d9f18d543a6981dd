// The program's colours are 16-bit RGB565 values. Whatever shows them in 24 bits (the
// screen, the phone page) widens them here, by bit replication: full white stays full white.
#pragma once

#include <cstdint>

namespace vorante {

using rgb565 = std::uint16_t;

// 0xRRGGBB.
constexpr std::uint32_t rgb565_to_rgb24(rgb565 c) {
  const unsigned r5 = (c >> 11) & 0x1Fu;
  const unsigned g6 = (c >> 5) & 0x3Fu;
  const unsigned b5 = c & 0x1Fu;
  const unsigned r = (r5 << 3) | (r5 >> 2);
  const unsigned g = (g6 << 2) | (g6 >> 4);
  const unsigned b = (b5 << 3) | (b5 >> 2);
  return (r << 16) | (g << 8) | b;
}

// For the few colours that are named by their 24-bit value (palette colours).
constexpr rgb565 rgb565_from_rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<rgb565>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Each channel at half strength: the lower end of a button's gradient.
constexpr rgb565 rgb565_darken_half(rgb565 c) {
  const unsigned r5 = (c >> 11) & 0x1Fu;
  const unsigned g6 = (c >> 5) & 0x3Fu;
  const unsigned b5 = c & 0x1Fu;
  return static_cast<rgb565>(((r5 >> 1) << 11) | ((g6 >> 1) << 5) | (b5 >> 1));
}

}  // namespace vorante
