// Whether the scene page's questions are asked, as the stored switch says, and which
// scenes a SAVE would take a show from.
#include "app/settings/scene_questions.h"

#include <gtest/gtest.h>

namespace vorante {
namespace {

TEST(scene_questions, the_stored_value_turns_them_off_only_when_it_says_so) {
  struct value_case {
    const char* text;
    bool on;
  };
  const value_case cases[] = {
      // No value at all: a settings file from before the switch.
      {"", true},       {"no", false},   {"OFF", false},  {"0", false},   {"False", false},
      {"yes", true},    {"nope", true},  {" no", true},   {"1", true},    {"true", true},
  };
  for (const value_case& c : cases) EXPECT_EQ(scene_questions_from(c.text), c.on) << '"' << c.text << '"';
  // What is written reads back as what was chosen.
  EXPECT_TRUE(scene_questions_from(scene_questions_text(true)));
  EXPECT_FALSE(scene_questions_from(scene_questions_text(false)));
}

TEST(scene_questions, a_scene_holds_a_show_once_it_has_a_name_of_its_own) {
  struct name_case {
    int scene;
    const char* name;
    bool named;
  };
  const name_case cases[] = {
      {4, "Scene4", false},  {4, "", false},          {12, "Scene12", false},
      {4, "Sunday band", true}, {4, "Scene5", true},  {1, "Scene10", true},
      {4, "scene4", true},   {4, "Scene4 ", true},
  };
  for (const name_case& c : cases) EXPECT_EQ(scene_is_named(c.scene, c.name), c.named) << c.scene << " '" << c.name << "'";
}

}  // namespace
}  // namespace vorante
