/*
 * Pins down how raw 16-bit parameter words become display text, physical values, slider positions
 * and stepped values, and how physical values turn back into raw words. Most cases call the
 * per-type functions (value_text_of_type, to_physical, to_raw, step_value_of_type, position_of)
 * directly, with an effect type passed in where effect parameters need one. The store tests use a
 * store_fixture instead, so that an effect parameter follows its return's effect type and a step
 * is written through a stereo link and the dirty set. The ladder tests check that raw_of_position,
 * to_physical, nearest_ladder_index and stepping all agree on the same entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/core/translate.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/levels.h"
#include "tests/support/store_fixture.h"

namespace vorante {
namespace {

using enum value_type;

// ---- Texts ----

struct text_case {
  value_type type;
  uint16_t raw;
  const char* text;
  const char* plain;  // nullptr: same as text
  // Effect type of the return, read only for effect parameters; the cases show that type 0 gives
  // such a parameter empty text.
  int effect_type = 0;
};

// googletest calls this to name a failing case, so its output shows the type number and raw word
// instead of the struct's bytes.
void PrintTo(const text_case& c, std::ostream* os) { *os << "type " << type_number(c.type) << " raw " << c.raw; }

class value_text_test : public ::testing::TestWithParam<text_case> {};

TEST_P(value_text_test, with_and_without_units) {
  const text_case& c = GetParam();
  // The default call shows units, so the plain variant below is the only one that can drop them.
  EXPECT_EQ(value_text_of_type(c.type, c.raw, c.effect_type), c.text);
  EXPECT_EQ(value_text_of_type(c.type, c.raw, c.effect_type, unit_display::hidden), c.plain ? c.plain : c.text);
}

// Levels count tenths of a dB from raw 1200 = 0.0 dB: 1300 gives +10.0 and 1199 gives -0.1. Raw 0
// reads as minus infinity, and flag bits above the level field change neither the number nor the
// off text.
INSTANTIATE_TEST_SUITE_P(
    levels, value_text_test,
    ::testing::Values(text_case{fader_level, 1200, "0.0dB", "0.0"}, text_case{fader_level, 0, "-\u221E", nullptr},
                      text_case{fader_level, 1300, "10.0dB", "10.0"}, text_case{send_level, 1199, "-0.1dB", "-0.1"},
                      text_case{send_level, 1, "-119.9dB", "-119.9"},
                      // Flags do not change the level shown, and do not hide "off".
                      text_case{fader_level, 0xC000 | 1200, "0.0dB", "0.0"}, text_case{send_level, 0x4000, "-\u221E", nullptr},
                      text_case{makeup_gain, 1200, "0.0dB", "0.0"}, text_case{makeup_gain, 1400, "20.0dB", "20.0"}));

// Pan centres on raw 100 with one percent per step, so 90 is L 10% and 135 is R 35%. Ratio counts
// hundredths (103 is 1 : 1.03, trailing zeros dropped), and its top raw 4100 reads as Infinity.
INSTANTIATE_TEST_SUITE_P(
    pan_and_ratio, value_text_test,
    ::testing::Values(text_case{pan, 100, "L = R", nullptr}, text_case{pan, 90, "L 10%", nullptr},
                      text_case{pan, 135, "R 35%", nullptr}, text_case{pan, 0, "L 100%", nullptr},
                      text_case{pan, 200, "R 100%", nullptr}, text_case{compressor_ratio, 4100, "Infinity", nullptr},
                      text_case{compressor_ratio, 4000, "1 : 40", nullptr}, text_case{compressor_ratio, 100, "1 : 1", nullptr},
                      text_case{compressor_ratio, 103, "1 : 1.03", nullptr}, text_case{compressor_ratio, 250, "1 : 2.5", nullptr}));

// With bit 15 set the low bits count tenths of a hertz, so 0x80C5 is 197 tenths, 19.7 Hz. The
// high-pass filter's lowest word, 0x80C4, reads as OFF. Without the bit the value is whole hertz;
// from 1000 it is shown in kHz with one decimal, and a .0 is dropped (20000 is 20kHz).
INSTANTIATE_TEST_SUITE_P(
    frequencies, value_text_test,
    ::testing::Values(text_case{highpass_frequency, 0x80C4, "OFF", nullptr}, text_case{peq_frequency, 0x80C5, "19.7Hz", "19.7"},
                      text_case{highpass_frequency, 0x8320, "80.0Hz", "80.0"}, text_case{peq_frequency, 0x8000 | 999, "99.9Hz", "99.9"},
                      text_case{peq_frequency, 100, "100Hz", "100"}, text_case{geq_frequency, 400, "400Hz", "400"},
                      text_case{peq_frequency, 999, "999Hz", "999"}, text_case{peq_frequency, 1000, "1kHz", "1k"},
                      text_case{peq_frequency, 2500, "2.5kHz", "2.5k"}, text_case{peq_frequency, 12345, "12.3kHz", "12.3k"},
                      text_case{peq_frequency, 20000, "20kHz", "20k"},
                      // 20.6 kHz is the low-pass filter's "off" setting.
                      text_case{lowpass_frequency, 20600, "OFF", nullptr}, text_case{lowpass_frequency, 0, "OFF", nullptr}));

// Bit 15 on the compressor threshold makes it negative (0x8000|200 is -20.0 dB). Output delay is
// signed, so 0xFFF6 is -10 tenths, -1.0 ms. Attack and release count tenths of a millisecond, and
// the gate threshold raw is dB below zero.
INSTANTIATE_TEST_SUITE_P(
    eq_and_dynamics, value_text_test,
    ::testing::Values(
        // EQ gain keeps its unit even in the plain variant.
        text_case{peq_gain, 500, "0.0dB", nullptr}, text_case{geq_gain, 620, "12.0dB", nullptr},
        text_case{peq_gain, 380, "-12.0dB", nullptr}, text_case{peq_q, 100, "1.00", nullptr},
        text_case{geq_q, 2808, "28.08", nullptr}, text_case{compressor_threshold, 0x8000 | 200, "-20.0dB", "-20.0"},
        text_case{compressor_threshold, 0, "0.0dB", "0.0"}, text_case{compressor_attack, 100, "10.0mS", "10.0"},
        text_case{compressor_release, 5000, "500mS", "500"}, text_case{gate_threshold, 80, "-80dB", "-80"}, text_case{gate_attack, 3, "3mS", "3"},
        text_case{gate_decay, 16, "16", nullptr}, text_case{output_delay, 0xFFF6, "-1.0mS", "-1.0"}));

// An unknown type number such as 60 falls back to the bare raw number. Effect type 0 and filter
// code 7 have no entry and give empty text.
INSTANTIATE_TEST_SUITE_P(
    switches_and_plain, value_text_test,
    ::testing::Values(text_case{phase, 0, "180", nullptr}, text_case{phase, 1, "0", nullptr},
                      text_case{input_gain, 30, "30", nullptr}, text_case{input_delay, 5, "0.5", nullptr},
                      text_case{plain, 65535, "65535", nullptr}, text_case{effect_param_3, 1234, "1234", nullptr},
                      text_case{static_cast<value_type>(60), 7, "7", nullptr}, text_case{effect_type, 1, "REVERB HALL", nullptr},
                      text_case{effect_type, 32, "TAP DELAY", nullptr}, text_case{effect_type, 0, "", nullptr},
                      text_case{highpass_filter, 20, "BUTTER\nWORTH 24dB", nullptr}, text_case{lowpass_filter, 7, "", nullptr}));

// Effect parameters are read by the effect type of their return.
INSTANTIATE_TEST_SUITE_P(
    effect_parameters, value_text_test,
    ::testing::Values(text_case{effect_param_1, 20, "20ms", "20", 1}, text_case{effect_param_1, 30, "30ms", "30", 21},
                      text_case{effect_param_1, 78, "7.8s", "7.8", 11}, text_case{effect_param_1, 5, "0.5s", "0.5", 27},
                      text_case{effect_param_1, 35, "35", nullptr, 12}, text_case{effect_param_1, 25, "25Hz", "25", 13},
                      text_case{effect_param_1, 10, "10Hz", "10", 31}, text_case{effect_param_1, 30, "150ms", "150", 6},
                      text_case{effect_param_1, 135, "675ms", "675", 32}, text_case{effect_param_1, 5, "", nullptr, 0},
                      text_case{effect_param_1, 5, "", nullptr, 33}, text_case{effect_param_2, 78, "7.8s", "7.8", 1},
                      text_case{effect_param_2, 50, "50%", "50", 6}, text_case{effect_param_2, 100, "100%", "100", 32},
                      text_case{effect_param_2, 50, "", nullptr, 0}));

// Here the effect type comes from the store, not the call. The fixture starts return 0 at type 1
// and return 1 at type 17, and raw 30 means 30 ms at type 1.
TEST(value_text_store_test, effect_parameters_follow_their_returns_type) {
  test::store_fixture f;
  const unsigned fx1_p1 = param_id(kind_fx, 0, 212), fx2_p1 = param_id(kind_fx, 1, 212);
  const unsigned fx1_p2 = param_id(kind_fx, 0, 213);
  EXPECT_EQ(value_text(f.store, fx1_p1), "30ms");  // type 1, predelay 30
  EXPECT_EQ(value_text(f.store, fx1_p2), "7.8s");
  EXPECT_EQ(value_text_plain(f.store, fx1_p2), "7.8");
  f.store.set_local(param_id(kind_fx, 0, code_fx_type), 11);
  // At type 11 the same raw 30 counts tenths of a second, which matches the type-11 case of the
  // table above.
  EXPECT_EQ(value_text(f.store, fx1_p1), "3.0s");
  EXPECT_EQ(value_text(f.store, fx2_p1), "30ms");  // the other return keeps type 17
  EXPECT_EQ(value_text(f.store, main_l_fader_id), "0.0dB");
  EXPECT_EQ(value_text_plain(f.store, main_l_fader_id), "0.0");
}

// Only whole words are looked up: Infinity and OFF are swapped, while the dB after a number stays
// untranslated even though the table holds an entry for it.
TEST(value_text_store_test, words_are_translated_and_numbers_are_not) {
  static const translation_pair pairs[] = {{"Infinity", "unendlich"}, {"OFF", "AUS"}, {"dB", "XX"}};
  static const translation_table table{"de", pairs, 3};
  set_translation_table(&table);
  EXPECT_EQ(value_text_of_type(compressor_ratio, 4100), "unendlich");
  EXPECT_EQ(value_text_of_type(highpass_frequency, 0x80C4), "AUS");
  EXPECT_EQ(value_text_of_type(fader_level, 1200), "0.0dB");
  // The table stays set until it is replaced, so it is cleared here or later tests would read
  // translated text.
  set_translation_table(nullptr);
}

// ---- Conversions ----

TEST(conversion_test, physical_values_of_the_encodings) {
  // Pan is checked to a tolerance, because its physical value differs slightly from raw minus 100.
  EXPECT_NEAR(to_physical(pan, 135), 35.001, 1e-9);
  EXPECT_NEAR(to_physical(pan, 90), -10.001, 1e-9);
  EXPECT_EQ(to_physical(pan, 100), 0.0);
  EXPECT_EQ(to_physical(output_delay, 0xFFF6), -1.0);
  EXPECT_EQ(to_physical(compressor_threshold, 0x8000 | 200), -20.0);
  EXPECT_EQ(to_physical(gate_threshold, 80), -80.0);
  EXPECT_EQ(to_physical(fader_level, 0xC000 | 1300), 10.0);
  // 0x80C4 is 196 tenths, so 19.6 Hz; a word without bit 15 is whole hertz.
  EXPECT_EQ(to_physical(highpass_frequency, 0x80C4), 19.6);
  EXPECT_EQ(to_physical(highpass_frequency, 400), 400.0);
  // EQ gain counts tenths of a dB from raw 500 = 0 dB, so 380 is -12.0 dB; Q counts hundredths.
  EXPECT_EQ(to_physical(peq_gain, 380), -12.0);
  EXPECT_EQ(to_physical(peq_q, 2808), 28.08);
  EXPECT_EQ(to_physical(percent, 77), 77.0);
}

// to_raw clamps to each encoding's ends instead of wrapping or spilling into flag bits.
TEST(conversion_test, raw_values_at_the_limits) {
  EXPECT_EQ(to_raw(pan, 0.0), 100);
  EXPECT_EQ(to_raw(pan, -0.4), 100 - 0);   // rounds toward the centre below half a step
  EXPECT_EQ(to_raw(pan, 0.5), 101);        // halves go away from the centre
  EXPECT_EQ(to_raw(pan, -0.5), 99);
  EXPECT_EQ(to_raw(compressor_threshold, -20.0), 0x8000 | 200);
  EXPECT_EQ(to_raw(compressor_threshold, 0.0), 0);
  EXPECT_EQ(to_raw(highpass_frequency, -1.0), 0);
  // Below 100 Hz the tenths form is used: 99.94 rounds to 999 tenths. 99.96 rounds up to 1000
  // tenths and still keeps that form, and only an input of exactly 100.0 switches to whole hertz.
  EXPECT_EQ(to_raw(highpass_frequency, 99.94), 0x8000 | 999);
  EXPECT_EQ(to_raw(highpass_frequency, 99.96), 0x8000 | 1000);
  EXPECT_EQ(to_raw(highpass_frequency, 100.0), 100);
  // 70 kHz does not fit in 16 bits, so the word saturates at 0xFFFF.
  EXPECT_EQ(to_raw(peq_frequency, 70000.0), 0xFFFF);
  EXPECT_EQ(to_raw(peq_gain, -60.0), 0);       // below the encoding's floor
  EXPECT_EQ(to_raw(output_delay, -1.0), 0xFFF6);
  // A level outside the 14-bit field stays inside it instead of setting flag bits.
  EXPECT_EQ(to_raw(fader_level, -130.0), 0);
  EXPECT_EQ(to_raw(fader_level, 2000.0), level_mask);
  // A send stops at its type's 0 dB, wherever the value comes from (a fader drawn up to
  // +10 dB, a step); the flags of a level word stay.
  EXPECT_EQ(to_raw(send_level, 0.0), level_zero_db);
  EXPECT_EQ(to_raw(send_level, 0.1), level_zero_db);
  EXPECT_EQ(to_raw(send_level, 10.0), level_zero_db);
  EXPECT_EQ(to_raw(send_level, -130.0), 0);
  // The send is held at 0 dB while level_flag_15 from the old word carries over into the result.
  EXPECT_EQ(level_raw_keeping_flags(send_level, 6.0, level_flag_15 | 1100), level_flag_15 | level_zero_db);
}

// One type with raw words that each must come back unchanged after to_physical and then to_raw.
struct round_trip_case {
  value_type type;
  std::vector<uint16_t> raws;
};

class round_trip_test : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(round_trip_test, raw_survives_physical_and_back) {
  for (uint16_t raw : GetParam().raws)
    EXPECT_EQ(to_raw(GetParam().type, to_physical(GetParam().type, raw)), raw) << "raw " << raw;
}

// The lists include both ends of each range and the points where an encoding changes form, for
// example 0x8000|999 next to 100 for the high-pass frequency.
INSTANTIATE_TEST_SUITE_P(
    types, round_trip_test,
    ::testing::Values(round_trip_case{plain, {0, 1, 65535}}, round_trip_case{pan, {0, 1, 90, 99, 100, 101, 135, 200}},
                      round_trip_case{input_gain, {0, 60}}, round_trip_case{input_delay, {0, 55, 100}},
                      round_trip_case{gate_threshold, {0, 80}}, round_trip_case{compressor_threshold, {0, 5, 0x8005, 0x8000 | 800}},
                      round_trip_case{compressor_attack, {30, 10000}}, round_trip_case{compressor_ratio, {100, 103, 4100}},
                      round_trip_case{compressor_release, {100, 50000}}, round_trip_case{makeup_gain, {0, 1200, 1400}},
                      round_trip_case{fader_level, {0, 1, 733, 1199, 1200, 1300, level_mask}},
                      round_trip_case{send_level, {0, 717, 1200}},
                      round_trip_case{highpass_frequency, {0x80C4, 0x8000 | 999, 100, 20600}},
                      round_trip_case{lowpass_frequency, {0x80C5, 20600}}, round_trip_case{peq_frequency, {0x80C5, 1019, 20000}},
                      round_trip_case{geq_frequency, {0x80FA, 16000}}, round_trip_case{peq_gain, {380, 500, 501, 620}},
                      round_trip_case{geq_gain, {499, 620}}, round_trip_case{peq_q, {60, 64, 2808}},
                      round_trip_case{geq_q, {100}}, round_trip_case{output_delay, {0, 400, 0xFFF6}},
                      round_trip_case{percent, {0, 100}}));

// ---- Stepping ----

struct step_case {
  value_type type;
  uint16_t raw;
  int delta;
  // 0 is a normal step (step_normal). For levels, 1 and 2 move flag bits instead of the level, and
  // for filter codes 1 cycles the slope instead of the type.
  int mode;
  uint16_t want;
  int effect_type = 0;
};

void PrintTo(const step_case& c, std::ostream* os) {
  *os << "type " << type_number(c.type) << " raw " << c.raw << " delta " << c.delta << " mode " << c.mode;
}

class step_test : public ::testing::TestWithParam<step_case> {};

TEST_P(step_test, one_step) {
  const step_case& c = GetParam();
  EXPECT_EQ(step_value_of_type(c.type, c.raw, c.delta, c.mode, c.effect_type), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    ladders, step_test,
    ::testing::Values(
        // -48.0 dB is nearest to -48.3, so one step up lands on -46.7.
        step_case{fader_level, 720, 1, 0, 733}, step_case{fader_level, 720, -1, 0, 700},
        // -47.5 dB is exactly between -48.3 and -46.7: the upper entry counts as current.
        step_case{fader_level, 725, 1, 0, 750}, step_case{fader_level, 725, -1, 0, 717},
        step_case{fader_level, 0, 1, 0, 100}, step_case{fader_level, 0, -1, 0, 0}, step_case{fader_level, 1200, 1, 0, 1207},
        step_case{fader_level, 1300, 1, 0, 1300}, step_case{send_level, 1200, 1, 0, 1200}, step_case{send_level, 1200, -1, 0, 1194},
        // Flags ride along with the level.
        step_case{fader_level, 0xC000 | 720, 1, 0, 0xC000 | 733}, step_case{send_level, 0x4000 | 1200, -1, 0, 0x4000 | 1194},
        step_case{peq_gain, 620, 1, 0, 620}, step_case{peq_gain, 380, -1, 0, 380}, step_case{geq_gain, 500, 1, 0, 501},
        step_case{compressor_threshold, 0, -1, 0, 0x8005}, step_case{compressor_threshold, 0x8000 | 800, -1, 0, 0x8000 | 800},
        step_case{compressor_ratio, 100, 1, 0, 103}, step_case{compressor_ratio, 6000, 1, 0, 6000},
        step_case{highpass_frequency, 0x80C4, 1, 0, 0x80C5}, step_case{highpass_frequency, 0x80C4, -1, 0, 0x80C4},
        step_case{peq_frequency, 0x80C5, -1, 0, 0x80C5}, step_case{peq_frequency, 1000, 1, 0, 1019},
        step_case{peq_frequency, 0x8000 | 987, 1, 0, 102}, step_case{geq_frequency, 20000, 1, 0, 20000},
        step_case{peq_q, 100, 1, 0, 107}, step_case{geq_q, 60, -1, 0, 60}, step_case{peq_q, 64, 1, 0, 67}));

// Mode 1 works on bit 14 and mode 2 on bit 15 while the level stays the same. In these cases a
// positive delta sets the bit, and a negative delta (mode 1) or a zero delta (mode 2) clears it.
INSTANTIATE_TEST_SUITE_P(
    level_flags, step_test,
    ::testing::Values(step_case{fader_level, 1200, 1, 1, 0x4000 | 1200}, step_case{fader_level, 0x4000 | 1200, -1, 1, 1200},
                      step_case{send_level, 0x8000 | 900, 1, 1, 0xC000 | 900}, step_case{fader_level, 1200, 1, 2, 0x8000 | 1200},
                      step_case{fader_level, 0xC000 | 1200, 0, 2, 0x4000 | 1200},
                      step_case{makeup_gain, 0x8000 | 1200, 3, 1, 0xC000 | 1200}));

// Plain types step by one or by a fixed step and are clamped at both ends. A delta of 0 on on_off
// flips it. The gate threshold raw counts down as dB go up, so +1 turns 80 into 79. Attack steps
// by 100 from any start (30 goes to 130), and output delay stops at 0 when stepping down, though
// its words can hold negative values.
INSTANTIATE_TEST_SUITE_P(
    plain_steps, step_test,
    ::testing::Values(step_case{on_off, 0, 0, 0, 1}, step_case{on_off, 1, -1, 0, 0}, step_case{input_gain, 30, 1, 0, 31},
                      step_case{input_gain, 60, 1, 0, 60}, step_case{input_gain, 0, -5, 0, 0}, step_case{pan, 100, 1, 0, 101},
                      step_case{pan, 90, 1, 0, 91}, step_case{pan, 0, -1, 0, 0}, step_case{pan, 200, 1, 0, 200},
                      step_case{gate_threshold, 80, 1, 0, 79}, step_case{gate_threshold, 0, 1, 0, 0}, step_case{gate_hold, 0, 1, 0, 50},
                      step_case{gate_hold, 2000, 1, 0, 2000}, step_case{compressor_attack, 100, 1, 0, 200},
                      step_case{compressor_attack, 30, 1, 0, 130}, step_case{compressor_attack, 10000, 1, 0, 10000},
                      step_case{compressor_release, 5000, 1, 0, 5500}, step_case{makeup_gain, 1200, 1, 0, 1201},
                      step_case{makeup_gain, 1400, 1, 0, 1400}, step_case{makeup_gain, 0x4000 | 1200, 1, 0, 0x4000 | 1201},
                      step_case{plain, 65535, 1, 0, 65535}, step_case{plain, 5, -1, 0, 4},
                      step_case{effect_type, 32, 1, 0, 32}, step_case{effect_type, 1, -1, 0, 1}, step_case{phase, 0, 1, 0, 1},
                      step_case{output_delay, 0, -1, 0, 0}, step_case{output_delay, 400, 1, 0, 400}, step_case{input_delay, 5, 1, 0, 6}));

// Gate settings step by their index in 2, 4, 6, 8, 16, 32.
INSTANTIATE_TEST_SUITE_P(
    gate_settings, step_test,
    ::testing::Values(step_case{gate_decay, 2, 1, 0, 4}, step_case{gate_decay, 4, -1, 0, 2}, step_case{gate_decay, 8, 1, 0, 16},
                      step_case{gate_decay, 16, 1, 0, 32}, step_case{gate_decay, 32, 1, 0, 32}, step_case{gate_decay, 5, 1, 0, 6},
                      step_case{gate_decay, 0, -1, 0, 2}));

// The range comes from the effect type: type 1 caps the first parameter at 30 and type 8 at 135.
// Types 0 and 40 give no range, and the step returns 0.
INSTANTIATE_TEST_SUITE_P(
    effect_parameters, step_test,
    ::testing::Values(step_case{effect_param_1, 29, 5, 0, 30, 1}, step_case{effect_param_1, 2, -5, 0, 0, 1},
                      step_case{effect_param_1, 10, 3, 0, 13, 1}, step_case{effect_param_1, 130, 10, 0, 135, 8},
                      step_case{effect_param_1, 10, 1, 0, 0, 0}, step_case{effect_param_2, 99, 5, 0, 100, 6},
                      step_case{effect_param_2, 50, 1, 0, 0, 40}));

// Filter codes: mode 0 cycles the filter type, mode 1 the selectable slopes (12 and 24 dB).
INSTANTIATE_TEST_SUITE_P(
    filter_codes, step_test,
    ::testing::Values(step_case{highpass_filter, 20, 1, 0, 22}, step_case{highpass_filter, 24, 1, 0, 20}, step_case{highpass_filter, 20, -1, 0, 24},
                      step_case{highpass_filter, 8, 1, 1, 20}, step_case{highpass_filter, 20, 1, 1, 8}, step_case{highpass_filter, 8, -1, 1, 20},
                      step_case{highpass_filter, 14, 1, 1, 20}, step_case{highpass_filter, 14, -1, 1, 8}, step_case{highpass_filter, 26, 1, 1, 8},
                      step_case{highpass_filter, 28, -1, 1, 22}, step_case{lowpass_filter, 21, 1, 0, 23}, step_case{lowpass_filter, 21, 1, 1, 9},
                      step_case{lowpass_filter, 13, 1, 1, 25}, step_case{lowpass_filter, 31, -1, 0, 29},
                      // Codes the table does not hold restart at 12 dB Butterworth.
                      step_case{highpass_filter, 40, 1, 0, 8}, step_case{lowpass_filter, 7, -1, 1, 9}));

// A ladder type and the count of entries its ladder must hold.
struct ladder_case {
  value_type type;
  std::size_t entries;
};

class ladder_test : public ::testing::TestWithParam<ladder_case> {};

TEST_P(ladder_test, every_entry_has_its_own_raw_value_and_position) {
  const auto [type, entries] = GetParam();
  const std::span<const double> ladder = ladder_of(type);
  ASSERT_EQ(ladder.size(), entries);
  // With last entries-1, entry i sits at position i/last, so its expected position is i*100/last,
  // truncated.
  const int last = static_cast<int>(entries) - 1;
  for (int i = 0; i <= last; ++i) {
    // A position half an entry past entry i must still give entry i. For the top entry it lies
    // past 1.0, and raw_of_position clamps it.
    const uint16_t raw = raw_of_position(type, (i + 0.5) / last);
    EXPECT_EQ(nearest_ladder_index(ladder, to_physical(type, raw)), i) << "entry " << ladder[i];
    EXPECT_EQ(position_of(type, raw), i * 100 / last);
  }
}

TEST_P(ladder_test, stepping_up_visits_every_entry) {
  const auto [type, entries] = GetParam();
  const std::span<const double> ladder = ladder_of(type);
  uint16_t raw = raw_of_position(type, 0.0);
  for (std::size_t i = 1; i < entries; ++i) {
    // Starting from the bottom entry, each single step must land exactly on the next index, so no
    // entry is skipped or visited twice.
    raw = step_value_of_type(type, raw, 1, step_normal);
    ASSERT_EQ(nearest_ladder_index(ladder, to_physical(type, raw)), static_cast<int>(i));
  }
  // At the top a further step keeps the word, and that word is the one at position 1.0.
  EXPECT_EQ(step_value_of_type(type, raw, 1, step_normal), raw);
  EXPECT_EQ(raw, raw_of_position(type, 1.0));
}

// The low-pass and high-pass ladders hold one entry more than peq and geq: the lowest OFF word
// 0x80C4 sits below 0x80C5.
INSTANTIATE_TEST_SUITE_P(types, ladder_test,
                         ::testing::Values(ladder_case{compressor_threshold, 161}, ladder_case{compressor_ratio, 41}, ladder_case{fader_level, 61},
                                           ladder_case{send_level, 49}, ladder_case{highpass_frequency, 237}, ladder_case{lowpass_frequency, 237},
                                           ladder_case{peq_frequency, 236}, ladder_case{geq_frequency, 236}, ladder_case{peq_gain, 241},
                                           ladder_case{geq_gain, 241}, ladder_case{peq_q, 67}, ladder_case{geq_q, 67}));

// Values outside the ladder take the nearest end. A value exactly halfway takes the upper entry
// (1.5 gives 1 and 3.0 gives 2), and that is the tie rule the fader steps rely on.
TEST(ladder_test_edges, ends_and_ties) {
  const std::array<double, 3> l{1.0, 2.0, 4.0};
  EXPECT_EQ(nearest_ladder_index(l, -5.0), 0);
  EXPECT_EQ(nearest_ladder_index(l, 9.0), 2);
  EXPECT_EQ(nearest_ladder_index(l, 1.5), 1);
  EXPECT_EQ(nearest_ladder_index(l, 2.9), 1);
  EXPECT_EQ(nearest_ladder_index(l, 3.0), 2);
  // Types that are not ladders get an empty ladder.
  EXPECT_TRUE(ladder_of(input_gain).empty());
}

// ---- Positions ----

struct position_case {
  value_type type;
  uint16_t raw;
  // Expected slider position from 0 to 100.
  int position;
};

class position_test : public ::testing::TestWithParam<position_case> {};

TEST_P(position_test, zero_to_hundred) {
  EXPECT_EQ(position_of(GetParam().type, GetParam().raw), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    types, position_test,
    ::testing::Values(position_case{fader_level, 0, 0}, position_case{fader_level, 1200, 80}, position_case{fader_level, 1300, 100},
                      position_case{send_level, 1200, 100}, position_case{peq_gain, 500, 50}, position_case{peq_gain, 380, 0},
                      position_case{peq_frequency, 0x80C5, 0}, position_case{peq_frequency, 20000, 100}, position_case{highpass_frequency, 0x80C4, 0},
                      position_case{pan, 100, 50}, position_case{pan, 135, 67}, position_case{pan, 0, 0},
                      position_case{pan, 200, 100}, position_case{input_gain, 30, 50}, position_case{gate_decay, 2, 0},
                      position_case{gate_decay, 8, 60}, position_case{gate_decay, 32, 100}, position_case{on_off, 1, 100},
                      position_case{plain, 65535, 100}, position_case{gate_threshold, 80, 0}, position_case{gate_threshold, 0, 100},
                      position_case{compressor_attack, 30, 0}, position_case{output_delay, 200, 50},
                      // Values beyond the row's range stay on the bar.
                      position_case{makeup_gain, 0, 0}, position_case{input_gain, 99, 100}));

TEST(position_test_raw, raw_of_position_clamps_and_is_ladder_only) {
  EXPECT_EQ(raw_of_position(fader_level, 0.0), 0);
  EXPECT_EQ(raw_of_position(fader_level, 0.5), 1067);  // entry 30: -13.3 dB
  EXPECT_EQ(raw_of_position(fader_level, 1.5), 1300);
  EXPECT_EQ(raw_of_position(fader_level, -0.2), 0);
  EXPECT_EQ(raw_of_position(peq_gain, 0.5), 500);
  EXPECT_EQ(raw_of_position(peq_frequency, 0.0), 0x80C5);
  EXPECT_EQ(raw_of_position(highpass_frequency, 0.0), 0x80C4);
  // Types without a ladder always get raw 0, whatever the position.
  EXPECT_EQ(raw_of_position(input_gain, 0.5), 0);
  // NaN is treated like a position below the bottom.
  EXPECT_EQ(raw_of_position(fader_level, std::nan("")), 0);
}

TEST(value_type_row_test, empty_and_unknown_rows_read_as_raw_values) {
  // An effect parameter's row is plain's row, as are unknown and empty type numbers, because its
  // meaning comes from the effect type rather than from the row.
  EXPECT_EQ(&value_type_row(effect_param_1), &value_type_row(plain));
  EXPECT_EQ(&value_type_row(static_cast<value_type>(45)), &value_type_row(plain));
  EXPECT_EQ(&value_type_row(static_cast<value_type>(255)), &value_type_row(plain));
  EXPECT_EQ(value_type_row(plain).max, 65535);
  EXPECT_EQ(value_type_row(fader_level).min, -1200);
  EXPECT_STREQ(value_type_row(compressor_release).unit, "mS");
  EXPECT_EQ(param_type_row(main_l_fader_id).max, 100);
}

// ---- Stepping through the store ----

TEST(step_param_test, writes_only_changes_through_the_linked_set) {
  // Input 4 is linked to input 5 in stereo, so a step on 4 must reach 5 as well. The dirty set is
  // cleared after linking, so only the step's own writes are left in it.
  test::store_fixture f;
  const unsigned fader = param_id(kind_input, 4, code_input_fader);
  const unsigned partner = param_id(kind_input, 5, code_input_fader);
  set_stereo_bit(f.store, kind_input, 4, true);
  f.store.dirty().clear();

  // From off, the first ladder step goes to raw 100, -110 dB, and is returned, stored on both
  // linked faders and marked dirty.
  EXPECT_EQ(step_param(f.store, fader, 1, step_normal), 100);  // off -> -110 dB
  EXPECT_EQ(f.store.get(fader), 100);
  EXPECT_EQ(f.store.get(partner), 100);
  EXPECT_TRUE(f.store.dirty().contains(fader));

  f.store.dirty().clear();
  EXPECT_EQ(step_param(f.store, fader, -1, step_normal), 0);
  EXPECT_EQ(step_param(f.store, fader, -1, step_normal), 0);  // already at the bottom
  f.store.dirty().clear();
  // A step that leaves the value unchanged writes nothing, so the fader does not show up in the
  // cleared dirty set.
  EXPECT_EQ(step_param(f.store, fader, -1, step_normal), 0);
  EXPECT_FALSE(f.store.dirty().contains(fader));
}

TEST(step_param_test, effect_parameter_range_follows_the_effect_type) {
  test::store_fixture f;
  const unsigned p1 = param_id(kind_fx, 0, 212);
  // step_value only computes the result: at type 1 the first parameter is already at 30, its cap,
  // so it stays there.
  EXPECT_EQ(step_value(f.store, p1, 1, step_normal), 30);  // reverb predelay is at its maximum
  // Type 8 has a larger range, so the same step now goes to 31, and step_param stores it.
  f.store.set_local(param_id(kind_fx, 0, code_fx_type), 8);
  EXPECT_EQ(step_param(f.store, p1, 1, step_normal), 31);
  EXPECT_EQ(f.store.get(p1), 31);
}

// ---- Level helpers ----

struct meter_case {
  // The meter byte, signed dB, cast to uint8_t for the call.
  int meter;
  uint16_t fader;
  int want;
};

class meter_after_fader_test : public ::testing::TestWithParam<meter_case> {};

TEST_P(meter_after_fader_test, adds_whole_decibels_and_limits) {
  const meter_case& c = GetParam();
  EXPECT_EQ(meter_after_fader(static_cast<uint8_t>(c.meter), c.fader), c.want);
}

// The fader's dB, truncated toward zero, is added to the meter, and the sum is kept within -120
// and 100. -20 plus fader 1000 (-20.0 dB) gives -40. A fader at off gives -120 whatever the meter
// shows, and flag bits do not change the fader's +10 dB.
INSTANTIATE_TEST_SUITE_P(
    cases, meter_after_fader_test,
    ::testing::Values(meter_case{-128, 1200, -120}, meter_case{10, 1300, 20}, meter_case{100, 1300, 100},
                      meter_case{-5, 1195, -5},   // -0.5 dB truncates to 0
                      meter_case{-5, 1185, -6},   // -1.5 dB truncates to -1
                      meter_case{0, 0xC000 | 1300, 10}, meter_case{0, 0, -120}, meter_case{-20, 1000, -40}));

TEST(scaled_level_test, percentage_scales_amplitude) {
  EXPECT_EQ(scale_level_by_percent(1200, 100), 1200);
  // 50% of the amplitude is -6.02 dB, so 1200 - 60.2 rounds to 1140.
  EXPECT_EQ(scale_level_by_percent(1200, 50), 1140);   // -6.02 dB
  // 10% is -20 dB, 200 tenths below 1000.
  EXPECT_EQ(scale_level_by_percent(1000, 10), 800);
  EXPECT_EQ(scale_level_by_percent(1300, 255), 1300);  // never above +10 dB
  EXPECT_EQ(scale_level_by_percent(1200, 0), 0);
  EXPECT_EQ(scale_level_by_percent(0, 100), 0);
  EXPECT_EQ(scale_level_by_percent(0xC000 | 1200, 50), 0xC000 | 1140);
}

TEST(scaled_level_test, main_outputs_and_headphones_use_their_percentages) {
  test::store_fixture f;
  // The low byte (100) scales main left and the high byte (50) scales main right, which is why
  // left stays 1200 and right drops to 1140.
  f.store.set_local(main_level_percent_id, 50 << 8 | 100);
  f.store.set_local(headphone_percent_id, 0x6400 | 10);  // only the low byte counts
  f.store.set_local(main_l_fader_id, 1200);
  f.store.set_local(main_r_fader_id, 1200);
  EXPECT_EQ(scaled_main_level(f.store, main_l_fader_id), 1200);
  EXPECT_EQ(scaled_main_level(f.store, main_r_fader_id), 1140);
  EXPECT_EQ(scaled_main_level(f.store, headphone_level_id), 700);  // default 900, -20 dB
  const unsigned aux = param_id(kind_bus, 0, code_bus_fader);
  f.store.set_local(aux, 1234);
  // A bus fader outside the main and headphone outputs is returned unscaled.
  EXPECT_EQ(scaled_main_level(f.store, aux), 1234);
}

}  // namespace
}  // namespace vorante
