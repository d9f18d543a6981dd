// The fader laws: how a place on a fader's travel turns into a value. The program's faders
// and the phones' faders of the monitor-mix remote move by the same laws, so a level reads
// the same wherever it is moved.
#pragma once

#include <cstdint>
#include <span>

namespace vorante {

// How a fader turns travel into a value: the console's 61-point law (-120..+10 dB), the
// 49-point law that stops at 0 dB (sends), a table of the caller's, or a plain integer
// range.
enum class fader_mode : std::uint8_t { law_61 = 0, law_49 = 1, custom = 2, range = 3 };

// dB at equal steps of travel, bottom first. The laws are the level ladders the values
// step through, so a fader and an encoder agree on every detent.
std::span<const double> fader_law_61();
std::span<const double> fader_law_49();

// The law of a mode; empty for the range mode and for custom tables.
std::span<const double> fader_law_of(fader_mode mode);

// A table's place on the travel, 0..1000 permille, interpolating linearly between entries.
// Values below the first entry sit at 0, above the last at 1000. The table must ascend;
// repeated entries are allowed.
double law_permille(std::span<const double> law, double value);
// The value at a place on the travel (clamped to 0..1000); the inverse of law_permille.
double law_value(std::span<const double> law, double permille);

// The integer range mode: min < max. The value is clamped into the range first.
double range_permille(int value, int min, int max);
int range_value(double permille, int min, int max);

}  // namespace vorante
