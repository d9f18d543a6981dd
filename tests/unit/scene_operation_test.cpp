// CALL and SAVE of a scene without a widget: the progress ticks with the overlay, the
// failure and a late success, the scene keys with the lock and the blink of their lights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/log.h"
#include "app/core/options.h"
#include "app/params/ids.h"
#include "app/params/store.h"
#include "app/protocol/scene_requests.h"
#include "app/protocol/surface.h"
#include "app/scenes/scene_operation.h"

namespace vorante {
namespace {

// The operation over its own requests and surface; every event is written down as a line.
struct operation_fixture {
  runtime_options options;
  param_store store{options};
  scene_requests requests{store};
  control_surface surface{store, [](std::span<const id_value>) {}};
  std::vector<std::string> events;
  bool busy_up = false;
  bool progress_ticker = false;
  bool blink_ticker = false;
  scene_operation op{requests, surface, store, make_events()};

  operation_fixture() { set_log_stream(nullptr); }
  ~operation_fixture() { set_log_stream(stdout); }

  scene_operation_events make_events() {
    scene_operation_events e;
    e.show_busy = [this](std::string_view format, int scene) {
      busy_up = true;
      events.push_back("busy " + std::string(format) + " " + std::to_string(scene));
    };
    e.busy_shown = [this] { return busy_up; };
    e.show_failure = [this](std::string_view text) { events.push_back("failure " + std::string(text)); };
    e.clear_failure = [this] { events.push_back("clear"); };
    e.hide_busy = [this] {
      busy_up = false;
      events.push_back("hide");
    };
    e.show_success = [this](std::string_view text) { events.push_back("success " + std::string(text)); };
    e.run_progress = [this](bool run) { progress_ticker = run; };
    e.run_blink = [this](bool run) { blink_ticker = run; };
    e.after_failure_shown = [this] { events.push_back("later"); };
    e.select_row = [this](int row) { events.push_back("row " + std::to_string(row)); };
    return e;
  }

  // Ticks until the operation's ticker stops or `n` ticks have run; the events they caused.
  std::vector<std::string> ticks(int n) {
    events.clear();
    for (int i = 0; i < n && progress_ticker; ++i) op.progress_tick();
    return events;
  }
  void confirm(bool call, int scene) {
    if (call) {
      const uint8_t payload[] = {static_cast<uint8_t>(scene)};
      requests.on_call_reply(payload);
    } else {
      requests.on_save_reply();
    }
  }
  // The six scene-key lights, 1 for lit.
  std::string scene_lights() const {
    std::string lit;
    for (int k = 0; k < scene_key_count; ++k) lit += surface.light(key_first_scene + k) ? '1' : '0';
    return lit;
  }
};

using strings = std::vector<std::string>;

class scene_operation_kinds : public ::testing::TestWithParam<bool> {};

TEST_P(scene_operation_kinds, shows_the_overlay_on_the_fourth_tick_and_the_success_once_confirmed) {
  const bool call = GetParam();
  operation_fixture f;
  ASSERT_TRUE(f.op.start(call, 2));
  EXPECT_TRUE(f.op.running());
  EXPECT_TRUE(f.progress_ticker);
  EXPECT_EQ(call ? f.requests.pending_call() : f.requests.pending_save(), 2);
  EXPECT_FALSE(f.op.start(!call, 3)) << "one operation at a time";
  EXPECT_TRUE(f.ticks(4).empty());
  EXPECT_EQ(f.ticks(1), strings{call ? "busy CALLING SCENE %d... 2" : "busy SAVING TO SCENE %d... 2"});
  f.confirm(call, 2);
  EXPECT_EQ(f.ticks(1), (strings{call ? "success CALL SUCCESS!" : "success SAVE SUCCESS!", "hide"}));
  EXPECT_FALSE(f.op.running());
  EXPECT_FALSE(f.progress_ticker);
}

TEST_P(scene_operation_kinds, fails_after_the_forty_ninth_tick_yet_takes_a_late_confirmation) {
  const bool call = GetParam();
  operation_fixture f;
  ASSERT_TRUE(f.op.start(call, 7));
  f.ticks(49);
  EXPECT_TRUE(f.op.running());
  EXPECT_EQ(f.ticks(1), (strings{call ? "failure CALL FAIL!" : "failure SAVE FAIL!", "later"}));
  EXPECT_FALSE(f.op.running());
  // Still pending: the ticks go on, quietly, for the last send's window.
  EXPECT_TRUE(f.progress_ticker);
  EXPECT_TRUE(f.ticks(10).empty());
  f.confirm(call, 7);
  EXPECT_EQ(f.ticks(1), (strings{"clear", call ? "success CALL SUCCESS!" : "success SAVE SUCCESS!", "hide"}));
  EXPECT_FALSE(f.progress_ticker);
}

INSTANTIATE_TEST_SUITE_P(call_and_save, scene_operation_kinds, ::testing::Bool());

TEST(scene_operation, a_failure_stays_until_its_time_unless_another_operation_runs) {
  operation_fixture f;
  f.op.start(true, 1);
  f.ticks(50);
  f.events.clear();
  f.op.start(false, 3);
  f.op.failure_shown();
  EXPECT_TRUE(f.events.empty()) << "the new operation keeps the overlay";
  f.op.stop();
  f.op.failure_shown();
  EXPECT_EQ(f.events, (strings{"clear", "hide"}));
}

TEST(scene_operation, leaves_an_overlay_that_is_up_already) {
  operation_fixture f;
  f.busy_up = true;
  f.op.start(true, 4);
  EXPECT_TRUE(f.ticks(6).empty());
}

TEST(scene_operation, refuses_no_scene) {
  operation_fixture f;
  EXPECT_FALSE(f.op.start(true, 0));
  EXPECT_FALSE(f.op.running());
  EXPECT_EQ(f.requests.pending_call(), 0);
}

struct key_case {
  const char* name;
  int code;
  bool locked;
  int pending_save;  // a save already waiting for the console
  int call;          // the scene then pending, 0 for none
  int save;
  bool blinks;
  std::vector<std::string> events;
};

class scene_keys : public ::testing::TestWithParam<key_case> {};

TEST_P(scene_keys, call_or_store_unless_locked_or_a_save_waits) {
  const key_case& c = GetParam();
  operation_fixture f;
  f.op.set_key_lock(c.locked);
  if (c.pending_save) f.requests.request_save(c.pending_save);
  f.op.key_pressed(c.code, 1000);
  EXPECT_EQ(f.requests.pending_call(), c.call);
  EXPECT_EQ(f.requests.pending_save(), c.save);
  EXPECT_EQ(f.op.blinking(), c.blinks);
  EXPECT_EQ(f.blink_ticker, c.blinks);
  EXPECT_EQ(f.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    cases, scene_keys,
    ::testing::Values(key_case{"press_calls", 44, false, 0, 2, 0, true, {"row 1"}},
                      key_case{"hold_stores", 48 | key_long_press, false, 0, 0, 6, true, {"row 5"}},
                      key_case{"locked_press", 44, true, 0, 0, 0, false, {}},
                      key_case{"locked_hold", 45 | key_long_press, true, 0, 0, 0, false, {}},
                      key_case{"hold_while_a_save_waits", 45 | key_long_press, false, 9, 0, 9, false, {}},
                      key_case{"press_while_a_save_waits", 45, false, 9, 3, 9, true, {"row 2"}},
                      key_case{"below_the_scene_keys", 42, false, 0, 0, 0, false, {}},
                      key_case{"above_the_scene_keys", 49, false, 0, 0, 0, false, {}}),
    [](const ::testing::TestParamInfo<key_case>& info) { return std::string(info.param.name); });

TEST(scene_operation, keys_wait_for_the_blink_and_the_lights_end_on_the_current_scene) {
  operation_fixture f;
  f.store.set_local(scene_change_marker_id, 5);
  f.surface.set_light(key_first_scene + 4, true, 1000);
  f.op.key_pressed(key_first_scene + 1, 1000);  // scene 2
  EXPECT_EQ(f.scene_lights(), "000000");
  f.confirm(true, 2);
  f.ticks(1);
  EXPECT_FALSE(f.op.running());
  // The operation is over, the blink is not: every scene key still waits.
  f.op.key_pressed(key_first_scene + 3, 1000);
  EXPECT_EQ(f.requests.pending_call(), 0);

  std::string seen;
  for (int step = 0; step < scene_blink_steps; ++step) {
    ASSERT_TRUE(f.op.blinking()) << step;
    f.op.blink_tick(1000 + 200 * step);
    seen += f.scene_lights()[1];
  }
  // On and off by turns; the last step puts out every scene light but the current scene's.
  EXPECT_EQ(seen, "1010101010101010101010100");
  EXPECT_FALSE(f.op.blinking());
  EXPECT_FALSE(f.blink_ticker);
  // The store tells scene 5 still (the recall's read has not come): its light is the one on.
  EXPECT_EQ(f.scene_lights(), "000010");
  f.op.key_pressed(key_first_scene + 3, 6000);
  EXPECT_EQ(f.requests.pending_call(), 4);
}

TEST(scene_operation, stop_ends_progress_and_blink_without_a_result) {
  operation_fixture f;
  f.op.key_pressed(key_first_scene, 1000);
  f.events.clear();
  f.op.stop();
  EXPECT_FALSE(f.op.running());
  EXPECT_FALSE(f.op.blinking());
  EXPECT_FALSE(f.progress_ticker);
  EXPECT_FALSE(f.blink_ticker);
  EXPECT_TRUE(f.events.empty());
}

}  // namespace
}  // namespace vorante
