// The console's keys and key lights. They share one numbering: the light of key n is
// light n, so a screen that answers a key lights it by the same name. A few lights have
// no key of their own (the two that are always on, the layer keys' extra lights).
#pragma once

#include <cstdint>

namespace vorante {

// A key event carries the key's number; bit 15 set means the key was held long.
constexpr uint16_t key_long_press = 0x8000;

// The media module's keys.
constexpr int key_media_previous = 0;
constexpr int key_media_next = 1;
constexpr int key_media_play = 2;
constexpr int key_media_player = 3;
constexpr int key_media_recorder = 4;  // it opens the recorder only with a disk in
constexpr int key_media_bluetooth = 5;

constexpr int key_phones = 6;
constexpr int key_settings = 7;
constexpr int light_always_a = 8;

// One row each of select, solo and mute keys: the eight strips of the layer, then MAIN L
// and MAIN R.
constexpr int key_first_select = 9;
constexpr int key_first_solo = 19;
constexpr int key_first_mute = 29;
constexpr int strip_keys_per_row = 10;

constexpr int key_first_layer = 39;  // layers 1..4
constexpr int layer_key_count = 4;
constexpr int key_first_scene = 43;  // scenes 1..6
constexpr int scene_key_count = 6;
constexpr int key_clear_solo = 49;
constexpr int key_lock = 50;
constexpr int key_mute_all = 51;
constexpr int key_unmute_all = 52;
constexpr int key_copy = 53;   // the channel editors' copy and paste
constexpr int key_paste = 54;
constexpr int light_always_b = 55;

}  // namespace vorante
