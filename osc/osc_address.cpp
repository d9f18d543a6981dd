/*
 * Resolves OSC address paths to console targets and builds the reverse tables for feedback, names
 * and meters. osc_target_of splits the path, strips a trailing "norm" or "fade", and hands the
 * rest to plain_target. plain_target dispatches on the first part: channel heads go to
 * channel_part, and channel_part passes processing words to processing_code. Scene, subscribe and
 * meter paths become actions without a parameter. tables() runs every path from named_paths
 * through osc_target_of once, keeping the first path per ID. osc_meters_named reuses the same
 * resolution by adding "/fader".
 */
#include "osc/osc_address.h"

#include <array>
#include <charconv>
#include <span>
#include <vector>

#include "app/params/names.h"
#include "app/params/param_label.h"
#include "app/params/solo.h"

namespace vorante {

namespace {

// "/ch/3/fader" gives {"ch","3","fader"}. A path without a leading slash gives nothing. A trailing
// slash leaves an empty last part, so "/ch/" gives {"ch",""}, which no later lookup matches.
std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty() || path.front() != '/') return parts;
  path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// A number as people write it in a path: digits only ("03" is 3), within first..last.
std::optional<int> number_in(std::string_view text, int first, int last) {
  // Five characters keep the value inside int. from_chars takes a leading minus, but "-1" then
  // fails the range check because every caller's first is 0 or 1.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (n < first || n > last) return std::nullopt;
  return n;
}

// The main bus is labelled "MAIN" rather than by its bus name.
std::string channel_label(channel_ref c, bool main) {
  return main ? std::string("MAIN") : default_channel_name(c.kind, c.index);
}

osc_target param_target(unsigned id, std::string label) {
  osc_target t;
  t.id = id;
  t.label = std::move(label);
  return t;
}

// The processing words of a channel: filters, EQ, dynamics, delay. Each kind keeps them at
// its own codes; a code of -1 is a word that kind does not have.
struct processing_codes {
  // A -1 code tells processing_code's caller the kind lacks that word. A band_count of 0 keeps
  // named_paths from listing band paths for kinds without bands.
  int phase = -1, delay = -1, filters = -1, eq_switch = -1, eq_bypass = -1, bands = -1, band_count = 0;
  int gate_on = -1, gate_threshold = -1, gate_attack = -1, gate_decay = -1, gate_hold = -1;
  int comp_on = -1, comp_ratio = -1, comp_attack = -1, comp_release = -1, comp_threshold = -1, comp_gain = -1;
};

processing_codes processing_of(int kind) {
  processing_codes p;
  if (kind == kind_input) {
    p.phase = 9;
    p.delay = 28;
    p.filters = code_input_filters;
    p.eq_switch = 36;
    p.bands = code_input_bands;
    p.band_count = osc_input_bands;
    p.gate_on = code_input_gate_on;
    p.gate_threshold = code_input_gate_threshold;
    p.gate_attack = code_input_gate_attack;
    p.gate_decay = code_input_gate_decay;
    p.gate_hold = code_input_gate_hold;
    p.comp_on = code_input_comp_on;
    p.comp_ratio = code_input_comp_ratio;
    // For inputs, comp attack and release are the two codes after the ratio.
    p.comp_attack = code_input_comp_ratio + 1;
    p.comp_release = code_input_comp_ratio + 2;
    p.comp_threshold = code_input_comp_threshold;
    p.comp_gain = code_input_comp_gain;
  } else if (kind == kind_bus) {
    p.phase = code_bus_phase;
    p.delay = code_bus_delay;
    p.filters = code_bus_filters;
    p.eq_bypass = code_bus_peq_bypass;
    p.bands = code_bus_bands;
    p.band_count = bus_band_count;
    p.comp_on = code_bus_comp_on;
    p.comp_ratio = code_bus_comp_ratio;
    p.comp_attack = code_bus_comp_attack;
    p.comp_release = code_bus_comp_release;
    p.comp_threshold = code_bus_comp_threshold;
    p.comp_gain = code_bus_comp_gain;
  } else if (kind == kind_fx) {
    // FX channels have only filters and EQ bands. Phase, delay, gate and comp stay -1.
    p.filters = code_fx_filters;
    p.bands = code_fx_bands;
    p.band_count = fx_band_count;
  }
  return p;
}

// "hpf/freq", "eq/2/gain", "comp/threshold", "delay": the code, and the words the journal
// names it by; -1 for a path the kind does not have.
std::pair<int, std::string> processing_code(int kind, std::span<const std::string_view> rest) {
  const processing_codes p = processing_of(kind);
  const auto word = [](int code, std::string name) { return std::pair<int, std::string>{code, std::move(name)}; };
  const std::pair<int, std::string> none{-1, {}};
  // A one-part rest can only be phase or delay. Returning the kind's -1 code lets the caller
  // refuse the path.
  if (rest.size() == 1) {
    if (rest[0] == "phase") return word(p.phase, "phase");
    if (rest[0] == "delay") return word(p.delay, "delay");
    return none;
  }
  const std::string_view head = rest[0];
  if ((head == "hpf" || head == "lpf") && rest.size() == 2 && p.filters >= 0) {
    // The four filter words sit at consecutive codes: HPF type, HPF freq, LPF type, LPF freq. For
    // example, "lpf/freq" gives filters + 3.
    const int first = p.filters + (head == "lpf" ? 2 : 0);
    const std::string name = head == "hpf" ? "HPF" : "LPF";
    if (rest[1] == "type") return word(first, name + " type");
    if (rest[1] == "freq") return word(first + 1, name + " freq");
    return none;
  }
  if (head == "eq") {
    // Inputs have an EQ switch and buses an EQ bypass. Asking for the other one returns its -1
    // code.
    if (rest.size() == 2 && rest[1] == "on") return word(p.eq_switch, "EQ switch");
    if (rest.size() == 2 && rest[1] == "bypass") return word(p.eq_bypass, "EQ bypass");
    if (rest.size() != 3 || p.bands < 0) return none;
    const auto band = number_in(rest[1], 1, p.band_count);
    if (!band) return none;
    constexpr std::array<std::string_view, codes_per_band> fields{"type", "freq", "gain", "q"};
    // For "eq/2/gain" with four codes per band, the code is bands + 1*4 + 2 = bands + 6, and the
    // journal name is "EQ 2 gain". The last field is named "Q".
    for (std::size_t f = 0; f < fields.size(); ++f)
      if (rest[2] == fields[f])
        return word(p.bands + (*band - 1) * codes_per_band + static_cast<int>(f),
                    "EQ " + std::to_string(*band) + " " + (f == 3 ? std::string("Q") : std::string(fields[f])));
    return none;
  }
  if (head == "gate" && rest.size() == 2) {
    if (rest[1] == "on") return word(p.gate_on, "gate on");
    if (rest[1] == "threshold") return word(p.gate_threshold, "gate threshold");
    if (rest[1] == "attack") return word(p.gate_attack, "gate attack");
    if (rest[1] == "decay") return word(p.gate_decay, "gate decay");
    if (rest[1] == "hold") return word(p.gate_hold, "gate hold");
    return none;
  }
  if (head == "comp" && rest.size() == 2) {
    if (rest[1] == "on") return word(p.comp_on, "comp on");
    if (rest[1] == "ratio") return word(p.comp_ratio, "comp ratio");
    if (rest[1] == "attack") return word(p.comp_attack, "comp attack");
    if (rest[1] == "release") return word(p.comp_release, "comp release");
    if (rest[1] == "threshold") return word(p.comp_threshold, "comp threshold");
    if (rest[1] == "gain") return word(p.comp_gain, "comp gain");
    return none;
  }
  return none;
}

// What follows a channel's number: "fader", "mute", "send/aux/2", "eq/1/gain", ...
std::optional<osc_target> channel_part(channel_ref c, bool main, std::span<const std::string_view> rest) {
  if (rest.empty()) return std::nullopt;
  const std::string name = channel_label(c, main);
  const std::string_view what = rest[0];
  // Every parameter target is built here from kind, index and code, labelled with the channel name
  // plus the word, and carries the channel so meters can match it.
  const auto generic = [&](int code, osc_action action, const std::string& word) -> osc_target {
    osc_target t = param_target(param_id(c.kind, c.index, code), name + " " + word);
    t.action = action;
    t.channel = c;
    return t;
  };
  if (rest.size() == 1) {
    if (what == "fader") return generic(code_fader, osc_action::param, "fader");
    if (what == "mute") return generic(code_on, osc_action::mute, "mute");
    if (what == "solo") {
      // Solo has its own ID from solo_id. The fader code only seeds generic and is replaced.
      osc_target t = generic(code_fader, osc_action::solo, "solo");
      t.id = solo_id(c.kind, c.index);
      return t;
    }
    // The main channel has no "name" path.
    if (what == "name" && !main) return generic(code_fader, osc_action::name, "name");
    if (c.kind == kind_input) {
      if (what == "pan") return generic(code_input_pan, osc_action::param, "pan");
      if (what == "gain") return generic(code_input_gain, osc_action::param, "gain");
      if (what == "phantom") return generic(code_input_phantom, osc_action::param, "phantom");
    }
  }
  // Inputs send to auxes and effects, FX channels only to auxes. For "/ch/1/send/aux/2", the code
  // is code_input_aux_send + 1, labelled "AUX2 send".
  if (rest.size() == 3 && what == "send" && (c.kind == kind_input || c.kind == kind_fx)) {
    const int aux_first = c.kind == kind_input ? code_input_aux_send : code_fx_aux_send;
    if (rest[1] == "aux") {
      const auto m = number_in(rest[2], 1, aux_send_count);
      if (!m) return std::nullopt;
      return generic(aux_first + *m - 1, osc_action::param, "AUX" + std::to_string(*m) + " send");
    }
    if (rest[1] == "fx" && c.kind == kind_input) {
      const auto m = number_in(rest[2], 1, fx_send_count);
      if (!m) return std::nullopt;
      return generic(code_input_fx_send + *m - 1, osc_action::param, "FX" + std::to_string(*m) + " send");
    }
    return std::nullopt;
  }
  if (c.kind == kind_fx) {
    if (rest.size() == 1 && what == "bypass") return generic(code_fx_bypass, osc_action::param, "bypass");
    if (rest.size() == 1 && what == "type") return generic(code_fx_type, osc_action::param, "effect type");
    // "param/K" takes K from 1 to 4, at consecutive codes from code_fx_param_1.
    if (rest.size() == 2 && what == "param") {
      const auto k = number_in(rest[1], 1, 4);
      if (!k) return std::nullopt;
      return generic(code_fx_param_1 + *k - 1, osc_action::param, "effect parameter " + std::to_string(*k));
    }
  }
  // DCA have no processing of their own.
  if (c.kind == kind_dca) return std::nullopt;
  // Any word not matched above goes through processing_code. A kind without that word gives -1 and
  // the path is refused.
  const auto [code, words] = processing_code(c.kind, rest);
  if (code < 0) return std::nullopt;
  return generic(code, osc_action::param, words);
}

std::optional<osc_target> plain_target(std::span<const std::string_view> parts) {
  const std::string_view head = parts[0];
  const auto rest = parts.subspan(1);
  const auto numbered = [&](int kind, int count) -> std::optional<osc_target> {
    if (rest.empty()) return std::nullopt;
    const auto n = number_in(rest[0], 1, count);
    if (!n) return std::nullopt;
    // The right member of a fixed stereo pair is the pair's one strip, written through
    // its left member as the strip writes it (the linked set moves both).
    const int index = kind == kind_input && is_fixed_stereo_right(kind, *n - 1) ? *n - 2 : *n - 1;
    return channel_part({kind, index}, false, rest.subspan(1));
  };
  if (head == "ch") return numbered(kind_input, osc_channel_count);
  if (head == "aux") return numbered(kind_bus, aux_send_count);
  if (head == "fx") return numbered(kind_fx, fx_count);
  if (head == "dca") return numbered(kind_dca, dca_count);
  // Main is the bus main_l_bus with the main flag set. This gives it the "MAIN" label and refuses
  // its name path.
  if (head == "main") return channel_part({kind_bus, main_l_bus}, true, rest);
  if (head == "param" && rest.size() == 1) {
    // Any ID from 0 to last_param_id is accepted here, labelled by param_text. The validity check
    // comes later in osc_target_of.
    const auto id = number_in(rest[0], 0, last_param_id);
    if (!id) return std::nullopt;
    return param_target(static_cast<unsigned>(*id), param_text(static_cast<unsigned>(*id)));
  }
  if (head == "scene" && rest.size() == 1) {
    osc_target t;
    // Scene actions carry no parameter ID. The action alone says what to do, and the label is
    // "scene call", "scene save" and so on.
    if (rest[0] == "call") t.action = osc_action::scene_call;
    else if (rest[0] == "save") t.action = osc_action::scene_save;
    else if (rest[0] == "next") t.action = osc_action::scene_next;
    else if (rest[0] == "previous") t.action = osc_action::scene_previous;
    else if (rest[0] == "name") t.action = osc_action::scene_name;
    else return std::nullopt;
    t.label = "scene " + std::string(rest[0]);
    return t;
  }
  if (head == "subscribe" && rest.empty()) {
    osc_target t;
    t.action = osc_action::subscribe;
    t.label = "subscribe";
    return t;
  }
  if (head == "meters" && rest.size() == 1 && rest[0] == "subscribe") {
    osc_target t;
    t.action = osc_action::meters;
    t.label = "meters";
    return t;
  }
  return std::nullopt;
}

}  // namespace

std::optional<osc_target> osc_target_of(std::string_view path) {
  std::vector<std::string_view> parts = parts_of(path);
  if (parts.empty()) return std::nullopt;
  bool norm = false;
  // "norm" is stripped first and "fade" only without it, so ".../fade/norm" leaves "fade" as a
  // word no lookup matches. The two never combine. "/ch/1/fade" strips to {"ch","1"}, which has no
  // word and is refused.
  if (parts.size() > 1 && parts.back() == "norm") {
    norm = true;
    parts.pop_back();
  }
  bool fade = false;
  if (!norm && parts.size() > 2 && parts.back() == "fade") {
    fade = true;
    parts.pop_back();
  }
  std::optional<osc_target> t = plain_target(parts);
  if (!t) return std::nullopt;
  if (fade) {
    // A fade moves a level along its fader: faders and sends, nothing else.
    const value_type type = param_value_type(t->id);
    // A fade needs a parameter whose type is a fader or send level. Mute, pan and other words
    // refuse the "fade" suffix.
    if (t->action != osc_action::param || (type != value_type::fader_level && type != value_type::send_level))
      return std::nullopt;
    t->action = osc_action::fade;
    t->label += " fade";
  }
  if (norm) {
    // A position is a parameter's alone: a switch, a name or a scene has none.
    if (t->action != osc_action::param) return std::nullopt;
    t->norm = true;
  }
  // A channel path whose word the console does not have (the block formulas give the
  // empty ID); "/param/ID" names every ID as it is.
  const bool writes_word =
      t->action == osc_action::param || t->action == osc_action::mute || t->action == osc_action::fade;
  // Only parameter, mute and fade targets are checked here. Solo, name, scene and subscribe
  // targets pass whatever their ID.
  if (writes_word && (!is_valid_id(t->id) || (t->id == no_param_id && parts[0] != "param"))) return std::nullopt;
  return t;
}

namespace {

// Every address that names a channel's word, in the order the table prefers them: the
// first address found for an ID is the one its changes are told at.
std::vector<std::string> named_paths() {
  // Paths come in order ch, aux, fx, dca, then main, with plain words before sends and bands.
  // Words a kind lacks, such as "/dca/1/pan", are listed anyway, and tables() drops them when they
  // fail to resolve.
  std::vector<std::string> paths;
  const auto channel = [&](const std::string& head, int kind) {
    const char* plain[] = {"fader", "mute", "solo", "pan", "gain", "phantom", "phase", "delay", "bypass", "type",
                           "hpf/type", "hpf/freq", "lpf/type", "lpf/freq", "eq/on", "eq/bypass", "gate/on",
                           "gate/threshold", "gate/attack", "gate/decay", "gate/hold", "comp/on", "comp/ratio",
                           "comp/attack", "comp/release", "comp/threshold", "comp/gain"};
    for (const char* p : plain) paths.push_back(head + "/" + p);
    for (int m = 1; m <= aux_send_count; ++m) paths.push_back(head + "/send/aux/" + std::to_string(m));
    for (int m = 1; m <= fx_send_count; ++m) paths.push_back(head + "/send/fx/" + std::to_string(m));
    for (int k = 1; k <= 4; ++k) paths.push_back(head + "/param/" + std::to_string(k));
    // Band paths run only up to the kind's band_count from processing_of, so kinds without bands
    // list none.
    const int bands = processing_of(kind).band_count;
    for (int b = 1; b <= bands; ++b)
      for (const char* f : {"type", "freq", "gain", "q"}) paths.push_back(head + "/eq/" + std::to_string(b) + "/" + f);
  };
  for (int n = 1; n <= osc_channel_count; ++n) channel("/ch/" + std::to_string(n), kind_input);
  for (int n = 1; n <= aux_send_count; ++n) channel("/aux/" + std::to_string(n), kind_bus);
  for (int n = 1; n <= fx_count; ++n) channel("/fx/" + std::to_string(n), kind_fx);
  for (int n = 1; n <= dca_count; ++n) channel("/dca/" + std::to_string(n), kind_dca);
  channel("/main", kind_bus);
  return paths;
}

struct feedback_tables {
  std::vector<osc_feedback> by_id;
  std::array<std::string, logical_count> names;
};

const feedback_tables& tables() {
  static const feedback_tables t = [] {
    feedback_tables out;
    // Sized to last_param_id + 1 so every valid ID indexes an entry.
    out.by_id.resize(last_param_id + 1);
    for (const std::string& path : named_paths()) {
      const std::optional<osc_target> target = osc_target_of(path);
      if (!target || !is_valid_id(target->id)) continue;
      osc_feedback& f = out.by_id[target->id];
      // Only the first path per ID is kept. For a fixed stereo pair, /ch/17 and /ch/18 resolve to
      // the same ID, and its changes are told at /ch/17.
      if (f.path.empty()) f = {path, *target};
    }
    // Every ID left without a named path gets its generic "/param/ID" address. It is resolved
    // through the same reader, so its target matches what a message to that path gets.
    for (unsigned id = 0; id <= last_param_id; ++id) {
      osc_feedback& f = out.by_id[id];
      if (!f.path.empty()) continue;
      f.path = "/param/" + std::to_string(id);
      f.target = *osc_target_of(f.path);
    }
    const auto name = [&](const std::string& head, int kind, int index) {
      const int logical = logical_of(kind, index);
      // A logical of 0 is kept only for input 1. Other channels whose logical_of gives 0 or less
      // get no name path.
      if (logical > 0 || (kind == kind_input && index == 0)) out.names[static_cast<std::size_t>(logical)] = head + "/name";
    };
    // Right members of fixed stereo pairs get no name path; the pair is named through its left
    // member.
    for (int n = 1; n <= osc_channel_count; ++n)
      if (!is_fixed_stereo_right(kind_input, n - 1)) name("/ch/" + std::to_string(n), kind_input, n - 1);
    for (int n = 1; n <= aux_send_count; ++n) name("/aux/" + std::to_string(n), kind_bus, n - 1);
    for (int n = 1; n <= fx_count; ++n) name("/fx/" + std::to_string(n), kind_fx, n - 1);
    for (int n = 1; n <= dca_count; ++n) name("/dca/" + std::to_string(n), kind_dca, n - 1);
    return out;
  }();
  return t;
}

}  // namespace

const osc_feedback& osc_feedback_of(unsigned id) {
  const auto& by_id = tables().by_id;
  // An invalid ID falls back to entry 0 rather than reading past the table.
  return by_id[is_valid_id(id) ? id : 0];
}

const std::string& osc_name_path_of(int logical) {
  static const std::string none;
  // Out-of-range logicals get a shared empty string. Slots the table never filled are empty too.
  if (logical < 0 || logical >= logical_count) return none;
  return tables().names[static_cast<std::size_t>(logical)];
}

const std::vector<osc_meter>& osc_all_meters() {
  static const std::vector<osc_meter> all = [] {
    std::vector<osc_meter> out;
    const auto add = [&](std::string path, int kind, int index) {
      // Channels whose meter_id is negative are skipped. DCA are never listed.
      if (meter_id(kind, index).id >= 0) out.push_back({std::move(path), {kind, index}});
    };
    for (int n = 1; n <= osc_channel_count; ++n)
      if (!is_fixed_stereo_right(kind_input, n - 1)) add("/ch/" + std::to_string(n), kind_input, n - 1);
    for (int n = 1; n <= aux_send_count; ++n) add("/aux/" + std::to_string(n), kind_bus, n - 1);
    for (int n = 1; n <= fx_count; ++n) add("/fx/" + std::to_string(n), kind_fx, n - 1);
    add("/main", kind_bus, main_l_bus);
    return out;
  }();
  return all;
}

std::vector<osc_meter> osc_meters_named(std::string_view name) {
  // "all" returns a copy of the full meter list.
  if (name == "all") return osc_all_meters();
  // "/ch/18" names the pair's one meter, as "/ch/17" does; "ch/3" without its slash too.
  std::string path(name);
  if (!path.empty() && path.front() != '/') path.insert(path.begin(), '/');
  // Adding "/fader" lets any channel head resolve through osc_target_of, including the
  // stereo-right mapping: "ch/3" becomes "/ch/3/fader". A head that resolves but has no meter,
  // such as a DCA, finds no match and gives an empty list.
  const std::optional<osc_target> t = osc_target_of(path + "/fader");
  if (!t) return {};
  for (const osc_meter& m : osc_all_meters())
    if (m.channel == t->channel) return {m};
  return {};
}

}  // namespace vorante
