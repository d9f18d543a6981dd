// What a phone's mix is made of, without any socket or Qt: the faders of one AUX (one per
// source that sends into it, in the fader overview's order, then the AUX's own master),
// where each stands on its travel, the text the console shows for it, what moving it
// writes and the meter level beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/params/fader_overview.h"
#include "app/params/ids.h"
#include "remote/mixes.h"

namespace vorante {

class param_store;

constexpr send_target mix_target(int mix) { return send_target{kind_bus, mix - 1}; }

struct mix_fader {
  unsigned param = no_param_id;  // what a phone names in its sets: the send (or the AUX fader)
  channel_ref source;            // the channel sending, or the AUX itself for the master
  bool master = false;
  bool operator==(const mix_fader&) const = default;
};

// The faders of a mix, the master last; empty for a number that is no mix.
std::vector<mix_fader> mix_faders(int mix);
// The fader of the mix a phone may move by that parameter; nothing for any other.
std::optional<mix_fader> mix_fader_of(int mix, unsigned param);

// The stored word the fader shows: a stereo left input sending to the right side only
// (mode 2) shows its right member's send.
uint16_t shown_raw(const param_store& store, int mix, const mix_fader& f);
// 0..1 on the fader's travel (the program's own fader laws); 0 is off.
double fader_position(const mix_fader& f, uint16_t raw);
// The level as the console shows it: "-6.0", "+3.5", "-inf".
std::string fader_text(const mix_fader& f, uint16_t raw);

// Moving a fader to `position` (clamped to 0..1), written as a drag in the fader overview
// is: a send through the overview's send strip (linked set, stereo pairs and send modes,
// flag bits kept), the master through the linked set on the AUX fader. False when the
// value held is already that one.
bool write_mix_fader(param_store& store, int mix, const mix_fader& f, double position);

// The meter beside a fader in signed dB (-128 silence): the source's meter (the louder
// side of a stereo pair), for the master the AUX's output after its fader.
int fader_meter(const param_store& store, const mix_fader& f);

// A mix's name: the AUX's stored name, else its default.
// Channel names come from the engine's name tables, so the caller passes the stored one.
std::string channel_shown_name(int kind, int index, std::string_view stored);

}  // namespace vorante
