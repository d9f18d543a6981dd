/*
 * Turns parameter IDs into the channel and parameter names used in toasts and the scene diff, and
 * turns scene values into display text. address_of splits an ID into kind, index and code by
 * walking the channel blocks, whose start and spacing come from param_id. label_of hands that code
 * to the namer of its kind. IDs outside every block go to global_label, which tries the effect
 * memory, colour and send-mode words, a table of spans, and then id_names. Every format passes
 * through translate_text, and scene_value_text picks the text of a raw value by its mute, switch
 * or value type.
 */
#include "app/params/param_label.h"

#include <cstdarg>
#include <cstdio>

#include "app/core/id_names.h"
#include "app/core/translate.h"
#include "app/params/convert.h"
#include "app/params/names.h"

namespace vorante {

namespace {

// Names are read in the chosen language: `format` is translated before it is filled.
std::string text(const char* format, ...) {
  // Results longer than 95 characters are cut by vsnprintf. The translated format must keep the
  // conversions of the original, because the arguments are matched to it.
  char out[96];
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, sizeof out, translate_text(format), args);
  va_end(args);
  return out;
}

constexpr const char* band_fields[] = {"type", "freq", "gain", "Q"};

// Band `first`-based: "EQ 2 gain" for the third field of the second band.
std::string band_name(const char* eq, int code, int first) {
  // k counts codes from the first band. Its quotient gives the 1-based band number, and its
  // remainder picks the field name from band_fields.
  const int k = code - first;
  return text("%s %d %s", eq, k / codes_per_band + 1, translate_text(band_fields[k % codes_per_band]));
}

// The two filters of a channel, four codes from `first`.
std::string filter_name(int code, int first) {
  constexpr const char* names[] = {"HPF type", "HPF freq", "LPF type", "LPF freq"};
  // The four filter codes run HPF type, HPF freq, LPF type, LPF freq from `first`.
  return translate_text(names[code - first]);
}

std::string send_name(int code, int aux_first, int main_first) {
  // Aux sends come first, numbered from 1. Any other code passed here is LEFT when it equals
  // main_first and RIGHT otherwise.
  if (code >= aux_first && code < aux_first + aux_send_count) return text("AUX%d send", code - aux_first + 1);
  return translate_text(code == main_first ? "LEFT send" : "RIGHT send");
}

// Input codes without a name of their own in ids.h: the switch word (bit 0 HI-Z) and the
// phase, whose 0 is the inverted one.
constexpr int input_switches_code = 0;
constexpr int input_phase_code = 9;
constexpr uint16_t input_hiz_bit = 1;

constexpr const char* comp_names[] = {"comp ratio", "comp attack", "comp release", "comp threshold"};

std::string input_name(int c) {
  switch (c) {
    case input_switches_code: return translate_text("switches");
    case code_input_phantom: return translate_text("phantom");
    case code_input_gate_on: return translate_text("gate on");
    case code_input_gate_threshold: return translate_text("gate threshold");
    case code_input_gate_attack: return translate_text("gate attack");
    case code_input_gate_decay: return translate_text("gate decay");
    case code_input_gate_hold: return translate_text("gate hold");
    case code_input_gain: return translate_text("gain");
    case input_phase_code: return translate_text("phase");
    case code_input_on: return translate_text("mute");
    case code_input_pan: return translate_text("pan");
    case code_input_fader: return translate_text("fader");
    case code_input_solo_l: return translate_text("solo L");
    case code_input_solo_r: return translate_text("solo R");
    case 28: return translate_text("delay");
    case code_input_comp_on: return translate_text("comp on");
    case code_input_comp_gain: return translate_text("comp gain");
    case 36: return translate_text("EQ switch");
    default: break;
  }
  // The range runs from the first aux send through MAIN R, both ends included.
  if (c >= code_input_aux_send && c <= code_input_main_r_send)
    return send_name(c, code_input_aux_send, code_input_main_l_send);
  if (c >= code_input_fx_send && c < code_input_fx_send + fx_send_count) return text("FX%d send", c - code_input_fx_send + 1);
  // The four compressor codes from ratio share comp_names with the buses.
  if (c >= code_input_comp_ratio && c < code_input_comp_ratio + 4) return translate_text(comp_names[c - code_input_comp_ratio]);
  if (c >= code_input_filters && c < code_input_filters + codes_per_filter_block) return filter_name(c, code_input_filters);
  // The fifth band (58..61) follows the four typed ones directly.
  if (c >= code_input_bands && c <= last_input_code) return band_name("EQ", c, code_input_bands);
  // A code no rule names is shown by its number.
  return text("code %d", c);
}

std::string bus_name(int c) {
  switch (c) {
    case code_bus_fader: return translate_text("fader");
    case 63: return translate_text("phase");
    case code_bus_on: return translate_text("mute");
    case 65: return translate_text("state");
    case 67: return translate_text("delay");
    case code_bus_comp_on: return translate_text("comp on");
    case 73: return translate_text("comp gain");
    case code_bus_solo_l: return translate_text("solo L");
    case code_bus_solo_r: return translate_text("solo R");
    case 76: return translate_text("GEQ on");
    case 77: return translate_text("PEQ bypass");
    default: break;
  }
  // The bus compressor's four codes use the same names as the input's, in the same order.
  if (c >= 69 && c <= 72) return translate_text(comp_names[c - 69]);
  if (c >= code_bus_filters && c < code_bus_filters + codes_per_filter_block) return filter_name(c, code_bus_filters);
  // Parametric bands run up to the first graphic band, and graphic bands run through the last bus
  // code.
  if (c >= code_bus_bands && c < code_bus_graphic_bands) return band_name("PEQ", c, code_bus_bands);
  if (c >= code_bus_graphic_bands && c <= last_bus_code) return band_name("GEQ", c, code_bus_graphic_bands);
  return text("code %d", c);
}

std::string fx_name(int c) {
  switch (c) {
    case code_fx_fader: return translate_text("fader");
    case code_fx_on: return translate_text("mute");
    case code_fx_solo_l: return translate_text("solo L");
    case code_fx_solo_r: return translate_text("solo R");
    case 185: return translate_text("bypass");
    case code_fx_type: return translate_text("effect type");
    case code_fx_value: return translate_text("effect value");
    default: break;
  }
  if (c >= code_fx_aux_send && c <= code_fx_main_r_send) return send_name(c, code_fx_aux_send, code_fx_main_l_send);
  if (c >= code_fx_filters && c < code_fx_filters + codes_per_filter_block) return filter_name(c, code_fx_filters);
  // The effect's EQ bands end where the effect type code begins.
  if (c >= code_fx_bands && c < code_fx_type) return band_name("EQ", c, code_fx_bands);
  if (c >= code_fx_param_1 && c < code_fx_param_1 + 4) return text("effect parameter %d", c - code_fx_param_1 + 1);
  return text("code %d", c);
}

std::string group_name(int kind, int c) {
  switch (kind) {
    case kind_dca:
      if (c == code_dca_switch) return translate_text("switch");
      if (c == code_dca_fader) return translate_text("fader");
      if (c == code_dca_on) return translate_text("mute");
      if (c == code_dca_solo) return translate_text("solo");
      // A DCA has three member codes, numbered from 1.
      if (c >= code_dca_members && c < code_dca_members + 3) return text("members %d", c - code_dca_members + 1);
      break;
    case kind_mute_group:
      if (c == code_mute_active) return translate_text("active");
      // Every mute group code except active is named as a member word, counted from
      // code_mute_members.
      return text("members %d", c - code_mute_members + 1);
    case kind_phantom_group:
      if (c == code_phantom_active) return translate_text("active");
      return text("members %d", c - code_phantom_members + 1);
    default: break;
  }
  return text("code %d", c);
}

// Console settings outside the channel blocks, where they have a known role.
struct global_span {
  uint16_t first;
  uint16_t last;
  const char* format;  // takes the 1-based position in the span
};
// Spans are tried in order and the first match wins. Single-ID formats have no %d, so the position
// passed is ignored. Example: ID 2775 is position 3 of 2773..2780, "generator to AUX3".
constexpr global_span global_names[] = {
    {58, 58, "selected channel"},
    {headphone_level_id, headphone_level_id, "headphone level"},
    {2769, 2769, "generator on"},
    {2770, 2770, "generator type"},
    {2771, 2771, "generator frequency"},
    {2772, 2772, "generator level"},
    {2773, 2780, "generator to AUX%d"},
    {2781, 2781, "generator to LEFT"},
    {2782, 2782, "generator to RIGHT"},
    {2783, 2798, "recorder input %d source"},
    {2799, 2814, "recorder output %d"},
    {2847, 2862, "recorder aux %d"},
    {2863, 2888, "input %d source"},
    {2889, 2898, "output %d source"},
    {input_stereo_bits_id, input_stereo_bits_id, "input stereo links"},
    {output_stereo_bits_id, output_stereo_bits_id, "output stereo links"},
};

// Each effect's memory table holds 32 entries of 5 words, 160 IDs. The first table ends at 3354,
// just before the second begins.
constexpr uint16_t effect_table_first[fx_count] = {3195, 3356};
constexpr int effect_table_entries = 32;
constexpr int effect_table_words = 5;
// The three fixed stereo inputs, left members, in the order of their send-mode words.
constexpr int stereo_send_inputs[] = {16, 18, 24};

param_label global_label(unsigned id) {
  for (int fx = 0; fx < fx_count; ++fx) {
    const int at = static_cast<int>(id) - effect_table_first[fx];
    // ID 3207 is 12 past the first table's start: memory 12 / 5 + 1 = 3, word 12 % 5 + 1 = 3.
    if (at >= 0 && at < effect_table_entries * effect_table_words)
      return {kind_fx, fx, text("effect memory %d word %d", at / effect_table_words + 1, at % effect_table_words + 1)};
  }
  if (id >= colour_base_id && id < colour_base_id + logical_count) {
    // A colour slot with no logical channel falls through to the later checks.
    if (const auto c = channel_of(static_cast<int>(id - colour_base_id))) return {c->kind, c->index, translate_text("colour")};
  }
  if (id >= send_mode_base_id && id < send_mode_base_id + 6) {
    const int p = static_cast<int>(id - send_mode_base_id);
    // Two words per stereo input, in stereo_send_inputs order: offset 3 is input 18's second word,
    // "send modes 9-16".
    return {kind_input, stereo_send_inputs[p / 2], translate_text(p % 2 == 0 ? "send modes 1-8" : "send modes 9-16")};
  }
  for (const global_span& g : global_names)
    if (id >= g.first && id <= g.last) return {kind_global, 0, text(g.format, static_cast<int>(id - g.first) + 1)};
  // Remaining IDs take their name from id_names while the table reaches them, and otherwise "ID
  // n".
  if (id < id_names().size()) return {kind_global, 0, id_name(id)};
  return {kind_global, 0, text("ID %u", id)};
}

// The channel blocks by their codes; where each starts and how far apart its channels lie
// comes from param_id, so the formulas stay in one place.
struct channel_block {
  int kind;
  int count;
  int first_code;
  int last_code;
};
// The effect block stops short of code_fx_value, which has IDs of its own after the blocks. Mute
// groups span four member codes and phantom groups two.
constexpr channel_block channel_blocks[] = {
    {kind_input, input_count, first_input_code, last_input_code},
    {kind_bus, bus_count, first_bus_code, last_bus_code},
    {kind_fx, fx_count, first_fx_code, code_fx_value - 1},
    {kind_dca, dca_count, first_dca_code, last_dca_code},
    {kind_mute_group, mute_group_count, code_mute_active, code_mute_members + 3},
    {kind_phantom_group, phantom_group_count, code_phantom_active, code_phantom_members + 1},
};

}  // namespace

param_address address_of(unsigned id) {
  for (const channel_block& b : channel_blocks) {
    // The stride is the distance from channel 0 to channel 1 at the same code, so every channel of
    // a block is assumed to lie the same distance apart.
    const int first = param_id(b.kind, 0, b.first_code);
    const int stride = param_id(b.kind, 1, b.first_code) - first;
    const int offset = static_cast<int>(id) - first;
    if (offset < 0 || offset >= b.count * stride) continue;
    const int code = b.first_code + offset % stride;
    // An offset whose code lies past last_code is a gap inside the stride. The search moves on to
    // the next block and in the end to the global names.
    if (code <= b.last_code) return {b.kind, offset / stride, code};
  }
  if (id == fx_value_base_id || id == fx_value_base_id + 1)
    return {kind_fx, static_cast<int>(id - fx_value_base_id), code_fx_value};
  return {};
}

bool is_mute_code(int code) {
  // The code named "mute" for each channel kind, whose raw 0 scene_value_text shows as ON.
  return code == code_input_on || code == code_bus_on || code == code_fx_on || code == code_dca_on;
}

param_label label_of(unsigned id) {
  const param_address a = address_of(id);
  switch (a.kind) {
    case kind_input: return {a.kind, a.index, input_name(a.code)};
    case kind_bus: return {a.kind, a.index, bus_name(a.code)};
    case kind_fx: return {a.kind, a.index, fx_name(a.code)};
    case kind_dca:
    case kind_mute_group:
    case kind_phantom_group: return {a.kind, a.index, group_name(a.kind, a.code)};
    default: return global_label(id);
  }
}

std::string label_channel_text(const param_label& label, std::string_view user_name) {
  // Groups and the console itself have fixed names. Other kinds use channel_display_name, which
  // may use the engineer's name for the channel.
  switch (label.kind) {
    case kind_mute_group: return text("MUTE GROUP %d", label.index + 1);
    case kind_phantom_group: return text("PHANTOM GROUP %d", label.index + 1);
    case kind_global: return translate_text("SYSTEM");
    default: break;
  }
  return channel_display_name(label.kind, label.index, user_name);
}

std::string param_text(unsigned id) {
  const param_label l = label_of(id);
  // Console settings are named alone, with no channel before them.
  if (l.kind == kind_global) return l.parameter;
  return label_channel_text(l) + " " + l.parameter;
}

std::string scene_value_text(std::span<const uint16_t> values, unsigned id) {
  // An ID past the end of the scene array reads as 0.
  const auto value_at = [&](unsigned at) -> uint16_t { return at < values.size() ? values[at] : 0; };
  const uint16_t raw = value_at(id);
  const param_address a = address_of(id);
  // The mute reading applies only to the channel blocks, never to global IDs.
  if (is_mute_code(a.code) && a.kind != kind_global) return raw == 0 ? "ON" : "OFF";
  // Switches the value table keeps as plain words read as the editor's buttons show them.
  if (a.kind == kind_input && a.code == code_input_phantom) return raw != 0 ? "ON" : "OFF";
  if (a.kind == kind_input && a.code == input_switches_code) return raw & input_hiz_bit ? "HI-Z ON" : "HI-Z OFF";
  const value_type type = param_value_type(id);
  // The input's phase code is read as a phase even where its value type says otherwise, and a
  // degree sign is appended.
  if (type == value_type::phase || (a.kind == kind_input && a.code == input_phase_code))
    return value_text_of_type(value_type::phase, raw, 0) + "\u00B0";
  if (type == value_type::on_off) return raw != 0 ? "ON" : "OFF";
  // Effect values are read against the effect type held in the same scene, and every other kind
  // passes 0.
  const int effect_type = a.kind == kind_fx ? value_at(param_id(kind_fx, a.index, code_fx_type)) : 0;
  return value_text_of_type(type, raw, effect_type);
}

}  // namespace vorante
