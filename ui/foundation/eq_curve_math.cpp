// The curves of a graph: each keeps its response over the grid and recomputes it only when
// a setting moved, and the graph sums them into the rows it draws.
#include <algorithm>
#include <cmath>

#include "ui/foundation/eq_levels.h"
#include "ui/foundation/eq_math.h"

namespace vorante {

using namespace eq_detail;

namespace {

// Setters compare in 0.01 steps, so tiny jitter from a drag or a conversion costs nothing.
int64_t key_of(double v) {
  constexpr double limit = 9e15;  // inside int64 and still exact in a double
  return static_cast<int64_t>(std::clamp(std::round(100.0 * v), -limit, limit));
}

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The first pseudo-random gains of spread bands only show a shape until the owner pushes
// the stored values, so any fixed seed will do.
constexpr unsigned spread_seed = 1;
constexpr double spread_base_hz = 50.0;
constexpr double spread_ratio = 1.0299999713897705;   // 1.03 in single precision
constexpr double spread_exponent = 202.69664949333225;  // 1.03^this = 400
constexpr int spread_gain_steps = 241;                   // -12.0 .. +12.0 dB in 0.1 dB

bool set_keyed(double v, double& value, int64_t& key, bool& dirty) {
  if (!std::isfinite(v)) return false;
  const int64_t k = key_of(v);
  if (k == key) return false;
  value = v;
  key = k;
  dirty = true;
  return true;
}

}  // namespace

eq_curve::eq_curve(curve_kind kind, int id, double hz, double gain_db, double q, int type_code)
    : kind_(kind),
      id_(id),
      frequency_(finite_or(hz, 0)),
      gain_(finite_or(gain_db, 0)),
      q_(finite_or(q, 1)),
      type_code_(type_code),
      frequency_key_(key_of(frequency_)),
      gain_key_(key_of(gain_)),
      q_key_(key_of(q_)) {}

bool eq_curve::set_frequency(double hz) { return set_keyed(hz, frequency_, frequency_key_, dirty_); }
bool eq_curve::set_gain(double db) { return set_keyed(db, gain_, gain_key_, dirty_); }
bool eq_curve::set_q(double q) { return set_keyed(q, q_, q_key_, dirty_); }

bool eq_curve::set_type(int code) {
  if (code == type_code_) return false;
  type_code_ = code;
  dirty_ = true;
  return true;
}

bool eq_curve::set_shape(band_shape shape) {
  if (shape == shape_) return false;
  shape_ = shape;
  dirty_ = true;
  return true;
}

bool eq_curve::switched_off() const {
  switch (kind_) {
    case curve_kind::high_pass: return frequency_ <= eq_highpass_off_hz;
    case curve_kind::low_pass: return frequency_ >= eq_lowpass_off_hz;
    case curve_kind::band: break;
  }
  return false;
}

void eq_curve::compute(std::span<const eq_point> grid) {
  if (response_.size() != grid.size()) response_.assign(grid.size(), 0);
  if (kind_ == curve_kind::band)
    compute_band(grid);
  else
    compute_filter(grid);
  dirty_ = false;
}

void eq_curve::compute_band(std::span<const eq_point> grid) {
  const biquad f = band_biquad(shape_, frequency_, gain_, q_);
  const log_slices& table = log_table();
  // With p = sin^2(w / 2) of the point, |b0 + b1 z^-1 + b2 z^-2|^2 on the unit circle is
  // (b0 + b1 + b2)^2 - 4 (b0 b1 + 4 b0 b2 + b1 b2) p + 16 b0 b2 p^2, and the same for the
  // denominator with a0 = 1: a few multiply-adds a point. The leading sums stay exact where
  // a band's poles and zeros crowd z = 1 (the low points), so the ratio is good to far
  // inside the fast logarithm's margin and every level rounds as the exact path's.
  const auto terms = [](double c0, double c1, double c2) {
    return std::array<f64x2, 3>{splat((c0 + c1 + c2) * (c0 + c1 + c2)), splat(-4 * (c0 * c1 + 4 * c0 * c2 + c1 * c2)),
                                splat(16 * c0 * c2)};
  };
  const auto [n0, n1, n2] = terms(f.b0, f.b1, f.b2);
  const auto [d0, d1, d2] = terms(1, f.a1, f.a2);
  const size_t n = grid.size();
  for (size_t i = 0; i < n; i += 2) {
    const eq_point& p = grid[i];
    const eq_point& q = grid[std::min(i + 1, n - 1)];
    const f64x2 h = f64x2{p.half_sine_squared, q.half_sine_squared};
    const f64x2 x = (n0 + h * (n1 + h * n2)) / (d0 + h * (d1 + h * d2));
    const level_pair l = fast_levels(x, table);
    for (size_t k = 0; k < 2 && i + k < n; ++k)
      response_[i + k] = l.decided[k] ? clamped_steps(l.steps[k])
                                      : static_cast<int16_t>(centi_db(section_level_db(f, grid[i + k])));
  }
}

void eq_curve::compute_filter(std::span<const eq_point> grid) {
  if (switched_off()) {
    std::fill(response_.begin(), response_.end(), int16_t{0});
    return;
  }
  const filter_design d = design_of(type_code_);
  switch (d.effect) {
    case design_effect::keep:
      return;
    case design_effect::flat:
      std::fill(response_.begin(), response_.end(), int16_t{0});
      return;
    case design_effect::cascade:
      break;
  }
  std::array<biquad, eq_max_sections> sections{};
  for (int k = 0; k < d.count; ++k) sections[k] = build_section(d.sections[k], d.high_pass, frequency_);
  const log_slices& table = log_table();
  const size_t n = grid.size();
  for (size_t i = 0; i < n; i += 2) {
    // The product of the sections' power ratios takes one logarithm; where that is not
    // decisive the sum of their levels is taken as always.
    const point_pair p = pair_at(grid, i);
    f64x2 product = splat(1);
    for (int k = 0; k < d.count; ++k) product *= power_ratio(sections[k], p);
    const level_pair l = fast_levels(product, table);
    for (size_t j = 0; j < 2 && i + j < n; ++j) {
      if (l.decided[j]) {
        response_[i + j] = clamped_steps(l.steps[j]);
        continue;
      }
      double sum = 0;
      for (int k = 0; k < d.count; ++k) sum += section_level_db(sections[k], grid[i + j]);
      response_[i + j] = static_cast<int16_t>(centi_db(sum));
    }
  }
}

// ---- one graph's curves ----

eq_response::eq_response(int points) : spread_random_(spread_seed) { set_points(points); }

void eq_response::set_points(int points) {
  grid_ = eq_grid(std::max(0, points));
  if (highpass_) highpass_->mark_dirty();
  if (lowpass_) lowpass_->mark_dirty();
  for (auto& b : bands_) b->mark_dirty();
}

int eq_response::add_highpass(double hz, int type_code) {
  if (highpass_) return -1;
  highpass_ = std::make_unique<eq_curve>(curve_kind::high_pass, eq_highpass_id, hz, 0, 0, type_code);
  return eq_highpass_id;
}

int eq_response::add_lowpass(double hz, int type_code) {
  if (lowpass_) return -1;
  lowpass_ = std::make_unique<eq_curve>(curve_kind::low_pass, eq_lowpass_id, hz, 0, 0, type_code);
  return eq_lowpass_id;
}

int eq_response::add_band(double hz, double gain_db, double q) {
  const int number = next_band_number_++;
  bands_.push_back(std::make_unique<eq_curve>(curve_kind::band, number, hz, gain_db, q, 0));
  return number;
}

void eq_response::spread_bands(int n) {
  for (int k = 0; k < n; ++k) {
    const double hz = spread_base_hz * std::pow(spread_ratio, k * spread_exponent / n);
    const auto r = static_cast<int>(spread_random_() % spread_gain_steps);
    add_band(hz, (r - (spread_gain_steps - 1) / 2) / 10.0, 1.0);
  }
}

void eq_response::reset_bands(int n) {
  bands_.clear();
  spread_bands(n);
}

eq_curve* eq_response::band(int index) {
  return index >= 0 && index < band_count() ? bands_[static_cast<size_t>(index)].get() : nullptr;
}

const eq_curve* eq_response::band(int index) const {
  return index >= 0 && index < band_count() ? bands_[static_cast<size_t>(index)].get() : nullptr;
}

bool eq_response::any_dirty() const {
  if (highpass_ && highpass_->dirty()) return true;
  if (lowpass_ && lowpass_->dirty()) return true;
  return std::any_of(bands_.begin(), bands_.end(), [](const auto& b) { return b->dirty(); });
}

int eq_response::compute_dirty() {
  int computed = 0;
  auto run = [&](eq_curve* c) {
    if (c && c->dirty()) {
      c->compute(grid_);
      ++computed;
    }
  };
  run(highpass_.get());
  run(lowpass_.get());
  for (auto& b : bands_) run(b.get());
  return computed;
}

void eq_response::sum_rows(int height, double level_min, double level_max) {
  const size_t n = grid_.size();
  std::vector<int> totals(n, 0);
  auto add = [&](const eq_curve* c) {
    // A curve not yet computed for this grid adds nothing rather than reading past its end.
    if (!c || c->response().size() != n) return;
    const int16_t* r = c->response().data();
    for (size_t i = 0; i < n; ++i) totals[i] += r[i];
  };
  add(highpass_.get());
  add(lowpass_.get());
  for (const auto& b : bands_) add(b.get());
  rows_.resize(n);
  for (size_t i = 0; i < n; ++i) rows_[i] = eq_row_of(totals[i] / 100.0, height, level_min, level_max);
}

std::vector<int> eq_response::curve_rows(const eq_curve& c, int height, double level_min,
                                         double level_max) {
  std::vector<int> rows(c.response().size());
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = eq_row_of(c.response()[i] / 100.0, height, level_min, level_max);
  return rows;
}

}  // namespace vorante
