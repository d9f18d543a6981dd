/*
 * Checks sized steps. sized_step_of_type moves a raw value of a given type by a signed count of
 * fine, normal or coarse steps; the cases are written in physical units and converted with to_raw.
 * sized_step_param does the same on a stored parameter, keeping level flag bits and writing the
 * stereo partner. write_default puts a parameter back to its default the same way. Each test
 * builds its own store fixture.
 */
#include <gtest/gtest.h>

#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/step_sizes.h"
#include "tests/support/store_fixture.h"

namespace vorante {
namespace {

using enum value_type;
using enum step_size;

struct sized_case {
  value_type type;
  double from;  // physical
  int delta;
  step_size size;
  double to;
};

// Lets gtest print a case by its type number, start value, delta and size.
void PrintTo(const sized_case& c, std::ostream* os) {
  *os << "type " << type_number(c.type) << " from " << c.from << " delta " << c.delta << " size "
      << static_cast<int>(c.size);
}

class sized_step_test : public ::testing::TestWithParam<sized_case> {};

TEST_P(sized_step_test, lands_on_the_next_round_value) {
  const sized_case& c = GetParam();
  // Start and expected values both go through to_raw, so a miss is reported back in physical
  // units.
  const uint16_t raw = sized_step_of_type(c.type, to_raw(c.type, c.from), c.delta, c.size);
  EXPECT_EQ(raw, to_raw(c.type, c.to)) << "got " << to_physical(c.type, raw);
}

// Off the ladder a step lands on the grid of its size. From -3.3 dB, a normal step up gives -3 and
// a normal step down gives -3.5. At the top, 10 dB holds, and from -120 every size first goes to
// -110.
INSTANTIATE_TEST_SUITE_P(
    levels, sized_step_test,
    ::testing::Values(
        // Near 0 dB: 0.1, 0.5 and 3 dB, each snapping to its own grid.
        sized_case{fader_level, 0, 1, fine, 0.1}, sized_case{fader_level, 0, 1, normal, 0.5},
        sized_case{fader_level, 0, 1, coarse, 3}, sized_case{fader_level, -3.3, 1, normal, -3},
        sized_case{fader_level, -3.3, -1, normal, -3.5}, sized_case{fader_level, -3.3, 1, coarse, -3},
        sized_case{fader_level, 0.2, -1, coarse, 0}, sized_case{fader_level, 0, -3, fine, -0.3},
        // Below the grid the ladder, and the way back lands on the boundary again.
        sized_case{fader_level, -30, -1, normal, -31.4}, sized_case{fader_level, -31.4, 1, normal, -30},
        sized_case{fader_level, -30.5, 1, normal, -30}, sized_case{fader_level, -30, -1, coarse, -40},
        sized_case{fader_level, -35, 1, coarse, -30}, sized_case{fader_level, -50, -1, fine, -60},
        sized_case{fader_level, -49.9, -1, fine, -50},
        // From off the first step is the ladder's; the ends hold.
        sized_case{fader_level, -120, 1, normal, -110}, sized_case{fader_level, -120, 1, coarse, -110},
        sized_case{fader_level, -120, 1, fine, -110}, sized_case{fader_level, -110, -1, normal, -120},
        sized_case{fader_level, -120, -1, coarse, -120}, sized_case{fader_level, 9, 1, coarse, 10},
        sized_case{fader_level, 10, 1, fine, 10}, sized_case{send_level, -0.2, 1, normal, 0},
        sized_case{send_level, 0, 1, coarse, 0}, sized_case{makeup_gain, 0, 1, normal, 0.5},
        sized_case{makeup_gain, 19, 1, coarse, 20}, sized_case{makeup_gain, 0, -1, fine, 0}));

// A step also snaps to its grid: pan 3 with a normal step down lands on 0, not -2. input_gain
// moves 1 dB per step for every size. A fine step on 1000 Hz is 1000·2^(1/96) ≈ 1007.
INSTANTIATE_TEST_SUITE_P(
    others, sized_step_test,
    ::testing::Values(
        sized_case{peq_gain, 0, 1, fine, 0.1}, sized_case{peq_gain, 0, 1, normal, 0.5},
        sized_case{peq_gain, 11, 1, coarse, 12}, sized_case{geq_gain, -1.3, -1, normal, -1.5},
        sized_case{compressor_threshold, -20, -1, coarse, -21}, sized_case{input_gain, 20, 1, normal, 21},
        sized_case{input_gain, 20, 1, fine, 21}, sized_case{input_gain, 20, 1, coarse, 21},
        sized_case{input_gain, 59, 1, coarse, 60}, sized_case{gate_threshold, -40, -1, coarse, -42},
        sized_case{pan, 0, 1, fine, 1}, sized_case{pan, 0, 1, normal, 5}, sized_case{pan, 3, -1, normal, 0},
        sized_case{pan, -3, -1, normal, -5}, sized_case{pan, 90, 1, coarse, 100}, sized_case{pan, 0, -1, coarse, -25},
        // Frequencies: 1/96 octave, one ladder entry, a third of an octave.
        sized_case{peq_frequency, 1000, 1, fine, 1007}, sized_case{peq_frequency, 1000, -1, fine, 993},
        sized_case{peq_frequency, 990, 1, normal, 1019}, sized_case{peq_frequency, 990, 1, coarse, 1254},
        sized_case{peq_frequency, 20, -1, fine, 19.9}, sized_case{peq_frequency, 19.7, -1, fine, 19.7}, sized_case{peq_frequency, 20000, 1, coarse, 20000},
        sized_case{peq_q, 1, 1, coarse, 1.279}, sized_case{peq_q, 1, 1, fine, 1.074},
        // Plain rows: a tenth of the row's step when the value has room for it.
        sized_case{compressor_attack, 50, 1, fine, 51}, sized_case{compressor_attack, 50, 1, normal, 60},
        sized_case{compressor_attack, 50, 1, coarse, 150}, sized_case{gate_hold, 100, -1, fine, 95},
        sized_case{input_delay, 1, 1, fine, 1.1}));

// The stereo bit on channel 4 links channel 5's fader. Clearing the dirty set leaves only this
// step's writes. Two normal steps from 0 dB add 10 to the level bits, keep level_flag_15 and copy
// the level to the partner.
TEST(sized_step_param_test, keeps_level_flags_and_writes_through_the_linked_set) {
  test::store_fixture f;
  const unsigned fader = param_id(kind_input, 4, code_input_fader);
  const unsigned partner = param_id(kind_input, 5, code_input_fader);
  set_stereo_bit(f.store, kind_input, 4, true);
  f.store.set_local(fader, level_flag_15 | level_zero_db);
  f.store.dirty().clear();

  EXPECT_EQ(sized_step_param(f.store, fader, 2, normal), level_flag_15 | (level_zero_db + 10));
  EXPECT_EQ(f.store.get(partner) & level_mask, level_zero_db + 10);
  EXPECT_TRUE(f.store.dirty().contains(fader));

  // At the top nothing is written.
  f.store.set_local(fader, to_raw(fader_level, 10));
  f.store.dirty().clear();
  EXPECT_EQ(sized_step_param(f.store, fader, 1, coarse), to_raw(fader_level, 10));
  EXPECT_FALSE(f.store.dirty().contains(fader));
}

TEST(sized_step_param_test, notches_from_off_to_zero_db) {
  // The figures the wheel gives a strip fader: every notch a change, the last on 0 dB.
  for (const auto& [size, notches] : {std::pair{normal, 80}, std::pair{coarse, 19}}) {
    uint16_t raw = 0;
    int n = 0;
    // The 1000-notch cap stops the loop if a step never reaches 0 dB. ASSERT_NE fails on the first
    // notch that does not move.
    while (raw != level_zero_db && n < 1000) {
      const uint16_t next = sized_step_of_type(fader_level, raw, 1, size);
      ASSERT_NE(next, raw);
      raw = next;
      ++n;
    }
    EXPECT_EQ(n, notches) << static_cast<int>(size);
  }
}

// The pan gets its default as is. The fader takes the default's level bits but keeps its own
// level_flag_14, and the partner gets the same level. A second write of a value already in place
// marks nothing dirty.
TEST(write_default_test, puts_the_default_back_keeping_level_flags_and_the_partner) {
  test::store_fixture f;
  const unsigned pan = param_id(kind_input, 4, code_input_pan);
  const unsigned fader = param_id(kind_input, 4, code_input_fader);
  const unsigned partner_fader = param_id(kind_input, 5, code_input_fader);
  set_stereo_bit(f.store, kind_input, 4, true);

  f.store.set_local(pan, 160);
  write_default(f.store, pan);
  EXPECT_EQ(f.store.get(pan), f.store.default_of(pan));

  f.store.set_local(fader, level_flag_14 | 700);
  write_default(f.store, fader);
  EXPECT_EQ(f.store.get(fader), level_flag_14 | (f.store.default_of(fader) & level_mask));
  EXPECT_EQ(f.store.get(partner_fader) & level_mask, f.store.default_of(fader) & level_mask);

  // Already there: nothing is written.
  f.store.dirty().clear();
  write_default(f.store, pan);
  EXPECT_FALSE(f.store.dirty().contains(pan));
}

}  // namespace
}  // namespace vorante
