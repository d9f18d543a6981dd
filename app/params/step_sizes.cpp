#include "app/params/step_sizes.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/store.h"

namespace vorante {

namespace {

// How far a value may sit off a grid line or a ladder entry and still count as on it: far
// below any step, far above what binary fractions leave of a tenth.
constexpr double on_grid_margin = 1e-3;

constexpr double level_fine_from = -50;    // dB; the law is 10 dB an entry below this
constexpr double level_normal_from = -30;  // dB; below this the ladder is about 1.5 dB an entry
constexpr double level_coarse_below = 10;  // dB between the coarse steps under level_normal_from
constexpr double db_fine = 0.1;
constexpr double db_normal = 0.5;
constexpr double db_coarse = 3;
constexpr double whole_db_coarse = 3;
constexpr double pan_fine = 1;
constexpr double pan_normal = 5;
constexpr double pan_coarse = 25;
constexpr double frequency_fine_octaves = 1.0 / 96;
constexpr int frequency_coarse_entries = 8;  // a third of an octave
constexpr int ladder_coarse_entries = 4;
constexpr int row_coarse_steps = 10;
constexpr int row_fine_divisor = 10;

// The next line of a grid of `g` above (up) or below x; x on a line moves a whole step.
double grid_step(double x, double g, bool up) {
  const double at = x / g;
  if (up) return (std::floor(at + on_grid_margin) + 1) * g;
  return (std::ceil(at - on_grid_margin) - 1) * g;
}

// The next ladder entry above or below x; the end of the ladder stays where it is.
double ladder_step(std::span<const double> ladder, double x, bool up) {
  if (up) {
    for (double v : ladder)
      if (v > x + on_grid_margin) return v;
    return ladder.back();
  }
  for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
    if (*it < x - on_grid_margin) return *it;
  return ladder.front();
}

double row_min(value_type type) {
  const value_type_info& row = value_type_row(type);
  return static_cast<double>(row.min) / row.scale;
}

double row_max(value_type type) {
  const value_type_info& row = value_type_row(type);
  return static_cast<double>(row.max) / row.scale;
}

// A level: a grid of round dB where the fader law is fine, the ladder below it.
double level_step(value_type type, double x, step_size size, bool up) {
  const double from = size == step_size::fine ? level_fine_from : level_normal_from;
  const bool on_grid = up ? x >= from - on_grid_margin : x > from + on_grid_margin;
  if (on_grid) {
    const double g = size == step_size::fine ? db_fine : size == step_size::normal ? db_normal : db_coarse;
    // The grids meet the ladder on its entries at -50 and -30 dB, so a step down from the
    // grid never skips past the boundary.
    return up ? grid_step(x, g, up) : std::max(grid_step(x, g, up), from);
  }
  if (size == step_size::coarse) return std::min(grid_step(x, level_coarse_below, up), from);
  return ladder_step(ladder_of(type), x, up);
}

uint16_t one_frequency_fine_step(value_type type, uint16_t raw, bool up) {
  const std::span<const double> ladder = ladder_of(type);
  const double x = to_physical(type, raw);
  double target = x * std::exp2(up ? frequency_fine_octaves : -frequency_fine_octaves);
  target = std::clamp(target, ladder.front(), ladder.back());
  uint16_t next = to_raw(type, target);
  if (next == raw && x > ladder.front() && x < ladder.back()) {
    // Too fine for the value's resolution here: one unit of it (a tenth of a hertz under
    // 100 Hz, a hertz above).
    const double unit = x < 100 ? 0.1 : 1;
    next = to_raw(type, std::clamp(x + (up ? unit : -unit), ladder.front(), ladder.back()));
  }
  return next;
}

// Position units of a plain row, as the encoder steps them: physical x scale.
uint16_t one_row_fine_step(value_type type, uint16_t raw, bool up) {
  const value_type_info& row = value_type_row(type);
  const int fine = row.step / row_fine_divisor;
  const long at = std::lround(to_physical(type, raw) * row.scale);
  const long next = std::clamp<long>(at + (up ? fine : -fine), row.min, row.max);
  return to_raw(type, static_cast<double>(next) / row.scale);
}

uint16_t repeated(value_type type, uint16_t raw, bool up, int times, int effect_type) {
  for (int i = 0; i < times; ++i) raw = step_value_of_type(type, raw, up ? 1 : -1, step_normal, effect_type);
  return raw;
}

uint16_t one_step(value_type type, uint16_t raw, bool up, step_size size, int effect_type) {
  if (is_level_type(type)) {
    const double x = std::clamp(level_step(type, to_physical(type, raw), size, up), row_min(type), row_max(type));
    return level_raw_keeping_flags(type, x, raw);
  }
  switch (type) {
    case value_type::peq_gain:
    case value_type::geq_gain:
    case value_type::compressor_threshold: {
      const double g = size == step_size::fine ? db_fine : size == step_size::normal ? db_normal : db_coarse;
      return to_raw(type, std::clamp(grid_step(to_physical(type, raw), g, up), row_min(type), row_max(type)));
    }
    case value_type::input_gain:
    case value_type::gate_threshold: {
      const double g = size == step_size::coarse ? whole_db_coarse : 1;
      return to_raw(type, std::clamp(grid_step(to_physical(type, raw), g, up), row_min(type), row_max(type)));
    }
    case value_type::pan: {
      const double g = size == step_size::fine ? pan_fine : size == step_size::normal ? pan_normal : pan_coarse;
      return to_raw(type, std::clamp(grid_step(to_physical(type, raw), g, up), row_min(type), row_max(type)));
    }
    case value_type::on_off:
    case value_type::phase:
    case value_type::highpass_filter:
    case value_type::lowpass_filter:
    case value_type::effect_param_1:
    case value_type::effect_param_2:
    case value_type::gate_decay:
      return step_value_of_type(type, raw, up ? 1 : -1, step_normal, effect_type);
    default: break;
  }
  if (is_frequency_type(type)) {
    if (size == step_size::fine) return one_frequency_fine_step(type, raw, up);
    return repeated(type, raw, up, size == step_size::coarse ? frequency_coarse_entries : 1, effect_type);
  }
  if (!ladder_of(type).empty())
    return repeated(type, raw, up, size == step_size::coarse ? ladder_coarse_entries : 1, effect_type);
  if (size == step_size::fine && value_type_row(type).step >= row_fine_divisor) return one_row_fine_step(type, raw, up);
  return repeated(type, raw, up, size == step_size::coarse ? row_coarse_steps : 1, effect_type);
}

}  // namespace

uint16_t sized_step_of_type(value_type type, uint16_t raw, int delta, step_size size, int effect_type) {
  const bool up = delta > 0;
  for (int i = 0; i < std::abs(delta); ++i) raw = one_step(type, raw, up, size, effect_type);
  return raw;
}

uint16_t sized_step_value(const param_store& store, unsigned id, int delta, step_size size) {
  return sized_step_of_type(param_value_type(id), store.get(id), delta, size, effect_type_for(store, id));
}

uint16_t sized_step_param(param_store& store, unsigned id, int delta, step_size size) {
  const uint16_t value = sized_step_value(store, id, delta, size);
  if (value != store.get(id)) store.linked_set(id, value);
  return value;
}

void write_default(param_store& store, unsigned id) {
  if (!is_valid_id(id)) return;
  uint16_t value = store.default_of(id);
  const uint16_t now = store.get(id);
  if (is_level_type(param_value_type(id))) value = static_cast<uint16_t>((value & level_mask) | (now & level_flags));
  if (value != now) store.linked_set(id, value);
}

}  // namespace vorante
