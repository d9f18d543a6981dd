/*
 * Maps source types to names, menu entries and views, and turns a source type into the media
 * client's select command.
 */
#include "app/media/media_sources.h"

namespace vorante {

const char* media_source_name(int type) {
  switch (type) {
    case source_player: return "Player";
    case source_recorder: return "Recorder";
    case source_bluetooth: return "Bluetooth";
    case source_usb_audio: return "USB Audio";
    case source_spdif: return "Coax";
    case source_optical: return "Optical";
    default: return "undef";
  }
}

int media_source_index(int type) {
  for (std::size_t i = 0; i < media_sources.size(); ++i)
    if (media_sources[i].type == type) return static_cast<int>(i);
  return -1;
}

int media_view_source(int view) {
  // USB audio has a view but no menu entry, so it is checked before the table.
  if (view == view_usb_audio) return source_usb_audio;
  for (const media_source& s : media_sources)
    if (s.view == view) return s.type;
  return 0;
}

std::optional<int> followed_source_index(int device, int transport_state) {
  if (device == play_device_spdif) {
    // Coax gets its entry only while transport_state is 0; otherwise no entry is given.
    if (transport_state == 0) return media_source_index(source_spdif);
    return std::nullopt;
  }
  const int index = media_source_index(device);
  // A device missing from the menu falls back to entry 0, the player.
  return index >= 0 ? index : 0;
}

void select_media_source(media_client& media, int type) {
  // Only the low byte picks the command; for S/PDIF the high byte is the input, so source_spdif |
  // 0x200 selects input 2.
  switch (type & 0xFF) {
    case source_player: media.select_udisk(); break;
    case source_recorder: media.select_recorder(); break;
    case source_bluetooth: media.select_bluetooth(); break;
    case source_usb_audio: media.select_usb_audio(); break;
    case source_spdif: media.select_spdif(type >> 8); break;
    default: break;
  }
}

}  // namespace vorante
