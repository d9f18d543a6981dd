/*
 * Maps each command name to its operand rule, whether it needs a link, its run function and an
 * optional prepare step that runs before the link opens.
 */
#include "tools/cli/commands.h"

namespace vorante::cli {

namespace {

constexpr command_entry commands[] = {
    {"discover", operand_rule::none, false, nullptr},
    {"dump", operand_rule::none, true, run_dump},
    {"get", operand_rule::some, true, run_get},
    {"set", operand_rule::some, true, run_set},
    {watch_command, operand_rule::none, true, run_watch},
    {"call", operand_rule::one_scene, true, run_scene},
    {"save", operand_rule::one_scene, true, run_scene},
    {"scene-export", operand_rule::two, true, run_scene_export, prepare_leading_scene},
    {"scene-import", operand_rule::two, true, run_scene_import, prepare_scene_import},
    {"stats", operand_rule::any, true, run_stats},
    {"scene-diff", operand_rule::one_scene, true, run_scene_diff, prepare_leading_scene},
};

}  // namespace

// Linear search, first match wins; null for an unknown name, which parse_args rejects, so the
// entry exists once parsing succeeded.
const command_entry* find_command(std::string_view name) {
  for (const command_entry& c : commands)
    if (c.name == name) return &c;
  return nullptr;
}


}  // namespace vorante::cli
