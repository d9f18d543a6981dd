/*
 * Turns the gate and compressor settings into pixel geometry and back again. A model's layout call
 * sets its square plot, spreads the axis marks over it and computes the curve points, so it must
 * run before press or drag_to, which test against those points. A press picks a handle into drag;
 * each drag_to reads values back from the pointer's pixel and recomputes the points, and release
 * clears the handle. The curve_writes functions turn the values into raw parameters to send, and
 * the curve_take functions set one value from an arriving raw parameter and recompute the points.
 */
#include "ui/foundation/dyn_math.h"

#include <algorithm>
#include <cmath>

#include "app/params/convert.h"
#include "app/params/ids.h"

namespace vorante {

namespace {

constexpr int dyn_label_gap = 4;
// Labels longer than this are cut to it in copy_marks.
constexpr int dyn_label_chars = 7;
// Ratio drags: below the floor the ratio is 1, past the ceiling it jumps to "infinite".
constexpr double comp_ratio_floor = 1;
constexpr double comp_ratio_ceiling = 40;
// A ratio drag past the ceiling stores this value, so a candidate of 45 is stored as 60 and
// nothing between 40 and 60 can be reached by dragging.
constexpr double comp_ratio_limit = 60;
// Shortest hold and decay a drag leaves.
constexpr double gate_min_span = 2;

// Nine marks make the default time axis 0, 625, 1250 … 5000.
constexpr int gate_default_marks = 9;
constexpr double gate_time_span = 5000;
// The attack handle sits at ten times the attack: an attack of 80 is drawn at time 800, and a drag
// there divides by the same factor.
constexpr double gate_attack_factor = 10;

// Marks from first to last inclusive, labelled with their decimal value; -80..20 in steps of 20
// gives six marks. Offsets stay 0 until place_marks.
std::vector<dyn_mark> labelled(int first, int last, int step) {
  std::vector<dyn_mark> marks;
  for (int v = first; v <= last; v += step) marks.push_back({double(v), std::to_string(v), 0});
  return marks;
}

// Truncates toward zero, so the gate points fall on the pixel at or before the exact place.
int trunc_int(double v) { return static_cast<int>(std::trunc(v)); }

// Truncated to a fixed number of decimals, as an integer count of that unit.
long long trunc_units(double v, double per_unit) { return static_cast<long long>(std::trunc(v * per_unit)); }

// Inclusive on all sides, so the square is 2r + 1 pixels across.
bool in_square(dyn_point at, dyn_point centre, int r) {
  return at.x >= centre.x - r && at.x <= centre.x + r && at.y >= centre.y - r && at.y <= centre.y + r;
}

}  // namespace

dyn_point dyn_handle_shown(const dyn_plot& plot, dyn_point at) {
  const int r = plot.label_h / 2;
  auto inside = [r](int v, int from, int size) {
    // An axis shorter than one handle leaves the point where it is. With r 0 neither edge band
    // holds any value, so the point also stays.
    if (size < 2 * r) return v;
    if (v >= from - r && v < from + r) return from + r;
    if (v > from + size - r && v <= from + size + r) return from + size - r;
    return v;  // well inside, or a point past the axis, whose handle is not drawn
  };
  // Example: x0 20, w 100, r 6: x 18 becomes 26, x 118 becomes 114, x 60 stays 60.
  return {inside(at.x, plot.x0, plot.w), inside(at.y, plot.y0, plot.h)};
}

namespace {

// The range is the value type's raw min and max divided by its scale, so out-of-range values
// become the nearest end before conversion.
uint16_t clamped_raw(value_type type, double physical) {
  const value_type_info& row = value_type_row(type);
  const double lo = double(row.min) / row.scale;
  const double hi = double(row.max) / row.scale;
  return to_raw(type, std::clamp(physical, lo, hi));
}

}  // namespace

int round_half_away(double v) { return static_cast<int>(std::lround(v)); }

std::vector<dyn_mark> comp_default_marks() { return labelled(-80, 20, 20); }
std::vector<dyn_mark> comp_editor_marks() { return labelled(-80, 0, 20); }
std::vector<dyn_mark> gate_level_default_marks() { return labelled(-80, 0, 10); }

std::vector<dyn_mark> gate_time_default_marks(int count) {
  std::vector<dyn_mark> marks;
  // Fewer than two would leave n - 1 at zero or below.
  const int n = std::max(count, 2);
  // Integer arithmetic, so the marks fall on whole time units.
  for (int i = 0; i < n; ++i) marks.push_back({double(5000 * i / (n - 1)), {}, 0});
  return marks;
}

std::vector<dyn_mark> copy_marks(std::span<const dyn_mark> given, std::vector<dyn_mark> (*fallback)()) {
  // One mark cannot span an axis.
  if (given.size() < 2) return fallback();
  std::vector<dyn_mark> marks(given.begin(), given.end());
  for (dyn_mark& m : marks) {
    if (m.label.size() > dyn_label_chars) m.label.resize(dyn_label_chars);
    // The offset comes from the layout, so a copied offset is dropped.
    m.offset = 0;
  }
  return marks;
}

// Example: 200 x 150, text 24 x 12, not compact, full bottom label: x0 = 2+24+4 = 30, y0 = 8, w =
// 162, h = 150-12-2-8 = 128; w is wider, so left_offset 17, x0 47, w 128.
dyn_plot dyn_layout(int width, int height, int text_w, int text_h, bool compact, bool full_bottom_label) {
  dyn_plot p;
  if (!compact) {
    p.label_w = text_w;
    p.label_h = text_h;
    p.label_gap = dyn_label_gap;
  }
  p.x0 = dyn_margin + p.label_w + p.label_gap;
  p.y0 = dyn_margin + p.label_h / 2;
  p.w = width - p.label_h / 2 - dyn_margin - p.x0;
  const int bottom_reserve = full_bottom_label ? p.label_h : p.label_h / 2;
  p.h = height - bottom_reserve - dyn_margin - p.y0;
  // Square, centred on the longer side.
  if (p.w < p.h) {
    p.y0 += (p.h - p.w) / 2;
    p.h = p.w;
  } else if (p.h < p.w) {
    p.left_offset = (p.w - p.h) / 2;
    p.x0 += p.left_offset;
    p.w = p.h;
  }
  return p;
}

// Offsets grow linearly from the first mark's value. With five steps of 20 over 128 pixels they
// are 0, 26, 51, 77, 102, 128. Forcing the last one to size absorbs rounding, and a zero span puts
// all marks at 0 except the last.
void place_marks(std::vector<dyn_mark>& marks, int size) {
  if (marks.empty()) return;
  const double lo = marks.front().value;
  const double span = marks.back().value - lo;
  for (dyn_mark& m : marks) m.offset = span != 0 ? round_half_away(size * (m.value - lo) / span) : 0;
  marks.back().offset = size;
}

// --- compressor ---------------------------------------------------------------------------

comp_model::comp_model() : comp_model(comp_default_marks(), comp_default_marks()) {}

// Fewer than two marks fall back to the defaults, because x_min and the like read front and back.
comp_model::comp_model(std::vector<dyn_mark> input, std::vector<dyn_mark> level)
    : input_marks(input.size() >= 2 ? std::move(input) : comp_default_marks()),
      level_marks(level.size() >= 2 ? std::move(level) : comp_default_marks()) {}

// The plot must be set before the marks are placed over its width and height, and the points use
// both.
void comp_model::layout(int width, int height, int text_w, int text_h, bool compact) {
  plot = dyn_layout(width, height, text_w, text_h, compact, true);
  place_marks(input_marks, plot.w);
  place_marks(level_marks, plot.h);
  compute_points();
}

void comp_model::compute_points() {
  const double xs = x_max() - x_min();
  const double ys = y_max() - y_min();
  const int b = plot.bottom();
  // A plot with no area or an axis with no span collapses all three points to the bottom-left
  // corner.
  if (plot.w <= 0 || plot.h <= 0 || xs == 0 || ys == 0) {
    start = knee = end = {plot.x0, b};
    return;
  }
  auto X = [&](double v) { return plot.w * (v - x_min()) / xs; };
  auto Y = [&](double v) { return plot.h * (v - y_min()) / ys; };
  // The unity line, lifted by the make-up gain, through its points at -10 and 0 dB.
  const double ax = X(-10), ay = Y(-10 + gain);
  const double bx = X(0), by = Y(0 + gain);
  auto L = [&](double x) { return ay + (x - ax) * (by - ay) / (bx - ax); };

  const double xs0 = X(input_marks.front().value);
  start = {plot.x0 + round_half_away(xs0), b - round_half_away(L(xs0))};
  const double xk = X(threshold);
  knee = {plot.x0 + round_half_away(xk), b - round_half_away(L(xk))};
  const double xe = X(input_marks.back().value);
  // A setter may store any ratio; a flat or falling line past the knee has no meaning here.
  const double r = ratio > 0 ? ratio : comp_ratio_floor;
  // The slope past the knee is taken in pixels: the square plot makes it 1/ratio in dB.
  end = {plot.x0 + round_half_away(xe), b - round_half_away((xe - xk) / r + L(xk))};
}

int comp_model::press(dyn_point at) {
  const int r = plot.label_h / 2;
  // The knee is tested first, so when the two handles overlap the knee is taken. Both tests use
  // the handles as drawn.
  drag = in_square(at, dyn_handle_shown(plot, knee), r) ? 1 : in_square(at, dyn_handle_shown(plot, end), r) ? 2 : 0;
  return drag;
}

bool comp_model::drag_to(double at_x, double at_y, bool x_moved, bool y_moved) {
  if (drag == 0) return false;
  // The end handle sets the ratio from its height, the knee the threshold from its place.
  if (drag == 2 ? !y_moved : !x_moved) return false;
  const double x = std::clamp<double>(at_x, plot.x0, plot.x0 + plot.w);
  double y = at_y;
  if (y <= plot.y0) y = plot.y0 + 1;
  if (y > plot.bottom()) y = plot.bottom();
  if (drag == 2) {
    // Keeping y at least a pixel above the knee keeps the divisor positive: run 40 over rise 15
    // gives 2.666, truncated to 2.66.
    if (y > knee.y - 1) y = knee.y - 1;
    double candidate = double(end.x - knee.x) / double(knee.y - y);
    candidate = std::trunc(candidate * 100) / 100;
    if (candidate < comp_ratio_floor) candidate = comp_ratio_floor;
    if (candidate > comp_ratio_ceiling) candidate = comp_ratio_limit;
    // A ratio equal in hundredths changes nothing and skips the recompute.
    if (trunc_units(candidate, 100) == trunc_units(ratio, 100)) return false;
    ratio = candidate;
  } else {
    if (plot.w <= 0) return false;
    // Example: w 100 over -80..20, x at x0 + 55 gives -25. Thresholds are compared in tenths.
    const double candidate = x_min() + double(x - plot.x0) * (x_max() - x_min()) / plot.w;
    if (trunc_units(candidate, 10) == trunc_units(threshold, 10)) return false;
    threshold = candidate;
  }
  compute_points();
  return true;
}

// --- gate ---------------------------------------------------------------------------------

gate_model::gate_model() : gate_model(gate_time_default_marks(gate_default_marks), gate_level_default_marks()) {}

// time_marks is declared before level_marks, so it is set in the body, where level_marks is
// already final.
gate_model::gate_model(std::vector<dyn_mark> time, std::vector<dyn_mark> level)
    : level_marks(level.size() >= 2 ? std::move(level) : gate_level_default_marks()) {
  // The time axis has as many lines as the level axis unless given its own.
  time_marks = time.size() >= 2 ? std::move(time) : gate_time_default_marks(int(level_marks.size()));
}

// Any labelled time mark makes layout keep a full label line under the plot.
bool gate_model::time_labelled() const {
  return std::any_of(time_marks.begin(), time_marks.end(), [](const dyn_mark& m) { return !m.label.empty(); });
}

void gate_model::layout(int width, int height, int text_w, int text_h, bool compact) {
  plot = dyn_layout(width, height, text_w, text_h, compact, time_labelled());
  place_marks(time_marks, plot.w);
  place_marks(level_marks, plot.h);
  compute_points();
}

// Example: w 100 over 0..5000, offset 25 gives 1250; with no width the time is t_min.
double gate_model::time_at(double offset) const {
  return plot.w > 0 ? t_min() + offset * (t_max() - t_min()) / plot.w : t_min();
}

void gate_model::compute_points() {
  const double ts = t_max() - t_min();
  const double ys = y_max() - y_min();
  const int b = plot.bottom();
  if (plot.w <= 0 || plot.h <= 0 || ts == 0 || ys == 0) {
    p.fill({plot.x0, b});
    return;
  }
  auto T = [&](double t) { return plot.w * (t - t_min()) / ts; };
  p[0] = {plot.x0, b};
  p[1] = {plot.x0 + trunc_int(T(gate_attack_factor * attack)), b - trunc_int(plot.h * (threshold - y_min()) / ys)};
  // Hold and decay start from the time of the previous point's truncated pixel, matching what
  // drag_to reads back. Example: w 128 over 0..5000, attack 80: T(800) = 20.48 → 20, time 781.25 +
  // 1000 → 45, time 1757.8 + 1500 → 83.
  p[2] = {plot.x0 + trunc_int(T(time_at(p[1].x - plot.x0) + hold)), p[1].y};
  p[3] = {plot.x0 + trunc_int(T(time_at(p[2].x - plot.x0) + decay)), b};
}

int gate_model::press(dyn_point at) {
  const int r = plot.label_h / 2;
  drag = 0;
  // Handles 1 to 3 are tried in order and the first hit wins; the foot P0 is never taken.
  for (int i = 1; i <= 3 && drag == 0; ++i)
    if (in_square(at, dyn_handle_shown(plot, p[static_cast<std::size_t>(i)]), r)) drag = i;
  return drag;
}

bool gate_model::drag_to(double at_x, double at_y, bool x_moved, bool y_moved) {
  if (drag == 0 || plot.h <= 0) return false;
  // The right edge is one pixel short of the plot width.
  const double x = std::clamp<double>(at_x, plot.x0, plot.x0 + plot.w - 1);
  const double y = std::clamp<double>(at_y, plot.y0, plot.bottom());
  // Level grows upward from the bottom edge.
  const double level = y_min() + double(plot.bottom() - y) * (y_max() - y_min()) / plot.h;
  const double t = time_at(x - plot.x0);
  switch (drag) {
    case 1:
      if (x_moved) attack = t / gate_attack_factor;
      if (y_moved) threshold = level;
      break;
    case 2:
      if (y_moved) threshold = level;
      // Hold is measured from the attack point's pixel time and kept at least gate_min_span.
      if (x_moved) hold = std::max(gate_min_span, t - time_at(p[1].x - plot.x0));
      break;
    default:
      if (x_moved) decay = std::max(gate_min_span, t - time_at(p[2].x - plot.x0));
      break;
  }
  compute_points();
  // True for every drag while a handle is held, even when no value changed.
  return true;
}

// --- parameters ---------------------------------------------------------------------------

std::array<dyn_write, 4> gate_curve_writes(const gate_model& g) {
  // Decay in steps of 100, rounded: 1500 gives 15. Threshold, attack and hold are rounded to
  // integers before clamping.
  const int steps = int(std::lround(g.decay / gate_decay_units));
  return {{
      {code_input_gate_threshold, clamped_raw(value_type::gate_threshold, std::lround(g.threshold))},
      {code_input_gate_attack, clamped_raw(value_type::gate_attack, std::lround(g.attack))},
      {code_input_gate_hold, clamped_raw(value_type::gate_hold, std::lround(g.hold))},
      {code_input_gate_decay, static_cast<uint16_t>(gate_setting_value(gate_setting_index(steps)))},
  }};
}

std::array<dyn_write, 2> comp_curve_writes(const comp_model& c) {
  return {{
      {code_input_comp_threshold, clamped_raw(value_type::compressor_threshold, std::trunc(c.threshold * 10) / 10)},
      {code_input_comp_ratio, clamped_raw(value_type::compressor_ratio, c.ratio)},
  }};
}

bool gate_curve_take(gate_model& g, int code, uint16_t raw) {
  switch (code) {
    case code_input_gate_threshold: g.threshold = to_physical(value_type::gate_threshold, raw); break;
    case code_input_gate_attack: g.attack = to_physical(value_type::gate_attack, raw); break;
    case code_input_gate_hold: g.hold = to_physical(value_type::gate_hold, raw); break;
    // Decay is taken as the raw count times gate_decay_units.
    case code_input_gate_decay: g.decay = double(raw) * gate_decay_units; break;
    default: return false;
  }
  // A known code always recomputes the points; other codes leave the model untouched.
  g.compute_points();
  return true;
}

bool comp_curve_take(comp_model& c, int code, uint16_t raw) {
  switch (code) {
    case code_input_comp_threshold: c.threshold = to_physical(value_type::compressor_threshold, raw); break;
    case code_input_comp_ratio: c.ratio = to_physical(value_type::compressor_ratio, raw); break;
    // Make-up gain enters the model only here; comp_curve_writes never writes it.
    case code_input_comp_gain: c.gain = to_physical(value_type::makeup_gain, raw); break;
    default: return false;
  }
  c.compute_points();
  return true;
}

}  // namespace vorante
