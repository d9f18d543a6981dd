// The two questions of the scene page: SAVE asks before it replaces a scene that holds a
// show, CALL before it drops changes of the live mix that no scene holds. Whether they are
// asked is a preference of this machine, kept in nativecfg.ini beside the language, for a
// user who wants a recall in one click.
#pragma once

#include <string>
#include <string_view>

#include "app/core/native_config.h"

namespace vorante {

// Key of section "app": "no" (or "off", "0", in any letter case) turns the questions off.
// A file without the key, as every file from before it, or with any other value asks: a
// question that guards a show is not lost to a typo.
inline constexpr const char* scene_questions_key = "SCENEASK";

bool scene_questions_on(const std::string& path = native_config_file);
// Writes the choice ("yes" or "no"), keeping the rest of the file; false when it failed.
bool store_scene_questions(bool on, const std::string& path = native_config_file);

// Whether scene n, known by this name, holds a show of its own. The program sees a scene's
// name only, not its values: a scene still called "Scene<n>", as every scene is until it is
// named, or one whose name was emptied, counts as empty.
bool scene_is_named(int n, std::string_view name);

}  // namespace vorante
