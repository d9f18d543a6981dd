/*
 * Reads the scene-question switch from a stored text, and tells a named scene from one still
 * carrying its default name.
 */
#include "app/settings/scene_questions.h"

#include <cctype>

#include "app/protocol/name_tables.h"

namespace vorante {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool scene_questions_from(std::string_view value) {
  // "0" is compared exactly while the words ignore letter case, so "OFF" turns the questions off
  // but "00" still asks.
  return !(same_letters(value, "no") || same_letters(value, "off") || same_letters(value, "false") || value == "0");
}

bool scene_is_named(int n, std::string_view name) {
  return !name.empty() && name != default_scene_name(n);
}

}  // namespace vorante
