/*
 * Turns the console's frames into changes of local state. Read replies and pushed changes go into
 * the parameter store, then to the write verdicts, the observers, the UI and the group bars.
 * Pushed changes and control events are echoed back over the device link unchanged. The lock
 * parameter drives the lock state, and an unlock refreshes the surface. Status bytes and network
 * names are unpacked here, while configuration texts and media reports go to the handlers
 * installed on the class.
 */
#include "app/protocol/message_handlers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorante {

namespace {

// Only a view of the payload bytes, so it is valid only while the frame's buffer lives.
std::string_view text_of(std::span<const uint8_t> payload) {
  return std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size());
}

// Frames shorter than one pair carry no values.
bool has_pairs(std::span<const uint8_t> payload) { return payload.size() >= pair_size; }

}  // namespace

// IDs beyond last_param_id are dropped before anything sees them. Every kept pair answers the
// write verdicts and reaches the value observer, whether it was read or pushed.
void message_handlers::store_values(std::span<const uint8_t> payload, bool pushed) {
  if (!has_pairs(payload)) return;
  for (const id_value p : pair_list(payload)) {
    if (p.id > last_param_id) continue;
    if (pushed) {
      store_.store_received(p.id, p.value);
    } else {
      // The copy's value must be taken before store_read_reply overwrites it, or the difference
      // observer would see two equal values.
      const uint16_t before = store_.get(p.id);
      if (on_difference_ && before != p.value && !store_.dirty().contains(p.id)) on_difference_(p.id, before, p.value);
      store_.store_read_reply(p.id, p.value);
    }
    verdicts_.answered(p.id, p.value);
    if (on_value_) on_value_(p.id, p.value);
  }
}

bool message_handlers::on_values(std::span<const uint8_t> frame) {
  const std::span<const uint8_t> payload = frame_payload(frame);
  // Values are stored before the probe test, so on the serial link a two-byte payload is stored as
  // well as answered. Only the notifications are skipped for it.
  store_values(payload, false);
  // On other link modes a two-byte payload is always treated as values.
  if (payload.size() == presence_probe_payload && options_.link_mode == link_serial) {
    // A two-byte payload that is not the probe is neither answered nor notified, yet still returns
    // false.
    if (is_presence_probe(frame)) device_.send(make_probe_answer());
    return false;
  }
  notify_values(payload, false);
  return true;
}

void message_handlers::on_change(std::span<const uint8_t> frame) {
  const std::span<const uint8_t> payload = frame_payload(frame);
  store_values(payload, true);
  // The echo goes out before the observers and notifications run, with the payload exactly as
  // received.
  device_.send(make_frame(code_byte(message_code::param_change), payload));
  if (on_push_ && has_pairs(payload))
    for (const id_value p : pair_list(payload)) on_push_(p.id, p.value);
  notify_values(payload, true);
  // Only fader-level IDs are reported to the surface as written, and only with surface takeover
  // on.
  if (options_.surface_takeover && has_pairs(payload))
    for (const id_value p : pair_list(payload))
      if (param_value_type(p.id) == value_type::fader_level) surface_.fader_written(p.id);
}

void message_handlers::notify_values(std::span<const uint8_t> payload, bool pushed) {
  if (!has_pairs(payload)) return;
  for (const id_value p : pair_list(payload)) {
    // The end marker bypasses the meter and range filter below, so it still reaches the UI and the
    // group bar.
    if (p.id == end_marker_id) {
      end_marker_seen_ = true;
    } else {
      if (is_meter_id(p.id) || p.id > last_param_id) continue;
      if (p.id == lock_state_id) lock_changed(p.value != 0);
    }
    if (pushed && p.id == scene_change_marker_id) {
      // The console called (or stored) a scene itself: the live mix is that scene now.
      store_.journal().mix_is_scene();
      store_.resync_all();
    }
    ui_.on_param(p.id, p.value, pushed);
    store_.tell_group_bar(p.id);
  }
}

// A repeated report of the same state does nothing. Unlocking clears the lock held by the key,
// then refreshes lights and faders. The faders are refreshed only if takeover is on and the end
// marker has been seen. The UI hears both directions.
void message_handlers::lock_changed(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  if (!locked) {
    lock_held_ = false;
    surface_.lights_full_refresh(step_time_, ui_.surface_state(), locked_);
    surface_.faders_full_refresh_if_ready(options_.surface_takeover, end_marker_seen_);
  }
  ui_.console_lock_changed(locked);
}

void message_handlers::on_write_confirmation(std::span<const uint8_t> payload) {
  // Pairs the store does not accept as acknowledging one of its writes reach neither the verdicts
  // nor the ack observer.
  for (const id_value p : pair_list(payload))
    if (store_.acknowledge_write(p.id, p.value)) {
      verdicts_.answered(p.id, p.value);
      if (on_ack_) on_ack_(p.id, p.value);
    }
}

void message_handlers::on_status(std::span<const uint8_t> payload) {
  // First index, count, then the bytes; bytes beyond the console's status are dropped.
  constexpr std::size_t head = 2;
  if (payload.size() < head) return;
  const std::size_t first = payload[0];
  // Example: payload {3, 10, a, b} gives first 3 and count min(10, 2) = 2, which sets status_[3] =
  // a and status_[4] = b.
  const std::size_t count = std::min<std::size_t>(payload[1], payload.size() - head);
  for (std::size_t i = 0; i < count && first + i < status_byte_count; ++i) status_[first + i] = payload[head + i];
}

void message_handlers::on_control_events(std::span<const uint8_t> frame) {
  const std::span<const uint8_t> payload = frame_payload(frame);
  // Echoed before the events are applied.
  device_.send(make_frame(code_byte(message_code::control_events), payload));
  for (const id_value p : pair_list(payload)) {
    if (p.id == event_key) {
      ui_.console_key(p.value);
    } else if (p.id >= event_first_fader && p.id < event_first_encoder) {
      surface_.fader_moved(p.id - event_first_fader, p.value, locked());
    } else if (p.id >= event_first_encoder && p.id < event_first_encoder + surface_encoder_count) {
      // The value is read as signed, so 0xFFFF becomes a step of -1. Encoder turns are dropped
      // while locked, whereas fader moves still go to the surface with the lock state.
      if (!locked()) ui_.console_encoder(p.id - event_first_encoder, static_cast<int16_t>(p.value));
    }
  }
}

void message_handlers::on_control_outputs(std::span<const uint8_t> payload) {
  for (const id_value p : pair_list(payload)) surface_.output_applied(p.id, p.value);
}

void message_handlers::on_network_list(std::span<const uint8_t> payload) {
  // A count, then that many zero-terminated names, bounded by the payload.
  if (payload.empty()) return;
  std::vector<std::string> names;
  std::size_t pos = 1;
  // Example: {2,'A','B',0,'C'} yields "AB", then "C", because the last name may end at the
  // payload's end without a zero. A count larger than the names present yields fewer names.
  for (int i = 0; i < payload[0] && pos < payload.size(); ++i) {
    std::size_t end = pos;
    while (end < payload.size() && payload[end] != 0) ++end;
    names.emplace_back(reinterpret_cast<const char*>(payload.data() + pos), end - pos);
    pos = end + 1;
  }
  ui_.network_list(names);
}

void message_handlers::on_config_report(std::span<const uint8_t> payload) {
  // Without an installed handler the text is dropped.
  if (on_config_report_) on_config_report_(text_of(payload));
}

void message_handlers::on_config_result(std::span<const uint8_t> payload) {
  if (on_config_result_) on_config_result_(text_of(payload));
}

void message_handlers::on_media_report(std::span<const uint8_t> frame, uint32_t now) {
  // `now` is passed through as the time of the step that received the report.
  if (on_media_report_) on_media_report_(frame, now);
}

}  // namespace vorante
