/*
 * Tests that read typed texts as raw parameter words, or refuse them with a short reason, through
 * `read_typed_value`, `read_param_text`, `write_typed_text` and `typed_value_text`. Parameterised
 * cases pair a value type and a text with the expected word or a piece of the refusal, grouped by
 * kind of value plus a set of hostile inputs. A sweep shows each raw word's text and reads it
 * back, so display and parsing are held to the same scale. The store tests use a fixture store to
 * check the parameter name in reasons, writes through a stereo pair, and the effect type read from
 * the store.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_parse.h"
#include "tests/support/store_fixture.h"

namespace vorante {
namespace {

using enum value_type;

// ---- Texts read as values, type by type ----

struct typed_case {
  value_type type;
  const char* text;
  std::optional<uint16_t> raw;  // none: refused
  uint16_t current = 0;         // the word held before (level flags)
  const char* reason = nullptr;  // part of the reason, for refusals that name a limit
  // Passed as the last argument of `read_typed_value`; it chooses the unit of an effect parameter,
  // so type 8 reads "100 ms" as 20 while type 1 reads "20 ms" as 20, and 0 refuses "5".
  int effect_type = 0;
};

// GoogleTest prints a failing parameter with this, so the report shows the type number and the
// text instead of the struct's bytes.
void PrintTo(const typed_case& c, std::ostream* os) { *os << "type " << type_number(c.type) << " \"" << c.text << "\""; }

class typed_value_test : public ::testing::TestWithParam<typed_case> {};

// An accepted text must give exactly the expected word with an empty reason; a refused one must
// give no word and a non-empty reason that contains the expected piece when one is named.
TEST_P(typed_value_test, reads_the_raw_word_or_refuses_with_a_reason) {
  const typed_case& c = GetParam();
  const typed_value v = read_typed_value(c.type, c.text, c.current, c.effect_type);
  if (c.raw) {
    ASSERT_TRUE(v.raw.has_value()) << v.reason;
    EXPECT_EQ(*v.raw, *c.raw);
    EXPECT_TRUE(v.reason.empty());
  } else {
    // The streamed message is built only when the expectation fails, that is when a word is
    // present, so the dereference cannot touch an empty optional.
    EXPECT_FALSE(v.raw.has_value()) << "read as " << *v.raw;
    EXPECT_FALSE(v.reason.empty());
    if (c.reason) {
      EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    }
  }
}

// The level words count tenths of a dB from 1200 at 0 dB: "+3.5" gives 1200 + 35 = 1235, "-6.04"
// rounds to 1140, and the top of 10 dB is 1300. Send levels stop at 0 dB, so "-10" is 1100 and
// "+3" is refused.
INSTANTIATE_TEST_SUITE_P(
    levels, typed_value_test,
    ::testing::Values(
        typed_case{fader_level, "-6", 1140}, typed_case{fader_level, "-6 dB", 1140}, typed_case{fader_level, "-6dB", 1140},
        typed_case{fader_level, " +3.5 ", 1235}, typed_case{fader_level, "0", 1200}, typed_case{fader_level, "-6.04", 1140},
        typed_case{fader_level, "10", 1300}, typed_case{fader_level, "\u22126", 1140}, typed_case{fader_level, "-6 DB", 1140},
        // The bottom of the scale is off, whichever way it is typed.
        typed_case{fader_level, "-120", 0}, typed_case{fader_level, "-inf", 0}, typed_case{fader_level, "OFF", 0},
        typed_case{fader_level, "-\u221E", 0},
        // The console's flags in bits 14 and 15 stay as they were.
        typed_case{fader_level, "-6", 0xC000 | 1140, 0xC000 | 1200}, typed_case{send_level, "off", 0x8000, 0x8000 | 1000},
        typed_case{fader_level, "10.1", std::nullopt, 0, "10.1 dB is above 10 dB"},
        typed_case{fader_level, "-130", std::nullopt, 0, "-130 dB is below -120 dB"},
        typed_case{send_level, "+3", std::nullopt, 0, "3 dB is above 0 dB"}, typed_case{send_level, "-10", 1100},
        typed_case{makeup_gain, "6", 1260}, typed_case{makeup_gain, "-inf", std::nullopt},
        typed_case{fader_level, "6 Hz", std::nullopt}, typed_case{fader_level, "inf", std::nullopt},
        typed_case{fader_level, "--6", std::nullopt}, typed_case{fader_level, "6-", std::nullopt},
        typed_case{fader_level, "1.2.3", std::nullopt}, typed_case{fader_level, ".5", 1205}));

// Input gain is the dB number itself and gate thresholds store the magnitude, so "-40" gives 40.
// Compressor attack and release count tenths of a millisecond ("1 s" gives 10000), a negative
// compressor threshold sets bit 15 over tenths ("-20.5" gives 0x8000 | 205), and ratios count
// hundredths, with infinity stored as 4100.
INSTANTIATE_TEST_SUITE_P(
    gain_and_dynamics, typed_value_test,
    ::testing::Values(
        typed_case{input_gain, "30", 30}, typed_case{input_gain, "30 dB", 30}, typed_case{input_gain, "60", 60},
        typed_case{input_gain, "0", 0}, typed_case{input_gain, "80", std::nullopt, 0, "80 dB is above 60 dB"},
        typed_case{input_gain, "-1", std::nullopt, 0, "-1 dB is below 0 dB"},
        typed_case{gate_threshold, "-40", 40}, typed_case{gate_threshold, "-90 dB", std::nullopt, 0, "below -80 dB"},
        typed_case{gate_attack, "20 ms", 20}, typed_case{gate_attack, "20mS", 20}, typed_case{gate_attack, "0.02 s", 20},
        typed_case{gate_attack, "2", std::nullopt, 0, "2 mS is below 3 mS"}, typed_case{gate_hold, "150", 150},
        typed_case{gate_decay, "x8", 8}, typed_case{gate_decay, "16", 16},
        typed_case{gate_decay, "5", std::nullopt, 0, "x5 is not one of x2, x4"},
        typed_case{compressor_threshold, "-20.5", 0x8000 | 205}, typed_case{compressor_threshold, "0", 0},
        typed_case{compressor_attack, "20 ms", 200}, typed_case{compressor_release, "1 s", 10000},
        typed_case{compressor_release, "6 s", std::nullopt, 0, "above 5000 mS"},
        typed_case{compressor_ratio, "4:1", 400}, typed_case{compressor_ratio, "1 : 4", 400},
        typed_case{compressor_ratio, "2.5", 250}, typed_case{compressor_ratio, "Infinity", 4100},
        typed_case{compressor_ratio, "inf", 4100}, typed_case{compressor_ratio, "1:1", 100},
        typed_case{compressor_ratio, "3:2", std::nullopt}, typed_case{compressor_ratio, "50:1", std::nullopt, 0, "50:1 is above"},
        typed_case{compressor_ratio, "0.5", std::nullopt, 0, "below 1:1"}));

// Below 100 Hz a frequency sets bit 15 and counts tenths ("80" gives 0x8000 | 800); from 100 Hz it
// counts whole hertz ("1.2k" gives 1200). The high-pass OFF word 0x80C4 is 19.6 Hz in that form,
// and the low-pass OFF word is 20600. EQ gain is 500 plus tenths of a dB, so "-12 dB" gives 380.
INSTANTIATE_TEST_SUITE_P(
    frequencies_and_eq, typed_value_test,
    ::testing::Values(
        typed_case{peq_frequency, "1.2k", 1200}, typed_case{peq_frequency, "1.2 kHz", 1200},
        typed_case{peq_frequency, "250 Hz", 250}, typed_case{peq_frequency, "250hz", 250},
        typed_case{peq_frequency, "80", 0x8000 | 800}, typed_case{peq_frequency, "99.94", 0x8000 | 999},
        typed_case{peq_frequency, "12.3k", 12300}, typed_case{peq_frequency, "20k", 20000},
        typed_case{peq_frequency, "19.7", 0x8000 | 197}, typed_case{geq_frequency, "1k", 1000},
        typed_case{peq_frequency, "21k", std::nullopt, 0, "21 kHz is above 20 kHz"},
        typed_case{peq_frequency, "10 Hz", std::nullopt, 0, "10 Hz is below 19.7 Hz"},
        typed_case{peq_frequency, "off", std::nullopt}, typed_case{peq_frequency, "1.2 dB", std::nullopt},
        // The filters read OFF at the end of their range.
        typed_case{highpass_frequency, "off", 0x80C4}, typed_case{lowpass_frequency, "OFF", 20600},
        // Past the end that reads OFF, the refusal names OFF as the way there.
        typed_case{highpass_frequency, "5", std::nullopt, 0, "5 Hz is below 19.6 Hz; OFF switches the filter off"},
        typed_case{lowpass_frequency, "25k", std::nullopt, 0, "25 kHz is above 20.6 kHz; OFF switches the filter off"},
        typed_case{highpass_frequency, "30k", std::nullopt, 0, "30 kHz is above 20 kHz"},
        typed_case{highpass_frequency, "80 Hz", 0x8000 | 800}, typed_case{lowpass_frequency, "20.6k", 20600},
        typed_case{peq_gain, "+2.5", 525}, typed_case{peq_gain, "-12 dB", 380}, typed_case{peq_gain, "2.5dB", 525},
        typed_case{geq_gain, "13", std::nullopt, 0, "13 dB is above 12 dB"}, typed_case{peq_q, "0.71", 71},
        typed_case{peq_q, "28.08", 2808}, typed_case{peq_q, "30", std::nullopt, 0, "30 is above 28.08"}));

// Pan counts 100 at the centre, so L30 gives 70 and R30 gives 130; "-30" and "+30" mean the same.
// Phase stores 0 for "180" and 1 for "0", and delays count tenths of a millisecond.
INSTANTIATE_TEST_SUITE_P(
    pan_switches_and_plain, typed_value_test,
    ::testing::Values(
        typed_case{pan, "L30", 70}, typed_case{pan, "R30", 130}, typed_case{pan, "l 30%", 70}, typed_case{pan, "R 35%", 135},
        typed_case{pan, "C", 100}, typed_case{pan, "L = R", 100}, typed_case{pan, "-30", 70}, typed_case{pan, "+30", 130},
        typed_case{pan, "0", 100}, typed_case{pan, "R100", 200},
        typed_case{pan, "R130", std::nullopt, 0, "R 130% is beyond R 100%"}, typed_case{pan, "L-30", std::nullopt},
        typed_case{pan, "X30", std::nullopt},
        typed_case{on_off, "on", 1}, typed_case{on_off, "OFF", 0}, typed_case{on_off, "2", std::nullopt},
        typed_case{phase, "180", 0}, typed_case{phase, "0", 1}, typed_case{phase, "90", std::nullopt},
        typed_case{percent, "50%", 50}, typed_case{percent, "101", std::nullopt, 0, "101% is above 100%"},
        typed_case{output_delay, "12.5 ms", 125}, typed_case{input_delay, "10", 100},
        typed_case{highpass_filter, "12", std::nullopt}, typed_case{plain, "65535", 65535},
        // The effect parameters count in the unit their type shows.
        typed_case{effect_param_1, "20 ms", 20, 0, nullptr, 1}, typed_case{effect_param_1, "100 ms", 20, 0, nullptr, 8},
        typed_case{effect_param_1, "1000 ms", std::nullopt, 0, "above 675 ms", 8},
        typed_case{effect_param_2, "2.5 s", 25, 0, nullptr, 1}, typed_case{effect_param_2, "40%", 40, 0, nullptr, 6},
        typed_case{effect_param_1, "5", std::nullopt, 0, nullptr, 0}));

// What a person may paste or a script may send: never a value, never a crash.
INSTANTIATE_TEST_SUITE_P(
    hostile, typed_value_test,
    ::testing::Values(
        typed_case{fader_level, "", std::nullopt}, typed_case{fader_level, "   ", std::nullopt},
        typed_case{fader_level, "nan", std::nullopt}, typed_case{fader_level, "NaN dB", std::nullopt},
        typed_case{fader_level, "1e999", std::nullopt}, typed_case{peq_frequency, "1e3", std::nullopt},
        typed_case{input_gain, "99999999999999999999999999999", std::nullopt, 0, "is above 60 dB"},
        typed_case{peq_frequency, "99999999999999999999k", std::nullopt, 0, "is above"},
        typed_case{pan, "L99999999999999999999", std::nullopt}, typed_case{compressor_ratio, ":", std::nullopt},
        typed_case{compressor_ratio, "1:", std::nullopt}, typed_case{gate_decay, "x", std::nullopt},
        typed_case{pan, "L", std::nullopt}, typed_case{fader_level, "-", std::nullopt}, typed_case{fader_level, ".", std::nullopt},
        typed_case{fader_level, "\xff\xfe\x01", std::nullopt}, typed_case{fader_level, "6\x01" "dB", std::nullopt},
        typed_case{input_gain, "0x10", std::nullopt}, typed_case{input_gain, "1,5", std::nullopt}));

// `ASSERT_FALSE(v)` relies on `typed_value` testing false when no word was read. Control and high
// bytes in the input must not reach the reason, which stays printable ASCII and under 48
// characters.
TEST(typed_value, a_hostile_text_is_repeated_printable_and_short) {
  const std::string garbage = std::string("\x01\x02\xff") + std::string(40, 'z');
  const typed_value v = read_typed_value(fader_level, garbage);
  ASSERT_FALSE(v);
  for (const char c : v.reason) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
  EXPECT_LT(v.reason.size(), 48u) << v.reason;
  EXPECT_FALSE(read_typed_value(fader_level, std::string(1000, '1')));
}

// The text a cell shows is what the edit field opens with: Return on it, unchanged, must
// give back the value shown, for every value the text shows exactly.
TEST(typed_value, the_text_shown_reads_back_as_the_same_word) {
  // An inclusive range of raw words, walked in steps of `step`.
  struct sweep {
    value_type type;
    int first, last, step;
  };
  constexpr sweep sweeps[] = {
      {fader_level, 0, 1300, 1},   {send_level, 0, 1200, 1},       {makeup_gain, 1200, 1400, 1},
      {input_gain, 0, 60, 1},      {gate_threshold, 0, 80, 1},     {gate_attack, 3, 200, 1},
      {gate_hold, 0, 2000, 1},     {compressor_attack, 30, 10000, 1}, {compressor_release, 100, 50000, 10},
      {peq_gain, 380, 620, 1},     {geq_gain, 380, 620, 1},        {peq_q, 60, 2808, 1},
      {pan, 0, 200, 1},            {percent, 0, 100, 1},           {output_delay, 0, 400, 1},
      {peq_frequency, 100, 9999, 1}, {compressor_ratio, 100, 4000, 1},
  };
  // The read-back is compared as text, not as a word, so two words that show the same text still
  // pass.
  for (const sweep& s : sweeps)
    for (int raw = s.first; raw <= s.last; raw += s.step) {
      const std::string text = value_text_of_type(s.type, static_cast<uint16_t>(raw));
      // The swept word is passed as the current word, as when the edit field opens on a cell.
      const typed_value v = read_typed_value(s.type, text, static_cast<uint16_t>(raw));
      ASSERT_TRUE(v) << "type " << type_number(s.type) << " \"" << text << "\": " << v.reason;
      EXPECT_EQ(value_text_of_type(s.type, *v.raw), text) << "type " << type_number(s.type) << " raw " << raw;
    }
  // These frequency words are also compared word for word: 0x80C5 is the flagged 19.7 Hz, 0x8000 |
  // 999 is 99.9 Hz, and the last two are whole hertz.
  for (const uint16_t raw : {uint16_t(0x80C5), uint16_t(0x8000 | 999), uint16_t(2500), uint16_t(20000)})
    EXPECT_EQ(*read_typed_value(peq_frequency, value_text_of_type(peq_frequency, raw)).raw, raw);
  // The shown decay text lacks the "x" that the parser accepts, so it is added before reading.
  for (const uint16_t decay : {2, 4, 6, 8, 16, 32})
    EXPECT_EQ(*read_typed_value(gate_decay, "x" + value_text_of_type(gate_decay, decay)).raw, decay);
}

// ---- A stored parameter, named in the reason and written through the linked set ----

TEST(typed_value, the_reason_names_the_parameter) {
  test::store_fixture f;
  // Channel index 2 counts from zero, so the reason names it CH3.
  const unsigned gain = param_id(kind_input, 2, code_input_gain);
  const typed_value v = read_param_text(f.store, gain, "80");
  ASSERT_FALSE(v);
  EXPECT_EQ(v.reason, "CH3 gain: 80 dB is above 60 dB");
  // Band code `code_input_bands + 1` on channel 0 is named "CH1 EQ 1 freq" in the reason.
  EXPECT_EQ(read_param_text(f.store, param_id(kind_input, 0, code_input_bands + 1), "30k").reason,
            "CH1 EQ 1 freq: 30 kHz is above 20 kHz");
}

// `write_typed_text` returns no value when the text was written and the reason when it was
// refused.
TEST(typed_value, a_good_text_is_written_through_the_linked_set_and_a_bad_one_not_at_all) {
  test::store_fixture f;
  // A stereo pair: the linked set moves both members.
  const unsigned left = param_id(kind_input, 16, code_input_fader);
  // Indices 16 and 17 are CH17/18, the stereo pair, so writing the left fader also moves the right
  // one.
  const unsigned right = param_id(kind_input, 17, code_input_fader);
  // The 0x4000 flag must survive the write: -6 dB replaces only the level part, giving 0x4000 |
  // 1140.
  f.store.set_local(left, 0x4000 | 1000);
  EXPECT_FALSE(write_typed_text(f.store, left, "-6 dB").has_value());
  EXPECT_EQ(f.store.get(left), 0x4000 | 1140);
  // Only the right member's level bits are checked, through `level_mask`.
  EXPECT_EQ(f.store.get(right) & level_mask, 1140);
  EXPECT_TRUE(f.store.dirty().contains(left));

  const unsigned gain = param_id(kind_input, 2, code_input_gain);
  const uint16_t before = f.store.get(gain);
  // Clearing the dirty set first lets the last check show that a refused text marks nothing.
  f.store.dirty().clear();
  const std::optional<std::string> reason = write_typed_text(f.store, gain, "80 dB");
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, "CH3 gain: 80 dB is above 60 dB");
  EXPECT_EQ(f.store.get(gain), before);
  EXPECT_FALSE(f.store.dirty().contains(gain));
}

// CH17/18's MAIN R send shows the right member's value: the field opens with it, and a
// typed level keeps its flags, as the send's fader does.
TEST(typed_value, a_stereo_send_shown_from_its_right_member) {
  test::store_fixture f;
  const unsigned left = param_id(kind_input, 16, code_input_main_r_send);
  const unsigned right = param_id(kind_input, 17, code_input_main_r_send);
  f.store.set_local(left, 1200);
  f.store.set_local(right, 0x8000 | 1000);
  // The left member holds 1200 (0 dB), but the text is -20.0 dB, the right member's 1000, which
  // shows the pair's send is shown from its right member.
  EXPECT_EQ(typed_value_text(f.store, left), "-20.0dB");
  // The typed level takes the right member's 0x8000 flag: -6 dB gives 0x8000 | 1140.
  EXPECT_EQ(*read_param_text(f.store, left, "-6").raw, 0x8000 | 1140);
  // A mono input's send is its own.
  const unsigned mono = param_id(kind_input, 2, code_input_main_r_send);
  // On a mono channel the send's own word, with its flag, is both shown and kept.
  f.store.set_local(mono, 0x8000 | 1000);
  EXPECT_EQ(typed_value_text(f.store, mono), "-20.0dB");
  EXPECT_EQ(*read_param_text(f.store, mono, "-6").raw, 0x8000 | 1140);
}

TEST(typed_value, effect_parameters_read_the_effect_type_from_the_store) {
  test::store_fixture f;
  const unsigned type = param_id(kind_fx, 0, code_fx_type);
  // Parameter 1 sits one code after the effect type on the same effect.
  const unsigned p1 = param_id(kind_fx, 0, code_fx_type + 1);
  f.store.set_local(type, 8);  // a delay: parameter 1 counts 5 ms
  EXPECT_EQ(*read_param_text(f.store, p1, "100 ms").raw, 20);
  // Changing only the stored type changes how the same parameter reads: with type 1, "20" is 20,
  // whole milliseconds.
  f.store.set_local(type, 1);  // a reverb: whole milliseconds
  EXPECT_EQ(*read_param_text(f.store, p1, "20").raw, 20);
}

}  // namespace
}  // namespace vorante
