// The sources the media page offers and how they meet the console's play devices: the
// menu's entries, their names, which entry shows what the console plays, and the command
// that selects each.
#pragma once

#include <array>
#include <optional>

#include "app/media/media_client.h"
#include "app/protocol/media_codes.h"

namespace vorante {

// Source types: the play device code in the low byte, the S/PDIF input in the high byte.
constexpr int source_player = play_device_udisk;
constexpr int source_recorder = play_device_recorder;
constexpr int source_bluetooth = play_device_bluetooth;
constexpr int source_usb_audio = play_device_usb_audio;
constexpr int source_spdif = play_device_spdif;
constexpr int source_optical = media_source_optical;

enum media_view : int { view_player, view_recorder, view_bluetooth, view_optical, view_coax, view_usb_audio, view_count };

struct media_source {
  const char* name;
  int type;
  int view;
};

// The source menu, in its order.
constexpr std::array<media_source, 5> media_sources{{
    {"Player", source_player, view_player},
    {"Recorder", source_recorder, view_recorder},
    {"Bluetooth", source_bluetooth, view_bluetooth},
    {"Optical", source_optical, view_optical},
    {"Coax", source_spdif, view_coax},
}};

// "Player", "Recorder", ... by type; "undef" for any other.
const char* media_source_name(int type);

// The menu entry of a type; -1 for a type the menu does not offer.
int media_source_index(int type);

// The source type a view shows; 0 for none.
int media_view_source(int view);

// The menu entry that shows what the console plays, when the page follows the console: the
// player's for a device the menu does not offer, and for S/PDIF coax only while nothing is
// reported playing (the console does not say which input then plays).
std::optional<int> followed_source_index(int device, int transport_state);

// Sends the command that selects a source type on the console.
void select_media_source(media_client& media, int type);

}  // namespace vorante
