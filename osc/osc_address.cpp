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
  if (text.empty() || text.size() > 5) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (n < first || n > last) return std::nullopt;
  return n;
}

std::string channel_label(channel_ref c, bool main) {
  return main ? std::string("MAIN") : default_channel_name(c.kind, c.index);
}

osc_target param_target(unsigned id, std::string label) {
  osc_target t;
  t.id = id;
  t.label = std::move(label);
  return t;
}

// What follows a channel's number: "fader", "mute", "send/aux/2", ...
std::optional<osc_target> channel_part(channel_ref c, bool main, std::span<const std::string_view> rest) {
  if (rest.empty()) return std::nullopt;
  const std::string name = channel_label(c, main);
  const std::string_view what = rest[0];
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
      osc_target t = generic(code_fader, osc_action::solo, "solo");
      t.id = solo_id(c.kind, c.index);
      return t;
    }
    if (what == "name" && !main) return generic(code_fader, osc_action::name, "name");
    if (c.kind != kind_input) return std::nullopt;
    if (what == "pan") return generic(code_input_pan, osc_action::param, "pan");
    if (what == "gain") return generic(code_input_gain, osc_action::param, "gain");
    if (what == "phantom") return generic(code_input_phantom, osc_action::param, "phantom");
    return std::nullopt;
  }
  if (rest.size() == 3 && what == "send" && c.kind == kind_input) {
    if (rest[1] == "aux") {
      const auto m = number_in(rest[2], 1, aux_send_count);
      if (!m) return std::nullopt;
      return generic(code_input_aux_send + *m - 1, osc_action::param, "AUX" + std::to_string(*m) + " send");
    }
    if (rest[1] == "fx") {
      const auto m = number_in(rest[2], 1, fx_send_count);
      if (!m) return std::nullopt;
      return generic(code_input_fx_send + *m - 1, osc_action::param, "FX" + std::to_string(*m) + " send");
    }
  }
  return std::nullopt;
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
  if (head == "main") return channel_part({kind_bus, main_l_bus}, true, rest);
  if (head == "param" && rest.size() == 1) {
    const auto id = number_in(rest[0], 0, last_param_id);
    if (!id) return std::nullopt;
    return param_target(static_cast<unsigned>(*id), param_text(static_cast<unsigned>(*id)));
  }
  if (head == "scene" && rest.size() == 1) {
    osc_target t;
    if (rest[0] == "call") t.action = osc_action::scene_call;
    else if (rest[0] == "save") t.action = osc_action::scene_save;
    else if (rest[0] == "next") t.action = osc_action::scene_next;
    else if (rest[0] == "previous") t.action = osc_action::scene_previous;
    else return std::nullopt;
    t.label = "scene " + std::string(rest[0]);
    return t;
  }
  return std::nullopt;
}

}  // namespace

std::optional<osc_target> osc_target_of(std::string_view path) {
  std::vector<std::string_view> parts = parts_of(path);
  if (parts.empty()) return std::nullopt;
  bool norm = false;
  if (parts.size() > 1 && parts.back() == "norm") {
    norm = true;
    parts.pop_back();
  }
  std::optional<osc_target> t = plain_target(parts);
  if (!t) return std::nullopt;
  if (norm) {
    // A position is a parameter's alone: a switch, a name or a scene has none.
    if (t->action != osc_action::param) return std::nullopt;
    t->norm = true;
  }
  // A channel path whose word the console does not have (the block formulas give the
  // empty ID); "/param/ID" names every ID as it is.
  const bool writes_word = t->action == osc_action::param || t->action == osc_action::mute;
  if (writes_word && (!is_valid_id(t->id) || (t->id == no_param_id && parts[0] != "param"))) return std::nullopt;
  return t;
}

}  // namespace vorante
