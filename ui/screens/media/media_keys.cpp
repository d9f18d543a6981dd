/*
 * Binds the console's media keys to the media client and keeps their lights current from every
 * status report, whether or not the player page exists. Both callbacks capture nav by reference,
 * so nav must outlive the session's listener and the key action.
 */
#include "ui/screens/media/media_keys.h"

#include "app/media/media_sources.h"
#include "app/protocol/console_keys.h"
#include "app/link/session.h"
#include "ui/pages/navigator.h"
#include "ui/pages/surface_key_actions.h"

namespace vorante {

void install_media_keys(navigator& nav, surface_key_actions& keys) {
  // The status reports keep the media keys' lights, whether the player page was made or not.
  media_events lights_only;
  lights_only.status_report = [&nav](std::span<const uint8_t>) {
    nav.session().engine.surface().media_lights(nav.now(), nav.surface_state());
  };
  nav.session().media.add_listener(std::move(lights_only));
  keys.media = [&nav](int key) {
    media_client& media = nav.session().media;
    switch (key) {
      case key_media_previous: media.previous(); break;
      case key_media_next: media.next(); break;
      // A USB disk toggles by its transport state, Bluetooth by its own command; other play
      // devices ignore the key.
      case key_media_play:
        if (media.play_device() == play_device_bluetooth)
          media.bluetooth_play_pause();
        else if (media.play_device() == play_device_udisk)
          media.transport_state() == transport_playing_state ? media.pause() : media.play();
        break;
      case key_media_recorder:
        if (media.usb_port_state() == usb_port_udisk) {
          nav.show_player(source_recorder);
          nav.refresh_lights();
        }
        break;
      default: break;
    }
  };
}

}  // namespace vorante
