// The media module's codes as its reports and commands carry them: which device plays,
// what the transport does, which USB port is in use. The key lights read them as well as
// the media client and the player page, so they sit below both.
#pragma once

#include <cstdint>

namespace vorante {

// Play device codes. The player page's sources are these codes too, except S/PDIF, whose
// two inputs carry the input in the high byte.
enum media_device_code : uint8_t {
  play_device_none = 0,
  play_device_udisk = 2,
  play_device_recorder = 5,
  play_device_bluetooth = 6,
  play_device_usb_audio = 9,
  play_device_spdif = 10,
};

constexpr int spdif_input_optical = 2;
constexpr int media_source_optical = play_device_spdif | spdif_input_optical << 8;

constexpr uint8_t transport_idle_state = 1;
constexpr uint8_t transport_playing_state = 2;
constexpr uint8_t transport_recording_state = 5;
constexpr uint8_t usb_port_udisk = 2;
constexpr uint8_t usb_port_audio = 4;

}  // namespace vorante
