/*
 * Builds the faders a phone's page shows for one mix and converts between the stored parameter
 * words and what the page uses. mix_faders lists one send per channel in the mix's sends view,
 * then the mix bus's own fader last; mix_fader_of looks a parameter up in that list. The page
 * reads positions, dB text and meters from the store, and write_mix_fader turns a position back
 * into a stored level through the same fader law.
 */
#include "remote/mix_faders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/params/convert.h"
#include "app/params/levels.h"
#include "app/params/names.h"
#include "app/params/store.h"
#include "app/params/fader_laws.h"

namespace vorante {

namespace {

value_type type_of(const mix_fader& f) { return f.master ? value_type::fader_level : value_type::send_level; }

// The same laws as the program's own faders: a send stops at 0 dB, the AUX fader goes to +10.
std::span<const double> law_of(const mix_fader& f) { return f.master ? fader_law_61() : fader_law_49(); }

// Byte 0 is the low byte, any other the high one; the int8_t cast makes a meter byte signed, so
// 0x80 reads -128.
int8_t byte_of(uint16_t word, int byte) { return static_cast<int8_t>(byte ? word >> 8 : word & 0xFF); }

}  // namespace

std::vector<mix_fader> mix_faders(int mix) {
  std::vector<mix_fader> out;
  if (!is_mix_number(mix)) return out;
  const send_target t = mix_target(mix);
  for (const channel_ref c : sends_view_channels(t)) {
    const unsigned id = overview_send_id(c, t);
    // Channels whose send id is no_param_id get no fader.
    if (id != no_param_id) out.push_back({id, c, false});
  }
  out.push_back({param_id(kind_bus, t.index, code_bus_fader), {kind_bus, t.index}, true});
  return out;
}

std::optional<mix_fader> mix_fader_of(int mix, unsigned param) {
  if (param == no_param_id) return std::nullopt;
  // Rebuilds the mix's list on each call; an invalid mix gives an empty list and so nothing.
  for (const mix_fader& f : mix_faders(mix))
    if (f.param == param) return f;
  return std::nullopt;
}

uint16_t shown_raw(const param_store& store, int mix, const mix_fader& f) {
  // A send reads the word overview_shown_id picks, not necessarily f.param itself.
  if (f.master) return store.get(f.param);
  return store.get(overview_shown_id(store, f.source, mix_target(mix)));
}

double fader_position(const mix_fader& f, uint16_t raw) {
  // No level bits set means off: position 0 whatever the law says.
  if ((raw & level_mask) == 0) return 0;
  return law_permille(law_of(f), to_physical(type_of(f), raw)) / 1000.0;
}

std::string fader_text(const mix_fader& f, uint16_t raw) {
  if ((raw & level_mask) == 0) return "-inf";
  const double db = to_physical(type_of(f), raw);
  char text[16];
  // Tenths as the console shows them; a level that rounds to 0.0 has no sign.
  const long tenths = std::lround(db * 10);
  std::snprintf(text, sizeof text, tenths > 0 ? "+%.1f" : "%.1f", tenths == 0 ? 0.0 : tenths / 10.0);
  return text;
}

bool write_mix_fader(param_store& store, int mix, const mix_fader& f, double position) {
  // NaN counts as the bottom; the position is scaled to permille for the law.
  const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
  const std::span<const double> law = law_of(f);
  // The bottom of the travel is off, whatever the law's lowest step reads.
  const double db = p <= 0 ? -1000.0 : law_value(law, p * 1000.0);
  if (f.master) {
    const uint16_t now = store.get(f.param);
    const uint16_t raw = level_raw_keeping_flags(value_type::fader_level, db, now);
    if (raw == now) return false;
    store.linked_set(f.param, raw);
    return true;
  }
  // A send's change is seen only by comparing its word before and after writing.
  const uint16_t before = store.get(f.param);
  write_overview_send(store, f.source, mix_target(mix), send_change::level, db);
  return store.get(f.param) != before;
}

int fader_meter(const param_store& store, const mix_fader& f) {
  const meter_ref m = meter_id(f.source.kind, f.source.index);
  // A negative id means no meter, read as the lowest level, -128.
  if (m.id < 0) return -128;
  const uint16_t word = store.get(static_cast<unsigned>(m.id));
  if (f.master) return meter_after_fader(static_cast<uint8_t>(byte_of(word, m.byte)), store.get(f.param));
  // A fixed stereo pair has its two sides in one word.
  if (f.source.kind == kind_input && is_fixed_stereo_left(kind_input, f.source.index))
    return std::max<int>(byte_of(word, 0), byte_of(word, 1));
  return byte_of(word, m.byte);
}

std::string channel_shown_name(int kind, int index, std::string_view stored) {
  if (!stored.empty()) return std::string(stored);
  return default_channel_name(kind, index);
}

}  // namespace vorante
