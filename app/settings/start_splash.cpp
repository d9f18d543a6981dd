/*
 * Reads the splash switch by the same rule as the scene questions.
 */
#include "app/settings/start_splash.h"

#include "app/settings/scene_questions.h"

namespace vorante {

bool start_splash_from(std::string_view value) { return scene_questions_from(value); }

}  // namespace vorante
