// Values typed by people into a parameter's field: "-6", "-6 dB", "+3.5", "1.2k", "250 Hz",
// "4:1", "20 ms", "L30", "off", "-inf". The text is read with the parameter's value type, to
// the raw word every other write of that parameter would make (the same conversion, the
// same range, level flags kept). A text that is no value of the parameter gives no word and
// a reason a person can read ("80 dB is above 60 dB").
//
// Numbers are rounded to what the parameter can hold (0.1 dB on a level, 1 Hz above 100 Hz,
// a whole dB of gain), not to the encoder's steps: the console holds any value of the
// range, and a typed 1.2k should be 1200 Hz, not the nearest step of the encoder. Only a
// parameter whose values are a short list (the gate decay settings, switches) refuses a
// number that is not on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/params/value_type.h"

namespace vorante {

class param_store;

struct typed_value {
  std::optional<uint16_t> raw;  // the word to write; none when the text is no value
  std::string reason;           // why not, when there is no word

  explicit operator bool() const { return raw.has_value(); }
};

// Reads `text` as a value of `type`. `current` is the word held now: level flags (bits 14
// and 15) are kept from it. `effect_type` is the type of the effect return an effect
// parameter belongs to, as value_text_of_type takes it.
typed_value read_typed_value(value_type type, std::string_view text, uint16_t current = 0, int effect_type = 0);

// The same for a stored parameter; the reason names it: "CH3 gain: 80 dB is above 60 dB".
// A send of a stereo input that shows its right member's value keeps that value's flags,
// as its fader does.
typed_value read_param_text(const param_store& store, unsigned id, std::string_view text);

// The text a field for `id` opens with: the value as its readout shows it (for such a send,
// the right member's).
std::string typed_value_text(const param_store& store, unsigned id);

// Reads `text` for `id` and writes the word through the linked set. Returns the reason when
// the text is no value (nothing is written then); a value equal to the one held is written
// all the same, as a fader touch is.
std::optional<std::string> write_typed_text(param_store& store, unsigned id, std::string_view text);

}  // namespace vorante
