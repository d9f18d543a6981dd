/*
 * Tests drive the sync engine through an in-memory link and a clock the test moves by hand. The
 * areas covered are write pacing and resends, acknowledgements, incoming values, scene calls and
 * saves, names, supervision and link up and down, TCP rebuilds, console events, the surface's
 * fader slots and its lights. Each test builds a fresh fixture, queues console frames with
 * deliver, drives the engine with step or pass, and then inspects the frames recorded in
 * link->sent, the store, the recording UI and the engine's sub-objects. The fixture's constructor
 * steps twice at one time and clears the outbox, so that only what a test causes is seen.
 * answer_reads and light_words decode the frames the engine sent, using the same layout in both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/params/channel_state.h"
#include "app/protocol/engine.h"
#include "app/protocol/messages.h"
#include "tests/support/store_fixture.h"
#include "tests/support/engine_fixture.h"

namespace vorante {
namespace {

// Records every UI callback in arrival order so a test can compare whole sequences; on_param still
// forwards to recording_ui so its own records, such as refreshed(), keep working.
struct engine_ui : test::recording_ui {
  std::vector<bool> link_states;
  std::vector<std::string> overlays;
  std::vector<std::pair<int, std::string>> names, scene_names;
  std::vector<bool> locks;
  std::vector<int> pushed_flags;
  void on_param(uint16_t id, uint16_t value, bool pushed) override {
    recording_ui::on_param(id, value, pushed);
    // The bool goes in as 0 or 1, so the pushed-change test compares the last entry with 1.
    pushed_flags.push_back(pushed);
  }
  void link_state_changed(bool online) override { link_states.push_back(online); }
  void show_incompatible_overlay(std::string_view text) override { overlays.emplace_back(text); }
  void on_name(int l, std::string_view n) override { names.emplace_back(l, std::string(n)); }
  void on_scene_name(int s, std::string_view n) override { scene_names.emplace_back(s, std::string(n)); }
  void console_lock_changed(bool locked) override { locks.push_back(locked); }
  std::vector<uint16_t> keys;
  // Each pair is the encoder index and its signed step count, as passed by the engine.
  std::vector<std::pair<int, int>> encoders;
  void console_key(uint16_t code) override { keys.push_back(code); }
  void console_encoder(int encoder, int steps) override { encoders.emplace_back(encoder, steps); }
};

// An engine on an in-memory link with a hand-moved clock, its supervision clock started.
struct engine_fixture : test::engine_rig<engine_ui> {
  // Counts calls of the wake callback; the full-read test needs more than 50 to show that replies
  // wake the engine.
  int wakes = 0;

  engine_fixture() {
    engine.set_wake([this] { ++wakes; });
    engine.step(now);  // starts the supervision clock
    // That step polled the console, which no test answers: its resends would mix with what
    // each test sends. A second step at the same time lets the engine see the set empty.
    forget_poll();
    engine.step(now);
    // Drops the frames of both constructor steps, so sent_with sees only what the test itself
    // causes.
    link->sent.clear();
  }
  // Both helpers only forward to the test support, so tests can call them on the fixture.
  std::vector<std::vector<uint8_t>> sent_with(message_code code) const { return link.sent_with(code); }
  static std::vector<id_value> pairs_of(const std::vector<uint8_t>& f) { return test::pairs_of(f); }
};

// The write is never acknowledged: it goes out on pass 0 and again every sixth pass, four sends in
// all, and after the fourth it leaves the dirty set unconfirmed.
TEST(engine_test, unacknowledged_write_goes_out_four_times_six_passes_apart) {
  engine_fixture f;
  f.store.linked_set(param_id(kind_input, 3, code_fader), 1000);
  std::vector<int> passes;
  for (int pass = 0; pass < 30; ++pass) {
    f.link->sent.clear();
    f.pass();
    if (!f.sent_with(message_code::write_params).empty()) passes.push_back(pass);
  }
  EXPECT_EQ(passes, (std::vector<int>{0, 6, 12, 18}));
  EXPECT_FALSE(f.store.dirty().contains(param_id(kind_input, 3, code_fader)));
}

// A second write set 19 ms after the first is held back and goes out only at 20 ms, so frames are
// paced 20 ms apart.
TEST(engine_test, writes_are_paced_at_twenty_milliseconds) {
  engine_fixture f;
  f.store.linked_set(100, 1);
  f.pass();
  EXPECT_EQ(f.sent_with(message_code::write_params).size(), 1u);
  f.store.linked_set(101, 1);
  f.now += 19;
  f.engine.step(f.now);
  EXPECT_EQ(f.sent_with(message_code::write_params).size(), 1u);
  f.now += 1;
  f.engine.step(f.now);
  EXPECT_EQ(f.sent_with(message_code::write_params).size(), 2u);
}

// A confirmation carrying 999 for a write of 1000 is not taken, so the write stays dirty and is
// resent on the sixth pass; only the matching value clears both the id and the pending state.
TEST(engine_test, acknowledgement_with_another_value_keeps_the_write_pending) {
  engine_fixture f;
  const uint16_t id = param_id(kind_input, 0, code_fader);
  f.store.linked_set(id, 1000);
  f.pass();
  ASSERT_EQ(f.sent_with(message_code::write_params).size(), 1u);
  const id_value wrong{id, 999};
  f.deliver(make_write_confirmation({&wrong, 1}));
  f.link->sent.clear();
  for (int i = 0; i < 6; ++i) f.pass();
  ASSERT_EQ(f.sent_with(message_code::write_params).size(), 1u) << "resent on the sixth pass";
  const id_value right{id, 1000};
  f.deliver(make_write_confirmation({&right, 1}));
  f.pass();
  EXPECT_FALSE(f.store.dirty().contains(id));
  EXPECT_FALSE(f.store.dirty().pending());
}

// copy_busy stays raised while the write to 200 is unconfirmed; after the ack it takes two passes
// to fall.
TEST(engine_test, copy_busy_clears_once_every_write_went_out) {
  engine_fixture f;
  f.store.set_copy_busy(true);
  f.store.linked_set(200, 3);
  f.pass();
  EXPECT_TRUE(f.store.copy_busy());
  const id_value ack{200, 3};
  f.deliver(make_write_confirmation({&ack, 1}));
  f.pass();  // the flush finds the set empty and lowers the flag
  f.pass();  // the edge is seen
  EXPECT_FALSE(f.store.copy_busy());
}

// Incoming values are stored without becoming writes, and they answer the read request for 500.
// The meter id 5 and id 3600 are stored or ignored without refreshing any page, and receiving
// values marks the link alive.
TEST(engine_test, values_arrive_without_entering_the_dirty_set) {
  engine_fixture f;
  const id_value pairs[] = {{500, 42}, {5, 0x1234}, {3600, 9}};
  f.store.request(500);
  f.deliver(make_param_values(pairs));
  f.pass();
  EXPECT_EQ(f.store.get(500), 42);
  EXPECT_EQ(f.store.get(5), 0x1234);
  EXPECT_FALSE(f.store.requests().contains(500));
  EXPECT_TRUE(f.store.dirty().empty());
  EXPECT_TRUE(f.ui.refreshed(500));
  EXPECT_FALSE(f.ui.refreshed(5)) << "meters reach no page";
  EXPECT_FALSE(f.ui.refreshed(3600 & 0xFFFF));
  EXPECT_TRUE(f.engine.link_alive());
}

// The engine echoes a console-pushed change byte for byte and hands it to the UI with pushed set.
TEST(engine_test, pushed_change_is_echoed_and_reaches_the_page_as_pushed) {
  engine_fixture f;
  const id_value p{param_id(kind_input, 1, code_fader), 800};
  const frame_bytes change = make_param_change({&p, 1});
  f.deliver(change);
  f.pass();
  const auto echoes = f.sent_with(message_code::param_change);
  ASSERT_EQ(echoes.size(), 1u);
  EXPECT_EQ(echoes[0], std::vector<uint8_t>(change.data(), change.data() + change.size()));
  EXPECT_EQ(f.store.get(p.id), 800);
  ASSERT_FALSE(f.ui.pushed_flags.empty());
  EXPECT_EQ(f.ui.pushed_flags.back(), 1);
}

// A change of scene_change_marker_id drops pending writes (300 is no longer dirty), requests at
// least param_count - 1 ids again and queues the scene-name requests.
TEST(engine_test, scene_change_marker_reads_everything_again) {
  engine_fixture f;
  f.store.linked_set(300, 5);
  const id_value p{scene_change_marker_id, 2};
  f.deliver(make_param_change({&p, 1}));
  f.now += 1;
  f.engine.step(f.now);
  EXPECT_FALSE(f.store.dirty().contains(300));
  EXPECT_GE(f.store.requests().count(), static_cast<std::size_t>(param_count - 1));
  EXPECT_TRUE(f.engine.names().scene_requests().pending());
}

// Answers every read request at once, as a console on loopback would.
void answer_reads(engine_fixture& f, uint16_t end_value = 0) {
  // Frame layout is a 3-byte header, then big-endian 16-bit ids, then 2 trailing bytes; the length
  // byte at index 1 is the frame size minus 2, as in the 9-byte probe answer whose byte is 0x07.
  for (const auto& frame : f.sent_with(message_code::read_params)) {
    std::vector<id_value> values;
    for (std::size_t i = 3; i + 2 <= frame.size() - 2; i += 2) {
      const uint16_t id = get_be16(&frame[i]);
      // Each id is answered with the store's own current value, so the read leaves the store
      // unchanged; only end_marker_id gets end_value.
      values.push_back({id, id == end_marker_id ? end_value : f.store.get(id)});
    }
    f.deliver(make_param_values(values));
  }
  // Clearing the outbox means the next call answers only reads sent after this one.
  f.link->sent.clear();
}

TEST(engine_test, full_read_finishes_once_per_resync) {
  engine_fixture f;
  int finished = 0;
  f.engine.messages().set_config_handlers([](std::string_view) {}, [](std::string_view) {});
  // The queries a finished read sends; the answered reads also bring the link up, whose
  // layer query does not count.
  const auto read_queries = [&f] {
    std::size_t n = 0;
    for (const auto& q : f.sent_with(message_code::config_query)) {
      const auto p = frame_payload(q);
      n += std::string(p.begin(), p.end()).find("LAYER=") == std::string::npos;
    }
    return n;
  };
  f.store.full_resync();
  // The 200-step cap ends the loop if the request set never drains.
  for (int i = 0; i < 200 && f.store.requests().pending(); ++i) {
    f.engine.step(f.now);  // reads go out on every step
    // Counted before answer_reads, because answer_reads clears link->sent.
    const std::size_t queries = read_queries();
    answer_reads(f);
    finished += static_cast<int>(queries);
    f.now += 1;
  }
  // Three extra passes catch queries the engine sends only after the set has emptied.
  for (int i = 0; i < 3; ++i) {
    f.pass();
    finished += static_cast<int>(read_queries());
    f.link->sent.clear();
  }
  EXPECT_TRUE(f.engine.messages().end_marker_seen());
  EXPECT_TRUE(f.engine.read_finished());
  EXPECT_EQ(finished, 2) << "DEVNAME and SCENEKEYLOCK queries, once";
  EXPECT_TRUE(f.engine.names().channel_requests().pending());

  // Later heartbeat reads drain the set again without a second read-finished.
  f.store.request_range(first_status_word_id, last_status_word_id);
  // A stepped clock with immediate answers drains the status-word range; no read-finished query
  // may follow it.
  for (int i = 0; i < 5; ++i) {
    f.engine.step(++f.now);
    answer_reads(f);
  }
  f.pass();
  EXPECT_EQ(read_queries(), 0u);
}

// The clock never moves, so only the replies can move the read on: 3518 ids in frames of 60 need
// 59 frames (58 * 60 = 3480, then 38), well inside 70 steps.
TEST(engine_test, full_read_runs_at_the_speed_of_the_replies) {
  engine_fixture f;
  f.store.request_all();
  int steps = 0;
  while (f.store.requests().pending() && steps < 1000) {
    f.engine.step(f.now);  // no clock movement: only replies drive the read
    answer_reads(f);
    ++steps;
  }
  EXPECT_FALSE(f.store.requests().pending());
  EXPECT_LE(steps, 70) << "3518 IDs in frames of 60";
  EXPECT_GT(f.wakes, 50) << "each reply wakes the next step";
}

// 102 ids are requested, with the lock state last, yet it leads the first frame. The length byte 3
// + 2 * 60 shows that the frame carries only 60 ids.
TEST(engine_test, lock_state_is_read_first) {
  engine_fixture f;
  f.store.request_range(0, 100);
  f.store.request(lock_state_id);
  f.engine.step(f.now);
  const auto reads = f.sent_with(message_code::read_params);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(get_be16(&reads[0][3]), lock_state_id);
  EXPECT_EQ(reads[0][1], 3 + 2 * 60) << "60 IDs, 3190 counted among them";
}

TEST(engine_test, identification_accepts_the_product_and_refuses_others) {
  {
    engine_fixture f;
    // Model 0x3B is accepted: supervision afterwards asks for the lock poll and the first status
    // word.
    f.deliver(make_identification(0, 0xE001, 0x3B, ""));
    f.pass();
    EXPECT_FALSE(f.engine.supervision().incompatible());
    f.engine.supervision().supervise(f.now);
    EXPECT_TRUE(f.store.requests().contains(online_lock_poll_id));
    EXPECT_TRUE(f.store.requests().contains(first_status_word_id));
  }
  {
    engine_fixture f;
    // Model 0x3C is refused. The link is closed and stays closed even after open_link. Supervision
    // requests nothing, the options keep link_udp, and exactly one overlay is shown.
    f.deliver(make_identification(0, 0xE001, 0x3C, ""));
    f.pass();
    EXPECT_TRUE(f.engine.supervision().incompatible());
    EXPECT_EQ(f.engine.supervision().identified_model(), 0x3C);
    EXPECT_EQ(f.engine.link(), nullptr);
    // From now on: no heartbeat, no lock poll, and the link stays closed.
    f.engine.supervision().supervise(f.now);
    EXPECT_FALSE(f.store.requests().contains(online_lock_poll_id));
    EXPECT_FALSE(f.store.requests().contains(first_status_word_id));
    f.engine.open_link();
    EXPECT_EQ(f.engine.link(), nullptr);
    EXPECT_EQ(f.options.link_mode, link_udp) << "the start-up options are left as they were";
    ASSERT_EQ(f.ui.overlays.size(), 1u);
    EXPECT_NE(f.ui.overlays[0].find("browser cache"), std::string::npos);
  }
}

// One values frame brings the link up; stepping every 10 ms for 8 s must record it going down
// once, between 5100 and 6100 ms after those values.
TEST(engine_test, link_goes_offline_between_5100_and_6100_ms_after_the_last_values) {
  engine_fixture f;
  const id_value p{3178, 1};
  f.deliver(make_param_values({&p, 1}));
  f.engine.step(f.now);
  const uint32_t last = f.now;
  uint32_t offline_at = 0;
  for (uint32_t t = last; t < last + 8000; t += 10) {
    f.engine.step(t);
    // The zero check keeps the time of the first step that reports offline.
    if (f.ui.link_states.size() == 2 && offline_at == 0) offline_at = t - last;
  }
  ASSERT_EQ(f.ui.link_states, (std::vector<bool>{true, false}));
  EXPECT_GE(offline_at, 5100u);
  EXPECT_LE(offline_at, 6100u);
}

// The first values bring the link up at once: identify and the layer query go out in that
// step. The console's identification lets the whole read go; a console that does not
// identify itself is read a second later all the same.
TEST(engine_test, coming_up_identifies_at_once_and_resyncs_when_the_console_has_identified_itself) {
  // Each case gets a fresh fixture; a request for id 500 is how the test detects that the full
  // resync ran.
  for (const bool identifies : {true, false}) {
    SCOPED_TRACE(identifies ? "identifies itself" : "silent");
    engine_fixture f;
    const id_value p{3178, 1};
    f.deliver(make_param_values({&p, 1}));
    f.engine.step(f.now);
    EXPECT_EQ(f.ui.link_states, std::vector<bool>{true});
    EXPECT_EQ(f.sent_with(message_code::identify).size(), 1u);
    ASSERT_EQ(f.sent_with(message_code::config_query).size(), 1u);
    EXPECT_FALSE(f.store.requests().contains(500));
    if (identifies) {
      f.deliver(make_identification(0, 0xE001, 0x3B, ""));
      f.engine.step(f.now);
      EXPECT_TRUE(f.store.requests().contains(500)) << "full resync ran on the identification";
    } else {
      // 999 ms after coming up is not yet enough; the resync is due at exactly 1000 ms.
      f.now += 999;
      f.engine.step(f.now);
      EXPECT_FALSE(f.store.requests().contains(500));
      f.now += 1;
      f.engine.step(f.now);
      EXPECT_TRUE(f.store.requests().contains(500)) << "full resync ran a second later";
    }
  }
}

// The first step polls at once, and the supervision every second after it.
TEST(engine_test, supervision_polls_status_and_lock) {
  // Uses the bare rig rather than engine_fixture, whose constructor would already have taken and
  // forgotten the first poll.
  test::engine_rig<engine_ui> f;
  const auto polled = [&f] {
    // Ids 1, 3178 and 3191 must all be requested for a poll to count.
    return f.store.requests().contains(1) && f.store.requests().contains(3178) && f.store.requests().contains(3191);
  };
  f.engine.step(f.now);
  EXPECT_TRUE(polled());
  f.store.requests().clear();
  f.now += 999;
  f.engine.step(f.now);
  EXPECT_FALSE(polled());
  f.now += 1;
  f.engine.step(f.now);
  EXPECT_TRUE(polled());
}

// The engine on TCP, counting every link it opens.
struct tcp_fixture : engine_fixture {
  int opened = 0;

  tcp_fixture() {
    options.link_mode = link_tcp;
    engine.set_transport_factory([this] {
      ++opened;
      return std::make_unique<memory_transport>();
    });
  }

  // One step a second for `seconds` seconds.
  void run_seconds(int seconds) {
    // Each second is a single step, so a 10-second timeout falls on a step exactly.
    for (int s = 0; s < seconds; ++s) {
      now += 1000;
      engine.step(now);
    }
  }
};

// Thirty seconds with no heartbeat must produce three rebuilds, one per ten seconds.
TEST(engine_test, tcp_link_is_rebuilt_every_ten_seconds_without_heartbeat) {
  tcp_fixture f;
  f.run_seconds(30);
  EXPECT_EQ(f.opened, 3);
}

// After an incompatible console the factory is never called, however long the engine runs.
TEST(engine_test, tcp_link_is_not_rebuilt_after_an_incompatible_console) {
  tcp_fixture f;
  f.deliver(make_identification(0, 0xE001, 0x3C, ""));
  f.pass();
  ASSERT_TRUE(f.engine.supervision().incompatible());
  f.run_seconds(30);
  EXPECT_EQ(f.opened, 0);
  EXPECT_EQ(f.engine.link(), nullptr);
}

// The call goes out on passes 0, 101 and 202 and is then given up, leaving no call pending.
TEST(engine_test, scene_call_is_sent_three_times_a_hundred_passes_apart) {
  engine_fixture f;
  f.engine.scenes().request_call(4);
  std::vector<int> passes;
  for (int pass = 0; pass < 400; ++pass) {
    f.link->sent.clear();
    f.pass();
    if (!f.sent_with(message_code::call_scene).empty()) passes.push_back(pass);
  }
  EXPECT_EQ(passes, (std::vector<int>{0, 101, 202}));
  EXPECT_EQ(f.engine.scenes().pending_call(), 0);
}

// A call confirmation clears the pending call and sets call_done. It drops the unsent write to 400
// and requests the meters again (id 2).
TEST(engine_test, scene_call_confirmation_reads_everything) {
  engine_fixture f;
  f.engine.scenes().request_call(2);
  f.pass();
  f.store.linked_set(400, 1);
  f.deliver(make_call_scene_done(2));
  f.now += 1;
  f.engine.step(f.now);
  EXPECT_EQ(f.engine.scenes().pending_call(), 0);
  EXPECT_EQ(f.engine.scenes().call_done(), 1);
  EXPECT_FALSE(f.store.dirty().contains(400));
  EXPECT_TRUE(f.store.requests().contains(2)) << "meters are read again once the call is done";
}

// A second save request does not replace the first while it is out: pending_save still reports 3
// and only one save frame goes.
TEST(engine_test, scene_save_waits_for_the_previous_one) {
  engine_fixture f;
  f.engine.scenes().request_save(3);
  f.engine.scenes().request_save(5);
  EXPECT_EQ(f.engine.scenes().pending_save(), 3);
  f.pass();
  ASSERT_EQ(f.sent_with(message_code::save_scene).size(), 1u);
  f.deliver(make_save_scene_done(3));
  f.pass();
  EXPECT_EQ(f.engine.scenes().pending_save(), 0);
  EXPECT_EQ(f.engine.scenes().save_done(), 1);
}

// A console that confirms only the third attempt, some passes after it: the request
// stays pending for the third send's window as it did for the first two. A call reply
// after that window is no longer taken; a save reply names no scene and always counts.
TEST(engine_test, the_third_scene_attempt_can_still_be_confirmed) {
  // passes_after_third_send counts the pass that delivers the reply, so one fewer extra pass is
  // run before it. A call reply scene_request_countdown + 20 passes late is refused, while a save
  // reply still counts.
  struct reply_case {
    int passes_after_third_send;
    bool call_confirmed, save_confirmed;
  };
  const reply_case cases[] = {{1, true, true},
                              {60, true, true},
                              {scene_request_countdown + 1, true, true},
                              {scene_request_countdown + 20, false, true}};
  for (const bool call : {true, false}) {
    for (const reply_case& c : cases) {
      SCOPED_TRACE(testing::Message() << (call ? "call" : "save") << " after " << c.passes_after_third_send);
      engine_fixture f;
      const message_code code = call ? message_code::call_scene : message_code::save_scene;
      if (call)
        f.engine.scenes().request_call(6);
      else
        f.engine.scenes().request_save(6);
      int sends = 0;
      // Stops at the pass of the third send; the 400-pass cap ends a run that never reaches it.
      for (int pass = 0; pass < 400 && sends < scene_request_attempts; ++pass) {
        f.link->sent.clear();
        f.pass();
        sends += static_cast<int>(f.sent_with(code).size());
      }
      ASSERT_EQ(sends, scene_request_attempts);
      // Runs the waiting passes before the reply that each case puts off.
      for (int i = 1; i < c.passes_after_third_send; ++i) f.pass();
      f.deliver(call ? make_call_scene_done(6) : make_save_scene_done(6));
      f.link->sent.clear();
      f.pass();
      EXPECT_TRUE(f.sent_with(code).empty()) << "no fourth attempt";
      const bool confirmed = call ? c.call_confirmed : c.save_confirmed;
      EXPECT_EQ(call ? f.engine.scenes().call_done() : f.engine.scenes().save_done(), confirmed);
      EXPECT_EQ(call ? f.engine.scenes().pending_call() : f.engine.scenes().pending_save(), 0);
      if (!call) continue;
      // A recalled scene changed every value: all of them are read again.
      std::vector<bool> read(param_count, false);
      for (int i = 0; i < 200 && f.store.requests().pending(); ++i) {
        for (const auto& frame : f.sent_with(message_code::read_params))
          for (std::size_t at = 3; at + 2 <= frame.size() - 2; at += 2) read[get_be16(&frame[at])] = true;
        answer_reads(f);
        f.engine.step(++f.now);
      }
      EXPECT_EQ(std::count(read.begin(), read.end(), true), confirmed ? param_count : 0);
    }
  }
}

// The program's steps come late while it animates (26 or 27 ms instead of 20, or a long
// stall now and then); the resends of a call or save keep to the clock all the same.
TEST(engine_test, scene_resends_are_two_seconds_apart_however_the_steps_come) {
  // steps_ms is cycled in order as the gaps between steps, indexed by i modulo its size.
  struct pattern {
    const char* what;
    std::vector<uint32_t> steps_ms;  // repeated
  };
  const std::vector<pattern> patterns = {
      {"the pace", {20}},
      {"an animating window", {26, 27}},
      {"irregular", {3, 41, 17, 60, 9, 33}},
      {"fast steps", {5}},
  };
  for (const bool call : {true, false}) {
    for (const pattern& p : patterns) {
      SCOPED_TRACE(testing::Message() << (call ? "call " : "save ") << p.what);
      engine_fixture f;
      const message_code code = call ? message_code::call_scene : message_code::save_scene;
      if (call)
        f.engine.scenes().request_call(4);
      else
        f.engine.scenes().request_save(4);
      const uint32_t start = f.now;
      const uint32_t longest = *std::max_element(p.steps_ms.begin(), p.steps_ms.end());
      std::vector<uint32_t> sent_at;
      uint32_t cleared_at = 0;
      // Runs ten seconds of simulated time whatever the step sizes, enough for all three sends and
      // the give-up.
      for (std::size_t i = 0; f.now - start < 10000; ++i) {
        f.link->sent.clear();
        f.now += p.steps_ms[i % p.steps_ms.size()];
        f.engine.step(f.now);
        for (std::size_t k = 0; k < f.sent_with(code).size(); ++k) sent_at.push_back(f.now);
        const int pending = call ? f.engine.scenes().pending_call() : f.engine.scenes().pending_save();
        if (pending == 0 && cleared_at == 0) cleared_at = f.now;
      }
      ASSERT_EQ(sent_at.size(), std::size_t{scene_request_attempts});
      // The first send is due within one pace period plus the longest step gap.
      EXPECT_LE(sent_at[0] - start, pace_period_ms + longest);
      for (std::size_t k = 1; k < sent_at.size(); ++k) {
        // Gaps are bounded by time, not by step count: more than scene_request_resend_ms, and no
        // more than that plus one pace period and the longest step.
        EXPECT_GT(sent_at[k] - sent_at[k - 1], scene_request_resend_ms) << "send " << k;
        EXPECT_LE(sent_at[k] - sent_at[k - 1], scene_request_resend_ms + pace_period_ms + longest) << "send " << k;
      }
      // Given up once the third send's window has passed, and not before.
      ASSERT_NE(cleared_at, 0u);
      EXPECT_GT(cleared_at - sent_at[2], scene_request_resend_ms);
      EXPECT_LE(cleared_at - sent_at[2], scene_request_resend_ms + pace_period_ms + longest);
    }
  }
}

// Scene and channel name requests go one of each per pass. The scene reply is cut to 31
// characters, scene 17 is ignored, and each kind reaches the UI once.
TEST(engine_test, name_requests_go_one_per_pass_and_answers_clear_them) {
  engine_fixture f;
  f.store.full_resync();
  f.pass();
  ASSERT_EQ(f.sent_with(message_code::scene_name).size(), 1u);
  ASSERT_EQ(f.sent_with(message_code::channel_name).size(), 1u);
  f.deliver(make_scene_name(1, "Opening act with a very long name that is cut"));
  f.deliver(make_channel_name(0, "Kick"));
  f.deliver(make_scene_name(17, "ignored"));
  f.pass();
  EXPECT_FALSE(f.engine.names().scene_requests().contains(0));
  EXPECT_EQ(f.engine.names().scene_name(1).size(), 31u);
  EXPECT_EQ(f.engine.names().channel_name(0), "Kick");
  ASSERT_EQ(f.ui.scene_names.size(), 1u);
  ASSERT_EQ(f.ui.names.size(), 1u);
  EXPECT_EQ(f.engine.names().scene_name(17), "");
  // Unanswered requests give up after four sends each: 16 scenes take 16 * 4 sends.
  int sends = static_cast<int>(f.sent_with(message_code::scene_name).size());
  for (int i = 0; i < 2000; ++i) {
    f.link->sent.clear();
    f.pass();
    sends += static_cast<int>(f.sent_with(message_code::scene_name).size());
  }
  EXPECT_EQ(sends, 1 + 15 * 4);
  EXPECT_FALSE(f.engine.names().scene_requests().pending());
}

// The scene-name frame carries the text from byte 4 up to the 2 trailing bytes. Channel 60 gets no
// frame, and the confirmations clear both updates.
TEST(engine_test, name_updates_carry_the_text_and_are_confirmed) {
  engine_fixture f;
  f.engine.names().set_scene_name(2, "Band");
  f.engine.names().set_channel_name(37, "Right");
  f.engine.names().set_channel_name(60, "ignored");
  f.pass();
  const auto scene = f.sent_with(message_code::set_scene_name);
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_EQ(std::string(scene[0].begin() + 4, scene[0].end() - 2), "Band");
  EXPECT_EQ(f.sent_with(message_code::set_channel_name).size(), 1u);
  f.deliver(make_set_scene_name_done(2));
  f.deliver(make_set_channel_name_done(37));
  f.pass();
  EXPECT_FALSE(f.engine.names().scene_updates().contains(1));
  EXPECT_FALSE(f.engine.names().channel_updates().contains(37));
  // A scene with no name set reads as its default text.
  EXPECT_EQ(f.engine.names().scene_name(3), "Scene3");
}

TEST(engine_test, clear_all_drops_name_traffic) {
  engine_fixture f;
  f.store.full_resync();
  f.engine.names().set_scene_name(1, "x");
  // clear_all, called after name traffic has been queued, leaves the next pass with nothing at all
  // to send.
  f.store.clear_all();
  f.pass();
  EXPECT_TRUE(f.link->sent.empty());
}

// Three lock values give only two notifications: the repeated 1 is no change.
TEST(engine_test, lock_state_changes_reach_the_lock_screen) {
  engine_fixture f;
  const id_value on{lock_state_id, 1}, off{lock_state_id, 0};
  f.deliver(make_param_values({&on, 1}));
  f.deliver(make_param_values({&on, 1}));
  f.deliver(make_param_values({&off, 1}));
  f.pass();
  EXPECT_EQ(f.ui.locks, (std::vector<bool>{true, false}));
}

// Four status bytes from index 28 fill 28 through 31. The values reply for scene 4 is ignored
// because scene 5 was asked for, and scene 5's values land from index 100, so [101] holds 11.
TEST(engine_test, status_and_transfer_replies_are_matched) {
  engine_fixture f;
  const uint8_t status_bytes[] = {1, 2, 3, 4};
  f.deliver(make_status(28, status_bytes));  // indices above 30 are ignored
  f.engine.transfer().send_values_read(5, 3, 100);
  f.deliver(make_scene_values(4, 100, std::vector<uint16_t>{7, 7, 7}));  // another scene
  f.deliver(make_scene_values(5, 100, std::vector<uint16_t>{10, 11, 12}));
  f.engine.transfer().send_text_read(5, 59);
  f.deliver(make_scene_text(5, 59, "Vocals"));
  f.pass();
  EXPECT_EQ(f.engine.messages().status()[28], 1);
  EXPECT_EQ(f.engine.messages().status()[30], 3);
  EXPECT_FALSE(f.engine.scenes().call_done()) << "a status byte beyond 30 is no flag of ours";
  EXPECT_FALSE(f.engine.scenes().save_done());
  EXPECT_TRUE(f.engine.transfer().replies().values_read);
  EXPECT_EQ(f.engine.transfer().image().values[101], 11);
  EXPECT_TRUE(f.engine.transfer().replies().text_read);
  EXPECT_STREQ(f.engine.transfer().image().texts[59].data(), "Vocals");
}

// Four values from id 3516: the first word of the frame (offset 7) carries 9, and the words at
// offsets 11 and 13 go out as 0.
TEST(engine_test, transfer_values_write_sends_zero_beyond_the_last_id) {
  engine_fixture f;
  f.engine.transfer().image().values[3516] = 9;
  f.engine.transfer().send_values_write(1, 4, 3516);
  const auto w = f.sent_with(message_code::scene_values_write);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(get_be16(&w[0][7]), 9);
  EXPECT_EQ(get_be16(&w[0][11]), 0);
  EXPECT_EQ(get_be16(&w[0][13]), 0);
}

// send_write_now puts the frame on the link without a step and leaves the dirty set empty.
TEST(engine_test, send_write_now_bypasses_the_dirty_set) {
  engine_fixture f;
  f.engine.device().send_write_now(56, 0x55AA);
  const auto w = f.sent_with(message_code::write_params);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(engine_fixture::pairs_of(w[0]), (std::vector<id_value>{{56, 0x55AA}}));
  EXPECT_TRUE(f.store.dirty().empty());
}

// The events are echoed in one frame. Fader 2's event carries 0x4000 | 1000; the store keeps its
// own 0x8000 flag, giving 0x8000 | 1000. Fader 7 takes 500 as it comes.
TEST(engine_test, control_events_are_echoed_and_move_faders) {
  engine_fixture f;
  const id_value ev[] = {{event_first_fader + 2, 0x4000 | 1000}, {event_first_fader + 7, 500}};
  f.store.set_local(param_id(kind_input, 2, code_fader), 0x8000);
  f.deliver(make_control_events(ev));
  f.pass();
  EXPECT_EQ(f.sent_with(message_code::control_events).size(), 1u);
  EXPECT_EQ(f.store.get(param_id(kind_input, 2, code_fader)), 0x8000 | 1000) << "flags kept";
  EXPECT_EQ(f.store.get(param_id(kind_input, 7, code_fader)), 500);
}

// Keys pass with their 0x8000 bit intact and 0xFFFE becomes -2 steps. Encoder 32 is dropped, and
// while locked the keys still arrive but the encoders do not.
TEST(engine_test, keys_and_encoders_reach_the_screens_but_encoders_not_while_locked) {
  engine_fixture f;
  const id_value ev[] = {{event_key, 6}, {event_key, 0x8000 | 43}, {event_first_encoder + 1, 3},
                         {event_first_encoder + 31, 0xFFFE}, {event_first_encoder + 32, 1}};
  f.deliver(make_control_events(ev));
  f.pass();
  EXPECT_EQ(f.ui.keys, (std::vector<uint16_t>{6, 0x8000 | 43}));
  EXPECT_EQ(f.ui.encoders, (std::vector<std::pair<int, int>>{{1, 3}, {31, -2}})) << "66 is no encoder";

  const id_value locked{lock_state_id, 1};
  f.deliver(make_param_values({&locked, 1}));
  f.deliver(make_control_events(ev));
  f.pass();
  EXPECT_EQ(f.ui.keys.size(), 4u);
  EXPECT_EQ(f.ui.encoders.size(), 2u);
}

TEST(engine_test, fader_slots_map_to_the_channels_of_the_layer) {
  // A row names a layer, a slot and the fader id expected there.
  struct row {
    int layer, slot;
    unsigned id;  // no_param_id: the slot holds nothing
  };
  const row rows[] = {
      {0, 0, param_id(kind_input, 0, code_fader)}, {1, 7, param_id(kind_input, 15, code_fader)},
      {2, 2, param_id(kind_fx, 0, code_fader)},    {2, 5, no_param_id},
      {3, 7, param_id(kind_bus, 7, code_fader)},   {4, 0, param_id(kind_dca, 0, code_fader)},
      {4, 3, param_id(kind_dca, 3, code_fader)},   {4, 4, no_param_id},
      {4, surface_main_l_slot, main_l_fader_id},   {4, surface_main_r_slot, main_r_fader_id},
  };
  engine_fixture f;
  control_surface& surface = f.engine.surface();
  for (const row& r : rows) {
    surface.set_layer(r.layer);
    // An empty slot must map to -1; every filled slot must also map back from its id.
    const int expected = r.id == no_param_id ? -1 : static_cast<int>(r.id);
    EXPECT_EQ(surface.slot_param(r.slot), expected) << "layer " << r.layer << " slot " << r.slot;
    if (expected >= 0) {
      EXPECT_EQ(surface.param_slot(r.id), r.slot) << "layer " << r.layer << " slot " << r.slot;
    }
  }
}

// On layer 4, fader slot 0 moves DCA 1: its low 14 bits become 640, and input 1 keeps its value.
TEST(engine_test, a_fader_event_on_the_dca_layer_moves_the_dca) {
  engine_fixture f;
  f.engine.surface().set_layer(4);
  const uint16_t ch1 = f.store.get(param_id(kind_input, 0, code_fader));
  const id_value ev{event_first_fader, 640};
  f.deliver(make_control_events({&ev, 1}));
  f.pass();
  EXPECT_EQ(f.store.get(param_id(kind_dca, 0, code_fader)) & 0x3FFF, 640);
  EXPECT_EQ(f.store.get(param_id(kind_input, 0, code_fader)), ch1);
}

// Without takeover no control outputs go out. With it, only the layer-0 fader is sent, as slot 1,
// and its applied confirmation clears that slot's pending state.
TEST(engine_test, surface_faders_follow_writes_only_with_takeover) {
  engine_fixture f;
  f.store.linked_set(param_id(kind_input, 1, code_fader), 900);
  f.pass();
  EXPECT_TRUE(f.sent_with(message_code::control_outputs).empty());
  f.options.surface_takeover = true;
  f.store.linked_set(param_id(kind_input, 1, code_fader), 901);
  f.store.linked_set(param_id(kind_input, 9, code_fader), 902);  // not on layer 0
  f.pass();
  const auto out = f.sent_with(message_code::control_outputs);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(engine_fixture::pairs_of(out[0]), (std::vector<id_value>{{output_first_fader + 1, 901}}));
  const id_value applied{output_first_fader + 1, 901};
  f.deliver(make_control_outputs_applied({&applied, 1}));
  f.pass();
  EXPECT_FALSE(f.engine.surface().fader_pending(1));
}

// On the serial link a presence probe is answered with a fixed 9-byte read_params frame.
TEST(engine_test, presence_probe_on_the_serial_link_is_answered) {
  engine_fixture f;
  f.options.link_mode = link_serial;
  f.deliver(make_presence_probe());
  f.now += 1;
  f.engine.step(f.now);
  const auto answers = f.sent_with(message_code::read_params);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (std::vector<uint8_t>{0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13}));
}

// The count byte claims five entries, but the texts are split at the NUL and stop at the payload's
// end, giving "ab" and "c".
TEST(engine_test, network_list_texts_are_bounded_by_the_payload) {
  struct list_ui : engine_ui {
    std::vector<std::string> got;
    void network_list(const std::vector<std::string>& n) override { got = n; }
  };
  runtime_options options;
  list_ui ui;
  param_store store(options, ui);
  sync_engine engine(store, options, ui);
  engine.enable();
  const uint8_t payload[] = {5, 'a', 'b', 0, 'c'};  // claims five, holds two
  engine.handle_frame(make_frame(56, payload).view(), 0);
  EXPECT_EQ(ui.got, (std::vector<std::string>{"ab", "c"}));
}

}  // namespace
}  // namespace vorante

namespace vorante {
namespace {

// Collects the light words, the pairs at or above output_first_light_word, from every
// control_outputs frame sent.
std::vector<id_value> light_words(engine_fixture& f) {
  std::vector<id_value> out;
  for (const auto& frame : f.sent_with(message_code::control_outputs))
    for (const id_value p : pair_list(frame_payload(frame)))
      if (p.id >= output_first_light_word) out.push_back(p);
  return out;
}

TEST(surface_lights_test, full_refresh_shows_layer_mutes_solos_and_scene) {
  engine_fixture f;
  f.options.surface_takeover = true;
  f.store.set_local(param_id(kind_input, 2, code_on), 0);                     // strip 3 muted
  f.store.set_local(param_id(kind_input, 5, code_solo), 1200);                // strip 6 soloed
  f.store.set_local(param_id(kind_bus, main_r_bus, code_on), 0);              // MAIN R muted
  f.store.set_local(scene_change_marker_id, 4);                               // scene 4
  // Light n is bit n % 16 of word n / 16; light 31, for example, is word 1, bit 15.
  f.engine.surface().lights_full_refresh(f.now, {}, false);
  f.now += light_send_delay_ms;
  f.engine.step(f.now);
  const auto words = light_words(f);
  ASSERT_EQ(words.size(), 6u) << "lights 0..86 live in words 0..5";
  auto lit = [&](int n) { return ((words[static_cast<std::size_t>(n / 16)].value >> (n % 16)) & 1) != 0; };
  // 29 + 2 and 19 + 5 add the strip index set above (strip 3 is index 2, strip 6 is index 5) to a
  // base light.
  for (int n : {8, 55, 39, 81, 82, 29 + 2, 19 + 5, 38, 46}) EXPECT_TRUE(lit(n)) << n;
  for (int n : {29, 19, 37, 50, 40, 6, 7}) EXPECT_FALSE(lit(n)) << n;
}

// Without surface takeover a full refresh sends no light words.
TEST(surface_lights_test, nothing_is_sent_when_the_surface_is_not_driven) {
  engine_fixture f;
  f.engine.surface().lights_full_refresh(f.now, {}, false);
  f.now += light_send_delay_ms;
  f.engine.step(f.now);
  EXPECT_TRUE(light_words(f).empty());
}

// A mute change 10 ms on sends nothing. The recomputation 100 ms later only starts the light
// timer, and after the delay just word 1 goes out, with light 29 as bit 13.
TEST(surface_lights_test, a_channel_change_updates_its_light_fifty_ms_later) {
  engine_fixture f;
  f.options.surface_takeover = true;
  f.engine.surface().lights_full_refresh(f.now, {}, false);
  f.now += light_send_delay_ms;
  f.engine.step(f.now);
  f.link->sent.clear();
  f.store.linked_set(param_id(kind_input, 0, code_on), 0);
  f.now += 10;
  f.engine.step(f.now);
  EXPECT_TRUE(light_words(f).empty());
  f.now += 100;
  f.engine.step(f.now);  // the recomputation is due: it starts the light timer
  f.now += light_send_delay_ms;
  f.engine.step(f.now);
  const auto words = light_words(f);
  ASSERT_EQ(words.size(), 1u) << "only the changed word goes out";
  EXPECT_EQ(words[0].id, output_first_light_word + 1);
  EXPECT_TRUE((words[0].value >> (29 - 16)) & 1);
}

}  // namespace
}  // namespace vorante
