// CALL and SAVE of one scene as the user follows them. The request goes to the engine's
// scene requests; the progress counts ticks of 100 ms: the busy overlay comes on the 4th,
// the failure after the 49th. "CALL FAIL!" is not the last word: a confirmation that comes
// within the last send's window still reports success. The console's six scene keys call
// (press) and save (hold) scenes 1..6 the same way and blink their light meanwhile, unless
// the console's scene-key lock is on.
//
// No widget and no timer here: the screen runs the two tickers when told to, calls the
// ticks, and shows what the events say.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/protocol/console_keys.h"

namespace vorante {

class control_surface;
class param_store;
class scene_requests;

constexpr int scene_progress_ms = 100;
// Ticks of the progress timer: the overlay from the 4th on, the failure after the 49th.
constexpr int scene_overlay_tick = 4;
constexpr int scene_last_tick = 48;
constexpr int scene_fail_shown_ms = 1000;
constexpr int scene_blink_ms = 200;
constexpr int scene_blink_steps = 25;

struct scene_operation_events {
  // Texts are untranslated; the screen translates them. A "%d" in a busy text is the scene.
  std::function<void(std::string_view format, int scene)> show_busy;
  // Whether the busy overlay is up already (a transfer's, say): it is then left as it is.
  std::function<bool()> busy_shown;
  // The failure, in the busy overlay's place and in red.
  std::function<void(std::string_view text)> show_failure;
  // A failure shown earlier is taken back (its text goes before the overlay does).
  std::function<void()> clear_failure;
  std::function<void()> hide_busy;
  std::function<void(std::string_view text)> show_success;
  // Start (true) or stop the ticker that calls progress_tick() every scene_progress_ms.
  std::function<void(bool run)> run_progress;
  // Start or stop the ticker that calls blink_tick() every scene_blink_ms.
  std::function<void(bool run)> run_blink;
  // Calls failure_shown() once, scene_fail_shown_ms from now.
  std::function<void()> after_failure_shown;
  // A scene key started an operation on scene row + 1: the page shows it selected.
  std::function<void(int row)> select_row;
};

class scene_operation {
 public:
  scene_operation(scene_requests& requests, control_surface& surface, const param_store& store,
                  scene_operation_events events);

  // The page's CALL and SAVE; false (nothing sent) for no scene or while one runs.
  bool start(bool call, int scene);
  // Scene keys 0..5: refused (false) while an operation runs or a call (a save) is still
  // pending; otherwise selects the row, starts the progress and asks the console.
  bool call_key(int key);
  bool save_key(int key);
  // What a scene key does (code 43..48, key_long_press for a long press).
  void key_pressed(int code, uint32_t now);

  // Runs until the console confirmed or the failure was shown; a failed one still listens
  // for a late confirmation but no longer counts as running.
  bool running() const { return progress_ && !failed_; }
  bool blinking() const { return blink_left_ > 0; }
  void progress_tick();
  void blink_tick(uint32_t now);
  // The failure has been shown for its time.
  void failure_shown();
  // Stops the operation and the blink where they are, without a result.
  void stop();

  // The console's SCENEKEYLOCK setting as last reported (or set from the page).
  void set_key_lock(bool locked) { key_lock_ = locked; }
  bool key_lock() const { return key_lock_; }

 private:
  bool key_operation(bool call, int key);
  void begin(bool call, int scene);
  void end_progress();
  void start_blink(int key, uint32_t now);
  void stop_blink();
  void lights_off(uint32_t now);
  int pending() const;
  bool done() const;

  scene_requests& requests_;
  control_surface& surface_;
  const param_store& store_;
  scene_operation_events events_;
  bool progress_ = false;
  int ticks_ = 0;
  // "CALL FAIL!" (or "SAVE FAIL!") was shown, but the request may still be confirmed
  // within its last send's window: the ticks go on until then.
  bool failed_ = false;
  bool call_ = true;
  int scene_ = 0;
  int blink_left_ = 0;
  int blink_key_ = 0;
  bool key_lock_ = false;
};

}  // namespace vorante
