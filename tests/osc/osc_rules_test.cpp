// The OSC address space, the values it takes and what a query reads, the reading of
// packets, and the bounds: no socket.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lo/lo.h>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/solo.h"
#include "app/params/store.h"
#include "app/params/value_parse.h"
#include "osc/lo_args.h"
#include "tests/osc/osc_test_message.h"
#include "osc/osc_access.h"
#include "osc/osc_address.h"
#include "osc/osc_limits.h"
#include "osc/osc_packet.h"
#include "osc/osc_values.h"

namespace vorante {
namespace {

// One row of the address table: the path a client sends, the action it should parse to, the kind,
// zero-based index and code that param_id combines into the expected ID, the label the target must
// carry, and whether the path ends in "/norm".
struct address_case {
  const char* path;
  osc_action action;
  int kind, index, code;  // the parameter named, by the block formulas
  const char* label;
  bool norm = false;
};

// Path numbers are counted from 1 and indexes from 0, so "/ch/3" is index 2 and "/aux/8" is index
// 7. A leading zero ("/ch/03") still parses, and both members of a stereo pair name the pair's
// first strip, so "/ch/20" lands on index 18. Each "send/aux/N" adds N-1 to the first send's code.
// The EQ rows fit four codes per band (type, freq, gain, Q from band 1's type): EQ 5 Q is 4*4+3 =
// 19 past code_input_bands.
TEST(osc_address, paths_name_the_parameter_an_engineer_counts_to) {
  const std::vector<address_case> cases = {
      {"/ch/1/fader", osc_action::param, kind_input, 0, code_input_fader, "CH1 fader"},
      {"/ch/03/fader", osc_action::param, kind_input, 2, code_input_fader, "CH3 fader"},
      {"/ch/20/mute", osc_action::mute, kind_input, 18, code_input_on, "CH19/20 mute"},  // the pair's strip
      {"/ch/19/mute", osc_action::mute, kind_input, 18, code_input_on, "CH19/20 mute"},
      {"/ch/3/pan", osc_action::param, kind_input, 2, code_input_pan, "CH3 pan"},
      {"/ch/3/gain", osc_action::param, kind_input, 2, code_input_gain, "CH3 gain"},
      {"/ch/3/phantom", osc_action::param, kind_input, 2, code_input_phantom, "CH3 phantom"},
      {"/ch/3/send/aux/1", osc_action::param, kind_input, 2, code_input_aux_send, "CH3 AUX1 send"},
      {"/ch/3/send/aux/8", osc_action::param, kind_input, 2, code_input_aux_send + 7, "CH3 AUX8 send"},
      {"/ch/3/send/fx/2", osc_action::param, kind_input, 2, code_input_fx_send + 1, "CH3 FX2 send"},
      {"/ch/3/fader/norm", osc_action::param, kind_input, 2, code_input_fader, "CH3 fader", true},
      {"/ch/3/send/aux/2/norm", osc_action::param, kind_input, 2, code_input_aux_send + 1, "CH3 AUX2 send", true},
      {"/aux/8/fader", osc_action::param, kind_bus, 7, code_bus_fader, "AUX8 fader"},
      {"/aux/2/mute", osc_action::mute, kind_bus, 1, code_bus_on, "AUX2 mute"},
      {"/fx/2/fader", osc_action::param, kind_fx, 1, code_fx_fader, "FX2 fader"},
      {"/fx/1/mute", osc_action::mute, kind_fx, 0, code_fx_on, "FX1 mute"},
      {"/dca/4/fader", osc_action::param, kind_dca, 3, code_dca_fader, "DCA4 fader"},
      {"/dca/1/mute", osc_action::mute, kind_dca, 0, code_dca_on, "DCA1 mute"},
      {"/main/fader", osc_action::param, kind_bus, main_l_bus, code_bus_fader, "MAIN fader"},
      {"/main/mute", osc_action::mute, kind_bus, main_l_bus, code_bus_on, "MAIN mute"},
      {"/main/fader/norm", osc_action::param, kind_bus, main_l_bus, code_bus_fader, "MAIN fader", true},
      // Processing, by the words the editors use.
      {"/ch/3/hpf/freq", osc_action::param, kind_input, 2, code_input_filters + 1, "CH3 HPF freq"},
      {"/ch/3/lpf/type", osc_action::param, kind_input, 2, code_input_filters + 2, "CH3 LPF type"},
      {"/ch/3/eq/on", osc_action::param, kind_input, 2, 36, "CH3 EQ switch"},
      {"/ch/3/eq/1/type", osc_action::param, kind_input, 2, code_input_bands, "CH3 EQ 1 type"},
      {"/ch/3/eq/2/gain", osc_action::param, kind_input, 2, code_input_bands + 6, "CH3 EQ 2 gain"},
      {"/ch/3/eq/5/q", osc_action::param, kind_input, 2, code_input_bands + 19, "CH3 EQ 5 Q"},
      {"/ch/3/gate/threshold", osc_action::param, kind_input, 2, code_input_gate_threshold, "CH3 gate threshold"},
      {"/ch/3/gate/hold", osc_action::param, kind_input, 2, code_input_gate_hold, "CH3 gate hold"},
      {"/ch/3/comp/ratio", osc_action::param, kind_input, 2, code_input_comp_ratio, "CH3 comp ratio"},
      {"/ch/3/comp/release", osc_action::param, kind_input, 2, code_input_comp_ratio + 2, "CH3 comp release"},
      {"/ch/3/comp/gain", osc_action::param, kind_input, 2, code_input_comp_gain, "CH3 comp gain"},
      {"/ch/3/delay", osc_action::param, kind_input, 2, 28, "CH3 delay"},
      {"/aux/2/eq/7/freq", osc_action::param, kind_bus, 1, code_bus_bands + 25, "AUX2 EQ 7 freq"},
      {"/aux/2/comp/threshold", osc_action::param, kind_bus, 1, code_bus_comp_threshold, "AUX2 comp threshold"},
      {"/aux/2/delay", osc_action::param, kind_bus, 1, code_bus_delay, "AUX2 delay"},
      {"/main/eq/bypass", osc_action::param, kind_bus, main_l_bus, code_bus_peq_bypass, "MAIN EQ bypass"},
      {"/fx/1/type", osc_action::param, kind_fx, 0, code_fx_type, "FX1 effect type"},
      {"/fx/2/param/4", osc_action::param, kind_fx, 1, code_fx_param_1 + 3, "FX2 effect parameter 4"},
      {"/fx/1/send/aux/3", osc_action::param, kind_fx, 0, code_fx_aux_send + 2, "FX1 AUX3 send"},
      {"/fx/1/eq/5/gain", osc_action::param, kind_fx, 0, code_fx_bands + 18, "FX1 EQ 5 gain"},
      // Fades move levels: faders and sends.
      {"/ch/3/fader/fade", osc_action::fade, kind_input, 2, code_input_fader, "CH3 fader fade"},
      {"/ch/3/send/aux/2/fade", osc_action::fade, kind_input, 2, code_input_aux_send + 1, "CH3 AUX2 send fade"},
      {"/dca/2/fader/fade", osc_action::fade, kind_dca, 1, code_dca_fader, "DCA2 fader fade"},
      {"/main/fader/fade", osc_action::fade, kind_bus, main_l_bus, code_bus_fader, "MAIN fader fade"},
  };
  // Every case must parse, and all four fields are checked, so a path that reaches the right ID
  // with the wrong label or the wrong norm flag still fails.
  for (const address_case& c : cases) {
    const auto t = osc_target_of(c.path);
    ASSERT_TRUE(t) << c.path;
    EXPECT_EQ(t->action, c.action) << c.path;
    EXPECT_EQ(t->id, param_id(c.kind, c.index, c.code)) << c.path;
    EXPECT_EQ(t->label, c.label) << c.path;
    EXPECT_EQ(t->norm, c.norm) << c.path;
  }
  // Solo and name name the channel; the solo is the one the "S" buttons write.
  const auto solo = osc_target_of("/ch/5/solo");
  // Solo has no parameter code of its own here: the target carries a channel_ref and the ID
  // solo_id gives for that channel.
  ASSERT_TRUE(solo);
  EXPECT_EQ(solo->action, osc_action::solo);
  // "/ch/5" becomes index 4, the same one-based to zero-based shift that the parameter rows use.
  EXPECT_EQ(solo->channel, (channel_ref{kind_input, 4}));
  EXPECT_EQ(solo->id, solo_id(kind_input, 4));
  const auto name = osc_target_of("/aux/3/name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->action, osc_action::name);
  EXPECT_EQ(name->channel, (channel_ref{kind_bus, 2}));
  // Every parameter by its number, as it is.
  for (const unsigned id : {0u, 58u, static_cast<unsigned>(main_l_fader_id), static_cast<unsigned>(last_param_id)}) {
    // "/param/N" takes the raw ID as written, with no strip in between. The four IDs include 0 and
    // last_param_id, the two ends of the range.
    const auto t = osc_target_of("/param/" + std::to_string(id));
    ASSERT_TRUE(t) << id;
    EXPECT_EQ(t->id, id);
    EXPECT_EQ(t->action, osc_action::param);
  }
  // Scene and subscription addresses carry no parameter, so only the action is checked for them.
  for (const auto& [path, action] : std::vector<std::pair<const char*, osc_action>>{
           {"/scene/call", osc_action::scene_call}, {"/scene/save", osc_action::scene_save},
           {"/scene/next", osc_action::scene_next}, {"/scene/previous", osc_action::scene_previous},
           {"/scene/name", osc_action::scene_name}, {"/subscribe", osc_action::subscribe},
           {"/meters/subscribe", osc_action::meters}}) {
    const auto t = osc_target_of(path);
    ASSERT_TRUE(t) << path;
    EXPECT_EQ(t->action, action) << path;
  }
}

// None of these may parse. They cover a missing leading slash, strip numbers of 0, too high,
// negative, non-digit or too large for an int, an empty or trailing segment, and a capital letter.
// They also cover extra segments, sends or EQ bands outside their counts, "/norm" or "/fade" on
// addresses that are not levels, both suffixes together, and a control byte.
TEST(osc_address, paths_outside_the_space_name_nothing) {
  for (const char* path :
       {"", "/", "ch/1/fader", "/ch", "/ch/0/fader", "/ch/21/fader", "/ch/-1/fader", "/ch/1x/fader", "/ch//fader",
        "/ch/1/fader/", "/ch/1/Fader", "/ch/1/fader/extra", "/ch/1/send/aux/0", "/ch/1/send/aux/9",
        "/ch/1/send/fx/3", "/ch/1/send/main/1", "/aux/9/fader", "/aux/0/fader", "/aux/1/pan", "/fx/3/fader",
        "/dca/5/fader", "/main/1/fader", "/main/name", "/param/3518", "/param/-1", "/param/", "/param/1/2",
        "/scene/call/3", "/scene/recall", "/ch/1/mute/norm", "/ch/1/name/norm", "/scene/next/norm", "/norm",
        "/ch/99999999999/fader", "/ch/1/fader\x01", "/ch/1/eq/6/gain", "/ch/1/eq/0/gain", "/ch/1/eq/1/level",
        "/ch/1/eq/bypass", "/aux/1/eq/8/gain", "/aux/1/gate/threshold", "/dca/1/eq/1/gain", "/dca/1/delay",
        "/fx/1/param/5", "/fx/1/send/fx/1", "/ch/1/hpf", "/ch/1/comp", "/ch/1/gain/fade", "/ch/1/mute/fade",
        "/ch/1/eq/1/gain/fade", "/ch/1/fader/fade/norm", "/ch/1/fader/norm/fade", "/fade", "/subscribe/1",
        "/meters", "/meters/subscribe/all"})
    EXPECT_FALSE(osc_target_of(path)) << path;
}

// ---- values ----

struct values_fixture : ::testing::Test {
  // options is declared before store, so it is built first and is ready when store is constructed
  // from it.
  runtime_options options;
  param_store store{options};
  // Each test starts from the default values rather than from whatever an earlier test wrote.
  void SetUp() override { store.load_defaults(); }
  // Dereferences without a check, so callers may pass only paths that the address table accepts.
  osc_target at(const char* path) { return *osc_target_of(path); }
  static osc_value number(double x) { return {osc_value::kind::number, x, {}}; }
  // An integer keeps its value in the double field; only the kind tells it apart from a number.
  static osc_value integer(int x) { return {osc_value::kind::integer, static_cast<double>(x), {}}; }
  static osc_value text(const char* s) { return {osc_value::kind::text, 0, s}; }
};

// An OSC value and the same value typed as text must produce the same raw word. For example, the
// number -30 on a pan is "L30", and the text "off" on a fader is "-inf".
TEST_F(values_fixture, numbers_and_texts_are_read_as_typed_values_are) {
  struct value_case {
    const char* path;
    osc_value value;
    const char* typed;  // the same value typed into the parameter's field
  };
  const std::vector<value_case> cases = {
      {"/ch/3/fader", number(-6), "-6"},          {"/ch/3/fader", number(-6.5), "-6.5 dB"},
      {"/ch/3/fader", number(-INFINITY), "-inf"}, {"/ch/3/fader", text("off"), "-inf"},
      {"/ch/3/fader", integer(0), "0 dB"},        {"/ch/3/pan", text("L30"), "L30"},
      {"/ch/3/pan", number(-30), "L30"},          {"/ch/3/gain", number(20), "20"},
      {"/ch/3/phantom", integer(1), "1"},         {"/ch/3/phantom", number(0), "0"},
      {"/ch/3/send/aux/2", number(-10), "-10 dB"}, {"/main/fader", number(5), "+5"},
      {"/dca/1/fader", text("-12 dB"), "-12"},
  };
  for (const value_case& c : cases) {
    const osc_target t = at(c.path);
    const osc_word w = osc_word_of(store, t, c.value);
    // osc_word is tested as a bool; on refusal its reason goes into the failure message.
    ASSERT_TRUE(w) << c.path << " " << c.typed << ": " << w.reason;
    const typed_value typed = read_param_text(store, t.id, c.typed);
    ASSERT_TRUE(typed) << c.typed;
    EXPECT_EQ(*w.raw, *typed.raw) << c.path << " " << c.typed;
  }
}

// An empty reason_holds matches any reason, because find of an empty string returns 0; those rows
// only require that some reason is given.
TEST_F(values_fixture, values_out_of_range_are_refused_never_clamped) {
  struct refused_case {
    const char* path;
    osc_value value;
    const char* reason_holds;
  };
  const std::vector<refused_case> cases = {
      {"/ch/3/fader", number(20), "above"},
      {"/ch/3/send/aux/1", number(3), "above"},  // a send stops at 0 dB
      {"/ch/3/gain", number(500), "above"},
      {"/ch/3/pan", number(101), ""},
      {"/ch/3/fader", number(NAN), "no value"},
      {"/ch/3/fader", number(INFINITY), "no value"},
      {"/ch/3/fader", text("loud"), ""},
      {"/ch/3/fader/norm", number(1.5), "outside 0..1"},
      {"/ch/3/fader/norm", number(-0.1), "outside 0..1"},
      {"/ch/3/fader/norm", text("0.5"), "a position is a number"},
      {"/ch/3/gain/norm", number(0.5), "no fader position"},
      {"/ch/3/mute", integer(2), "1 or 0"},
      {"/ch/3/mute", text("maybe"), "1 or 0"},
      {"/ch/3/solo", number(0.5), "1 or 0"},
      {"/ch/3/fader", osc_value{}, "no value"},
  };
  for (const refused_case& c : cases) {
    // Each value that is out of range, absent or of the wrong kind must be refused with a reason,
    // and none may be moved to the nearest allowed value.
    const osc_word w = osc_word_of(store, at(c.path), c.value);
    EXPECT_FALSE(w) << c.path << " " << c.value.number << " " << c.value.text;
    EXPECT_FALSE(w.reason.empty()) << c.path;
    EXPECT_NE(w.reason.find(c.reason_holds), std::string::npos) << c.path << ": " << w.reason;
  }
}

// A position from 0 to 1 is turned into a level through the fader's own scale, not spread evenly
// over decibels.
TEST_F(values_fixture, a_position_follows_the_faders_own_law_and_keeps_the_level_flags) {
  const osc_target fader = at("/ch/3/fader/norm");
  // A flag the console keeps in the level word stays as it is.
  store.set_local(fader.id, static_cast<uint16_t>(level_flag_14 | level_zero_db));
  const osc_word top = osc_word_of(store, fader, values_fixture::number(1));
  ASSERT_TRUE(top);
  EXPECT_EQ(*top.raw & level_flags, level_flag_14);
  // Position 1 is the top of a fader's travel, about +10 dB.
  EXPECT_NEAR(to_physical(value_type::fader_level, *top.raw), 10.0, 0.05);  // the top of a fader
  const osc_word off = osc_word_of(store, fader, values_fixture::number(0));
  ASSERT_TRUE(off);
  // Position 0 clears every level bit, which is the fader's off.
  EXPECT_EQ(*off.raw & level_mask, 0);
  // A send's travel ends at 0 dB.
  const osc_word send_top = osc_word_of(store, at("/ch/3/send/aux/1/norm"), values_fixture::number(1));
  ASSERT_TRUE(send_top);
  // The same position 1 on a send gives 0 dB, because a send's travel stops there.
  EXPECT_NEAR(to_physical(value_type::send_level, *send_top.raw), 0.0, 0.05);
  // Written and read back, a position is where it was put.
  for (const double p : {0.1, 0.5, 0.75, 0.9}) {
    const osc_word w = osc_word_of(store, fader, values_fixture::number(p));
    ASSERT_TRUE(w);
    osc_write(store, fader, *w.raw);
    const osc_reading r = osc_read(store, fader);
    ASSERT_TRUE(r.position);
    EXPECT_NEAR(*r.position, p, 0.01) << p;
  }
}

TEST_F(values_fixture, mute_and_solo_write_the_switches_the_pages_write) {
  const osc_target mute = at("/ch/3/mute");
  // Mute 1 is stored as the channel's "on" switch at 0. A read turns it back into 1 and marks it
  // as an integer.
  osc_write(store, mute, *osc_word_of(store, mute, integer(1)).raw);
  EXPECT_EQ(store.get(mute.id), 0);  // the "on" switch off
  EXPECT_EQ(osc_read(store, mute).value, 1);
  EXPECT_TRUE(osc_read(store, mute).integer);
  // The text "off" is taken as mute 0, which sets the "on" switch to a non-zero value.
  osc_write(store, mute, *osc_word_of(store, mute, text("off")).raw);
  EXPECT_NE(store.get(mute.id), 0);
  EXPECT_EQ(osc_read(store, mute).value, 0);

  const osc_target solo = at("/ch/3/solo");
  // The solo is checked through is_soloed, the same test the solo buttons' state is read by.
  osc_write(store, solo, *osc_word_of(store, solo, integer(1)).raw);
  EXPECT_TRUE(is_soloed(store, kind_input, 2));
  EXPECT_EQ(osc_read(store, solo).value, 1);
}

TEST_F(values_fixture, a_write_to_either_member_of_a_stereo_pair_moves_both) {
  // Indexes 16 and 17 are "/ch/17" and "/ch/18", one stereo pair.
  const uint16_t left = param_id(kind_input, 16, code_input_fader);
  const uint16_t right = param_id(kind_input, 17, code_input_fader);
  for (const auto& [path, db] : std::vector<std::pair<const char*, double>>{{"/ch/18/fader", -12}, {"/ch/17/fader", -3}}) {
    const osc_target t = at(path);
    // Writing to either member must leave both members with the same word at the level that was
    // written.
    osc_write(store, t, *osc_word_of(store, t, number(db)).raw);
    EXPECT_NEAR(to_physical(value_type::fader_level, store.get(left)), db, 0.05) << path;
    EXPECT_EQ(store.get(right), store.get(left)) << path;
  }
}

// A fader at -6 dB reads as a non-integer value, the same text that value_text gives, and a
// position between 0.5 and 1.
TEST_F(values_fixture, a_query_reads_the_value_its_text_and_its_position) {
  const osc_target fader = at("/ch/3/fader");
  osc_write(store, fader, *osc_word_of(store, fader, number(-6)).raw);
  const osc_reading r = osc_read(store, fader);
  EXPECT_NEAR(r.value, -6, 0.05);
  EXPECT_FALSE(r.integer);
  EXPECT_EQ(r.text, value_text(store, fader.id));
  ASSERT_TRUE(r.position);
  EXPECT_GT(*r.position, 0.5);
  EXPECT_LT(*r.position, 1.0);

  osc_write(store, fader, *osc_word_of(store, fader, text("off")).raw);
  const osc_reading off = osc_read(store, fader);
  // Off reads as negative infinity, with the position exactly 0.
  EXPECT_TRUE(std::isinf(off.value) && off.value < 0);
  EXPECT_EQ(off.position, 0.0);

  const osc_target phantom = at("/ch/3/phantom");
  osc_write(store, phantom, *osc_word_of(store, phantom, integer(1)).raw);
  const osc_reading on = osc_read(store, phantom);
  EXPECT_TRUE(on.integer);
  EXPECT_EQ(on.value, 1);
  // A switch such as phantom reads as an integer and has no position at all.
  EXPECT_FALSE(on.position);
}

// ---- packets ----


void put_be32(std::vector<uint8_t>& b, uint32_t x) {
  // Writes the word most significant byte first, as OSC requires: 0x00000110 becomes 00 00 01 10.
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(x >> s));
}

std::vector<uint8_t> bundle(const std::vector<std::vector<uint8_t>>& elements) {
  // The 16-byte bundle header is "#bundle" with its NUL, followed by an 8-byte time tag of 1,
  // which OSC reads as "immediately".
  std::vector<uint8_t> b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (const auto& e : elements) {
    // Each element is preceded by its length in bytes, so an element can be another whole bundle.
    put_be32(b, static_cast<uint32_t>(e.size()));
    b.insert(b.end(), e.begin(), e.end());
  }
  return b;
}

TEST(osc_packet, messages_and_bundles_are_opened_in_order) {
  const auto a = message("/ch/1/fader", "f", -6.0f, LO_ARGS_END);
  const auto b = message("/ch/2/mute", "i", 1, LO_ARGS_END);
  const auto q = message("/ch/3/fader", "", LO_ARGS_END);
  const osc_split one = osc_messages_of(a);
  ASSERT_TRUE(one.fault.empty());
  ASSERT_EQ(one.messages.size(), 1u);
  // The messages are views into the packet, which must outlive them.
  const auto packet = bundle({a, bundle({b, q})});
  const osc_split nested = osc_messages_of(packet);
  ASSERT_TRUE(nested.fault.empty()) << nested.fault;
  ASSERT_EQ(nested.messages.size(), 3u);
  EXPECT_EQ(osc_decode(nested.messages[0]).path, "/ch/1/fader");
  const osc_message mute = osc_decode(nested.messages[1]);
  EXPECT_EQ(mute.path, "/ch/2/mute");
  EXPECT_EQ(mute.value.type, osc_value::kind::integer);
  EXPECT_EQ(mute.value.number, 1);
  const osc_message query = osc_decode(nested.messages[2]);
  // A message with an empty type tag string carries no value, which marks it as a query rather
  // than a fault.
  EXPECT_EQ(query.value.type, osc_value::kind::none);
  EXPECT_TRUE(query.fault.empty());
  // An empty bundle is not a fault; it simply yields no messages.
  EXPECT_TRUE(osc_messages_of(bundle({})).fault.empty());
}

TEST(osc_packet, malformed_packets_are_refused_whole_with_a_reason) {
  const auto good = message("/ch/1/fader", "f", -6.0f, LO_ARGS_END);
  std::vector<uint8_t> deep = good;
  // The loop runs osc_max_bundle_depth + 1 times, one wrapping more than the bound allows.
  for (int i = 0; i <= osc_max_bundle_depth; ++i) deep = bundle({deep});  // one level too deep
  std::vector<uint8_t> overrun = bundle({good});
  // Byte 16 begins the first element's length, just past the 16-byte header, and byte 19 is that
  // length's low byte; adding 8 claims 8 bytes that are not there.
  overrun[16 + 3] += 8;  // the element claims more than the bundle holds
  std::vector<std::vector<uint8_t>> many;
  // osc_max_messages + 1 copies, one message more than a packet may hold.
  for (std::size_t i = 0; i <= osc_max_messages; ++i) many.push_back(good);
  const std::vector<std::pair<std::vector<uint8_t>, const char*>> cases = {
      {{}, "truncated"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"},
      {{'x', 'y', 0, 0}, "no address"},
      {std::vector<uint8_t>(osc_max_packet + 4, '/'), "oversized"},
      {deep, "nested deeper"},
      {overrun, "longer than its bundle"},
      {std::vector<uint8_t>(overrun.begin(), overrun.begin() + 12), "truncated"},
      {bundle({many}), "more than"},
  };
  // A fault anywhere rejects the whole packet: no message before the bad part is handed out.
  for (const auto& [bytes, why] : cases) {
    const osc_split s = osc_messages_of(bytes);
    EXPECT_NE(s.fault.find(why), std::string::npos) << why << ": " << s.fault;
    EXPECT_TRUE(s.messages.empty()) << why;
  }
  // As deep as the bound is still taken.
  std::vector<uint8_t> deepest = good;
  for (int i = 0; i < osc_max_bundle_depth; ++i) deepest = bundle({deepest});
  EXPECT_TRUE(osc_messages_of(deepest).fault.empty());
}

TEST(osc_packet, messages_liblo_cannot_read_or_with_values_that_name_nothing_are_told_apart) {
  // A type tag string without its comma, a tag naming a value that is not there, an
  // unknown tag: faults.
  std::vector<uint8_t> no_comma = message("/ch/1/fader", "f", 1.0f, LO_ARGS_END);
  // "/ch/1/fader" is 11 characters plus a NUL, which fills 12 bytes, so byte 12 is the comma that
  // begins the type tags.
  no_comma[12] = 'x';
  std::vector<uint8_t> missing = message("/ch/1/fader", "f", 1.0f, LO_ARGS_END);
  // Dropping the last 4 bytes removes the float that the "f" tag promises.
  missing.resize(missing.size() - 4);
  std::vector<uint8_t> unknown = message("/ch/1/fader", "f", 1.0f, LO_ARGS_END);
  // Byte 13 is the first type tag, just after the comma.
  unknown[13] = '!';
  for (const auto& bytes : {no_comma, missing, unknown})
    EXPECT_FALSE(osc_decode(bytes).fault.empty());
  // A fade takes two values and a meter subscription names several; past eight is a fault.
  const osc_message two = osc_decode(message("/ch/1/fader/fade", "fs", -6.0f, "2.5", LO_ARGS_END));
  // Values past the first are kept in more, so the fade's time arrives there as the text "2.5".
  EXPECT_TRUE(two.fault.empty());
  EXPECT_EQ(two.value.number, -6.0);
  ASSERT_EQ(two.more.size(), 1u);
  EXPECT_EQ(two.more[0].text, "2.5");
  // Nine arguments go one past the limit of eight.
  EXPECT_NE(osc_decode(message("/a", "iiiiiiiii", 1, 2, 3, 4, 5, 6, 7, 8, 9, LO_ARGS_END)).fault.find("more than 8"),
            std::string::npos);
  // A blob is sound OSC but no value here: refused, not a fault.
  lo_blob blob = lo_blob_new(3, "abc");
  const osc_message with_blob = osc_decode(message("/ch/1/fader", "b", blob, LO_ARGS_END));
  lo_blob_free(blob);
  EXPECT_TRUE(with_blob.fault.empty());
  // A blob is read without a fault but is refused, which lets the server answer it instead of
  // counting it as malformed.
  EXPECT_FALSE(with_blob.refusal.empty());
  // Each value kind a client may send.
  EXPECT_EQ(osc_decode(message("/a", "d", -6.5, LO_ARGS_END)).value.number, -6.5);
  // A 64-bit "h" counts as an integer, and "T" reads as the number 1.
  EXPECT_EQ(osc_decode(message("/a", "h", static_cast<int64_t>(7), LO_ARGS_END)).value.type, osc_value::kind::integer);
  EXPECT_EQ(osc_decode(message("/a", "T", LO_ARGS_END)).value.number, 1);
  EXPECT_EQ(osc_decode(message("/a", "s", "-6 dB", LO_ARGS_END)).value.text, "-6 dB");
}

TEST(osc_address, every_parameter_is_told_at_one_address_that_names_it_back) {
  // Each ID's feedback address names that ID again (or its channel's switch), so a
  // subscriber can send what it is told straight back.
  int named = 0;
  // Every ID from 0 to last_param_id must have a feedback path that parses back to that same ID;
  // for a solo, it must parse back to the same channel.
  for (unsigned id = 0; id <= last_param_id; ++id) {
    const osc_feedback& f = osc_feedback_of(id);
    const auto t = osc_target_of(f.path);
    ASSERT_TRUE(t) << f.path;
    if (f.target.action == osc_action::solo) {
      EXPECT_EQ(t->channel, f.target.channel) << f.path;
    } else {
      EXPECT_EQ(t->id, id) << f.path;
    }
    // Only IDs without a named address fall back to "/param/N"; more than 700 must have a name.
    if (f.path.rfind("/param/", 0) != 0) ++named;
  }
  EXPECT_EQ(osc_feedback_of(param_id(kind_input, 2, code_input_fader)).path, "/ch/3/fader");
  EXPECT_EQ(osc_feedback_of(param_id(kind_input, 2, code_input_on)).path, "/ch/3/mute");
  // Index 16 is shown as "/ch/17", using the same counting from 1 that writes use.
  EXPECT_EQ(osc_feedback_of(param_id(kind_input, 16, code_input_fader)).path, "/ch/17/fader");
  EXPECT_EQ(osc_feedback_of(param_id(kind_bus, main_l_bus, code_bus_fader)).path, "/main/fader");
  EXPECT_EQ(osc_feedback_of(param_id(kind_input, 2, code_input_bands + 6)).path, "/ch/3/eq/2/gain");
  EXPECT_EQ(osc_feedback_of(main_level_percent_id).path, "/param/" + std::to_string(main_level_percent_id));
  EXPECT_GT(named, 700);
  EXPECT_EQ(osc_name_path_of(logical_of(kind_input, 2)), "/ch/3/name");
  EXPECT_EQ(osc_name_path_of(logical_of(kind_bus, 1)), "/aux/2/name");
}

TEST(osc_address, meters_are_named_by_their_strip) {
  const auto ch3 = osc_meters_named("/ch/3");
  ASSERT_EQ(ch3.size(), 1u);
  EXPECT_EQ(ch3[0].path, "/ch/3");
  // The leading slash is optional.
  EXPECT_EQ(osc_meters_named("ch/3").size(), 1u);
  // Either member of a pair names the pair's one meter.
  ASSERT_EQ(osc_meters_named("/ch/18").size(), 1u);
  // Both members of a pair share one meter, named by the first member, "/ch/17".
  EXPECT_EQ(osc_meters_named("/ch/18")[0].path, "/ch/17");
  EXPECT_EQ(osc_meters_named("/main").size(), 1u);
  EXPECT_EQ(osc_meters_named("all").size(), osc_all_meters().size());
  // DCAs have no meter here, and neither a parameter path nor "/param/N" names a meter.
  for (const char* bad : {"", "/ch/21", "/dca/1", "/ch/3/fader", "everything", "/param/3"})
    EXPECT_TRUE(osc_meters_named(bad).empty()) << bad;
}

TEST(osc_access, who_may_write_is_read_from_a_list_of_addresses_and_networks) {
  // Entries may be separated by commas, spaces or tabs, and the outer whitespace is ignored. The
  // text read back uses single spaces.
  const osc_writers w = osc_writers_of(" 127.0.0.1, 192.168.1.0/24\t10.0.0.0/8 ");
  ASSERT_TRUE(w) << w.fault;
  ASSERT_EQ(w.networks.size(), 3u);
  EXPECT_EQ(osc_writers_text(w.networks), "127.0.0.1 192.168.1.0/24 10.0.0.0/8");
  osc_access access{w.networks, false};
  // Packs four octets into one 32-bit address with the first octet highest, which is the form
  // osc_may_write compares against.
  const auto ip = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; };
  struct row { uint32_t address; bool writes; };
  for (const row& r : std::vector<row>{{ip(127, 0, 0, 1), true}, {ip(127, 0, 0, 2), false}, {ip(192, 168, 1, 77), true},
                                       {ip(192, 168, 2, 1), false}, {ip(10, 200, 3, 4), true}, {ip(11, 0, 0, 1), false}})
    EXPECT_EQ(osc_may_write(access, r.address), r.writes) << r.address;
  // No list: everyone writes; read-only: nobody does.
  EXPECT_TRUE(osc_may_write(osc_access{}, ip(8, 8, 8, 8)));
  EXPECT_FALSE(osc_may_write(osc_access{{}, true}, ip(127, 0, 0, 1)));
  EXPECT_TRUE(osc_writers_of("").networks.empty());
  // The prefix /0 covers every address.
  EXPECT_TRUE(osc_writers_of("0.0.0.0/0") && osc_may_write({osc_writers_of("0.0.0.0/0").networks, false}, ip(1, 2, 3, 4)));
  // Each of these is rejected: three octets, a prefix above 32, an empty prefix, a prefix that is
  // not a number, a host name, and two slashes.
  for (const char* bad : {"127.0.0", "192.168.1.0/33", "192.168.1.0/", "10.0.0.1/x", "host.example", "1.2.3.4/8/2"})
    EXPECT_FALSE(osc_writers_of(bad)) << bad;
}

TEST_F(values_fixture, a_fade_runs_along_the_fader_and_ends_exactly_on_its_target) {
  const osc_target ch3 = at("/ch/3/fader/fade");
  // The fade starts at -40 dB. level_raw_keeping_flags keeps the word's flags while setting its
  // level.
  store.set_local(ch3.id, level_raw_keeping_flags(value_type::fader_level, -40.0, store.get(ch3.id)));
  // Starting at 1000 ms with a 2-second time gives a 2000 ms plan that ends at 3000 ms.
  const osc_fade_plan plan = osc_plan_fade(store, ch3, number(0), number(2), 1000);
  ASSERT_TRUE(plan) << plan.reason;
  EXPECT_EQ(plan.duration_ms, 2000u);
  // Half the time is half the travel, not half the decibels.
  const uint16_t half = osc_fade_word(store, ch3.id, plan, 2000);
  const double mid_db = to_physical(value_type::fader_level, half);
  EXPECT_GT(mid_db, -20.0);
  EXPECT_LT(mid_db, 0.0);
  EXPECT_FALSE(osc_fade_over(plan, 2999));
  // The fade is over from its end time onward, and not one millisecond before.
  EXPECT_TRUE(osc_fade_over(plan, 3000));
  // The last word is exactly the word that a plain write of the target would produce.
  EXPECT_EQ(osc_fade_word(store, ch3.id, plan, 3000), *osc_word_of(store, at("/ch/3/fader"), number(0)).raw);
  // Refused as a write is, and a time outside 0..an hour.
  for (const auto& [level, seconds] : std::vector<std::pair<osc_value, osc_value>>{
           {number(20), number(1)}, {number(0), number(-1)}, {number(0), number(7200)}, {number(0), text("2")},
           {text("loud"), number(1)}, {number(0), number(NAN)}})
    EXPECT_FALSE(osc_plan_fade(store, ch3, level, seconds, 0));
  // A zero time is over at once, on the target.
  const osc_fade_plan now = osc_plan_fade(store, ch3, text("-6 dB"), integer(0), 50);
  ASSERT_TRUE(now);
  // With a time of 0, the fade is already over at the moment it starts.
  EXPECT_TRUE(osc_fade_over(now, 50));
}

TEST(osc_packet, answers_read_back_as_sent) {
  const auto bytes = osc_encode("/ch/3/fader", {{osc_out_value::kind::number, -6, {}},
                                                {osc_out_value::kind::text, 0, "-6.0 dB"},
                                                {osc_out_value::kind::integer, 1, {}}});
  int result = 0;
  // lo_message_deserialise takes a non-const pointer, so it is given a copy of the bytes.
  std::vector<uint8_t> copy = bytes;
  lo_message m = lo_message_deserialise(copy.data(), copy.size(), &result);
  ASSERT_NE(m, nullptr);
  // Number, text and integer go out as the OSC tags f, s and i, in the order they were given.
  EXPECT_STREQ(lo_message_get_types(m), "fsi");
  lo_arg** argv = lo_message_get_argv(m);
  EXPECT_EQ(osc_arg<float>(argv[0]), -6.0f);
  EXPECT_STREQ(osc_arg_text(argv[1]), "-6.0 dB");
  EXPECT_EQ(osc_arg<int32_t>(argv[2]), 1);
  lo_message_free(m);
}

TEST(osc_limits, a_bucket_gives_its_burst_then_its_rate) {
  // A burst of 5 with a rate of 10 a second: 5 tokens at once, then one token every 100 ms.
  token_bucket b(5, 10);  // one token every 100 ms
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(b.take(1000));
  EXPECT_FALSE(b.take(1000));
  // At 1099 ms only 99 ms have passed since the burst ran out, not enough for a token; at 1100 ms
  // one has built up.
  EXPECT_FALSE(b.take(1099));
  EXPECT_TRUE(b.take(1100));
  EXPECT_FALSE(b.take(1100));
  // A long silence refills the burst, no more.
  int taken = 0;
  while (b.take(60000)) ++taken;
  EXPECT_EQ(taken, 5);
  // The clock wrapping round gives no flood.
  token_bucket w(2, 10);
  EXPECT_TRUE(w.take(0xFFFFFF00u));
  EXPECT_TRUE(w.take(0xFFFFFF00u));
  EXPECT_FALSE(w.take(0xFFFFFF10u));
  // Unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110 ms (272 ms), enough for two tokens,
  // rather than a huge gap that would refill the bucket.
  EXPECT_TRUE(w.take(0x00000010u));  // 0x110 ms later
}

}  // namespace
}  // namespace vorante
