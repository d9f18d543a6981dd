/*
 * Turns OSC argument values into 16-bit parameter words, and parameter words back into query
 * answers. osc_word_of checks a value against the target's action (a switch for mute and solo,
 * otherwise a number, a text or a /norm position) and returns either a word or the reason it is
 * refused. osc_write hands that word to the store's linked set or to solo_write. osc_read builds
 * the value, text and fader position a query is answered with. osc_plan_fade reads its target
 * through osc_word_of, and osc_fade_word moves linearly in fader position over time, turning each
 * step back into a level word through the fader law.
 */
#include "osc/osc_values.h"

#include <cmath>
#include <cstdio>

#include "app/params/convert.h"
#include "app/params/solo.h"
#include "app/params/store.h"
#include "app/params/value_parse.h"
#include "app/params/fader_laws.h"

namespace vorante {

namespace {

// A word with no raw value, so its bool test is false and callers pass the reason on.
osc_word refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

// The program's own fader laws: a send stops at 0 dB, the other faders go to +10.
std::optional<std::span<const double>> law_for(value_type type) {
  if (type == value_type::fader_level) return fader_law_61();
  if (type == value_type::send_level) return fader_law_49();
  return std::nullopt;
}

// Six significant digits: -6 prints as "-6" and 0.5 as "0.5", so reasons read compactly and
// read_param_text parses a number exactly as if it had been typed.
std::string number_text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// A switch (mute, solo) takes 1 or 0, as an int, a float or the words "on" and "off".
std::optional<bool> switch_of(const osc_value& v) {
  switch (v.type) {
    case osc_value::kind::number:
    case osc_value::kind::integer:
      // Exact comparison: 0.5 or 2 is refused, not rounded.
      if (v.number == 1) return true;
      if (v.number == 0) return false;
      return std::nullopt;
    case osc_value::kind::text:
      // Only these spellings count, so "On" or "yes" is refused.
      if (v.text == "on" || v.text == "ON" || v.text == "1") return true;
      if (v.text == "off" || v.text == "OFF" || v.text == "0") return false;
      return std::nullopt;
    case osc_value::kind::none: break;
  }
  return std::nullopt;
}

// The position of a level word on its fader, 0 for off.
double position_of_word(unsigned id, uint16_t raw) {
  const value_type type = param_value_type(id);
  const auto law = law_for(type);
  // A level whose level_mask bits are all zero sits at the bottom of the travel, whatever the law
  // says.
  if (!law || (raw & level_mask) == 0) return 0;
  // law_permille gives a position in thousandths; 500 becomes 0.5.
  return law_permille(*law, to_physical(type, raw)) / 1000.0;
}

osc_word position_word(const param_store& store, const osc_target& t, const osc_value& v) {
  if (v.type != osc_value::kind::number && v.type != osc_value::kind::integer)
    return refused(t.label + ": a position is a number 0..1");
  const double p = v.number;
  // The negated test also refuses NaN, which fails both comparisons.
  if (!(p >= 0 && p <= 1)) return refused(t.label + ": position " + number_text(p) + " is outside 0..1");
  const value_type type = param_value_type(t.id);
  if (const auto law = law_for(type)) {
    // The bottom of the travel is off, whatever the law's lowest step reads.
    const double db = p <= 0 ? -1000.0 : law_value(*law, p * 1000.0);
    return {level_raw_keeping_flags(type, db, store.get(t.id)), {}};
  }
  // A type without a law but with a ladder maps the position through its ladder steps instead.
  if (!ladder_of(type).empty()) return {raw_of_position(type, p), {}};
  return refused(t.label + ": has no fader position");
}

}  // namespace

osc_word osc_word_of(const param_store& store, const osc_target& t, const osc_value& v) {
  if (v.type == osc_value::kind::none) return refused(t.label + ": no value");
  switch (t.action) {
    case osc_action::mute:
    case osc_action::solo: {
      const auto on = switch_of(v);
      if (!on) return refused(t.label + ": 1 or 0");
      return {static_cast<uint16_t>(*on ? 1 : 0), {}};
    }
    case osc_action::param: break;
    default: return refused(t.label + ": no parameter value");
  }
  // With /norm every value is a position, so a text is refused there rather than parsed.
  if (t.norm) return position_word(store, t, v);
  if (v.type == osc_value::kind::text) {
    typed_value typed = read_param_text(store, t.id, v.text);
    if (!typed) return refused(std::move(typed.reason));
    return {*typed.raw, {}};
  }
  // Finite numbers pass; -inf passes only for a level type, where it means off; NaN and +inf are
  // refused.
  if (!std::isfinite(v.number) && !(std::isinf(v.number) && v.number < 0 && is_level_type(param_value_type(t.id))))
    return refused(t.label + ": " + number_text(v.number) + " is no value");
  // A number is read as the same number typed in the parameter's unit, with the same range.
  typed_value typed = read_param_text(store, t.id, number_text(v.number));
  if (!typed) return refused(std::move(typed.reason));
  return {*typed.raw, {}};
}

void osc_write(param_store& store, const osc_target& t, uint16_t word) {
  switch (t.action) {
    case osc_action::mute: store.linked_set(t.id, word ? 0 : 1); break;  // the switch is "on"
    case osc_action::solo: solo_write(store, t.channel.kind, t.channel.index, word != 0); break;
    case osc_action::param: store.linked_set(t.id, word); break;
    default: break;
  }
}

osc_reading osc_read(const param_store& store, const osc_target& t) {
  osc_reading r;
  if (t.action == osc_action::mute) {
    // The store holds 0 for a muted channel, so the reading is the inverse of the stored word.
    const bool muted = store.get(t.id) == 0;
    return {muted ? 1.0 : 0.0, true, muted ? "ON" : "OFF", std::nullopt};
  }
  if (t.action == osc_action::solo) {
    const bool on = is_soloed(store, t.channel.kind, t.channel.index);
    return {on ? 1.0 : 0.0, true, on ? "ON" : "OFF", std::nullopt};
  }
  const uint16_t raw = store.get(t.id);
  const value_type type = param_value_type(t.id);
  r.text = value_text(store, t.id);
  // Switches and plain words are whole numbers.
  if (type == value_type::plain || type == value_type::on_off || value_type_row(type).scale == 0) {
    r.integer = true;
    r.value = type == value_type::on_off ? (raw != 0 ? 1 : 0) : raw;
  } else {
    r.value = to_physical(type, raw);
  }
  // A level that is off reads -inf, whatever to_physical would give for the raw word.
  if (is_level_type(type) && (raw & level_mask) == 0) r.value = -INFINITY;
  if (law_for(type))
    r.position = position_of_word(t.id, raw);
  else if (!ladder_of(type).empty())
    r.position = position_of(type, raw) / 100.0;
  return r;
}

osc_fade_plan osc_plan_fade(const param_store& store, const osc_target& t, const osc_value& level,
                            const osc_value& seconds, uint32_t now_ms) {
  osc_fade_plan plan;
  if (seconds.type != osc_value::kind::number && seconds.type != osc_value::kind::integer) {
    plan.reason = t.label + ": a target and a time in seconds";
    return plan;
  }
  // NaN fails both comparisons and is refused here too.
  if (!(seconds.number >= 0 && seconds.number <= osc_longest_fade_s)) {
    plan.reason = t.label + ": " + number_text(seconds.number) + " s is not 0.." + number_text(osc_longest_fade_s);
    return plan;
  }
  // The target is a write's value: refused as a write would be, never clamped.
  osc_target as_write = t;
  // Forcing the param action lets osc_word_of read the level instead of refusing the target's own
  // action.
  as_write.action = osc_action::param;
  const osc_word w = osc_word_of(store, as_write, level);
  if (!w) {
    plan.reason = w.reason;
    return plan;
  }
  plan.target = *w.raw;
  // Both ends are fader positions, so the fade moves evenly along the travel, not evenly in dB.
  plan.from = position_of_word(t.id, store.get(t.id));
  plan.to = position_of_word(t.id, plan.target);
  plan.start_ms = now_ms;
  // Rounded to whole milliseconds: 2.5 s becomes 2500.
  plan.duration_ms = static_cast<uint32_t>(std::lround(seconds.number * 1000));
  return plan;
}

uint16_t osc_fade_word(const param_store& store, unsigned id, const osc_fade_plan& plan, uint32_t now_ms) {
  // A zero-length fade is over at once, because elapsed time is never below 0, which also keeps
  // 334 from dividing by zero.
  if (osc_fade_over(plan, now_ms)) return plan.target;
  // Unsigned subtraction stays correct across clock wrap. From 0.2 to 0.8 over 1000 ms, at 250 ms
  // k is 0.25 and p is 0.35.
  const double k = static_cast<double>(now_ms - plan.start_ms) / plan.duration_ms;
  const double p = plan.from + (plan.to - plan.from) * k;
  const value_type type = param_value_type(id);
  const auto law = law_for(type);
  // A target with no fader law jumps straight to its final word.
  if (!law) return plan.target;
  const double db = p <= 0 ? -1000.0 : law_value(*law, p * 1000.0);
  return level_raw_keeping_flags(type, db, store.get(id));
}

}  // namespace vorante
