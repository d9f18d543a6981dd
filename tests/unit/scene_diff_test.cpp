/*
 * Pins the scene comparison on whole images of param_count raw values, one slot per ID.
 * scene_covers decides which IDs a scene holds, and label_of with label_channel_text names each
 * ID's channel and parameter. diff_scene joins the two: for each covered ID whose live and scene
 * values differ, it yields one entry in rising ID order, holding both raw values, both value texts
 * and the labels. group_by_channel then gathers the entries under their channel name, and an
 * optional names callback replaces the default name of a logical channel.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/params/convert.h"
#include "app/params/names.h"
#include "app/params/param_label.h"
#include "app/scenes/scene_diff.h"

namespace vorante {
namespace {

using image = std::array<uint16_t, param_count>;

// Every ID holds a value of its own, the same live and in the scene.
image varied() {
  image v{};
  // Multiplying by 7 keeps every value distinct and inside uint16_t (ID 3517 gives 24622), so a
  // comparison that mixed up two IDs would show a difference.
  for (std::size_t id = 0; id < v.size(); ++id) v[id] = static_cast<uint16_t>(id * 7 + 3);
  return v;
}

// Each pair is an ID and whether a scene covers it, sampled on both sides of the range edges. For
// example, 3006 is covered, 3007 is not and 3008 is again, so a lone ID inside a covered stretch
// is left out. 65535 checks an ID far past the image.
TEST(scene_diff_test, the_ids_a_scene_covers_end_where_the_link_bookkeeping_starts) {
  const std::vector<std::pair<unsigned, bool>> cases = {
      {0, false},    {1, false},    {2, false},    {53, false},   {54, true},    {56, false},
      {58, true},    {64, true},    {3006, true},  {3007, false}, {3008, true},  {3177, true},
      {3178, false}, {3185, false}, {3191, false}, {3192, false}, {3193, true},  {3516, true},
      {3517, false}, {3518, false}, {65535, false},
  };
  // The ID is streamed into the message because one assertion serves every sample.
  for (const auto& [id, covered] : cases) EXPECT_EQ(scene_covers(id), covered) << id;
}

// Input IDs are written as 64 plus 62 per channel plus a code, so 64 + 62 * 2 + 48 = 236 is CH3
// code 48. Output IDs are 1614 plus 109 per output plus a code, so AUX1 fader is 1614 + 62 = 1676,
// right after CH26's last ID 1675. Effects, DCAs, groups, colours, send modes and effect memories
// follow the same base-plus-stride form.
TEST(scene_diff_test, ids_name_their_channel_and_parameter_at_every_block_edge) {
  struct row {
    unsigned id;
    const char* channel;
    const char* parameter;
  };
  const std::vector<row> cases = {
      {64, "CH1", "switches"},
      {65, "CH1", "phantom"},
      {76, "CH1", "fader"},
      {64 + 62 + 13, "CH2", "AUX1 send"},
      {64 + 62 + 22, "CH2", "RIGHT send"},
      {64 + 62 + 26, "CH2", "FX2 send"},
      {64 + 62 * 2 + 48, "CH3", "EQ 2 gain"},
      {64 + 62 * 20 + 12, "CH21", "fader"},  // no logical channel, still its default name
      {1675, "CH26", "EQ 5 Q"},              // last input ID: input 25, code 61
      {1676, "AUX1", "fader"},
      {1614 + 109 * 8 + 64, "LEFT", "mute"},
      {1614 + 109 * 3 + 86, "AUX4", "PEQ 1 Q"},
      {2765, "RIGHT", "GEQ 15 Q"},
      {2899, "FX1", "fader"},
      {2728 + 45 + 181, "FX2", "LEFT send"},
      {2988, "FX2", "effect parameter 4"},
      {3097, "FX1", "effect value"},
      {3098, "FX2", "effect value"},
      {3019, "DCA1", "switch"},
      {2802 + 9 * 3 + 219, "DCA4", "mute"},
      {3057, "MUTE GROUP 1", "active"},
      {3076, "MUTE GROUP 4", "members 4"},
      {3078, "PHANTOM GROUP 1", "active"},
      {3089, "PHANTOM GROUP 4", "members 2"},
      {3110 + 28, "AUX1", "colour"},
      {3091 + 2, "CH19/20", "send modes 1-8"},
      {3091 + 5, "DIGI", "send modes 9-16"},
      {3195 + 7, "FX1", "effect memory 2 word 3"},
      {3515, "FX2", "effect memory 32 word 5"},
      {58, "SYSTEM", "selected channel"},
      {2780, "SYSTEM", "generator to AUX8"},
      {2782, "SYSTEM", "generator to RIGHT"},
      {3056, "SYSTEM", "output stereo links"},
  };
  for (const row& c : cases) {
    // The channel part goes through label_channel_text to become the shown name, while parameter
    // is compared as plain text.
    const param_label l = label_of(c.id);
    EXPECT_EQ(label_channel_text(l), c.channel) << c.id;
    EXPECT_EQ(l.parameter, c.parameter) << c.id;
  }
  // Between and after the blocks: the console's own settings.
  for (unsigned id : {54u, 2766u, 2989u, 3018u, 3077u, 3090u, 3099u, 3152u, 3194u, 3355u, 3516u})
    EXPECT_EQ(label_channel_text(label_of(id)), "SYSTEM") << id;
}

// Comparing an image with itself gives no entries, and neither do differences confined to IDs
// outside a scene.
TEST(scene_diff_test, a_scene_equal_to_the_live_values_changes_nothing) {
  const image live = varied();
  EXPECT_TRUE(diff_scene(live, live).empty());
  // Nor do the IDs a recall leaves alone, however different.
  image scene = live;
  // XOR with a nonzero mask changes each chosen value. The IDs are ones the first test reports as
  // not covered, or ones lying between uncovered samples (10, 3179, 3190), so diff_scene must skip
  // all of them.
  for (unsigned id : {0u, 1u, 10u, 56u, 3007u, 3179u, 3190u, 3192u, 3517u}) scene[id] ^= 0x1234;
  EXPECT_TRUE(diff_scene(live, scene).empty());
}

// The six edits sit at IDs 74, 137, 236, 2939, 3030 and 3057, so the expected rows are in rising
// ID order and the loop also checks that entries are sorted by ID.
TEST(scene_diff_test, each_changed_parameter_is_one_entry_with_both_value_texts_in_id_order) {
  const unsigned mute_ch1 = 64 + 10, pan_ch2 = 64 + 62 + 11, eq_gain_ch3 = 64 + 62 * 2 + 48;
  const unsigned fx1_type = 2728 + 211, dca2_mute = 2802 + 9 + 219, mute_group_1 = 3057;
  image live = varied(), scene = live;
  live[mute_ch1] = 1;
  scene[mute_ch1] = 0;
  live[pan_ch2] = 100;
  scene[pan_ch2] = 90;
  // to_raw encodes the decibel value for the PEQ gain type, so the texts must come back as 0.0dB
  // and 3.0dB.
  live[eq_gain_ch3] = to_raw(value_type::peq_gain, 0.0);
  scene[eq_gain_ch3] = to_raw(value_type::peq_gain, 3.0);
  live[fx1_type] = 1;
  scene[fx1_type] = 2;
  live[dca2_mute] = 0;
  scene[dca2_mute] = 1;
  live[mute_group_1] = 0;
  scene[mute_group_1] = 1;

  struct row {
    unsigned id;
    const char* channel;
    const char* parameter;
    std::string live_text, scene_text;
  };
  // Texts depend on the parameter: a channel mute reads OFF at raw 1 and ON at 0, while a DCA mute
  // reads ON at 0. Pan raw 100 reads L = R and 90 reads L 10%. Effect type texts are taken from
  // effect_type_name, so these rows follow that table.
  const std::vector<row> expected = {
      {mute_ch1, "CH1", "mute", "OFF", "ON"},
      {pan_ch2, "CH2", "pan", "L = R", "L 10%"},
      {eq_gain_ch3, "CH3", "EQ 2 gain", "0.0dB", "3.0dB"},
      {fx1_type, "FX1", "effect type", effect_type_name(1), effect_type_name(2)},
      {dca2_mute, "DCA2", "mute", "ON", "OFF"},
      {mute_group_1, "MUTE GROUP 1", "active", "OFF", "ON"},
  };
  const std::vector<scene_diff_entry> d = diff_scene(live, scene);
  ASSERT_EQ(d.size(), expected.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].id, expected[i].id) << i;
    // Both raw values must be carried over from their images unchanged, alongside the texts made
    // from them.
    EXPECT_EQ(d[i].live, live[expected[i].id]) << i;
    EXPECT_EQ(d[i].scene, scene[expected[i].id]) << i;
    EXPECT_EQ(d[i].channel, expected[i].channel) << i;
    EXPECT_EQ(d[i].parameter, expected[i].parameter) << i;
    EXPECT_EQ(d[i].live_text, expected[i].live_text) << i;
    EXPECT_EQ(d[i].scene_text, expected[i].scene_text) << i;
  }
}

// Switches the value table keeps as plain words read as their buttons and icons show them,
// never as "1 -> 0".
TEST(scene_diff_test, plain_switches_read_as_the_pages_show_them) {
  // Channel 1 switches (64) and phantom (65), CH2 phase (135) and AUX1 phase (1677) each flip,
  // some each way, so every row checks both words of its switch.
  const unsigned phantom_ch1 = 64 + 1, switches_ch1 = 64, phase_ch2 = 64 + 62 + 9, phase_aux1 = 1614 + 63;
  image live = varied(), scene = live;
  live[phantom_ch1] = 1;
  scene[phantom_ch1] = 0;
  live[switches_ch1] = 0;
  scene[switches_ch1] = 1;
  live[phase_ch2] = 1;
  scene[phase_ch2] = 0;
  live[phase_aux1] = 0;
  scene[phase_aux1] = 1;
  struct row {
    unsigned id;
    const char* parameter;
    std::string live_text, scene_text;
  };
  // Rows are in rising ID order (64, 65, 135, 1677); phase shows 0 or 180 with a degree sign.
  const std::vector<row> expected = {
      {switches_ch1, "switches", "HI-Z OFF", "HI-Z ON"},
      {phantom_ch1, "phantom", "ON", "OFF"},
      {phase_ch2, "phase", "0\u00B0", "180\u00B0"},
      {phase_aux1, "phase", "180\u00B0", "0\u00B0"},
  };
  const std::vector<scene_diff_entry> d = diff_scene(live, scene);
  ASSERT_EQ(d.size(), expected.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].id, expected[i].id) << i;
    EXPECT_EQ(d[i].parameter, expected[i].parameter) << i;
    EXPECT_EQ(d[i].live_text, expected[i].live_text) << i;
    EXPECT_EQ(d[i].scene_text, expected[i].scene_text) << i;
  }
}

// Only the fader (76) and the effect type (2939) differ in raw value. The effect parameter at 2940
// holds 5 on both sides, so it yields no entry, although its text would differ under the two
// types.
TEST(scene_diff_test, each_side_reads_its_own_effect_type_and_equal_texts_show_the_raw_values) {
  const unsigned type = 2728 + 211, param1 = 2728 + 212, fader = 64 + 12;
  image live{}, scene{};
  // The same parameter value means something else under another effect type.
  live[type] = 1;
  scene[type] = 9;
  live[param1] = scene[param1] = 5;
  // A level flag the text does not show.
  live[fader] = 1000;
  scene[fader] = 1000 | 0x4000;
  const std::vector<scene_diff_entry> d = diff_scene(live, scene);
  // There are exactly two entries, and the fader comes first because its ID is lower.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].id, fader);
  EXPECT_NE(d[0].live_text, d[0].scene_text);
  // 1000 is 0x03E8, and with the flag bit it becomes 0x43E8. Since the flag would not change the
  // text, each side must show its raw word in parentheses so the two texts still differ.
  EXPECT_NE(d[0].scene_text.find("(0x43E8)"), std::string::npos) << d[0].scene_text;
  EXPECT_NE(d[0].live_text.find("(0x03E8)"), std::string::npos) << d[0].live_text;
  EXPECT_EQ(d[1].id, type);
  // scene_value_text reads the effect type from the image it is given, so the same raw 5 is
  // rendered under type 1 on the live side and type 9 on the scene side.
  EXPECT_EQ(scene_value_text(live, param1), value_text_of_type(value_type::effect_param_1, 5, 1));
  EXPECT_EQ(scene_value_text(scene, param1), value_text_of_type(value_type::effect_param_1, 5, 9));
}

// Only logical channel 0 gets a user name; the empty answer for the others leaves default names
// such as CH3 and FX1.
TEST(scene_diff_test, user_names_name_the_channels_and_groups_keep_each_channel_together) {
  const unsigned ch1_fader = 64 + 12, fx1_value = 3097, ch1_colour = 3110, ch3_gain = 64 + 62 * 2 + 8;
  image live{}, scene{};
  for (unsigned id : {ch1_fader, fx1_value, ch1_colour, ch3_gain}) scene[id] = 1;
  const auto names = [](int logical) -> std::string_view { return logical == 0 ? "Kick" : ""; };
  // Entries come in rising ID order: fader 76, CH3 gain 196, FX1 value 3097, colour 3110. Both 76
  // and 3110 belong to CH1 and so carry the name Kick.
  const std::vector<scene_diff_entry> d = diff_scene(live, scene, names);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].channel, "Kick");
  EXPECT_EQ(d[1].channel, "CH3");

  // Groups keep the order in which their channel first appears (Kick, CH3, FX1) and collect later
  // entries into an earlier group. The colour at 3110 follows FX1's 3097 in the list, yet it lands
  // in Kick as that group's second entry.
  const std::vector<scene_diff_group> g = group_by_channel(d);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].channel, "Kick");
  ASSERT_EQ(g[0].entries.size(), 2u);
  EXPECT_EQ(g[0].entries[0].id, ch1_fader);
  EXPECT_EQ(g[0].entries[1].id, ch1_colour);
  EXPECT_EQ(g[1].channel, "CH3");
  EXPECT_EQ(g[2].channel, "FX1");
  EXPECT_EQ(g[2].entries.at(0).id, fx1_value);
}

}  // namespace
}  // namespace vorante
