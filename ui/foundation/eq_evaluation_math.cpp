// Where and how a curve is evaluated: the logarithmic grid of points, the level of one
// section at a point, and the rounding of a level to the 0.01 dB steps a curve keeps.
#include <algorithm>
#include <cmath>

#include "ui/foundation/eq_levels.h"
#include "ui/foundation/eq_math.h"

namespace vorante {

using eq_detail::angular;
using eq_detail::power_ratio;

namespace {

// The grid runs from 14 Hz to one step short of 24 kHz.
constexpr double eq_grid_low_hz = 14.0;
constexpr double eq_grid_high_hz = 24000.0;

const double log_grid_low = std::log(eq_grid_low_hz);
const double log_grid_span = std::log(eq_grid_high_hz) - std::log(eq_grid_low_hz);

}  // namespace

eq_point eq_point_at(double hz) {
  const double w = angular(hz);
  const double half = std::sin(w / 2);
  return {hz, std::sin(w), std::cos(w), half * half};
}

double eq_grid_frequency(int i, int n) {
  if (n <= 0) return eq_grid_low_hz;
  return std::exp(log_grid_low + (static_cast<double>(i) / n) * log_grid_span);
}

std::vector<eq_point> eq_grid(int n) {
  std::vector<eq_point> grid;
  if (n <= 0) return grid;
  grid.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) grid.push_back(eq_point_at(eq_grid_frequency(i, n)));
  return grid;
}

int eq_column_of(double hz, int n) {
  if (!(hz > 0) || n <= 0) return -1;
  constexpr double limit = 1e6;  // far outside any plot, still inside int
  const double x = std::floor(n * (std::log(hz) - log_grid_low) / log_grid_span);
  return static_cast<int>(std::clamp(x, -limit, limit));
}

int eq_row_of(double db, int height, double level_min, double level_max) {
  if (!(level_max > level_min) || !std::isfinite(db)) return 0;
  constexpr double limit = 1e6;
  const double r = std::round((db - level_min) * height / (level_max - level_min));
  return static_cast<int>(std::clamp(r, -limit, limit));
}

namespace eq_detail {

const log_slices& log_table() {
  static const log_slices table = [] {
    log_slices t{};
    for (size_t i = 0; i < t.size(); ++i) {
      const double centre = 1 + (static_cast<double>(i) + 0.5) / static_cast<double>(t.size());
      t[i] = {1 / centre, std::log(centre)};
    }
    return t;
  }();
  return table;
}

}  // namespace eq_detail

double section_level_db(const biquad& f, const eq_point& p) {
  return 10 * std::log10(power_ratio(f, p));
}

int centi_db(double db) {
  if (std::isnan(db)) return 0;
  const double r = std::round(100 * db);
  if (r < eq_level_floor) return eq_level_floor;
  if (r > eq_level_ceiling) return eq_level_ceiling;
  return static_cast<int>(r);
}

}  // namespace vorante
