#include "app/protocol/scene_requests.h"

#include "app/core/log.h"

namespace vorante {

void scene_requests::request_call(int n) {
  call_done_ = false;
  call_ = {n, scene_request_attempts, false, 0};
}

void scene_requests::request_save(int n) {
  if (save_.number != 0) return;
  save_done_ = false;
  save_ = {n, scene_request_attempts, false, 0};
}

void scene_requests::flush(device_link& device, uint32_t now) {
  flush(call_, device, true, now);
  flush(save_, device, false, now);
}

void scene_requests::flush(request& r, device_link& device, bool call, uint32_t now) {
  if (r.number == 0) return;
  // The wait is over only once it has fully passed (the first pass after it), as the
  // console's answer to a send may come right at its end.
  if (r.sent && static_cast<int32_t>(now - r.last_send) <= static_cast<int32_t>(scene_request_resend_ms)) return;
  if (r.attempts <= 0) {
    // The last send's window has passed without a confirmation.
    r.number = 0;
    return;
  }
  r.sent = true;
  r.last_send = now;
  --r.attempts;
  const uint8_t scene = static_cast<uint8_t>(r.number);
  device.send(call ? make_call_scene(scene) : make_save_scene(scene));
}

void scene_requests::on_call_reply(std::span<const uint8_t> payload) {
  if (payload.empty() || payload[0] == 0 || payload[0] != call_.number) return;
  call_ = {};
  store_.request_all();
  store_.journal().mix_is_scene();
  call_done_ = true;
  log_print("call scene %d success!\n", payload[0]);
}

void scene_requests::on_save_reply() {
  save_ = {};
  store_.journal().mix_is_scene();
  save_done_ = true;
  log_print("save scene success!\n");
}

}  // namespace vorante
