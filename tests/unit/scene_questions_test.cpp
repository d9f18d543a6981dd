// Whether the scene page's questions are asked, as nativecfg.ini keeps the choice, and
// which scenes a SAVE would take a show from.
#include "app/settings/scene_questions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_dir.h"

namespace vorante {
namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(scene_questions, the_file_turns_them_off_only_when_it_says_so) {
  struct file_case {
    const char* text;  // nullptr: no file at all
    bool on;
  };
  const file_case cases[] = {
      {nullptr, true},
      {"", true},
      // A file from before the questions: the language alone.
      {"[app]\nLANG=zh-cn\n", true},
      {"[app]\nSCENEASK=no\n", false},
      {"[app]\nsceneask = OFF\n", false},
      {"[app]\nSCENEASK=0\n", false},
      {"[app]\nSCENEASK=yes\n", true},
      {"[app]\nSCENEASK=\n", true},
      {"[app]\nSCENEASK=nope\n", true},
      // Another section's key is not the program's.
      {"[other]\nSCENEASK=no\n[app]\nLANG=en\n", true},
  };
  for (const file_case& c : cases) {
    test::scratch_dir here;
    const std::string path = (here.dir / "nativecfg.ini").string();
    if (c.text) std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(scene_questions_on(path), c.on) << (c.text ? c.text : "(no file)");
  }
}

TEST(scene_questions, the_choice_is_kept_beside_the_language_and_read_back) {
  test::scratch_dir here;
  const std::string path = (here.dir / "nativecfg.ini").string();
  std::ofstream(path, std::ios::binary) << "[app]\r\nLANG=zh-cn\r\n";
  ASSERT_TRUE(store_scene_questions(false, path));
  EXPECT_FALSE(scene_questions_on(path));
  EXPECT_EQ(read_text(path), "[app]\r\nLANG=zh-cn\r\nSCENEASK=no\r\n");
  EXPECT_EQ(configured_language(path), "zh-cn");
  ASSERT_TRUE(store_scene_questions(true, path));
  EXPECT_TRUE(scene_questions_on(path));
  EXPECT_EQ(read_text(path), "[app]\r\nLANG=zh-cn\r\nSCENEASK=yes\r\n");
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
