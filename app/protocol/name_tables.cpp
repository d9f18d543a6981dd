/*
 * Keeps 16 scene names and 60 channel names in fixed slots, together with four queues: requests
 * that read names and updates that send edited ones. A local edit stores the name, journals it and
 * queues an update. A console reply answers its request, stores the name, marks the journal only
 * when the name changed, and tells the UI. flush sends at most one message per queue. Scenes are
 * 1-based outside and 0-based in the arrays and queues.
 */
#include "app/protocol/name_tables.h"

#include <cstdio>
#include <string>

namespace vorante {

// Example: n = 3 gives "Scene3".
std::string default_scene_name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "Scene%d", n);
  return text;
}

name_tables::name_tables(ui_port& ui) : ui_(ui) {
  // Defaults are stored without journaling or queueing, since no journal can be attached yet and
  // no queue is touched.
  for (int n = 1; n <= scene_count; ++n) store_name(scene_names_[n - 1], default_scene_name(n));
}

void name_tables::set_scene_name(int n, std::string_view text) {
  if (n < 1 || n > scene_count) return;
  // Copied into a string because scene_name returns a view into the slot that store_name is about
  // to overwrite.
  const std::string before(scene_name(n));
  store_name(scene_names_[n - 1], text);
  // The journal records the name as stored rather than the text as given.
  if (journal_) journal_->record_name(journal_item::scene_name, static_cast<uint16_t>(n), before, scene_name(n));
  // The 0-based index is queued; flush adds 1 back.
  scene_updates_.queue(n - 1);
}

std::string_view name_tables::scene_name(int n) const {
  if (n < 1 || n > scene_count) return {};
  return name_of(scene_names_[n - 1]);
}

void name_tables::set_channel_name(int logical, std::string_view text) {
  if (logical < 0 || logical >= channel_name_count) return;
  const std::string before(channel_name(logical));
  store_name(channel_names_[logical], text);
  if (journal_)
    journal_->record_name(journal_item::channel_name, static_cast<uint16_t>(logical), before, channel_name(logical));
  channel_updates_.queue(logical);
}

std::string_view name_tables::channel_name(int logical) const {
  if (logical < 0 || logical >= channel_name_count) return {};
  return name_of(channel_names_[logical]);
}

void name_tables::request_scene_names() {
  for (int i = 0; i < scene_count; ++i) scene_requests_.queue(i);
}

void name_tables::request_channel_names() {
  for (int i = 0; i < channel_name_count; ++i) channel_requests_.queue(i);
}

void name_tables::drop_traffic() {
  scene_requests_.clear();
  scene_updates_.clear();
  channel_requests_.clear();
  channel_updates_.clear();
}

void name_tables::flush(device_link& device) {
  // The name is read from the slot at send time, so several edits before a pass send only the
  // latest.
  if (const int i = scene_requests_.pass(); i >= 0) device.send(make_scene_name_request(static_cast<uint8_t>(i + 1)));
  if (const int i = scene_updates_.pass(); i >= 0)
    device.send(make_set_scene_name(static_cast<uint8_t>(i + 1), name_of(scene_names_[i])));
  // Channel logical numbers go out unchanged.
  if (const int i = channel_requests_.pass(); i >= 0) device.send(make_channel_name_request(static_cast<uint8_t>(i)));
  if (const int i = channel_updates_.pass(); i >= 0)
    device.send(make_set_channel_name(static_cast<uint8_t>(i), name_of(channel_names_[i])));
}

void name_tables::on_scene_name(std::span<const uint8_t> payload) {
  // The first byte is the scene number, 1 to 16; the remaining bytes are the name.
  if (payload.empty() || payload[0] < 1 || payload[0] > scene_count) return;
  const int n = payload[0];
  scene_requests_.answer(n - 1);
  const std::string before(scene_name(n));
  store_name(scene_names_[n - 1], payload.subspan(1));
  // A reply that repeats the current name leaves the journal untouched.
  if (journal_ && before != scene_name(n)) journal_->console_changed_name(journal_item::scene_name, static_cast<uint16_t>(n));
  ui_.on_scene_name(n, name_of(scene_names_[n - 1]));
}

void name_tables::on_scene_name_set(std::span<const uint8_t> payload) {
  if (!payload.empty() && payload[0] >= 1 && payload[0] <= max_confirmed_scene_slot)
    scene_updates_.answer(payload[0] - 1);
}

void name_tables::on_channel_name(std::span<const uint8_t> payload) {
  // The byte is unsigned, so only the upper bound needs checking: logical 0 to 59.
  if (payload.empty() || payload[0] >= channel_name_count) return;
  const int l = payload[0];
  channel_requests_.answer(l);
  const std::string before(channel_name(l));
  store_name(channel_names_[l], payload.subspan(1));
  if (journal_ && before != channel_name(l))
    journal_->console_changed_name(journal_item::channel_name, static_cast<uint16_t>(l));
  ui_.on_name(l, name_of(channel_names_[l]));
}

void name_tables::on_channel_name_set(std::span<const uint8_t> payload) {
  // The channel number is the queue index itself, with no offset as for scenes.
  if (!payload.empty() && payload[0] <= max_confirmed_channel_slot) channel_updates_.answer(payload[0]);
}

}  // namespace vorante
