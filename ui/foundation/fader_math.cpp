/*
 * Converts widget sizes, permille positions and meter dB readings into pixels and back, with no
 * state of its own beyond constants. A fader's travel from fader_knob_travel feeds travel_y,
 * travel_permille and drag_permille, and the track from fader_track_layout feeds the tick-gap and
 * label placement. The meter runs a dB reading through meter_target, then through meter_ballistics
 * on each tick, then through meter_line_y for drawing, and meter_db_of_value maps a bar value back
 * to dB. The pan functions convert a value to an x and back around a dead zone.
 */
#include "ui/foundation/fader_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace vorante {

namespace {

// Zone tops, in twelfths: green up to 7/12, yellow up to 11/12, red above.
constexpr int level_meter_green_top = 7;
constexpr int level_meter_yellow_top = 11;
// With a half width of 50 px, any pointer within 5 px of the centre reads as the centre.
constexpr double pan_dead_zone = 0.1;  // of the half width, either side of the centre
// Ticks of the dB laws; the 61-point law adds its two marks above 0 dB.
constexpr std::array<int, 8> common_tick_db{-120, -50, -40, -30, -20, -10, -5, 0};
constexpr std::array<int, 2> boost_tick_db{5, 10};

constexpr int min_auto_tick_gap = 4;
constexpr int max_meter_blend = 12;
// meter_target gives the full range for any position at or above this value.
constexpr double meter_beyond_top = 100;  // a reading above the scale, clamped by the bar
}  // namespace

knob_travel fader_knob_travel(int height, int pad_top, int pad_bottom, int knob_h) {
  const int top = pad_top + knob_h / 2;
  const int bottom = height - pad_bottom - knob_h / 2;
  // A widget too short for its knob still gets a travel, just a flat one.
  return {top, std::max(top, bottom)};
}

// For a travel of {20, 220} and 500 permille, this returns 220 - lround(100) = 120. The clamp
// keeps an overshooting permille at an end of the travel.
int travel_y(knob_travel travel, double permille) {
  const double p = std::clamp(permille, 0.0, 1000.0);
  return travel.bottom - static_cast<int>(std::lround(travel.span() * p / 1000.0));
}

double travel_permille(knob_travel travel, double y) {
  // A flat travel would divide by zero, so it reads as 0.
  if (travel.span() <= 0) return 0;
  return (travel.bottom - y) * 1000.0 / travel.span();
}

double drag_permille(knob_travel travel, double dy_down) {
  if (travel.span() <= 0) return 0;
  return -dy_down * 1000.0 / travel.span();
}

int_rect knob_rect(int centre_x, int y, int knob_w, int knob_h) {
  return {centre_x - knob_w / 2, y - knob_h / 2, knob_w, knob_h};
}

fader_track fader_track_layout(const track_layout_in& in) {
  // With labels, the track is centred between the end of the label column and the right edge. For
  // width 60, label_width 30 and label_gap 4, that is (30 + 4 + 60)/2 = 47.
  const int centre = in.centred ? in.width / 2 : (in.label_width + in.width + in.label_gap) / 2;
  const int x1 = centre + in.track_offset - in.track_width / 2;
  const int y1 = in.pad_top;
  const int y2 = in.height - in.pad_bottom - 1;
  return {centre + in.track_offset, {x1, y1, in.track_width, std::max(0, y2 - y1 + 1)}};
}

int fader_tick_gap(int set_gap, int knob_w, int tick_length, int track_width) {
  if (set_gap >= 0) return set_gap;
  // A knob of 40, tick of 6 and track of 4 give (40 - 6 - 4)/2 = 15. A knob of 10 gives the 4 px
  // minimum.
  return std::max(min_auto_tick_gap, (knob_w - tick_length - track_width) / 2);
}

int fader_label_right(const fader_track& track, int tick_gap, int tick_length, int label_gap, int knob_w) {
  const int tick_start = track.rect.x - tick_gap - tick_length;
  // knob_rect is called only for its left x, centre_x - knob_w/2, so its y and h do not matter.
  const int knob_left = knob_rect(track.centre_x, 0, knob_w, 0).x;
  return std::min(tick_start, knob_left) - label_gap;
}

int fader_label_shift(int label_left, int knob_right, int width) {
  if (label_left >= 0) return 0;
  // label_left -6 with knob_right 90 in width 100 shifts by min(6, 9) = 6. With knob_right 97 the
  // shift is only 2.
  return std::max(0, std::min(-label_left, width - 1 - knob_right));
}

fader_scale fader_ticks(fader_mode mode) {
  fader_scale s;
  const std::span<const double> law = fader_law_of(mode);
  if (law.empty()) return s;
  // The eight common ticks plus law_61's two extra ticks fill max_fader_ticks exactly.
  auto add = [&](int db) { s.ticks[s.count++] = {law_permille(law, db), db}; };
  for (int db : common_tick_db) add(db);
  if (mode == fader_mode::law_61)
    for (int db : boost_tick_db) add(db);
  return s;
}

const char* fader_tick_label(int db, std::span<char> out) {
  if (out.empty()) return "";
  // "-∞" is three bytes of UTF-8 after the minus sign, so it needs 5 bytes with the NUL. The
  // threshold is fader_law_61's first entry whatever the mode.
  if (db <= static_cast<int>(fader_law_61().front()))
    std::snprintf(out.data(), out.size(), "-\u221E");
  else
    std::snprintf(out.data(), out.size(), "%d", db);
  return out.data();
}

double meter_mark_position(int db) {
  if (db < level_meter_marks.front()) return 0;
  if (db > level_meter_marks.back()) return meter_beyond_top;
  for (std::size_t i = 0; i + 1 < level_meter_marks.size(); ++i) {
    const int lo = level_meter_marks[i];
    const int hi = level_meter_marks[i + 1];
    // -5 dB lies between -7 (index 4) and -4, which gives 4 + 2/3 ≈ 4.667. A reading of exactly 14
    // never satisfies db < hi and reaches the return of 12.
    if (db < hi) return static_cast<double>(i) + static_cast<double>(db - lo) / (hi - lo);
  }
  return level_meter_segments;
}

int meter_target(int db, int range) {
  const double x = meter_mark_position(db);
  if (x >= meter_beyond_top) return range;
  // -5 dB gives 4.667/12 × 1000 ≈ 388.
  const int e = static_cast<int>(x / level_meter_segments * range);
  return std::clamp(e, 0, range);
}

int meter_ballistics(int current, int target, int fall, int range) {
  int e = target;
  // With current 800, fall 5 and range 1000, the bar cannot go below 750, so a target of 300
  // yields 750. A fall of 0 jumps straight to the target.
  if (fall != 0) e = std::max(e, current - fall * range / 100);
  return std::clamp(e, 0, range);
}

double meter_db_of_value(int value, int range) {
  if (range <= 0) return level_meter_marks.front();
  // Value 388 gives x ≈ 4.656, hence -7 + 0.656 × 3 ≈ -5.03 dB.
  const double x = std::clamp(value, 0, range) * static_cast<double>(level_meter_segments) / range;
  const int f = static_cast<int>(std::floor(x));
  if (f >= level_meter_segments) return level_meter_marks.back();
  return level_meter_marks[f] + (x - f) * (level_meter_marks[f + 1] - level_meter_marks[f]);
}

int meter_line_y(int value, int height, int range) {
  if (range <= 0) return height;
  return height - std::clamp(value, 0, range) * height / range;
}

meter_zones level_meter_zones(int height) {
  const int h = std::max(0, height);
  // A height of 240 gives green 140, yellow 80 and red 20 px, so green_top is 100 and yellow_top
  // is 20. The blends are min(24, 140, 80)/2 = 12 and min(24, 80, 20)/2 = 10.
  const int green_h = h * level_meter_green_top / level_meter_segments;
  const int yellow_h = h * level_meter_yellow_top / level_meter_segments - green_h;
  const int red_h = h - green_h - yellow_h;
  auto blend = [](int a, int b) { return std::min({max_meter_blend * 2, a, b}) / 2; };
  return {h - green_h, h - green_h - yellow_h, blend(green_h, yellow_h), blend(yellow_h, red_h)};
}

int pan_value_at(double x, double centre, double half_width, int min, int max) {
  if (half_width <= 0 || max <= min) return min;
  double d = (x - centre) / half_width;
  if (std::abs(d) <= pan_dead_zone) d = 0;
  // For a range of -100..100 with half width 50, a pointer 30 px right of centre gives d = 0.6 and
  // lround(200 × 0.6/2) = 60.
  const long v = std::lround((static_cast<double>(max) - min) * d / 2);
  return static_cast<int>(std::clamp<long>(v, min, max));
}

double pan_value_x(int value, double centre, double half_width, int min, int max) {
  const double mid = (static_cast<double>(min) + max) / 2;
  // max <= mid only when max <= min, and then every value sits at the centre.
  if (max <= mid) return centre;
  return centre + (std::clamp(value, min, max) - mid) * half_width / (max - mid);
}

}  // namespace vorante
