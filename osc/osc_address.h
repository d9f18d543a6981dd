// The OSC address space: which parameter, switch or scene action a path names. Numbers
// count from 1, as engineers count them ("/ch/3/fader" is CH3's fader); the labels are the
// program's own channel names. Pure code: no socket, no store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/params/ids.h"

namespace vorante {

enum class osc_action : uint8_t {
  param,           // a parameter word, read and written in its own unit
  mute,            // a channel's "on" switch, read the other way round: 1 = muted
  solo,            // a channel's solo (both feeds, as the "S" buttons write it)
  name,            // a channel's name
  scene_call,      // "/scene/call N"
  scene_save,      // "/scene/save N"
  scene_next,      // the scene after the one last called
  scene_previous,  // the scene before it
  scene_name,      // "/scene/name N" and "/scene/name N TEXT"
  fade,            // "/ch/3/fader/fade TARGET SECONDS": a level moved smoothly
  subscribe,       // "/subscribe": every change, renewed within osc_subscription_ms
  meters,          // "/meters/subscribe [WHAT...]": meter levels 20 times a second
};

struct osc_target {
  osc_action action = osc_action::param;
  unsigned id = no_param_id;  // the parameter (param, mute), or the channel's fader (solo, name)
  channel_ref channel;        // the channel named (mute, solo, name)
  bool norm = false;          // "/norm" appended: the value is a position 0..1 on the fader
  std::string label;          // as the undo journal and the answers name it: "CH3 fader"
};

// Inputs a path may name by number: CH1..CH20 (the pairs CH17/18 and CH19/20 by either
// member: both name the pair) and the scenes the console holds.
constexpr int osc_channel_count = 20;
constexpr int osc_scene_count = 16;
// EQ bands by number: an input's five, a bus's seven, an effect return's five.
constexpr int osc_input_bands = 5;

// What `path` names; nothing for a path outside the address space. The scene number of
// "/scene/call" and "/scene/save" is an argument, not part of the path.
std::optional<osc_target> osc_target_of(std::string_view path);

// Where a subscriber is told of a change of parameter `id`: the address that names it
// ("/ch/3/fader", "/ch/3/mute" for the "on" switch read the other way round), or
// "/param/ID" when no other does; the target reads it as a query would.
struct osc_feedback {
  std::string path;
  osc_target target;
};
const osc_feedback& osc_feedback_of(unsigned id);
// The address of a channel's name by its logical number; empty for channels without one.
const std::string& osc_name_path_of(int logical);

// A meter a subscriber may ask for: "/ch/3" (the meter goes out as "/ch/3/meter", in dB).
struct osc_meter {
  std::string path;      // "/ch/3"
  channel_ref channel;
};
// Every meter the address space has, in the order they are sent.
const std::vector<osc_meter>& osc_all_meters();
// The meters `name` asks for: "/ch/3", "/aux/2", "/fx/1", "/main", or "all"; none for
// anything else.
std::vector<osc_meter> osc_meters_named(std::string_view name);

}  // namespace vorante
