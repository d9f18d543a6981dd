/*
 * Runs scene call and save requests and their feedback. start and the key methods go through
 * begin, which sends the request and turns on the progress. progress_tick counts ticks, shows the
 * busy text, and declares failure after scene_last_tick. It keeps waiting while requests are
 * pending, so a late confirmation still becomes a success. key_pressed maps a short press to call
 * and a long press to save, then blinks the pressed key until blink_tick relights the current
 * scene's key.
 */
#include "app/scenes/scene_operation.h"

#include "app/core/log.h"
#include "app/params/ids.h"
#include "app/params/store.h"
#include "app/protocol/scene_requests.h"
#include "app/protocol/surface.h"

namespace vorante {

namespace {

template <class Fn, class... Args>
void emit_event(const Fn& fn, Args&&... args) {
  // Unset handlers are skipped, so any event may be left empty.
  if (fn) fn(std::forward<Args>(args)...);
}

}  // namespace

scene_operation::scene_operation(scene_requests& requests, control_surface& surface, const param_store& store,
                                 scene_operation_events events)
    : requests_(requests), surface_(surface), store_(store), events_(std::move(events)) {}

int scene_operation::pending() const { return call_ ? requests_.pending_call() : requests_.pending_save(); }

bool scene_operation::done() const { return call_ ? requests_.call_done() : requests_.save_done(); }

bool scene_operation::start(bool call, int scene) {
  // Scene 0 is refused, since scenes are numbered from 1.
  if (scene == 0 || running()) return false;
  begin(call, scene);
  return true;
}

void scene_operation::begin(bool call, int scene) {
  // One still waiting for a late confirmation gives way.
  end_progress();
  ticks_ = 0;
  failed_ = false;
  call_ = call;
  scene_ = scene;
  progress_ = true;
  emit_event(events_.run_progress, true);
  if (call)
    requests_.request_call(scene);
  else
    requests_.request_save(scene);
}

void scene_operation::end_progress() {
  if (!progress_) return;
  progress_ = false;
  emit_event(events_.run_progress, false);
}

void scene_operation::progress_tick() {
  if (!progress_) return;
  // t is the count before this tick, so the first tick sees 0.
  const int t = ticks_++;
  if (done()) {
    end_progress();
    // A late confirmation: the scene was recalled (stored) after all.
    if (failed_) emit_event(events_.clear_failure);
    emit_event(events_.show_success, call_ ? "CALL SUCCESS!" : "SAVE SUCCESS!");
    emit_event(events_.hide_busy);
    return;
  }
  if (failed_) {
    // After a failure the progress runs on only while requests are pending, which lets a late
    // confirmation still show success.
    if (pending() == 0) end_progress();
    return;
  }
  if (t == scene_overlay_tick && !(events_.busy_shown && events_.busy_shown()))
    emit_event(events_.show_busy, call_ ? "CALLING SCENE %d..." : "SAVING TO SCENE %d...", scene_);
  if (t > scene_last_tick) {
    emit_event(events_.show_failure, call_ ? "CALL FAIL!" : "SAVE FAIL!");
    failed_ = true;
    if (pending() == 0) end_progress();
    emit_event(events_.after_failure_shown);
  }
}

void scene_operation::failure_shown() {
  // A late confirmation may have hidden it already, or another operation shown it.
  if (running()) return;
  emit_event(events_.clear_failure);
  emit_event(events_.hide_busy);
}

bool scene_operation::key_operation(bool call, int key) {
  if (key < 0 || key >= scene_key_count) return false;
  // Also refused while a request of the same kind still waits, such as a failed call whose
  // confirmation has not come.
  if (running() || (call ? requests_.pending_call() : requests_.pending_save()) != 0) return false;
  emit_event(events_.select_row, key);
  begin(call, key + 1);
  return true;
}

bool scene_operation::call_key(int key) { return key_operation(true, key); }
bool scene_operation::save_key(int key) { return key_operation(false, key); }

void scene_operation::key_pressed(int code, uint32_t now) {
  if (blinking()) return;
  // Stripping the long-press bit first makes both press kinds map to the same index. The first
  // scene key gives k 0, which is scene 1.
  const int k = (code & ~key_long_press) - key_first_scene;
  if (k < 0 || k >= scene_key_count) return;
  if (key_lock_) {
    log_print("scene key is locked!\n");
    return;
  }
  if (code & key_long_press) {
    if (save_key(k)) start_blink(k, now);
    log_print("save scene %d\n", k + 1);
  } else if (call_key(k)) {
    start_blink(k, now);
  }
}

void scene_operation::lights_off(uint32_t now) {
  for (int k = 0; k < scene_key_count; ++k) surface_.set_light(key_first_scene + k, false, now);
}

void scene_operation::start_blink(int key, uint32_t now) {
  if (blinking()) return;
  blink_left_ = scene_blink_steps;
  blink_key_ = key;
  emit_event(events_.run_blink, true);
  lights_off(now);
}

void scene_operation::stop_blink() {
  if (!blinking()) return;
  blink_left_ = 0;
  emit_event(events_.run_blink, false);
}

void scene_operation::blink_tick(uint32_t now) {
  if (!blinking()) return;
  // The key is lit on odd counts and dark on even ones. The final lit step at count 1 is cleared
  // at once by lights_off below.
  surface_.set_light(key_first_scene + blink_key_, (blink_left_ & 1) != 0, now);
  if (blink_left_ > 1) {
    --blink_left_;
    return;
  }
  stop_blink();
  // The blink over, the current scene's key lights again.
  lights_off(now);
  const uint16_t current = store_.get(scene_change_marker_id);
  // The stored marker counts scenes from 1: a value of 3 lights the third key, and 0 or values
  // above the key count light none.
  if (current >= 1 && current <= scene_key_count) surface_.set_light(key_first_scene + current - 1, true, now);
}

void scene_operation::stop() {
  end_progress();
  stop_blink();
}

}  // namespace vorante
