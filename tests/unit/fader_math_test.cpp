/*
 * Exercises the fader and meter arithmetic as pure functions: dB laws that map a level to a
 * permille of knob travel and back, integer ranges, the pixel geometry of the knob travel, track,
 * ticks and labels, the glow alpha, the level meter's mapping and fall-off, and the pan bar's
 * pointer mapping. Permille runs from 0 at the bottom of the travel to 1000 at the top. Each group
 * checks both directions of a mapping and how it clamps out-of-range, NaN, empty and degenerate
 * input.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "ui/foundation/fader_math.h"

namespace vorante {
namespace {

// ---- Laws ----

struct law_case {
  fader_mode mode;
  double db;
  // Expected travel position for db; the same pair is checked in both directions.
  double permille;
};

// gtest picks this up by argument-dependent lookup to name a failing parameter; the mode prints as
// its integer value.
void PrintTo(const law_case& c, std::ostream* os) {
  *os << "mode " << static_cast<int>(c.mode) << " " << c.db << " dB";
}

class fader_law_test : public ::testing::TestWithParam<law_case> {};

// Both directions and the round trip through each law.
TEST_P(fader_law_test, value_and_travel_agree) {
  const law_case& c = GetParam();
  const auto law = fader_law_of(c.mode);
  EXPECT_NEAR(law_permille(law, c.db), c.permille, 1e-9);
  EXPECT_NEAR(law_value(law, c.permille), c.db, 1e-9);
  // The round trip catches a law whose two directions agree at the listed points but drift apart
  // between them.
  EXPECT_NEAR(law_value(law, law_permille(law, c.db)), c.db, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    law_61, fader_law_test,
    ::testing::Values(law_case{fader_mode::law_61, -120, 0}, law_case{fader_mode::law_61, 0, 800},
                      law_case{fader_mode::law_61, 10, 1000}, law_case{fader_mode::law_61, 4.3, 900},
                      // Between the detents the travel is linear: 8 permille past 4.3 dB.
                      law_case{fader_mode::law_61, 4.3 + 0.7 * 0.48, 908},
                      law_case{fader_mode::law_61, -50, 7000.0 / 60},
                      law_case{fader_mode::law_61, -45, 10000.0 / 60}));

// The 49-step law has 48 intervals, so -10 dB is detent 32 and -5 dB is detent 39, and its 0 dB
// sits at the very top.
INSTANTIATE_TEST_SUITE_P(
    law_49, fader_law_test,
    ::testing::Values(law_case{fader_mode::law_49, -120, 0}, law_case{fader_mode::law_49, 0, 1000},
                      law_case{fader_mode::law_49, -10, 1000.0 * 32 / 48},
                      law_case{fader_mode::law_49, -5, 1000.0 * 39 / 48}));

TEST(fader_law, laws_are_the_console_level_ladders) {
  ASSERT_EQ(fader_law_61().size(), 61u);
  ASSERT_EQ(fader_law_49().size(), 49u);
  EXPECT_EQ(fader_law_61().front(), -120);
  EXPECT_EQ(fader_law_61()[48], 0);
  EXPECT_EQ(fader_law_61().back(), 10);
  EXPECT_EQ(fader_law_49().back(), 0);
  // Custom and range modes have no table; callers must take the range functions for them instead.
  EXPECT_TRUE(fader_law_of(fader_mode::custom).empty());
  EXPECT_TRUE(fader_law_of(fader_mode::range).empty());
}

TEST(fader_law, values_outside_the_law_pin_to_its_ends) {
  const auto law = fader_law_61();
  EXPECT_EQ(law_permille(law, -200), 0);
  EXPECT_EQ(law_permille(law, 12), 1000);
  // NaN falls to the bottom of the travel rather than propagating.
  EXPECT_EQ(law_permille(law, NAN), 0);
  EXPECT_EQ(law_value(law, -5), -120);
  EXPECT_EQ(law_value(law, 1500), 10);
  // A NaN position likewise reads as the lowest level, -120 dB.
  EXPECT_EQ(law_value(law, NAN), -120);
  // 0 dB of the send law is the very top; the fader law still has 10 dB above it.
  EXPECT_EQ(law_permille(fader_law_49(), 3), 1000);
}

// The table {0, 10, 10, 20} has three intervals of 333.3 permille, so 5 dB, halfway up the first,
// is 1000/6. A level on the flat step must still give a finite position, and any position inside
// that step reads 10.
TEST(fader_law, custom_tables_tolerate_flat_steps_and_tiny_sizes) {
  const std::array<double, 4> flat{0, 10, 10, 20};
  EXPECT_NEAR(law_permille(flat, 5), 1000.0 / 6, 1e-9);
  EXPECT_TRUE(std::isfinite(law_permille(flat, 10)));
  EXPECT_NEAR(law_value(flat, 500), 10, 1e-9);
  const std::array<double, 1> one{3};
  // A one-entry table has no travel: every position reads its only value and that value sits at 0.
  EXPECT_EQ(law_value(one, 700), 3);
  EXPECT_EQ(law_permille(one, 3), 0);
  // An empty table reads 0 at any position.
  EXPECT_EQ(law_value({}, 700), 0);
}

TEST(fader_law, every_detent_of_the_law_survives_the_round_trip) {
  for (fader_mode m : {fader_mode::law_61, fader_mode::law_49}) {
    const auto law = fader_law_of(m);
    for (std::size_t i = 0; i < law.size(); ++i) {
      const double p = law_permille(law, law[i]);
      // Detent i of an n-entry table sits at 1000 × i / (n - 1), e.g. 900 for detent 54 of the
      // 61-step law.
      EXPECT_NEAR(p, 1000.0 * i / (law.size() - 1), 1e-9) << law[i];
      EXPECT_NEAR(law_value(law, p), law[i], 1e-9);
    }
  }
}

struct range_case {
  int min, max, value;
  // Expected position of value within min..max, clamped to 0..1000.
  double permille;
  int back;  // value read back at that permille
};

class fader_range_test : public ::testing::TestWithParam<range_case> {};

TEST_P(fader_range_test, integer_range) {
  const range_case& c = GetParam();
  // The cases map linearly and clamp: 1 of 0..4 is 250, 0 of -10..10 is 500, and 12 of 0..10 pins
  // to 1000.
  EXPECT_NEAR(range_permille(c.value, c.min, c.max), c.permille, 1e-9);
  EXPECT_EQ(range_value(c.permille, c.min, c.max), c.back);
}

INSTANTIATE_TEST_SUITE_P(
    cases, fader_range_test,
    ::testing::Values(range_case{0, 100, 0, 0, 0}, range_case{0, 100, 100, 1000, 100},
                      range_case{0, 100, 37, 370, 37}, range_case{0, 10, 12, 1000, 10},
                      range_case{-10, 10, -20, 0, -10}, range_case{-10, 10, 0, 500, 0},
                      range_case{0, 4, 1, 250, 1}));

TEST(fader_range, drag_beyond_the_travel_stays_in_range) {
  EXPECT_EQ(range_value(-250, 0, 10), 0);
  EXPECT_EQ(range_value(1250, 0, 10), 10);
  // The fraction is dropped rather than rounded: 999.9 permille of 0..10 is 9.999 and reads as 9.
  EXPECT_EQ(range_value(999.9, 0, 10), 9);
  // A degenerate range is never divided by.
  EXPECT_EQ(range_permille(5, 5, 5), 0);
  EXPECT_EQ(range_value(500, 5, 5), 5);
}

// ---- Travel geometry ----

TEST(fader_travel, knob_centre_stays_half_a_knob_inside_the_padding) {
  // For a height of 300 with paddings 2 and 2 and a 28 px knob, top = 2 + 28/2 = 16 and bottom =
  // 300 - 2 - 14 = 284, a span of 268.
  const knob_travel t = fader_knob_travel(300, 2, 2, 28);
  EXPECT_EQ(t.top, 16);
  EXPECT_EQ(t.bottom, 284);
  EXPECT_EQ(travel_y(t, 1000), t.top);
  EXPECT_EQ(travel_y(t, 0), t.bottom);
  // 0.8 × 268 = 214.4 px above the bottom, taken as 214.
  EXPECT_EQ(travel_y(t, 800), 284 - 214);
  EXPECT_EQ(travel_y(t, -40), t.bottom);
  EXPECT_EQ(travel_y(t, 1400), t.top);
  // Too short for its knob: a flat travel, never divided by zero.
  const knob_travel flat = fader_knob_travel(20, 2, 2, 28);
  // 20 px minus paddings and knob is negative, yet the span reads 0.
  EXPECT_EQ(flat.span(), 0);
  EXPECT_EQ(travel_permille(flat, 3), 0);
  EXPECT_EQ(drag_permille(flat, 3), 0);
}

TEST(fader_travel, value_to_y_and_back_at_the_ends_and_at_0_db) {
  const knob_travel t = fader_knob_travel(420, 2, 2, 22);
  const auto law = fader_law_61();
  for (double db : {-120.0, 0.0, 10.0}) {
    const int y = travel_y(t, law_permille(law, db));
    // Pixel rounding loses a little, so the round trip through a y coordinate is only held to 0.05
    // dB.
    EXPECT_NEAR(law_value(law, travel_permille(t, y)), db, 0.05) << db;
  }
  EXPECT_EQ(travel_permille(t, t.top), 1000);
  EXPECT_EQ(travel_permille(t, t.bottom), 0);
  // A drag of the whole travel upwards is the whole range.
  EXPECT_EQ(drag_permille(t, -t.span()), 1000);
  // A drag is a pixel delta with y growing downwards, so half the span downwards is -500 permille.
  EXPECT_EQ(drag_permille(t, t.span() / 2.0), -500);
}

TEST(fader_travel, knob_rect_is_centred_on_track_and_value) {
  // The knob is centred on both axes: 40 - 50/2 = 15 and 100 - 28/2 = 86; in the second case 20 -
  // 14 = 6 and 8 - 8 = 0.
  EXPECT_EQ(knob_rect(40, 100, 50, 28), (int_rect{15, 86, 50, 28}));
  EXPECT_EQ(knob_rect(20, 8, 28, 16), (int_rect{6, 0, 28, 16}));
}

struct track_case {
  const char* name;
  track_layout_in in;
  int centre_x;
  int_rect rect;
};

void PrintTo(const track_case& c, std::ostream* os) { *os << c.name; }

class fader_track_test : public ::testing::TestWithParam<track_case> {};

TEST_P(fader_track_test, layout) {
  const track_case& c = GetParam();
  const fader_track t = fader_track_layout(c.in);
  EXPECT_EQ(t.centre_x, c.centre_x);
  EXPECT_EQ(t.rect, c.rect);
}

// The rect is centred on centre_x with the width from the seventh field (42 - 6/2 = 39), and its
// height is the 300 px widget less the 2 and 2 paddings, 296. For labels, 130/2 = 65 plus half of
// 20 + 4 = 12 gives 77. With the last field true, a 20 px label column leaves the centre at 80/2 =
// 40; the eighth field shifts it to 44.
INSTANTIATE_TEST_SUITE_P(
    cases, fader_track_test,
    ::testing::Values(
        // Labels push the track right by half their column and gap.
        track_case{"labels", {130, 130, 16, 16, 20, 4, 4, 0, false}, 77, {75, 16, 4, 98}},
        track_case{"centred", {80, 300, 2, 2, 20, 4, 4, 0, true}, 40, {38, 2, 4, 296}},
        track_case{"shifted", {80, 300, 2, 2, 0, 4, 4, 4, true}, 44, {42, 2, 4, 296}},
        track_case{"no labels", {80, 300, 2, 2, 0, 4, 6, 0, false}, 42, {39, 2, 6, 296}}));

TEST(fader_ticks, automatic_gap_clears_the_knob_but_never_hugs_the_track) {
  // A negative first argument asks for an automatic gap: it grows by half of any extra knob width
  // (28 to 50 px adds 11) and does not fall below 4 for small or absent knobs.
  EXPECT_EQ(fader_tick_gap(-1, 50, 10, 4), 18);
  EXPECT_EQ(fader_tick_gap(-1, 28, 10, 4), 7);
  EXPECT_EQ(fader_tick_gap(-1, 16, 10, 4), 4);
  EXPECT_EQ(fader_tick_gap(-1, 0, 10, 4), 4);
  // An explicit gap of 1 is kept as given, below that floor.
  EXPECT_EQ(fader_tick_gap(1, 50, 10, 4), 1);
}

// The numbers end before the left tick or before the knob, whichever is further left:
// ticks set close to the track run under the knob, and the numbers must not.
TEST(fader_ticks, labels_end_clear_of_the_knob_and_of_the_ticks) {
  struct label_case {
    const char* name;
    int tick_gap, tick_length, knob_w;
    int right;
  };
  const fader_track t{40, {38, 2, 4, 296}};  // track x 38..41
  // Each expected right edge is written as a position minus the 4 passed as the fourth argument.
  for (const label_case& c : {
           label_case{"ticks under a 38 px knob", 1, 3, 38, 21 - 4},
           label_case{"ticks under a 51 px knob", 4, 4, 51, 15 - 4},
           label_case{"ticks beyond the knob", 18, 10, 38, 10 - 4},
           label_case{"no knob picture", 1, 3, 0, 34 - 4},
       })
    EXPECT_EQ(fader_label_right(t, c.tick_gap, c.tick_length, 4, c.knob_w), c.right) << c.name;

  // Numbers that would start left of the widget move the track right, by no more than the
  // knob leaves room for on the right.
  EXPECT_EQ(fader_label_shift(3, 70, 80), 0);
  // The full 8 px shift fits here; below, the room on the right reads as width minus the second
  // argument minus one: 80 - 75 - 1 = 4 and 80 - 79 - 1 = 0.
  EXPECT_EQ(fader_label_shift(-8, 63, 80), 8);
  EXPECT_EQ(fader_label_shift(-8, 75, 80), 4);
  EXPECT_EQ(fader_label_shift(-8, 79, 80), 0);
}

// The 61-step law has ten marks, the lowest labelled with the infinity sign; its 0 dB mark sits at
// 800 and its 10 dB mark at the top. An 8-byte buffer is enough for the longest label.
TEST(fader_ticks, dB_laws_have_their_marks_and_labels) {
  const fader_scale s61 = fader_ticks(fader_mode::law_61);
  ASSERT_EQ(s61.count, 10);
  const std::array<int, 10> db{-120, -50, -40, -30, -20, -10, -5, 0, 5, 10};
  const std::array<const char*, 10> labels{"-\u221E", "-50", "-40", "-30", "-20", "-10", "-5", "0", "5", "10"};
  for (int i = 0; i < s61.count; ++i) {
    EXPECT_EQ(s61.ticks[i].db, db[i]);
    std::array<char, 8> buf{};
    EXPECT_STREQ(fader_tick_label(s61.ticks[i].db, buf), labels[i]);
  }
  EXPECT_EQ(s61.ticks[0].permille, 0);
  EXPECT_EQ(s61.ticks[7].permille, 800);
  EXPECT_EQ(s61.ticks[9].permille, 1000);

  const fader_scale s49 = fader_ticks(fader_mode::law_49);
  ASSERT_EQ(s49.count, 8);
  EXPECT_EQ(s49.ticks[7].permille, 1000);
  EXPECT_EQ(fader_ticks(fader_mode::custom).count, 0);
  EXPECT_EQ(fader_ticks(fader_mode::range).count, 0);
}

// The values fit 256 minus the input, with zero meaning no glow: 1 gives 255, 128 gives 128 and
// 255 gives 1.
TEST(fader_glow, zero_draws_no_glow_and_one_is_opaque) {
  EXPECT_EQ(fader_glow_alpha(0), 0);
  EXPECT_EQ(fader_glow_alpha(1), 255);
  EXPECT_EQ(fader_glow_alpha(128), 128);
  EXPECT_EQ(fader_glow_alpha(255), 1);
}

// ---- Level meter ----

struct meter_case {
  // A signed byte level, hence the -128 and 127 cases.
  int db;
  double position;
  int value;
};

void PrintTo(const meter_case& c, std::ostream* os) { *os << c.db << " dB"; }

class meter_mapping_test : public ::testing::TestWithParam<meter_case> {};

TEST_P(meter_mapping_test, byte_to_mark_and_bar) {
  const meter_case& c = GetParam();
  EXPECT_NEAR(meter_mark_position(c.db), c.position, 1e-9);
  EXPECT_EQ(meter_target(c.db), c.value);
}

// The bar value is the mark position × 1000/12 with the fraction dropped: 0.5 gives 41, 3 + 2/3
// gives 305, 7 gives 583. Levels at or below -40 dB sit at the bottom, and 14 dB is the top mark.
INSTANTIATE_TEST_SUITE_P(
    marks, meter_mapping_test,
    ::testing::Values(meter_case{-128, 0, 0}, meter_case{-41, 0, 0}, meter_case{-40, 0, 0},
                      meter_case{-35, 0.5, 41}, meter_case{-30, 1, 83}, meter_case{-10, 3, 250},
                      meter_case{-8, 3 + 2.0 / 3, 305}, meter_case{-7, 4, 333},
                      meter_case{-1, 6.5, 541}, meter_case{0, 7, 583}, meter_case{3, 8.5, 708},
                      meter_case{7, 10, 833}, meter_case{10, 11, 916}, meter_case{12, 11.5, 958},
                      meter_case{14, 12, 1000},
                      // Above the scale: beyond the top, clamped by the bar.
                      meter_case{15, 100, 1000}, meter_case{20, 100, 1000}, meter_case{127, 100, 1000}));

// A step of 10 lowers the value by 100 per call in these cases (1000 → 900 → 800), stopping at the
// target (583 → 541, 50 → 0). A step of 0 drops straight to the target, and targets above 1000 are
// clamped.
TEST(meter_ballistics, rises_at_once_and_falls_by_the_given_step) {
  EXPECT_EQ(meter_ballistics(1000, 0, 10), 900);
  EXPECT_EQ(meter_ballistics(900, 0, 10), 800);
  EXPECT_EQ(meter_ballistics(50, 0, 10), 0);
  EXPECT_EQ(meter_ballistics(100, 583, 10), 583);
  EXPECT_EQ(meter_ballistics(1000, 0, 0), 0);
  EXPECT_EQ(meter_ballistics(0, 5000, 10), 1000);
  EXPECT_EQ(meter_ballistics(583, 541, 10), 541);
}

TEST(meter_scale, value_reads_back_as_the_dB_of_its_marks) {
  // Reading back through the marks is only held to 0.1 dB, since the bar value drops fractions.
  for (int db : level_meter_marks) EXPECT_NEAR(meter_db_of_value(meter_target(db)), db, 0.1) << db;
  EXPECT_EQ(meter_db_of_value(0), -40);
  EXPECT_EQ(meter_db_of_value(1000), 14);
  // Values above the top read as the top mark rather than extrapolating.
  EXPECT_EQ(meter_db_of_value(5000), 14);
}

TEST(meter_scale, line_and_zones_of_a_bar) {
  EXPECT_EQ(meter_line_y(0, 120), 120);
  EXPECT_EQ(meter_line_y(1000, 120), 0);
  // The filled height 120 × 583 / 1000 = 69.96 is taken as 69, so the line sits at 120 - 69 = 51.
  EXPECT_EQ(meter_line_y(583, 120), 51);

  const meter_zones z = level_meter_zones(240);
  EXPECT_EQ(z.green_top, 100);   // 7/12 of 240 from the bottom
  EXPECT_EQ(z.yellow_top, 20);   // 11/12
  EXPECT_EQ(z.green_blend, 12);  // capped
  EXPECT_EQ(z.yellow_blend, 10); // half the 20 px red zone
  const meter_zones small = level_meter_zones(12);
  EXPECT_EQ(small.yellow_blend, 0);
  // A negative height yields zeroed zones instead of negative coordinates.
  EXPECT_EQ(level_meter_zones(-5).green_top, 0);
}

// ---- Pan bar ----

struct pan_case {
  double x;
  int value;
};

void PrintTo(const pan_case& c, std::ostream* os) { *os << "x " << c.x; }

class pan_test : public ::testing::TestWithParam<pan_case> {};

// A track centred on 100 with a half width of 50.
TEST_P(pan_test, pointer_to_value) {
  EXPECT_EQ(pan_value_at(GetParam().x, 100, 50, -100, 100), GetParam().value);
}

// Within 5 px of the centre the value snaps to 0: 104.9 and 95 read 0 though the linear values
// would be 9.8 and -10. Beyond that it is linear from the centre, so 5.5/50 × 100 gives 11 and
// -6/50 × 100 gives -12. Pointers past either end clamp to ±100.
INSTANTIATE_TEST_SUITE_P(
    cases, pan_test,
    ::testing::Values(pan_case{100, 0}, pan_case{104.9, 0}, pan_case{95, 0}, pan_case{105.5, 11},
                      pan_case{94, -12}, pan_case{150, 100}, pan_case{400, 100}, pan_case{50, -100},
                      pan_case{-30, -100}, pan_case{125, 50}, pan_case{75, -50}));

TEST(pan_bar, value_to_x_mirrors_round_the_centre) {
  EXPECT_EQ(pan_value_x(0, 100, 50, -100, 100), 100);
  EXPECT_EQ(pan_value_x(100, 100, 50, -100, 100), 150);
  EXPECT_EQ(pan_value_x(-50, 100, 50, -100, 100), 75);
  // A value beyond the range clamps to the track's end.
  EXPECT_EQ(pan_value_x(300, 100, 50, -100, 100), 150);
  // The round trip includes values off the step of the snapped zone, so an x taken from a value
  // reads back exactly.
  for (int v : {-100, -37, 0, 64, 100})
    EXPECT_EQ(pan_value_at(pan_value_x(v, 100, 50, -100, 100), 100, 50, -100, 100), v);
}

}  // namespace
}  // namespace vorante
