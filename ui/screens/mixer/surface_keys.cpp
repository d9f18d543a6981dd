#include "ui/screens/mixer/surface_keys.h"

#include <optional>

#include "app/link/session.h"
#include "app/params/banks.h"
#include "app/params/solo.h"
#include "app/protocol/console_keys.h"
#include "app/protocol/media_codes.h"
#include "app/protocol/surface.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/screens/mixer/phones_toast.h"

namespace vorante {

namespace {

enum class strip_row { select, solo, mute };

// The channels the global solo and mute keys reach: inputs (each fixed stereo pair once),
// the buses and the effect returns.
template <class Fn>
void for_each_global_channel(Fn fn) {
  for (int i = 0; i < input_count; ++i)
    if (!is_fixed_stereo_right(kind_input, i)) fn(kind_input, i);
  for (int b = 0; b < bus_count; ++b) fn(kind_bus, b);
  for (int f = 0; f < fx_count; ++f) fn(kind_fx, f);
}

void toggle_on_switch(param_store& store, int kind, int index) {
  const unsigned id = param_id(kind, index, code_on);
  store.linked_set(id, store.get(id) == 0 ? 1 : 0);
}

// Select, solo and mute keys; false when the slot holds no channel.
bool strip_key(navigator& nav, strip_row row, int column, int code) {
  link_session& s = nav.session();
  const auto channel = s.engine.surface().slot_channel(column);
  if (!channel) return false;
  switch (row) {
    case strip_row::mute: toggle_on_switch(s.store, channel->kind, channel->index); return true;
    case strip_row::solo:
      // A DCA has no solo: the second word a solo write sets is, for a DCA, its
      // membership word, and writing it would add channels to the DCA.
      if (channel->kind == kind_dca) return true;
      solo_write(s.store, channel->kind, channel->index, !is_soloed(s.store, channel->kind, channel->index));
      return true;
    case strip_row::select: {
      const auto editor = nav.editor_on_screen();
      if (editor && *editor == *channel)
        nav.go_to_strips(logical_of(channel->kind, channel->index));
      else
        nav.open_editor(channel->kind, channel->index);
      nav.refresh_lights();
      // The page now on screen hears of the key as well.
      if (page* p = nav.page_on_screen()) p->console_key(code);
      return true;
    }
  }
  return false;
}

}  // namespace

bool take_surface_key(navigator& nav, phones_toast& toast, const surface_key_actions& actions, int code) {
  link_session& s = nav.session();
  if (s.engine.console_locked()) return true;
  if (actions.keys_held && actions.keys_held()) return true;

  const bool held = (code & key_long_press) != 0;
  const int key = code & ~key_long_press;
  if (key >= key_first_scene && key < key_first_scene + scene_key_count) {
    if (actions.scene) actions.scene(key - key_first_scene + 1, held);
    return true;
  }
  // A long press means something only on the scene keys.
  if (held) return true;

  switch (key) {
    case key_media_previous:
    case key_media_next:
    case key_media_play:
    case key_media_recorder:
      if (actions.media) actions.media(key);
      return true;
    case key_media_player:
      nav.show_player(play_device_udisk);
      nav.refresh_lights();
      return true;
    case key_media_bluetooth:
      nav.show_player(play_device_bluetooth);
      nav.refresh_lights();
      return true;
    case key_phones: {
      const bool pin = !toast.pinned();
      s.engine.surface().set_light(key_phones, pin, nav.now());
      if (pin) {
        toast.pin(true);
        toast.show_level();
      } else {
        toast.dismiss();
      }
      return true;
    }
    case key_settings:
      nav.show_settings();
      nav.refresh_lights();
      return true;
    case key_clear_solo:
      for_each_global_channel([&s](int kind, int index) { solo_write(s.store, kind, index, false); });
      return true;
    case key_lock:
      if (!actions.lock) return true;
      actions.lock();
      // Locked from now on, not only once the console reports it: the keys, faders and
      // encoders stop at once, and the lock key's light comes on.
      s.engine.messages().hold_locked();
      nav.refresh_lights_incremental();
      return true;
    case key_mute_all:
    case key_unmute_all: {
      const uint16_t on = key == key_unmute_all ? 1 : 0;
      for_each_global_channel([&s, on](int kind, int index) { s.store.linked_set(param_id(kind, index, code_on), on); });
      return true;
    }
    default: break;
  }
  if (key >= key_first_layer && key < key_first_layer + layer_key_count) {
    nav.select_layer(key - key_first_layer);
    return true;
  }
  if (key >= key_first_select && key < key_first_select + 3 * strip_keys_per_row) {
    const int offset = key - key_first_select;
    const auto row = static_cast<strip_row>(offset / strip_keys_per_row);
    return strip_key(nav, row, offset % strip_keys_per_row, code);
  }
  return false;
}

}  // namespace vorante
