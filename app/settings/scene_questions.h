// The two questions of the scene page: SAVE asks before it replaces a scene that holds a
// show, CALL before it drops changes of the live mix that no scene holds. Whether they are
// asked is the user's preference, kept with the user's own settings, for a user who wants
// a recall in one click.
#pragma once

#include <string_view>

namespace vorante {

// The key in the user's settings file.
inline constexpr const char* scene_questions_key = "scenes/ask_first";

// The stored value read as the switch: "no", "off", "false" (in any letter case) or "0"
// turn the questions off. A missing key or any other value asks: a question that guards a
// show is not lost to a typo.
bool scene_questions_from(std::string_view value);
inline constexpr const char* scene_questions_text(bool on) { return on ? "yes" : "no"; }

// Whether scene n, known by this name, holds a show of its own. The program sees a scene's
// name only, not its values: a scene still called "Scene<n>", as every scene is until it is
// named, or one whose name was emptied, counts as empty.
bool scene_is_named(int n, std::string_view name);

}  // namespace vorante
