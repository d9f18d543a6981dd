/*
 * Maps the surface's fader slots and key lights onto the parameter store for the current layer. A
 * fader level enters through queue_fader into the per-slot level, pending and retry state;
 * flush_faders sends the levels paced as id_value pairs through send_, and an echo in
 * output_applied or a hand move in fader_moved clears the slot. Lights are held as 16-bit words
 * with a changed flag per word; set_light starts a 50 ms timer and step sends the changed words
 * once it runs out. compute_lights derives the lights from the store and the screen state, setting
 * each one (full) or only those that differ (incremental).
 */
#include "app/protocol/surface.h"

#include <vector>

#include "app/params/banks.h"
#include "app/params/solo.h"
#include "app/protocol/media_codes.h"

namespace vorante {

std::optional<channel_ref> control_surface::slot_channel(int slot) const {
  // The MAIN slots are resolved before the layer check, so they map the same on every layer, even
  // an invalid one.
  if (slot == surface_main_l_slot) return channel_ref{kind_bus, main_l_bus};
  if (slot == surface_main_r_slot) return channel_ref{kind_bus, main_r_bus};
  if (layer_ < 0 || layer_ >= bank_count) return std::nullopt;
  const fader_bank& bank = fader_banks[layer_];
  if (slot < 0 || slot >= bank.slot_count) return std::nullopt;
  return bank.channels[slot];
}

int control_surface::slot_param(int slot) const {
  if (slot == surface_main_l_slot) return main_l_fader_id;
  if (slot == surface_main_r_slot) return main_r_fader_id;
  const std::optional<channel_ref> channel = slot_channel(slot);
  return channel ? static_cast<int>(param_id(channel->kind, channel->index, code_fader)) : -1;
}

int control_surface::param_slot(unsigned id) const {
  if (id == main_l_fader_id) return surface_main_l_slot;
  if (id == main_r_fader_id) return surface_main_r_slot;
  // Only fader-level IDs have a slot; any other ID gives -1 before the bank is consulted.
  if (param_value_type(id) != value_type::fader_level) return -1;
  const param_info p = info_of(id);
  return bank_slot_of(layer_, p.kind, p.index);
}

void control_surface::queue_fader(int slot, uint16_t level) {
  if (slot < 0 || slot >= surface_fader_count) return;
  // Only the low 14 bits are a level, e.g. 0xC123 is queued as 0x0123.
  level_[slot] = level & 0x3FFF;
  pending_[slot] = true;
  state_[slot] = retry::queued(state_[slot]);
  // Tells flush_faders it has pending slots to look at.
  flush_ = true;
}

void control_surface::fader_written(unsigned id) {
  const int slot = param_slot(id);
  // An ID with no slot on the current layer is ignored.
  if (slot >= 0) queue_fader(slot, store_.get(id));
}

void control_surface::faders_full_refresh() {
  // Only the strip slots 0 to 7 come from the layer; the two MAIN slots are queued explicitly
  // after them, and slots 10 and above are not queued here.
  for (int s = 0; s < surface_strip_slots; ++s) {
    const int id = slot_param(s);
    if (id >= 0) queue_fader(s, store_.get(id));
  }
  queue_fader(surface_main_l_slot, store_.get(main_l_fader_id));
  queue_fader(surface_main_r_slot, store_.get(main_r_fader_id));
}

void control_surface::flush_faders() {
  if (!flush_) return;
  std::vector<id_value> pairs;
  int counted = 0;
  bool any = false;
  // counted includes slots still waiting, so once max_list_entries slots are counted the rest are
  // not ticked in this call; any is then true, flush_ stays set, and they are reached on a later
  // call.
  for (int s = 0; s < surface_fader_count && counted < static_cast<int>(max_list_entries); ++s) {
    if (!pending_[s]) continue;
    any = true;
    // idle drops the slot without a send; waiting counts toward the cap without a send; send_last
    // sends once more and drops it; send sends and keeps it pending.
    switch (retry::tick(state_[s])) {
      case retry::tick_result::idle:
        pending_[s] = false;
        break;
      case retry::tick_result::waiting:
        ++counted;
        break;
      case retry::tick_result::send_last:
        pending_[s] = false;
        [[fallthrough]];
      case retry::tick_result::send:
        ++counted;
        // The output ID is 66 plus the slot, e.g. MAIN R (slot 9) goes out as output 75.
        pairs.push_back({static_cast<uint16_t>(output_first_fader + s), level_[s]});
        break;
    }
  }
  // flush_ is cleared only once a scan finds no pending slot.
  if (!any) flush_ = false;
  if (!pairs.empty()) send_(pairs);
}

void control_surface::output_applied(uint16_t output_id, uint16_t value) {
  if (output_id < output_first_fader || output_id >= output_first_fader + surface_fader_count) return;
  const int s = output_id - output_first_fader;
  // An echo carrying another value (an older level, say) leaves the slot pending, so the current
  // level keeps being sent.
  if (value != level_[s]) return;
  pending_[s] = false;
  state_[s] = retry::cleared(state_[s]);
}

void control_surface::set_light(int n, bool on, uint32_t now) {
  if (n < 0 || n > surface_last_light) return;
  // For example light 37 is bit 5 of word 2, since 37 = 2 * 16 + 5.
  const uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
  lights_[n / 16] = static_cast<uint16_t>(on ? lights_[n / 16] | bit : lights_[n / 16] & ~bit);
  changed_[n / 16] = true;
  // The timer starts at the first change only: changes at 1000 ms and 1040 ms both go out at 1050
  // ms.
  if (!light_timer_) {
    light_timer_ = true;
    light_due_ = now + light_send_delay_ms;
  }
}

void control_surface::set_light_if_changed(int n, bool on, uint32_t now) {
  if (light(n) != on) set_light(n, on, now);
}

void control_surface::step(uint32_t now) {
  // The signed difference keeps the comparison right when the millisecond counter wraps.
  if (!light_timer_ || static_cast<int32_t>(now - light_due_) < 0) return;
  light_timer_ = false;
  std::vector<id_value> pairs;
  for (int w = 0; w < surface_light_words; ++w) {
    if (!changed_[w]) continue;
    // The flag is cleared even when the send below is skipped, so words changed while the surface
    // is not driven go out only once they are set again.
    changed_[w] = false;
    pairs.push_back({static_cast<uint16_t>(output_first_light_word + w), lights_[w]});
  }
  if (!pairs.empty() && store_.options().drives_surface()) send_(pairs);
}

namespace {

constexpr int light_main_l_select = key_first_select + surface_main_l_slot;
constexpr int light_main_r_select = key_first_select + surface_main_r_slot;
constexpr int light_main_l_solo = key_first_solo + surface_main_l_slot;
constexpr int light_main_r_solo = key_first_solo + surface_main_r_slot;
constexpr int light_main_l_mute = key_first_mute + surface_main_l_slot;
constexpr int light_main_r_mute = key_first_mute + surface_main_r_slot;

struct layer_lights {
  std::array<int, 5> lights;
  int count;
};
// One row per bank: count says how many of the five entries are lit, and the last bank lights
// none.
constexpr layer_lights layer_light_table[bank_count] = {
    {{key_first_layer, 81, 82}, 3},
    {{key_first_layer + 1, 83, 84}, 3},
    {{key_first_layer + 2, 85, 86}, 3},
    {{key_first_layer + 3, 81, 82, 85, 86}, 5},
    {{}, 0},
};

}  // namespace

void control_surface::lights_full_refresh(uint32_t now, const surface_page_state& page, bool locked) {
  // Every light goes off through set_light, which marks every word changed, before the full
  // computation lights those that should be on.
  for (int n = 0; n <= surface_last_light; ++n) set_light(n, false, now);
  media_lights(now, page);
  compute_lights(true, now, page, locked);
}

void control_surface::media_lights(uint32_t now, const surface_page_state& page) {
  const int s = page.play_device;
  const int p = page.transport_state;
  // Playing is lit only for the USB-disk or Bluetooth device in the playing state.
  const bool playing = (s == play_device_udisk || s == play_device_bluetooth) && p == transport_playing_state;
  set_light_if_changed(key_media_play, playing, now);
  // Recording lights only while nothing is playing.
  set_light_if_changed(key_media_recorder, !playing && p == transport_recording_state, now);
  set_light_if_changed(key_media_bluetooth, s == play_device_bluetooth, now);
  // The player page's source codes are the play-device codes.
  set_light_if_changed(key_media_player, s == play_device_udisk && page.player_shown && page.player_source == play_device_udisk,
                       now);
}

void control_surface::lights_incremental_refresh(uint32_t now, const surface_page_state& page, bool locked) {
  compute_lights(false, now, page, locked);
}

void control_surface::schedule_incremental(uint32_t now) {
  // While a refresh is pending its due time stays put, so a burst of changes gives one refresh 50
  // ms after the first.
  if (incremental_pending_) return;
  incremental_pending_ = true;
  incremental_due_ = now + light_send_delay_ms;
}

bool control_surface::incremental_due(uint32_t now) {
  // Returns true once per scheduled refresh and clears it.
  if (!incremental_pending_ || static_cast<int32_t>(now - incremental_due_) < 0) return false;
  incremental_pending_ = false;
  return true;
}

void control_surface::compute_lights(bool full, uint32_t now, const surface_page_state& page, bool locked) {
  const auto set = [&](int n, bool on) {
    if (full)
      set_light(n, on, now);
    else
      set_light_if_changed(n, on, now);
  };
  set(light_always_b, true);
  set(light_always_a, true);
  set(key_phones, page.phones_pinned);

  // While locked only the lock key is lit of the select, settings and player keys; scene, layer,
  // mute and solo lights are still computed.
  if (locked) {
    set(key_lock, true);
  } else {
    if (page.editor_kind == kind_bus && page.editor_index == main_l_bus) {
      set(light_main_l_select, true);
    } else if (page.editor_kind == kind_bus && page.editor_index == main_r_bus) {
      set(light_main_r_select, true);
    } else if (page.editor_kind != 0) {
      // An editor channel not on the current layer gets no select light.
      const int slot = bank_slot_of(layer_, page.editor_kind, page.editor_index);
      if (slot >= 0) set(key_first_select + slot, true);
    }
    // The settings page wins over the player page.
    if (page.settings_shown)
      set(key_settings, true);
    else if (page.player_shown)
      set(key_media_player, true);
  }

  const uint16_t scene = store_.get(scene_change_marker_id);
  // Scene 3 lights key_first_scene + 2; a marker of 0 or above scene_key_count lights no scene
  // key.
  if (scene >= 1 && scene <= scene_key_count) set(key_first_scene + scene - 1, true);

  if (layer_ >= 0 && layer_ < bank_count)
    for (int i = 0; i < layer_light_table[layer_].count; ++i) set(layer_light_table[layer_].lights[i], true);

  if (layer_ >= 0 && layer_ < bank_count) {
    const fader_bank& bank = fader_banks[layer_];
    for (int slot = 0; slot < bank.slot_count; ++slot) {
      const channel_ref ch = bank.channels[slot];
      // Slots of other kinds keep their mute and solo lights as they are; mute is lit when the
      // channel's on value is 0.
      if (ch.kind != kind_input && ch.kind != kind_fx && ch.kind != kind_bus) continue;
      set(key_first_mute + slot, store_.get(param_id(ch.kind, ch.index, code_on)) == 0);
      set(key_first_solo + slot, is_soloed(store_, ch.kind, ch.index));
    }
  }
  set(light_main_l_mute, store_.get(param_id(kind_bus, main_l_bus, code_on)) == 0);
  set(light_main_l_solo, is_soloed(store_, kind_bus, main_l_bus));
  set(light_main_r_mute, store_.get(param_id(kind_bus, main_r_bus, code_on)) == 0);
  set(light_main_r_solo, is_soloed(store_, kind_bus, main_r_bus));
}

bool control_surface::fader_moved(int fader, uint16_t value, bool locked) {
  // Locked or observing, nothing is written and the slot's pending state is left untouched.
  if (locked || observe_only_) return false;
  const int id = slot_param(fader);
  if (id < 0) return false;
  // The hand sets the low 14 bits and the stored top two bits are kept, e.g. stored 0x8100 and
  // hand 0x0200 give 0x8200.
  store_.linked_set(id, static_cast<uint16_t>((value & 0x3FFF) | (store_.get(id) & 0xC000)));
  // Do not drive the motor against the hand that moves it.
  if (fader >= 0 && fader < surface_fader_count) {
    pending_[fader] = false;
    state_[fader] = retry::cleared(state_[fader]);
  }
  return true;
}

}  // namespace vorante
