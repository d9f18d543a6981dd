/*
 * Converts between a fader's place on its travel, in permille, and a value, either by
 * interpolating along an ascending ladder of values or by mapping an integer range linearly. Each
 * fader mode picks one of two level ladders. law_permille and law_value invert each other on a
 * ladder, and range_permille and range_value do the same on a range.
 */
#include "app/params/fader_laws.h"

#include <algorithm>
#include <cmath>

#include "app/params/convert.h"

namespace vorante {

// The laws are the fader and send level ladders.
std::span<const double> fader_law_61() { return ladder_of(value_type::fader_level); }
std::span<const double> fader_law_49() { return ladder_of(value_type::send_level); }

std::span<const double> fader_law_of(fader_mode mode) {
  switch (mode) {
    case fader_mode::law_61: return fader_law_61();
    case fader_mode::law_49: return fader_law_49();
    default: return {};
  }
}

double law_permille(std::span<const double> law, double value) {
  if (law.size() < 2 || std::isnan(value)) return 0;
  const int steps = static_cast<int>(law.size()) - 1;
  if (value <= law.front()) return 0;
  if (value >= law.back()) return 1000;
  // First entry above the value; the one before it is at or below it.
  const int upper = static_cast<int>(std::upper_bound(law.begin(), law.end(), value) - law.begin());
  const double lo = law[upper - 1];
  const double hi = law[upper];
  const double frac = hi > lo ? (value - lo) / (hi - lo) : 0.0;
  return 1000.0 * ((upper - 1) + frac) / steps;
}

double law_value(std::span<const double> law, double permille) {
  if (law.empty()) return 0;
  if (law.size() == 1) return law.front();
  const int steps = static_cast<int>(law.size()) - 1;
  const double p = std::isnan(permille) ? 0.0 : std::clamp(permille, 0.0, 1000.0);
  // Inverse of that example: 750 permille on {0, 10, 20} gives at 1.5 and g 1, so 10 + 10 * 0.5 =
  // 15. Only 1000 permille reaches g == steps and returns the top entry.
  const double at = steps * p / 1000.0;
  const int g = static_cast<int>(std::floor(at));
  if (g >= steps) return law.back();
  return law[g] + (law[g + 1] - law[g]) * (at - g);
}

double range_permille(int value, int min, int max) {
  if (max <= min) return 0;
  const double v = std::clamp(value, min, max);
  return (v - min) * 1000.0 / (static_cast<double>(max) - min);
}

int range_value(double permille, int min, int max) {
  if (max <= min) return min;
  const double p = std::isnan(permille) ? 0.0 : std::clamp(permille, 0.0, 1000.0);
  // This floors, so a 0..10 range at 499 permille gives 4, not 5.
  const double v = min + std::floor((static_cast<double>(max) - min) * p / 1000.0);
  return static_cast<int>(std::clamp(v, static_cast<double>(min), static_cast<double>(max)));
}

}  // namespace vorante
