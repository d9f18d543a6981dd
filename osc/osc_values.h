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

// A fade: a level moved along its fader from where it stands to a target in a time, at
// the engine's pace. The target is read as a write's value is (a float in dB, a text, or a
// position with "/norm"); the time in seconds, 0 to osc_longest_fade_s.
constexpr double osc_longest_fade_s = 3600;
struct osc_fade_plan {
  double from = 0, to = 0;  // fader positions 0..1
  uint16_t target = 0;      // the word the fade ends on, exactly as a write of the target
  uint32_t start_ms = 0, duration_ms = 0;
  std::string reason;       // why there is no fade; empty when there is one
  explicit operator bool() const { return reason.empty(); }
};
osc_fade_plan osc_plan_fade(const param_store& store, const osc_target& target, const osc_value& level,
                            const osc_value& seconds, uint32_t now_ms);
// The word a fade writes at `now_ms` (its target once its time is over).
uint16_t osc_fade_word(const param_store& store, unsigned id, const osc_fade_plan& plan, uint32_t now_ms);
inline bool osc_fade_over(const osc_fade_plan& plan, uint32_t now_ms) {
  return now_ms - plan.start_ms >= plan.duration_ms;
}

}  // namespace vorante
