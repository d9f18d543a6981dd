// Edits made while the console cannot be reached. The console stays the truth when it is
// read again, but the user is told, once, which edits it did not take; an edit that did
// reach it, or one refused on a working link (told already), is not told again.
#include "app/protocol/offline_edits.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/core/translate.h"
#include "app/params/ids.h"
#include "app/protocol/engine.h"
#include "app/protocol/messages.h"
#include "tests/support/store_fixture.h"
#include "tests/support/engine_fixture.h"

namespace vorante {
namespace {

struct toast_ui : test::recording_ui {
  struct toast {
    std::string text;
    uint16_t colour;
  };
  std::vector<toast> toasts;
  void show_toast(std::string_view text, uint16_t colour, int) override { toasts.push_back({std::string(text), colour}); }
  // The toasts about offline edits.
  std::vector<toast> offline() const {
    std::vector<toast> out;
    for (const toast& t : toasts)
      if (t.text.find("offline") != std::string::npos) out.push_back(t);
    return out;
  }
};

// The engine on a memory link to a small console: it answers reads from its own values and
// takes and acknowledges writes, unless it is unreachable (then nothing arrives either way).
// The clock moves by hand, 10 ms a step.
struct console_rig : test::engine_rig<toast_ui> {
  std::array<uint16_t, param_count> console{};
  bool reachable = true;
  bool refuses_writes = false;

  console_rig() {
    console = store.values();
    engine.step(now);
  }

  void exchange() {
    const auto sent = link->sent;
    link->sent.clear();
    if (!reachable) return;
    for (const auto& frame : sent) {
      if (frame.size() < min_frame_size) continue;
      const auto code = static_cast<message_code>(frame[2]);
      const auto pairs = test::pairs_of(frame);
      if (code == message_code::write_params && !refuses_writes) {
        for (const id_value p : pairs) console[p.id] = p.value;
        deliver(make_write_params(pairs));
      } else if (code == message_code::read_params) {
        std::vector<id_value> values;
        for (std::size_t i = 3; i + 2 <= frame.size() - 2; i += 2) {
          const uint16_t id = get_be16(&frame[i]);
          values.push_back({id, id == end_marker_id ? uint16_t{0} : console[id]});
        }
        deliver(make_param_values(values));
      }
    }
  }
  void run_ms(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      now += 10;
      engine.step(now);
      exchange();
    }
  }
  // Connected and read once; the link counts as up.
  void connect() {
    store.full_resync();
    run_ms(5000);
    ASSERT_TRUE(engine.link_alive());
    ASSERT_TRUE(engine.read_finished());
  }
  // The console goes away long enough for the link to be declared down.
  void lose_console() {
    reachable = false;
    run_ms(7000);
    ASSERT_FALSE(engine.link_alive());
  }
  // It comes back: the link comes up and everything is read again.
  void console_returns() {
    reachable = true;
    run_ms(5000);
    ASSERT_TRUE(engine.link_alive());
    ASSERT_TRUE(engine.read_finished());
  }
};

const uint16_t ch3_mute = param_id(kind_input, 2, code_on);
const uint16_t ch5_fader = param_id(kind_input, 4, code_fader);
const uint16_t aux1_mute = param_id(kind_bus, 0, code_on);

TEST(offline_edits_test, edits_made_while_the_console_was_away_are_named_after_the_reread) {
  console_rig r;
  r.connect();
  r.lose_console();
  r.store.linked_set(ch3_mute, 0);
  r.store.linked_set(ch5_fader, 1100);
  r.run_ms(2000);
  EXPECT_EQ(r.engine.offline().offline_count(), 2u);
  EXPECT_TRUE(r.ui.offline().empty()) << "nothing is said before the console was read again";

  r.console_returns();
  // The console's values win...
  EXPECT_EQ(r.store.get(ch3_mute), 1);
  EXPECT_EQ(r.store.get(ch5_fader), r.console[ch5_fader]);
  EXPECT_NE(r.console[ch5_fader], 1100);
  // ...and the user is told once, in red, which edits were lost.
  const auto told = r.ui.offline();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "2 changes made offline were not applied: CH3 mute, CH5 fader");
  EXPECT_EQ(told[0].colour, toast_red);
  const link_stats& s = r.engine.stats();
  EXPECT_EQ(s.edits_unapplied, 2u);
  ASSERT_EQ(s.unapplied.size(), 2u);
  EXPECT_EQ(s.unapplied[0].id, ch3_mute);
  EXPECT_EQ(s.unapplied[0].written, 0);
  EXPECT_EQ(s.unapplied[0].console, 1);
  EXPECT_EQ(r.engine.offline().size(), 0u);

  // A later read of the same console has nothing more to tell.
  r.store.full_resync();
  r.run_ms(3000);
  EXPECT_EQ(r.ui.offline().size(), 1u);
}

// A full read cut short by the link loss goes on giving up its requests long after; when
// the console is back, the end marker of that read may arrive before the values it never
// got. Its "read finished" must not judge the edit on the store's own value.
TEST(offline_edits_test, a_read_cut_short_does_not_judge_the_edits_it_did_not_reach) {
  console_rig r;
  r.connect();
  r.store.full_resync();
  r.run_ms(100);
  r.lose_console();
  ASSERT_TRUE(r.store.requests().contains(end_marker_id)) << "the read is still giving up";
  r.store.linked_set(ch5_fader, 1100);
  r.run_ms(1000);
  r.console_returns();
  const auto told = r.ui.offline();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "1 change made offline was not applied: CH5 fader");
}

// Named once is enough: the write's own "not confirmed" verdict, due a little later, would
// only replace the toast that names it.
TEST(offline_edits_test, a_named_edit_is_not_told_again_as_not_confirmed) {
  console_rig r;
  r.connect();
  r.lose_console();
  r.store.linked_set(ch5_fader, 1100);
  r.run_ms(1000);  // its sends are over; its verdict is due 5.4 s after the edit
  r.console_returns();
  r.run_ms(3000);
  ASSERT_FALSE(r.ui.toasts.empty());
  EXPECT_EQ(r.ui.toasts.back().text, "1 change made offline was not applied: CH5 fader");
  EXPECT_EQ(r.engine.stats().writes_given_up, 0u);
}

// The link is declared down only 5 s after the console was last heard: an edit made in
// that time was never confirmed, and is just as lost.
TEST(offline_edits_test, an_edit_unconfirmed_when_the_link_drops_counts_as_offline) {
  console_rig r;
  r.connect();
  r.reachable = false;
  r.run_ms(100);
  ASSERT_TRUE(r.engine.link_alive());
  r.store.linked_set(aux1_mute, 0);
  r.run_ms(7000);
  ASSERT_FALSE(r.engine.link_alive());
  r.console_returns();
  const auto told = r.ui.offline();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "1 change made offline was not applied: AUX1 mute");
}

TEST(offline_edits_test, edits_the_console_did_take_are_not_told) {
  struct taken_case {
    const char* name;
    std::function<void(console_rig&)> between;  // after the edit, before the console returns
  };
  const taken_case cases[] = {
      // Back before the write's sends ran out: the write lands and is acknowledged.
      {"console back while the write is still being sent", [](console_rig& r) { r.reachable = true; }},
      // Someone set the same value on the console meanwhile.
      {"console already holds the value", [](console_rig& r) { r.console[ch5_fader] = 1100; r.run_ms(1000); }},
      // The user put it back as it was.
      {"edit undone offline", [](console_rig& r) { r.run_ms(500); r.store.linked_set(ch5_fader, r.console[ch5_fader]); r.run_ms(1000); }},
  };
  for (const taken_case& c : cases) {
    SCOPED_TRACE(c.name);
    console_rig r;
    r.connect();
    r.lose_console();
    r.store.linked_set(ch5_fader, 1100);
    r.run_ms(50);
    c.between(r);
    r.console_returns();
    EXPECT_TRUE(r.ui.offline().empty());
    EXPECT_EQ(r.engine.stats().edits_unapplied, 0u);
    EXPECT_EQ(r.engine.offline().size(), 0u);
  }
}

// A console that is heard but does not take a write: the give-up is a gap, the console is
// read again at once and the write named then; a later link loss does not tell it again.
TEST(offline_edits_test, a_write_refused_on_a_working_link_is_not_told_again) {
  console_rig r;
  r.connect();
  r.refuses_writes = true;
  r.store.linked_set(ch5_fader, 1100);
  r.run_ms(7000);
  ASSERT_EQ(r.ui.offline().size(), 1u);
  EXPECT_NE(r.store.get(ch5_fader), 1100);  // the console's value again
  r.refuses_writes = false;
  r.lose_console();
  r.console_returns();
  EXPECT_EQ(r.ui.offline().size(), 1u);
}

TEST(offline_edits_test, the_toast_names_a_few_and_counts_the_rest) {
  const auto faders = [](int n) {
    std::vector<unapplied_edit> edits;
    for (int i = 0; i < n; ++i) edits.push_back({param_id(kind_input, i, code_fader), 1100, 0});
    return edits;
  };
  struct text_case {
    int count;
    const char* text;
  };
  const text_case cases[] = {
      {0, ""},
      {1, "1 change made offline was not applied: CH1 fader"},
      {3, "3 changes made offline were not applied: CH1 fader, CH2 fader, CH3 fader"},
      // "and 1 more" would save nothing.
      {4, "4 changes made offline were not applied: CH1 fader, CH2 fader, CH3 fader, CH4 fader"},
      {5, "5 changes made offline were not applied: CH1 fader, CH2 fader, CH3 fader and 2 more"},
      {15, "15 changes made offline were not applied: CH1 fader, CH2 fader, CH3 fader and 12 more"},
  };
  for (const text_case& c : cases) EXPECT_EQ(unapplied_toast_text(faders(c.count)), c.text) << c.count;

  ASSERT_TRUE(select_language("zh-cn"));
  EXPECT_EQ(unapplied_toast_text(faders(5)), "5项离线更改未生效：CH1 推子, CH2 推子, CH3 推子等，另有2项");
  select_language("en");
}

// The dialog's counters: what left the program, not what the engine would have sent.
TEST(link_counters_test, nothing_counts_as_sent_while_the_link_has_no_console) {
  test::engine_rig<> r;
  r.link->accepting = false;  // as UDP with no console chosen
  r.engine.step(r.now);
  r.store.set_and_send(ch5_fader, 1100);
  r.store.request_range(100, 110);
  for (int i = 0; i < 500; ++i) r.pass();  // 10 s: supervision polls, retries, give-up
  EXPECT_EQ(r.engine.stats().frames_sent, 0u);
  EXPECT_EQ(r.engine.stats().write_resends, 0u);
  EXPECT_EQ(r.engine.stats().read_resends, 0u);

  r.link->accepting = true;
  r.store.set_and_send(ch5_fader, 1000);
  for (int i = 0; i < 20; ++i) r.pass();
  EXPECT_EQ(r.engine.stats().frames_sent, r.link->sent.size());
  EXPECT_GE(r.engine.stats().write_resends, 3u) << "the write's three resends, each of which left";
}

}  // namespace
}  // namespace vorante
