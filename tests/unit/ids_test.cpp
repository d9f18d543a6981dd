/*
 * Checks the parameter ID scheme. param_id packs a kind, an index and a code into one 16-bit ID,
 * and info_of reads an ID back into its kind, index, code and value type. The named code
 * constants, the send-code test, logical channel numbers, bank slots and meter IDs are each
 * checked against those records. Failing rows print their ID or name so the wrong entry can be
 * found.
 */
#include <gtest/gtest.h>

#include "app/params/ids.h"

namespace vorante {
namespace {

// One param_id expectation: kind, index and code go in, and the 16-bit ID is expected out.
struct id_case {
  int kind, index, code;
  uint16_t id;
};

class param_id_test : public ::testing::TestWithParam<id_case> {};

TEST_P(param_id_test, formula_and_generic_codes) {
  const id_case& c = GetParam();
  EXPECT_EQ(param_id(c.kind, c.index, c.code), c.id);
}

// The rows fit a layout traced from their numbers. Kind 1 starts at 64 with 62 codes per index, so
// index 25 code 61 gives 64 + 62·25 + 61 = 1675. Kind 3 follows at 1676 with codes 62 to 170, 109
// per index. Kind 2 adds its codes 171 to 215 to 2728, 45 per index. Codes 234 to 236 land on
// fixed codes of each kind: 234 on kind 1 gives 76, its code 12. An unknown kind or code gives
// 3192.
INSTANTIATE_TEST_SUITE_P(
    cases, param_id_test,
    ::testing::Values(id_case{1, 0, 0, 64}, id_case{1, 25, 61, 1675}, id_case{1, 0, 234, 76},
                      id_case{1, 3, 235, 64 + 62 * 3 + 10}, id_case{3, 0, 62, 1676}, id_case{3, 9, 170, 2765},
                      id_case{3, 9, 236, 2669}, id_case{3, 8, 234, 2548}, id_case{3, 9, 234, 2657},
                      id_case{2, 0, 171, 2899}, id_case{2, 1, 215, 2988}, id_case{2, 1, 216, 3098},
                      id_case{2, 0, 216, 3097}, id_case{2, 0, 217, 3192}, id_case{2, 0, 170, 3192},
                      id_case{2, 1, 234, 2728 + 45 + 171}, id_case{4, 0, 217, 3019}, id_case{4, 3, 235, 3048},
                      id_case{4, 3, 225, 3054}, id_case{5, 0, 226, 3057}, id_case{5, 3, 230, 3076},
                      id_case{6, 0, 231, 3078}, id_case{6, 3, 233, 3089}, id_case{7, 0, 0, 3192},
                      id_case{0, 0, 5, 3192}));

// Every row is decoded with info_of. IDs built with param_id must come back with the same index,
// kind and code. Literal IDs outside the per-channel blocks come back with kind, index and code
// all 0 and carry only a value type.
TEST(param_info_test, records_follow_blocks_and_code_tables) {
  // Input 5 fader, bus 9 solo R, effect 1 type, DCA 2 fader, phantom group membership.
  struct row {
    unsigned id;
    param_info want;
  } rows[] = {
      {param_id(1, 5, 12), {5, 1, 12, value_type::fader_level}},
      {param_id(1, 25, 39), {25, 1, 39, value_type::highpass_frequency}},
      {2670, {9, 3, 75, value_type::send_level}},
      {param_id(3, 4, 149), {4, 3, 149, value_type::geq_gain}},
      {param_id(2, 1, 211), {1, 2, 211, value_type::effect_type}},
      {param_id(2, 0, 214), {0, 2, 214, value_type::effect_param_3}},
      {param_id(4, 2, 218), {2, 4, 218, value_type::fader_level}},
      {param_id(6, 1, 232), {1, 6, 232, value_type::plain}},
      {3097, {0, 0, 0, value_type::effect_value}},
      {2767, {0, 0, 0, value_type::send_level}},
      {2772, {0, 0, 0, value_type::fader_level}},
      // The recorder's record and playback levels are percentages; their neighbours, the
      // playback destinations and switches, are not.
      {2814, {0, 0, 0, value_type::plain}},
      {2815, {0, 0, 0, value_type::percent}},
      {2831, {0, 0, 0, value_type::percent}},
      {2846, {0, 0, 0, value_type::percent}},
      {2847, {0, 0, 0, value_type::plain}},
      {3192, {0, 0, 0, value_type::plain}},
      {58, {0, 0, 0, value_type::plain}},
  };
  // Fields are compared one by one with the ID streamed in, so a failure names both the ID and the
  // field.
  for (const row& r : rows) {
    const param_info got = info_of(r.id);
    EXPECT_EQ(got.index, r.want.index) << r.id;
    EXPECT_EQ(got.kind, r.want.kind) << r.id;
    EXPECT_EQ(got.code, r.want.code) << r.id;
    EXPECT_EQ(got.value_type, r.want.value_type) << r.id;
  }
}

// Codes inside a block's range that carry no type must read as an all-zero plain record, not as a
// neighbour's. This is checked on every kind 1 and kind 2 index.
TEST(param_info_test, untyped_codes_inside_blocks_are_all_zero) {
  for (int i = 0; i < input_count; ++i)
    for (int c : {4, 34, 58, 59, 60, 61}) {
      const param_info p = info_of(param_id(1, i, c));
      EXPECT_EQ(p.kind | p.index | p.code, 0) << "input " << i << " code " << c;
      EXPECT_EQ(p.value_type, value_type::plain) << "input " << i << " code " << c;
    }
  for (int f = 0; f < fx_count; ++f)
    for (int c = 191; c <= 210; ++c) EXPECT_EQ(info_of(param_id(2, f, c)).kind, 0);
}

// IDs past every block must give a plain kind-0 record rather than be read out of range.
TEST(param_info_test, out_of_range_ids_read_as_zero) {
  EXPECT_EQ(info_of(3518).value_type, value_type::plain);
  EXPECT_EQ(info_of(65535).kind, 0);
}

// The named codes against the per-ID records: a code constant off by one lands on a
// neighbour of another type.
TEST(param_code_test, named_codes_have_the_type_of_their_role) {
  struct row {
    const char* name;
    int kind, code;
    value_type want;
  } rows[] = {
      {"input gain", kind_input, code_input_gain, value_type::input_gain},
      {"input pan", kind_input, code_input_pan, value_type::pan},
      {"input fader", kind_input, code_input_fader, value_type::fader_level},
      {"input gate on", kind_input, code_input_gate_on, value_type::on_off},
      {"input comp on", kind_input, code_input_comp_on, value_type::on_off},
      {"input last aux send", kind_input, code_input_aux_send + aux_send_count - 1, value_type::send_level},
      {"input main R send", kind_input, code_input_main_r_send, value_type::send_level},
      {"input solo R", kind_input, code_input_solo_r, value_type::send_level},
      {"input last fx send", kind_input, code_input_fx_send + fx_send_count - 1, value_type::send_level},
      {"input high-pass", kind_input, code_input_filters, value_type::highpass_filter},
      {"input low-pass frequency", kind_input, code_input_filters + codes_per_filter_block - 1,
       value_type::lowpass_frequency},
      {"input last band Q", kind_input, code_input_bands + codes_per_band * input_band_count - 1, value_type::peq_q},
      {"bus fader", kind_bus, code_bus_fader, value_type::fader_level},
      {"bus comp on", kind_bus, code_bus_comp_on, value_type::on_off},
      {"bus solo R", kind_bus, code_bus_solo_r, value_type::send_level},
      {"bus high-pass", kind_bus, code_bus_filters, value_type::highpass_filter},
      {"bus last band Q", kind_bus, code_bus_bands + codes_per_band * bus_band_count - 1, value_type::peq_q},
      {"bus first graphic frequency", kind_bus, code_bus_graphic_bands + 1, value_type::geq_frequency},
      {"bus last graphic Q", kind_bus, code_bus_graphic_bands + codes_per_band * bus_graphic_band_count - 1,
       value_type::geq_q},
      {"fx fader", kind_fx, code_fx_fader, value_type::fader_level},
      {"fx last aux send", kind_fx, code_fx_aux_send + aux_send_count - 1, value_type::send_level},
      {"fx main R send", kind_fx, code_fx_main_r_send, value_type::send_level},
      {"fx solo R", kind_fx, code_fx_solo_r, value_type::send_level},
      {"fx high-pass", kind_fx, code_fx_filters, value_type::highpass_filter},
      {"fx type", kind_fx, code_fx_type, value_type::effect_type},
      {"fx parameter 1", kind_fx, code_fx_param_1, value_type::effect_param_1},
      {"dca switch", kind_dca, code_dca_switch, value_type::on_off},
      {"dca fader", kind_dca, code_dca_fader, value_type::fader_level},
      {"dca solo", kind_dca, code_dca_solo, value_type::send_level},
  };
  // Each constant is decoded at index 0. The code must survive the round trip and carry its role's
  // type, so a constant off by one fails on its neighbour's type.
  for (const row& r : rows) {
    const param_info p = info_of(param_id(r.kind, 0, r.code));
    EXPECT_EQ(p.code, r.code) << r.name;
    EXPECT_EQ(p.value_type, r.want) << r.name;
  }
  // The last band sits right before the next run: bands of an effect return are untyped,
  // and the code after a bus's parametric bands is its first graphic one.
  EXPECT_EQ(code_bus_bands + codes_per_band * bus_band_count, code_bus_graphic_bands);
  EXPECT_EQ(code_fx_bands + codes_per_band * fx_band_count, code_fx_type);
  // Effect value IDs run one per effect index from fx_value_base_id. This matches the kind 2 rows
  // for code 216, which expect 3097 and 3098 for indexes 0 and 1.
  EXPECT_EQ(param_id(kind_fx, 1, code_fx_value), fx_value_base_id + 1);
}

// Walks every input code. is_input_send_code must match exactly the codes typed send_level that
// are neither solo side.
TEST(param_code_test, input_sends_are_the_send_levels_that_are_not_solo_feeds) {
  for (int c = first_input_code; c <= last_input_code; ++c) {
    const bool send_level = param_value_type(param_id(kind_input, 0, c)) == value_type::send_level;
    const bool solo = c == code_input_solo_l || c == code_input_solo_r;
    EXPECT_EQ(is_input_send_code(c), send_level && !solo) << "code " << c;
  }
}

// logical_of and channel_of translate between a kind-and-index pair and one flat logical number.
// Some numbers, such as 20, 23 and 42, have no channel.
TEST(logical_channel_test, mapping_both_ways) {
  EXPECT_EQ(logical_of(kind_bus, 9), 37);
  EXPECT_EQ(logical_of(kind_fx, 1), 27);
  EXPECT_EQ(logical_of(kind_dca, 3), 41);
  EXPECT_EQ(logical_of(kind_mute_group, 0), 0);
  EXPECT_FALSE(channel_of(20).has_value());
  EXPECT_FALSE(channel_of(23).has_value());
  EXPECT_FALSE(channel_of(42).has_value());
  EXPECT_FALSE(channel_of(-1).has_value());
  for (int l = 0; l < logical_count; ++l) {
    const auto ch = channel_of(l);
    if (!ch) continue;
    EXPECT_EQ(logical_of(ch->kind, ch->index), l);
  }
}

// Logical slots fall into banks. The expectations skip 17 and 36, which belong to no bank, while
// their neighbours do.
TEST(logical_channel_test, banks) {
  EXPECT_EQ(logical_slot_of(7).bank, 0);
  EXPECT_EQ(logical_slot_of(15).bank, 1);
  EXPECT_EQ(logical_slot_of(16).bank, 2);
  EXPECT_EQ(logical_slot_of(17).bank, no_bank);
  EXPECT_EQ(logical_slot_of(24).bank, 2);
  EXPECT_EQ(logical_slot_of(27).bank, 2);
  EXPECT_EQ(logical_slot_of(35).bank, 3);
  EXPECT_EQ(logical_slot_of(36).bank, no_bank);
  EXPECT_EQ(logical_slot_of(41).bank, 4);
}

// meter_id gives a meter ID and a byte within it. Input 0 at ID 2 and input 5 at ID 4 byte 1 fit
// two inputs per ID. A DCA, or input index 26, has no meter and gets ID −1.
TEST(meter_test, meter_ids_and_bytes) {
  EXPECT_EQ(meter_id(kind_input, 0).id, 2);
  EXPECT_EQ(meter_id(kind_input, 5).id, 4);
  EXPECT_EQ(meter_id(kind_input, 5).byte, 1);
  EXPECT_EQ(meter_id(kind_fx, 1).id, 42);
  EXPECT_EQ(meter_id(kind_bus, 9).id, 47);
  EXPECT_EQ(meter_id(kind_bus, 9).byte, 1);
  EXPECT_EQ(meter_id(kind_dca, 0).id, -1);
  EXPECT_EQ(meter_id(kind_input, 26).id, -1);
}

}  // namespace
}  // namespace vorante
