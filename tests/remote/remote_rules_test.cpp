// The remote's rules without sockets: access codes, the wrong-code wait per address, the
// rate of fader moves, reading what a phone sends, and which faders a mix has and what
// moving one writes.
#include <gtest/gtest.h>

#include <QByteArray>

#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "remote/access_rules.h"
#include "remote/mix_faders.h"
#include "remote/phone_messages.h"
#include "tests/support/store_fixture.h"
#include "tests/support/param_ids.h"

namespace vorante {
namespace {

using test::store_fixture;

using test::in_id;

// The accepted list covers both bounds (four and ten digits) and leading zeros, and the refused
// list brackets them with three and eleven digits. It also refuses signs, spaces, a decimal point
// and full-width digits, so only ASCII digits count.
TEST(access_code, is_four_to_ten_digits) {
  for (const char* good : {"0000", "4711", "12345", "000000", "999999", "12345678", "0123456789"})
    EXPECT_TRUE(valid_access_code(good)) << good;
  for (const char* bad : {"", "123", "12345678901", "12a4", " 1234", "1234 ", "+1234", "-123", "12.4", "１２３４"})
    EXPECT_FALSE(valid_access_code(bad)) << bad;
}

TEST(wrong_code_limiter, five_wrong_codes_in_a_minute_make_the_address_wait_a_minute) {
  wrong_code_limiter l;
  const std::string a = "192.168.1.20";
  // After four steps of 1000 ms, t is 0xFFFFFFA0, so the blocked span that follows runs past zero
  // and the limiter's time arithmetic has to hold across the unsigned wrap.
  uint32_t t = 0xFFFFF000u;  // across the clock's wrap
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(l.blocked(a, t));
    EXPECT_FALSE(l.wrong(a, t)) << i;
    t += 1000;
  }
  // The result of wrong() reports whether this code started a wait. Only the fifth in the span
  // returns true.
  EXPECT_TRUE(l.wrong(a, t)) << "the fifth";
  EXPECT_TRUE(l.blocked(a, t));
  // The last millisecond of the wait is still blocked; the next check shows that t +
  // wrong_code_wait_ms is already free.
  EXPECT_TRUE(l.blocked(a, t + wrong_code_wait_ms - 1));
  // Another address is judged on its own.
  EXPECT_FALSE(l.blocked("192.168.1.21", t));
  // After the wait it starts from nothing: four more wrong codes do not block it.
  t += wrong_code_wait_ms;
  EXPECT_FALSE(l.blocked(a, t));
  // The count was cleared when the wait ended, not merely aged. Four codes within a few
  // milliseconds would otherwise make five or more.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(l.wrong(a, t + static_cast<uint32_t>(i)));
}

TEST(wrong_code_limiter, only_the_last_minute_counts) {
  wrong_code_limiter l;
  const std::string a = "10.0.0.5";
  // One wrong code every 15 s: never five within a minute.
  for (uint32_t t = 0; t < 10 * 15000; t += 15000) EXPECT_FALSE(l.wrong(a, t)) << t;
  EXPECT_FALSE(l.blocked(a, 10 * 15000));
}

// The victim collects wrong_code_limit codes in its first milliseconds and is blocked. Then three
// times wrong_code_addresses other addresses each send one code. However the limiter bounds the
// addresses it tracks, the victim's wait must survive that flood.
TEST(wrong_code_limiter, a_crowd_of_addresses_never_lifts_a_wait) {
  wrong_code_limiter l;
  for (int i = 0; i < wrong_code_limit; ++i) l.wrong("victim", static_cast<uint32_t>(i));
  ASSERT_TRUE(l.blocked("victim", 10));
  for (std::size_t i = 0; i < 3 * wrong_code_addresses; ++i) l.wrong("a" + std::to_string(i), 100);
  EXPECT_TRUE(l.blocked("victim", 200));
}

TEST(set_rate_limiter, lets_fifty_through_in_any_second) {
  set_rate_limiter r;
  // Starts 256 ms before the clock wraps, so any window longer than that ends past zero.
  uint32_t t = 0xFFFFFF00u;
  // A burst of sets_per_second at one instant all pass. Then everything is refused until a full
  // set_window_ms has gone by since the burst.
  for (int i = 0; i < sets_per_second; ++i) EXPECT_TRUE(r.allow(t)) << i;
  EXPECT_FALSE(r.allow(t));
  EXPECT_FALSE(r.allow(t + set_window_ms - 1));
  EXPECT_TRUE(r.allow(t + set_window_ms));
  // A steady 50 a second never loses one; 100 a second loses half.
  set_rate_limiter steady;
  int passed = 0;
  // One set every 20 ms for 10 s is 500 calls, and all 500 must pass.
  for (uint32_t ms = 0; ms < 10000; ms += 20) passed += steady.allow(ms) ? 1 : 0;
  EXPECT_EQ(passed, 500);
  set_rate_limiter fast;
  passed = 0;
  // One set every 10 ms is 1000 calls; exactly 500 pass, so refused sets do not use up the budget.
  for (uint32_t ms = 0; ms < 10000; ms += 10) passed += fast.allow(ms) ? 1 : 0;
  EXPECT_EQ(passed, 500);
}

TEST(phone_messages, reads_hello_and_set) {
  const phone_message hello = read_phone_message(R"({"kind":"hello","mix":3,"code":"4711"})");
  ASSERT_TRUE(std::holds_alternative<hello_message>(hello));
  EXPECT_EQ(std::get<hello_message>(hello).mix, 3);
  EXPECT_EQ(std::get<hello_message>(hello).code, "4711");
  // The fields arrive out of order and with an unknown extra key. Neither stops the read, and
  // param comes back as an unsigned id.
  const phone_message set = read_phone_message(R"({"pos":0.73,"param":1234,"kind":"set","extra":[1]})");
  ASSERT_TRUE(std::holds_alternative<set_message>(set));
  EXPECT_EQ(std::get<set_message>(set).param, 1234u);
  EXPECT_DOUBLE_EQ(std::get<set_message>(set).pos, 0.73);
  // A mix out of range is the server's to refuse ("no such mix"), not a broken message.
  EXPECT_TRUE(std::holds_alternative<hello_message>(read_phone_message(R"({"kind":"hello","mix":99,"code":"1"})")));
}

TEST(phone_messages, anything_else_is_a_fault_with_its_reason) {
  struct fault_case {
    QByteArray text;
    const char* reason;
  };
  // Apart from its 4096-digit code this is a valid hello, so the expected "message too large"
  // shows the size check decides before any field is read.
  const QByteArray big = R"({"kind":"hello","mix":1,"code":")" + QByteArray(4096, '1') + R"("})";
  // Each case must yield a message_fault with exactly this reason. "Malformed" covers text that is
  // not one JSON object, trailing junk, and missing or mistyped fields. It also covers a
  // fractional or out-of-range param and a pos that overflows to infinity. "Unknown kind" is for a
  // well-formed object whose kind is not recognised; the match is case-sensitive.
  const fault_case cases[] = {
      {"", "malformed message"},
      {"{", "malformed message"},
      {"[1,2]", "malformed message"},
      {"\"hello\"", "malformed message"},
      {R"({"kind":"hello","mix":1,"code":"4711"} x)", "malformed message"},
      {R"({"mix":1,"code":"4711"})", "malformed message"},
      {R"({"kind":7})", "malformed message"},
      {R"({"kind":"hello","mix":"1","code":"4711"})", "malformed message"},
      {R"({"kind":"hello","mix":1.5,"code":"4711"})", "malformed message"},
      {R"({"kind":"hello","mix":1,"code":4711})", "malformed message"},
      {R"({"kind":"hello","mix":1})", "malformed message"},
      {R"({"kind":"set","param":-1,"pos":0.5})", "malformed message"},
      {R"({"kind":"set","param":65536,"pos":0.5})", "malformed message"},
      {R"({"kind":"set","param":12.5,"pos":0.5})", "malformed message"},
      {R"({"kind":"set","param":12,"pos":"0.5"})", "malformed message"},
      {R"({"kind":"set","param":12})", "malformed message"},
      {R"({"kind":"set","param":12,"pos":1e999})", "malformed message"},
      {R"({"kind":"scene","scene":1})", "unknown message kind"},
      {R"({"kind":"call","param":2})", "unknown message kind"},
      {R"({"kind":"HELLO","mix":1,"code":"4711"})", "unknown message kind"},
      {big, "message too large"},
  };
  for (const fault_case& c : cases) {
    const phone_message m = read_phone_message(c.text);
    // Only the first 80 bytes go into the failure text, which keeps the 4 KB case readable.
    ASSERT_TRUE(std::holds_alternative<message_fault>(m)) << c.text.left(80).constData();
    EXPECT_EQ(std::get<message_fault>(m).reason, QString::fromLatin1(c.reason)) << c.text.left(80).constData();
  }
}

// For each mix, the faders are the channels of the sends view for that mix's target, in the same
// order and each on its overview send id. One more fader follows: the master, on bus mix - 1's
// fader. Mixes 0 and 9 give no faders at all.
TEST(mix_faders, are_the_overview_sends_of_the_aux_then_its_master) {
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    const std::vector<mix_fader> faders = mix_faders(mix);
    const std::vector<channel_ref> sources = sends_view_channels(mix_target(mix));
    ASSERT_EQ(faders.size(), sources.size() + 1) << mix;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      EXPECT_EQ(faders[i].source, sources[i]);
      EXPECT_EQ(faders[i].param, overview_send_id(sources[i], mix_target(mix)));
      EXPECT_FALSE(faders[i].master);
    }
    EXPECT_TRUE(faders.back().master);
    EXPECT_EQ(faders.back().param, param_id(kind_bus, mix - 1, code_bus_fader));
  }
  EXPECT_TRUE(mix_faders(0).empty());
  EXPECT_TRUE(mix_faders(9).empty());
}

TEST(mix_faders, a_phone_may_name_only_its_own_mixs_faders) {
  const int mix = 3;
  // For mix 3, the sends carry offset +2 and the bus is index 2. The three accepted ids are an
  // input send, the bus master and an effect-return send.
  EXPECT_TRUE(mix_fader_of(mix, in_id(0, code_input_aux_send + 2)));
  EXPECT_TRUE(mix_fader_of(mix, param_id(kind_bus, 2, code_bus_fader)));
  EXPECT_TRUE(mix_fader_of(mix, param_id(kind_fx, 1, code_fx_aux_send + 2)));
  const unsigned refused[] = {
      in_id(0, code_input_aux_send + 3),          // the same channel's send to AUX4
      param_id(kind_bus, 3, code_bus_fader),      // AUX4's master
      in_id(0, code_fader),                       // a channel fader
      in_id(0, code_on),                          // a mute
      in_id(17, code_input_aux_send + 2),         // the right member of a fixed pair
      param_id(kind_fx, 1, code_fx_aux_send + 3), // an effect return's send to AUX4
      send_mode_base_id,                          // the send modes
      0, 2, last_param_id, no_param_id,
  };
  // Besides the wrong-aux and non-send ids, the plain edge ids 0, 2, last_param_id and no_param_id
  // are refused.
  for (const unsigned id : refused) EXPECT_FALSE(mix_fader_of(mix, id)) << id;
}

TEST(mix_faders, positions_and_texts_follow_the_programs_faders) {
  const mix_fader send = mix_faders(1).front();
  const mix_fader master = mix_faders(1).back();
  // Levels are tenths of a dB around level_zero_db: +35 reads "+3.5", -60 reads "-6.0" and -1
  // reads "-0.1". The 0x8000 and 0x4000 flag bits are masked off before reading. A send's top is 0
  // dB, while the master's top is level_zero_db + 100.
  EXPECT_EQ(fader_position(send, 0), 0.0);
  EXPECT_EQ(fader_text(send, 0), "-inf");
  EXPECT_EQ(fader_text(send, 0x8000), "-inf");  // flag bits are not the level
  EXPECT_EQ(fader_position(send, level_zero_db), 1.0);  // a send stops at 0 dB
  EXPECT_EQ(fader_text(send, level_zero_db), "0.0");
  EXPECT_LT(fader_position(master, level_zero_db), 1.0);
  EXPECT_EQ(fader_position(master, level_zero_db + 100), 1.0);
  EXPECT_EQ(fader_text(master, level_zero_db + 35), "+3.5");
  EXPECT_EQ(fader_text(master, 0x4000 | (level_zero_db - 60)), "-6.0");
  EXPECT_EQ(fader_text(master, level_zero_db - 1), "-0.1");
  // A position and back lands on the level written.
  for (const double p : {0.1, 0.35, 0.5, 0.8, 0.99}) {
    store_fixture f;
    write_mix_fader(f.store, 1, send, p);
    EXPECT_NEAR(fader_position(send, f.store.get(send.param)), p, 0.01) << p;
  }
}

TEST(mix_faders, a_move_writes_through_the_linked_set_keeping_the_flag_bits) {
  store_fixture f;
  const int mix = 2;
  const mix_fader ch3 = *mix_fader_of(mix, in_id(2, code_input_aux_send + 1));
  f.store.set_local(ch3.param, 0x8000 | 300);  // PRE
  // The result of write_mix_fader says whether the stored value changed. The PRE bit stays set at
  // both ends of travel.
  EXPECT_TRUE(write_mix_fader(f.store, mix, ch3, 1.0));
  EXPECT_EQ(f.store.get(ch3.param), 0x8000 | level_zero_db);
  EXPECT_FALSE(write_mix_fader(f.store, mix, ch3, 1.0)) << "the same value is not written again";
  EXPECT_TRUE(write_mix_fader(f.store, mix, ch3, 0.0));
  EXPECT_EQ(f.store.get(ch3.param), 0x8000);
  // Moving to 0.5 first makes the NaN write a real change, so its true result and zero level prove
  // NaN maps to off.
  write_mix_fader(f.store, mix, ch3, 0.5);
  EXPECT_TRUE(write_mix_fader(f.store, mix, ch3, std::nan("")));  // off, never garbage
  EXPECT_EQ(f.store.get(ch3.param) & level_mask, 0);
  // The master is the AUX fader, with its flags.
  const mix_fader master = mix_faders(mix).back();
  f.store.set_local(master.param, 0x4000 | 200);
  write_mix_fader(f.store, mix, master, 5.0);  // clamped to the top
  EXPECT_EQ(f.store.get(master.param), 0x4000 | (level_zero_db + 100));
}

TEST(mix_faders, a_stereo_pair_sending_right_only_is_shown_and_written_on_its_right_member) {
  store_fixture f;
  const int mix = 1;
  // Channel 16 is set to send right only. The pair's send is then read from and written to member
  // 17, and 17's own flag bit is kept.
  set_send_mode(f.store, 16, 0, 2);
  f.store.set_local(in_id(17, code_input_aux_send), 0x8000 | 700);
  f.store.set_local(in_id(16, code_input_aux_send), 300);
  const mix_fader pair = *mix_fader_of(mix, in_id(16, code_input_aux_send));
  EXPECT_EQ(shown_raw(f.store, mix, pair), 0x8000 | 700);
  write_mix_fader(f.store, mix, pair, 1.0);
  EXPECT_EQ(f.store.get(in_id(17, code_input_aux_send)), 0x8000 | level_zero_db);
}

}  // namespace
}  // namespace vorante
