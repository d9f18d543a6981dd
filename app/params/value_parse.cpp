#include "app/params/value_parse.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "app/core/translate.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/params/names.h"
#include "app/params/param_label.h"
#include "app/params/store.h"

namespace vorante {

namespace {

// A typed text is read up to this many bytes; the entry takes 31 characters, a longer text
// is no value of anything.
constexpr std::size_t max_text_bytes = 64;
// How much of an unreadable text a reason repeats.
constexpr std::size_t max_quoted_chars = 16;

// What a number may be followed by, and what it multiplies the number by.
struct unit_factor {
  std::string_view suffix;  // lower case; "" for a bare number
  double factor;
};

constexpr unit_factor bare_units[] = {{"", 1}};
constexpr unit_factor db_units[] = {{"", 1}, {"db", 1}};
constexpr unit_factor ms_units[] = {{"", 1}, {"ms", 1}, {"s", 1000}};
constexpr unit_factor s_units[] = {{"", 1}, {"s", 1}, {"ms", 0.001}};
constexpr unit_factor hz_units[] = {{"", 1}, {"hz", 1}, {"k", 1000}, {"khz", 1000}};
constexpr unit_factor percent_units[] = {{"", 1}, {"%", 1}};

constexpr std::array<int, 6> gate_settings{2, 4, 6, 8, 16, 32};

// ---- reasons ----

typed_value refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

// A reason in the chosen language: `english` translated, each "%s" in it filled with the
// next of `parts` in order.
std::string reason(const char* english, std::initializer_list<std::string_view> parts = {}) {
  const std::string_view format = translate_text(english);
  std::string out;
  auto part = parts.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && part != parts.end()) {
      out += *part++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}
typed_value accept(uint16_t raw) { return {raw, {}}; }

// The typed text as a reason repeats it: printable ASCII, anything else as '?', cut short.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t n = 0;
  for (const char c : text) {
    if (n == max_quoted_chars) {
      out += "...";
      break;
    }
    // A multi-byte character counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
    ++n;
  }
  return out + "\"";
}

typed_value unreadable(std::string_view text) { return refuse(reason("%s is not a value here", {quoted(text)})); }

std::string number_text(double x) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", x);
  return out;
}

// ---- reading ----

// Lower case (ASCII), without the spaces around it, the typographic minus as '-'.
std::string normalised(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\u2212") {
      out += '-';
      i += 2;
      continue;
    }
    const char c = text[i];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct number_read {
  double x = 0;
  bool sign = false;      // an explicit '+' or '-' was typed
  std::string_view unit;  // what follows, spaces skipped
};

// A decimal number: an optional sign, digits with at most one point. No exponent, no
// "nan" or "inf": those are words, read where a parameter has them.
std::optional<number_read> read_number(std::string_view s) {
  number_read r;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    r.sign = true;
    ++i;
  }
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t start = i;
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') ++digits;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data() + start, s.data() + i, r.x, std::chars_format::fixed);
  if (ec != std::errc{} || end != s.data() + i || !std::isfinite(r.x)) return std::nullopt;
  if (negative) r.x = -r.x;
  r.unit = trimmed(s.substr(i));
  return r;
}

// The number with its unit applied; none when the unit is not one of `units`.
std::optional<double> with_unit(const number_read& n, std::span<const unit_factor> units) {
  for (const unit_factor& u : units)
    if (n.unit == u.suffix) return n.x * u.factor;
  return std::nullopt;
}

// ---- what each value type takes ----

std::span<const unit_factor> units_of(value_type type) {
  switch (type) {
    case value_type::input_gain:
    case value_type::gate_threshold:
    case value_type::compressor_threshold:
    case value_type::makeup_gain:
    case value_type::fader_level:
    case value_type::send_level:
    case value_type::peq_gain:
    case value_type::geq_gain: return db_units;
    case value_type::input_delay:
    case value_type::gate_attack:
    case value_type::gate_hold:
    case value_type::compressor_attack:
    case value_type::compressor_release:
    case value_type::output_delay: return ms_units;
    case value_type::highpass_frequency:
    case value_type::lowpass_frequency:
    case value_type::peq_frequency:
    case value_type::geq_frequency: return hz_units;
    case value_type::percent: return percent_units;
    default: return bare_units;
  }
}

// The unit a reason names the value in: the one its text shows, and for the cells whose
// text shows none the one the engineer reads beside them.
std::string_view shown_unit(value_type type) {
  switch (type) {
    case value_type::input_gain: return "dB";
    case value_type::input_delay: return "ms";
    case value_type::percent: return "%";
    default: return value_type_row(type).unit;
  }
}

// A physical value as a reason shows it: "80 dB", "20 kHz", "4:1".
std::string value_words(value_type type, double x) {
  if (is_frequency_type(type)) return x >= 1000 ? number_text(x / 1000) + " kHz" : number_text(x) + " Hz";
  if (type == value_type::compressor_ratio) return number_text(x) + ":1";
  const std::string_view unit = shown_unit(type);
  if (unit.empty()) return number_text(x);
  if (unit == "%") return number_text(x) + "%";
  return number_text(x) + " " + std::string(unit);
}

typed_value out_of_range(value_type type, double x, double lo, double hi) {
  if (x > hi) return refuse(reason("%s is above %s", {value_words(type, x), value_words(type, hi)}));
  return refuse(reason("%s is below %s", {value_words(type, x), value_words(type, lo)}));
}

// Words some parameters take for a value.
bool is_one_of(std::string_view s, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), s) != words.end();
}

bool means_off_level(std::string_view s) {
  return is_one_of(s, {"off", "-inf", "-\u221e", "-inf db", "-\u221e db", "-infdb", "-\u221edb"});
}

// A number within the row's range, rounded to what the parameter holds.
typed_value read_in_row(value_type type, std::string_view s, std::string_view text, uint16_t current) {
  const value_type_info& row = value_type_row(type);
  const std::optional<number_read> n = read_number(s);
  if (!n) return unreadable(text);
  const std::optional<double> x = with_unit(*n, units_of(type));
  if (!x) return unreadable(text);
  const double lo = static_cast<double>(row.min) / row.scale;
  const double hi = static_cast<double>(row.max) / row.scale;
  double held = 0;
  long position = 0;
  if (is_frequency_type(type)) {
    // Tenths of a hertz below 100 Hz, whole hertz from there.
    held = *x < 100 ? std::round(*x * 10) / 10 : std::round(*x);
    position = std::lround(std::clamp(held * 10, -1e9, 1e9));
  } else {
    position = std::lround(std::clamp(*x * row.scale, -1e9, 1e9));
    held = static_cast<double>(position) / row.scale;
  }
  if (position < row.min || position > row.max) return out_of_range(type, *x, lo, hi);
  if (is_level_type(type)) return accept(level_raw_keeping_flags(type, held, current));
  return accept(to_raw(type, held));
}

typed_value read_level(value_type type, std::string_view s, std::string_view text, uint16_t current) {
  // Off is the bottom of the level, and only the faders and sends go there.
  if (means_off_level(s)) {
    if (type == value_type::makeup_gain) return refuse(reason("%s is below %s", {quoted(text), value_words(type, 0)}));
    return accept(static_cast<uint16_t>(current & level_flags));
  }
  return read_in_row(type, s, text, current);
}

typed_value read_frequency(value_type type, std::string_view s, std::string_view text) {
  // The filters read OFF at the end of their range; an EQ band has no off.
  if (s == "off") {
    const value_type_info& row = value_type_row(type);
    if (type == value_type::highpass_frequency) return accept(to_raw(type, static_cast<double>(row.min) / row.scale));
    if (type == value_type::lowpass_frequency) return accept(to_raw(type, static_cast<double>(row.max) / row.scale));
    return refuse(reason("an EQ band cannot be off"));
  }
  typed_value read = read_in_row(type, s, text, 0);
  // The filter's end of the range reads OFF: a value past it names the way there.
  if (!read) {
    const std::optional<number_read> n = read_number(s);
    const std::optional<double> x = n ? with_unit(*n, units_of(type)) : std::nullopt;
    const value_type_info& row = value_type_row(type);
    const bool below_highpass = type == value_type::highpass_frequency && x && *x < double(row.min) / row.scale;
    const bool above_lowpass = type == value_type::lowpass_frequency && x && *x > double(row.max) / row.scale;
    if (below_highpass || above_lowpass) read.reason += translate_text("; OFF switches the filter off");
  }
  return read;
}

// "L30", "R 30%", "C", "L = R", "-30" (left), "+30" or "30" (right).
typed_value read_pan(std::string_view s, std::string_view text) {
  if (is_one_of(s, {"c", "center", "centre", "l = r", "l=r", "l =r", "l= r"})) return accept(to_raw(value_type::pan, 0));
  double x = 0;
  if (s.front() == 'l' || s.front() == 'r') {
    const std::optional<number_read> n = read_number(trimmed(s.substr(1)));
    if (!n || n->sign || (n->unit != "" && n->unit != "%")) return unreadable(text);
    x = s.front() == 'l' ? -n->x : n->x;
  } else {
    const std::optional<number_read> n = read_number(s);
    if (!n || (n->unit != "" && n->unit != "%")) return unreadable(text);
    x = n->x;
  }
  const long q = std::lround(std::clamp(x, -1e9, 1e9));
  const value_type_info& row = value_type_row(value_type::pan);
  if (q < row.min || q > row.max) {
    const char side = x < 0 ? 'L' : 'R';
    return refuse(reason("%s is beyond %s", {std::string(1, side) + " " + number_text(std::fabs(x)) + "%",
                                              std::string(1, side) + " " + number_text(x < 0 ? -row.min : row.max) + "%"}));
  }
  return accept(to_raw(value_type::pan, static_cast<double>(q)));
}

// "4:1", "1 : 4" (as the cell shows it), "4", "inf".
typed_value read_ratio(std::string_view s, std::string_view text) {
  const value_type_info& row = value_type_row(value_type::compressor_ratio);
  // The cell's own text for it too, in the chosen language.
  if (is_one_of(s, {"inf", "infinity", "\u221e", "inf:1", "\u221e:1", "1:inf", "1 : infinity", translate_text("Infinity")}))
    return accept(static_cast<uint16_t>(row.max));
  std::string_view number = s;
  if (const auto colon = s.find(':'); colon != std::string_view::npos) {
    const std::optional<number_read> a = read_number(trimmed(s.substr(0, colon)));
    const std::optional<number_read> b = read_number(trimmed(s.substr(colon + 1)));
    if (!a || !b || !a->unit.empty() || !b->unit.empty() || a->sign || b->sign) return unreadable(text);
    if (b->x == 1) return read_in_row(value_type::compressor_ratio, trimmed(s.substr(0, colon)), text, 0);
    if (a->x == 1) return read_in_row(value_type::compressor_ratio, trimmed(s.substr(colon + 1)), text, 0);
    return refuse(reason("%s is no ratio to 1", {quoted(text)}));
  }
  return read_in_row(value_type::compressor_ratio, number, text, 0);
}

typed_value read_gate_decay(std::string_view s, std::string_view text) {
  if (!s.empty() && s.front() == 'x') s = trimmed(s.substr(1));
  const std::optional<number_read> n = read_number(s);
  if (!n || !n->unit.empty()) return unreadable(text);
  for (const int v : gate_settings)
    if (n->x == v) return accept(static_cast<uint16_t>(v));
  std::string list;
  for (const int v : gate_settings) list += (list.empty() ? "x" : ", x") + std::to_string(v);
  return refuse(reason("%s is not one of %s", {"x" + number_text(n->x), list}));
}

typed_value read_switch(std::string_view s, std::string_view text) {
  if (is_one_of(s, {"on", "1"})) return accept(1);
  if (is_one_of(s, {"off", "0"})) return accept(0);
  return unreadable(text);
}

// The phase cell reads 180 for the inverted phase, which the console keeps as 0.
typed_value read_phase(std::string_view s, std::string_view text) {
  if (is_one_of(s, {"180", "180\u00b0"})) return accept(0);
  if (is_one_of(s, {"0", "0\u00b0"})) return accept(1);
  return unreadable(text);
}

bool in_types(int t, int first, int last) { return t >= first && t <= last; }

// The effect parameters are counts of a unit that depends on the effect's type, in the
// units their text shows.
typed_value read_effect_param(value_type type, std::string_view s, std::string_view text, int t) {
  if (!is_effect_type(t)) return refuse(reason("no effect type is known yet"));
  const bool first = type == value_type::effect_param_1;
  const bool reverb = in_types(t, 1, 5) || in_types(t, 17, 21);
  double per_raw = 1;  // physical units per raw unit
  std::span<const unit_factor> units = bare_units;
  std::string_view unit;
  if (first) {
    if (reverb) units = ms_units, unit = "ms";
    else if (t == 11 || t == 26 || t == 27) units = s_units, unit = "s", per_raw = 0.1;
    else if (t == 12) units = bare_units;
    else if (in_types(t, 13, 16) || t == 28 || t == 29 || t == 31) units = hz_units, unit = "Hz";
    else units = ms_units, unit = "ms", per_raw = 5;
  } else if (reverb) {
    units = s_units, unit = "s", per_raw = 0.1;
  } else {
    units = percent_units, unit = "%";
  }
  const std::optional<number_read> n = read_number(s);
  if (!n) return unreadable(text);
  const std::optional<double> x = with_unit(*n, units);
  if (!x) return unreadable(text);
  const int max = first ? effect_param1_max(t) : effect_param2_max(t);
  const long q = std::lround(std::clamp(*x / per_raw, -1e9, 1e9));
  auto words = [&](double v) {
    if (unit.empty() || unit == "%") return number_text(v) + std::string(unit);
    return number_text(v) + " " + std::string(unit);
  };
  if (q > max) return refuse(reason("%s is above %s", {words(*x), words(max * per_raw)}));
  if (q < 0) return refuse(reason("%s is below %s", {words(*x), words(0)}));
  return accept(static_cast<uint16_t>(q));
}

}  // namespace

typed_value read_typed_value(value_type type, std::string_view text, uint16_t current, int effect_type) {
  if (text.size() > max_text_bytes) return refuse(reason("the text is too long"));
  const std::string s = normalised(text);
  if (s.empty()) return refuse(reason("no value typed"));
  switch (type) {
    case value_type::on_off: return read_switch(s, text);
    case value_type::phase: return read_phase(s, text);
    case value_type::pan: return read_pan(s, text);
    case value_type::gate_decay: return read_gate_decay(s, text);
    case value_type::compressor_ratio: return read_ratio(s, text);
    case value_type::makeup_gain:
    case value_type::fader_level:
    case value_type::send_level: return read_level(type, s, text, current);
    case value_type::highpass_frequency:
    case value_type::lowpass_frequency:
    case value_type::peq_frequency:
    case value_type::geq_frequency: return read_frequency(type, s, text);
    case value_type::highpass_filter:
    case value_type::lowpass_filter: return refuse(reason("a filter is chosen with its buttons"));
    case value_type::effect_type: return refuse(reason("an effect is chosen with its buttons"));
    case value_type::effect_param_1:
    case value_type::effect_param_2: return read_effect_param(type, s, text, effect_type);
    default: return read_in_row(type, s, text, current);
  }
}

namespace {

// The parameter whose value `id` shows: itself, or for a send a stereo input takes from its
// right member, that member's.
unsigned shown_source(const param_store& store, unsigned id) {
  const param_info p = info_of(id);
  return p.kind == kind_input ? shown_param_id(store, p.index, id) : id;
}

}  // namespace

std::string typed_value_text(const param_store& store, unsigned id) { return value_text(store, shown_source(store, id)); }

typed_value read_param_text(const param_store& store, unsigned id, std::string_view text) {
  if (!is_valid_id(id)) return refuse(reason("no such parameter"));
  typed_value v =
      read_typed_value(param_value_type(id), text, store.get(shown_source(store, id)), effect_type_for(store, id));
  if (!v) v.reason = param_text(id) + ": " + v.reason;
  return v;
}

std::optional<std::string> write_typed_text(param_store& store, unsigned id, std::string_view text) {
  const typed_value v = read_param_text(store, id, text);
  if (!v) return v.reason;
  store.linked_set(id, *v.raw);
  return std::nullopt;
}

}  // namespace vorante
