/*
 * Turns the copy, group and generator pages' choices into parameter writes on the store. The copy
 * functions build their target list from a span of checked flags and hand each target to the
 * per-channel copy routines. The group functions walk the constant grids below, skipping channels
 * the console has not fitted and pairing the fixed stereo inputs with their right member. The
 * generator and volume functions read and write their IDs directly, through linked_set, or through
 * quiet_linked_set for volumes.
 */
#include "app/settings/copy_groups.h"

#include "app/params/channel_state.h"
#include "app/params/copy.h"

namespace vorante {

namespace {

// Grid 0 holds the sixteen mono inputs; the third field is the toggle type the page draws them
// with.
constexpr std::array<group_channel, 16> grid_inputs = [] {
  std::array<group_channel, 16> a{};
  for (int i = 0; i < 16; ++i) a[static_cast<std::size_t>(i)] = {kind_input, i, 0};
  return a;
}();
// Only the left members of the fixed stereo inputs are listed; group_right_member adds 17, 19 and
// 25 on writes, but nothing for the FX returns.
constexpr std::array<group_channel, 5> grid_stereo_inputs{{
    {kind_input, 16, 6}, {kind_input, 18, 6}, {kind_input, 24, 6}, {kind_fx, 0, 6}, {kind_fx, 1, 6}}};
constexpr std::array<group_channel, 8> grid_buses = [] {
  std::array<group_channel, 8> a{};
  for (int i = 0; i < 8; ++i) a[static_cast<std::size_t>(i)] = {kind_bus, i, 5};
  return a;
}();
constexpr std::array<group_channel, 2> grid_mains{{{kind_bus, main_l_bus, 7}, {kind_bus, main_r_bus, 7}}};

// Any group kind other than mute reads the phantom member words.
int member_code(int group_kind) { return group_kind == kind_mute_group ? code_mute_members : code_phantom_members; }

}  // namespace

std::vector<int> copy_sources(int kind) {
  std::vector<int> out;
  for (int i = 0; i < copy_slots(kind); ++i)
    if (channel_fitted(kind, i)) out.push_back(i);
  return out;
}

std::optional<int> copy_partner(const param_store& store, int kind, int index) {
  // Only linked inputs 0..15 have a partner; the XOR pairs 4 with 5 and 5 with 4.
  if (kind != kind_input || index < 0 || index >= copy_input_slots || !stereo_bit(store, kind, index)) return {};
  return index ^ 1;
}

// The source is dropped even when it is checked; the span's size sets how many slots are looked
// at.
std::vector<int> copy_targets(int source, std::span<const bool> checked) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(checked.size()); ++i)
    if (checked[static_cast<std::size_t>(i)] && i != source) out.push_back(i);
  return out;
}

std::vector<int> inputs_powered_by_start_copy(const param_store& store, int kind, int source, std::span<const bool> checked) {
  std::vector<int> out;
  // Only input copies are considered here; any other kind returns an empty list.
  if (kind != kind_input) return out;
  for (const int t : copy_targets(source, checked))
    for (const int i : inputs_powered_by_copy(store, t, source)) out.push_back(i);
  return out;
}

bool start_copy(param_store& store, int kind, int source, std::span<const bool> checked, bool phantom_on) {
  // Both refusals return before any write, so a refused copy leaves the store as it was.
  if (store.copy_busy()) return false;
  const std::vector<int> targets = copy_targets(source, checked);
  if (targets.empty()) return false;
  for (const int t : targets) {
    // Every kind other than input is copied as a bus.
    if (kind == kind_input)
      copy_input(store, t, source, phantom_on);
    else
      copy_bus(store, t, source);
  }
  return true;
}

std::span<const group_channel> group_grid(int group_kind, int grid) {
  // A phantom page has only the input grid; any other group kind gets the four mute grids.
  if (group_kind == kind_phantom_group) return grid == 0 ? std::span<const group_channel>(grid_inputs) : std::span<const group_channel>();
  switch (grid) {
    case 0: return grid_inputs;
    case 1: return grid_stereo_inputs;
    case 2: return grid_buses;
    case 3: return grid_mains;
    default: return {};
  }
}

int group_grid_count(int group_kind) { return group_kind == kind_mute_group ? 4 : 1; }

std::optional<int> group_right_member(int group_kind, int kind, int index) {
  if (group_kind != kind_mute_group || kind != kind_input) return {};
  // 16 maps to 17, 18 to 19 and 24 to 25; every other input has no right member.
  if (index == 16 || index == 18 || index == 24) return index + 1;
  return {};
}

void set_group_member(param_store& store, int group_kind, int group, int kind, int index, bool on) {
  write_membership(store, group_kind, group, logical_of(kind, index), on);
  if (const auto right = group_right_member(group_kind, kind, index))
    write_membership(store, group_kind, group, logical_of(kind, *right), on);
}

void set_all_group_members(param_store& store, int group_kind, int group, bool on) {
  // One write per bitmap word rather than one per channel: the words go out whole anyway.
  std::array<uint16_t, 4> words{};
  // The current words are read first, so the bits of channels on no grid keep their state.
  for (std::size_t w = 0; w < words.size(); ++w) words[w] = store.get(param_id(group_kind, group, member_code(group_kind) + static_cast<int>(w)));
  auto put = [&](int kind, int index) {
    const int logical = logical_of(kind, index);
    // Logical 37 lands in word 2 (37 / 16) at bit 5 (37 % 16).
    const auto bit = static_cast<uint16_t>(1u << (logical % 16));
    uint16_t& word = words[static_cast<std::size_t>(logical / 16)];
    word = static_cast<uint16_t>(on ? word | bit : word & ~bit);
  };
  for (int g = 0; g < group_grid_count(group_kind); ++g)
    for (const group_channel& c : group_grid(group_kind, g)) {
      if (!channel_fitted(c.kind, c.index)) continue;
      put(c.kind, c.index);
      if (const auto right = group_right_member(group_kind, c.kind, c.index)) put(c.kind, *right);
    }
  // The phantom page writes back only its first two words.
  const int word_count = group_kind == kind_mute_group ? 4 : 2;
  for (int w = 0; w < word_count; ++w) {
    const unsigned id = param_id(group_kind, group, member_code(group_kind) + w);
    // Words that did not change are not written, so a page that is already all on sends nothing.
    if (store.get(id) != words[static_cast<std::size_t>(w)]) store.linked_set(id, words[static_cast<std::size_t>(w)]);
  }
}

int group_grid_columns(int group_kind, int fitted_inputs) {
  // With 13 fitted inputs, the mute page gets 7 columns ((13+1)/2) and the phantom page 4
  // ((13+3)/4).
  return group_kind == kind_mute_group ? (fitted_inputs + 1) / 2 : (fitted_inputs + 3) / 4;
}

generator_view generator_state(const param_store& store) {
  generator_view v;
  v.on = store.get(generator_on_id) != 0;
  // While the generator is off, type stays 0 and every output false, whatever the store holds.
  if (!v.on) return v;
  const int type = store.get(generator_type_id);
  // A type outside 1..3 shows as none selected.
  v.type = type >= noise_white && type <= sine_wave ? type : 0;
  for (int o = 0; o < generator_output_count; ++o)
    v.outputs[static_cast<std::size_t>(o)] = store.get(generator_first_output_id + static_cast<unsigned>(o)) != 0;
  return v;
}

void toggle_generator(param_store& store) {
  // Any nonzero value counts as on and goes to 0; 0 goes to 1.
  store.linked_set(generator_on_id, store.get(generator_on_id) == 0 ? 1 : 0);
}

void choose_generator_type(param_store& store, int type) {
  if (type >= noise_white && type <= sine_wave) store.linked_set(generator_type_id, static_cast<uint16_t>(type));
}

void toggle_generator_output(param_store& store, int output) {
  if (output < 0 || output >= generator_output_count) return;
  const unsigned id = generator_first_output_id + static_cast<unsigned>(output);
  // Nonzero goes to 0; 0 goes to 1200.
  store.linked_set(id, store.get(id) == 0 ? generator_output_on : 0);
}

void set_all_volumes(param_store& store, uint16_t level) {
  auto put = [&](int kind, int index, int code, bool check_fitted) {
    // Only inputs and aux buses are checked for fitting; FX, DCA and main faders always get the
    // level.
    const bool off = check_fitted && !channel_fitted(kind, index);
    store.quiet_linked_set(param_id(kind, index, code), off ? 0 : level);
  };
  for (int i = 0; i < input_count; ++i) {
    put(kind_input, i, code_fader, true);
    for (int s = 0; s < 8; ++s) put(kind_input, i, code_input_aux_send + s, true);
    for (int s = 0; s < 2; ++s) put(kind_input, i, code_input_fx_send + s, true);
  }
  for (int f = 0; f < fx_count; ++f) {
    put(kind_fx, f, code_fader, false);
    for (int s = 0; s < 8; ++s) put(kind_fx, f, code_fx_aux_send + s, false);
  }
  for (int b = 0; b < 8; ++b) put(kind_bus, b, code_fader, true);
  for (int d = 0; d < dca_count; ++d) put(kind_dca, d, code_fader, false);
  put(kind_bus, main_l_bus, code_fader, false);
  put(kind_bus, main_r_bus, code_fader, false);
}

}  // namespace vorante
