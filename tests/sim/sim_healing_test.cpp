// The copy of the console heals: the program's link session against the simulated console
// in memory, on a clock that moves only with the steps, with the console's own loss
// injection standing in for a Wi-Fi dropout. A gap is read again as soon as the console
// answers, a write that ran out of sends is named once and shows the console's value, and
// the background check mends a difference nobody was told of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/link_healing.h"
#include "tests/support/memory_console.h"

namespace vorante {
namespace {

struct recording_port : ui_port {
  std::vector<std::string> toasts;
  std::vector<bool> gaps;  // link_gap calls in order
  std::vector<id_value> given_up;
  std::vector<std::vector<unapplied_edit>> not_applied;

  void show_toast(std::string_view text, uint16_t, int) override { toasts.emplace_back(text); }
  void link_gap(bool open) override { gaps.push_back(open); }
  void write_given_up(uint16_t id, uint16_t value) override { given_up.push_back({id, value}); }
  void edits_not_applied(const std::vector<unapplied_edit>& edits) override { not_applied.push_back(edits); }
};

// Steps of the console in memory: 20 ms of its clock each.
constexpr int steps_per_second = 1000 / static_cast<int>(pace_period_ms);

struct healing_rig {
  runtime_options options;
  recording_port ui;
  link_session session{options, ui};
  test::memory_console console;

  explicit healing_rig(std::vector<std::string> args = {}) : console(session.engine, args) {
    session.engine.enable();
    session.store.full_resync();
    EXPECT_TRUE(run_until([&] { return session.engine.read_finished() && session.engine.link_alive(); }, 10 * steps_per_second));
    // The read the link's coming up asks for, a second later, and its end.
    run(2 * steps_per_second);
    EXPECT_TRUE(run_until([&] { return session.engine.read_finished(); }, 10 * steps_per_second));
    ui = {};
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) console.step();
  }
  // Steps until `done` holds; false when it did not within `max_steps`.
  template <class Done>
  bool run_until(Done done, int max_steps) {
    return console.run_until(done, max_steps);
  }
  // The steps `done` took to hold, or -1.
  template <class Done>
  int steps_until(Done done, int max_steps) {
    for (int i = 0; i <= max_steps; ++i) {
      if (done()) return i;
      console.step();
    }
    return -1;
  }
  void command(const std::string& line) { ASSERT_EQ(console.command(line), "ok") << line; }
  uint16_t copy(unsigned id) const { return session.store.get(id); }
  int held(unsigned id) { return std::stoi(console.command("get " + std::to_string(id)).substr(std::to_string(id).size() + 1)); }
  const link_stats& stats() const { return session.engine.stats(); }
};

const uint16_t ch1_fader = param_id(kind_input, 0, code_input_fader);
const uint16_t aux1_ch5_send = param_id(kind_input, 4, code_input_aux_send);

// A change the console made during an outage shorter than the alive window is lost on the
// wire; the program notices the gap and reads the console again once it answers, within a
// second of the end of the outage, and never declares the link down for it.
TEST(sim_healing_test, a_change_pushed_into_a_short_outage_is_read_again_when_it_ends) {
  struct outage {
    const char* what;
    int seconds_ms;
  };
  for (const outage o : {outage{"wifi dropout", 3000}, outage{"two heartbeats", 1700}, outage{"nearly down", 4800}}) {
    SCOPED_TRACE(o.what);
    healing_rig r;
    const uint16_t before = r.copy(ch1_fader);
    const uint64_t gaps = r.stats().gaps;
    r.command("drop 1");
    r.command("set " + std::to_string(ch1_fader) + " 760");
    r.run(o.seconds_ms / static_cast<int>(pace_period_ms));
    EXPECT_EQ(r.copy(ch1_fader), before);  // the push was lost
    EXPECT_TRUE(r.session.engine.link_alive());
    r.command("drop 0");
    const int steps = r.steps_until([&] { return r.copy(ch1_fader) == 760 && !r.session.engine.healing().gap_open(); },
                                    30 * steps_per_second);
    ASSERT_GE(steps, 0);
    EXPECT_LE(steps, steps_per_second) << "the console's values after " << steps << " steps";
    EXPECT_EQ(r.stats().gaps, gaps + 1);
    EXPECT_GE(r.stats().values_healed, 1u);
    EXPECT_EQ(r.stats().healed.back().id, ch1_fader);
    EXPECT_EQ(r.ui.gaps, (std::vector<bool>{true, false}));
    EXPECT_TRUE(r.ui.toasts.empty());
  }
}

// A write sent four times into the dropout and given up: once the console is read again
// the screen shows the console's value, and one toast names the write, at the end of the
// outage only. The same for a console that refuses the write on a working link: the
// re-read follows the give-up at once.
TEST(sim_healing_test, a_given_up_write_shows_the_consoles_value_and_is_named_once) {
  struct loss {
    const char* what;
    const char* on;
    const char* off;
    int ms;
  };
  for (const loss l : {loss{"dropout", "drop 1", "drop 0", 3000}, loss{"refused", "refuse writes on", "refuse writes off", 0}}) {
    SCOPED_TRACE(l.what);
    healing_rig r;
    r.command("set " + std::to_string(aux1_ch5_send) + " 100");
    r.run(steps_per_second);
    ASSERT_EQ(r.copy(aux1_ch5_send), 100);
    r.command(l.on);
    r.session.store.linked_set(aux1_ch5_send, 700);
    ASSERT_TRUE(r.run_until([&] { return !r.ui.given_up.empty(); }, steps_per_second));
    EXPECT_EQ(r.ui.given_up.front().id, aux1_ch5_send);
    EXPECT_EQ(r.ui.given_up.front().value, 700);
    r.run(l.ms / static_cast<int>(pace_period_ms));
    if (l.ms > 0) {
      EXPECT_TRUE(r.ui.toasts.empty()) << r.ui.toasts.front();  // nothing while it lasts
      EXPECT_EQ(r.copy(aux1_ch5_send), 700);
    }
    r.command(l.off);
    ASSERT_TRUE(r.run_until([&] { return r.copy(aux1_ch5_send) == 100 && !r.ui.toasts.empty(); }, 2 * steps_per_second));
    r.run(10 * steps_per_second);  // the grace of the verdict is long over
    EXPECT_EQ(r.held(aux1_ch5_send), 100);
    EXPECT_EQ(r.copy(aux1_ch5_send), 100);
    ASSERT_EQ(r.ui.toasts.size(), 1u) << r.ui.toasts.back();
    EXPECT_EQ(r.ui.toasts[0], "1 change made offline was not applied: CH5 AUX1 send");
    ASSERT_EQ(r.ui.not_applied.size(), 1u);
    ASSERT_EQ(r.ui.not_applied[0].size(), 1u);
    EXPECT_EQ(r.ui.not_applied[0][0].id, aux1_ch5_send);
    EXPECT_EQ(r.ui.not_applied[0][0].written, 700);
    EXPECT_EQ(r.ui.not_applied[0][0].console, 100);
  }
}

// A write whose confirmations were lost but that the console took: the re-read finds the
// value there, and nobody is told anything.
TEST(sim_healing_test, a_write_that_landed_unconfirmed_is_not_told) {
  healing_rig r;
  r.session.store.linked_set(ch1_fader, 555);
  // The write reaches the console, every answer after it is lost for a while.
  r.console.step();
  ASSERT_EQ(r.held(ch1_fader), 555);
  r.command("drop 1");
  r.run(2 * steps_per_second);
  r.command("drop 0");
  ASSERT_TRUE(r.run_until([&] { return !r.session.engine.healing().gap_open(); }, 3 * steps_per_second));
  r.run(10 * steps_per_second);
  EXPECT_EQ(r.copy(ch1_fader), 555);
  EXPECT_TRUE(r.ui.toasts.empty());
  EXPECT_TRUE(r.ui.not_applied.empty());
}

// Nothing tells the program that its copy is wrong (a value changed behind its back): the
// background check finds it within one round, well inside 10 s, and counts it.
TEST(sim_healing_test, the_background_check_heals_a_difference_nobody_reported) {
  healing_rig r;
  const uint16_t far_id = 3000;  // late in the round
  const uint16_t held = r.copy(far_id);
  r.session.store.set_local(ch1_fader, static_cast<uint16_t>(r.copy(ch1_fader) + 1));
  r.session.store.set_local(far_id, static_cast<uint16_t>(held ^ 1));
  const int steps = r.steps_until([&] { return r.copy(far_id) == held && r.copy(ch1_fader) == r.held(ch1_fader); },
                                  20 * steps_per_second);
  ASSERT_GE(steps, 0);
  EXPECT_LT(steps, 10 * steps_per_second);
  EXPECT_EQ(r.stats().values_healed, 2u);
  EXPECT_EQ(r.stats().gaps, 0u);
  EXPECT_TRUE(r.ui.gaps.empty());
}

// One round of the check reads every checked ID exactly once, 60 to a frame, and nothing
// of it while the link is down.
TEST(sim_healing_test, a_round_of_the_check_reads_each_value_once) {
  healing_rig r;
  const uint64_t rounds = r.stats().check_rounds;
  ASSERT_TRUE(r.run_until([&] { return r.stats().check_rounds > rounds; }, 20 * steps_per_second));
  const std::size_t from = r.console.received().size();
  const uint64_t frames = r.stats().check_frames;
  ASSERT_TRUE(r.run_until([&] { return r.stats().check_rounds > rounds + 1; }, 20 * steps_per_second));
  std::vector<int> reads(param_count, 0);
  const auto& got = r.console.received();
  for (std::size_t i = from; i < got.size(); ++i) {
    if (got[i][2] != code_byte(message_code::read_params)) continue;
    const auto payload = frame_payload(got[i]);
    for (std::size_t k = 0; k + 1 < payload.size(); k += 2) ++reads[get_be16(&payload[k])];
  }
  int checked = 0;
  for (unsigned id = 0; id < param_count; ++id) {
    if (!is_checked_id(id)) continue;
    ++checked;
    EXPECT_EQ(reads[id], 1) << id;
  }
  EXPECT_EQ(r.stats().check_frames - frames, static_cast<uint64_t>((checked + 59) / 60));

  r.command("drop 1");
  ASSERT_TRUE(r.run_until([&] { return !r.session.engine.link_alive(); }, 10 * steps_per_second));
  const uint64_t down = r.stats().check_frames;
  r.run(3 * steps_per_second);
  EXPECT_EQ(r.stats().check_frames, down);
}

// A longer outage is declared, read again when it ends, and the edit made in it is named
// once (not once per edit meanwhile); the re-read keeps a write still being sent.
TEST(sim_healing_test, an_outage_past_the_alive_window_is_told_once_when_it_is_over) {
  healing_rig r;
  r.command("drop 1");
  ASSERT_TRUE(r.run_until([&] { return !r.session.engine.link_alive(); }, 10 * steps_per_second));
  r.session.store.linked_set(ch1_fader, 900);
  r.session.store.linked_set(aux1_ch5_send, 901);
  r.run(8 * steps_per_second);
  EXPECT_TRUE(r.ui.toasts.empty());
  r.command("drop 0");
  ASSERT_TRUE(r.run_until([&] { return !r.ui.toasts.empty(); }, 3 * steps_per_second));
  r.run(5 * steps_per_second);
  ASSERT_EQ(r.ui.toasts.size(), 1u);
  EXPECT_EQ(r.ui.toasts[0], "2 changes made offline were not applied: CH1 fader, CH5 AUX1 send");
  EXPECT_EQ(r.copy(ch1_fader), r.held(ch1_fader));
}

TEST(sim_healing_test, reading_again_keeps_a_write_still_on_its_way) {
  runtime_options options;
  param_store store(options);
  store.load_defaults();
  store.set_and_send(ch1_fader, 321);
  store.reread_all();
  EXPECT_TRUE(store.dirty().contains(ch1_fader));
  EXPECT_TRUE(store.requests().contains(ch1_fader));
  store.request_all();  // the full read of a new console starts afresh
  EXPECT_FALSE(store.dirty().contains(ch1_fader));
}

}  // namespace
}  // namespace vorante
