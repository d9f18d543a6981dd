// What an OSC value means for what its path names, and what a query is answered: a float in
// the parameter's own unit (dB, Hz, ms, %), an int for a switch, or a text read exactly as a
// value typed into the parameter's field is ("-6 dB", "1.2k", "L30", "off"); with "/norm" a
// position 0..1 on the fader, by the program's own fader laws. A value the parameter cannot
// hold is refused with the reason, never brought into range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "osc/osc_address.h"

namespace vorante {

class param_store;

struct osc_value {
  enum class kind : uint8_t { none, number, integer, text } type = kind::none;
  double number = 0;  // number and integer
  std::string text;
};

// The word a value makes for the target's parameter (mute and solo: 1 on, 0 off), or why
// there is none.
struct osc_word {
  std::optional<uint16_t> raw;
  std::string reason;
  explicit operator bool() const { return raw.has_value(); }
};
osc_word osc_word_of(const param_store& store, const osc_target& target, const osc_value& value);

// Writes a word made by osc_word_of as the pages write it: through the linked set (stereo
// pairs, bus partners and groups; level flags are in the word already), a solo on both feeds.
void osc_write(param_store& store, const osc_target& target, uint16_t word);

// What a query is answered with: the value in its unit (an int for a switch, mute and solo),
// its text as the program shows it, and its position 0..1 (none where there is no fader).
struct osc_reading {
  double value = 0;
  bool integer = false;
  std::string text;
  std::optional<double> position;
};
osc_reading osc_read(const param_store& store, const osc_target& target);

}  // namespace vorante
