// The commands of vorante-cli: the table parse_args checks operands against and main runs,
// and the command functions, by family (parameters, scenes).
#pragma once

#include <string_view>

#include "tools/cli/args.h"

namespace vorante::cli {

class client;

enum class operand_rule { none, some, one_scene, two, any };

struct command_entry {
  std::string_view name;
  operand_rule operands;
  bool needs_link;                       // discover runs without one
  int (*run)(client&, const cli_args&);  // null for discover
  // Runs before the link opens; a status >= 0 ends the program with nothing sent.
  int (*prepare)(cli_args&) = nullptr;
};

const command_entry* find_command(std::string_view name);

// Parameter commands.
int run_discover(const cli_args& a);
int run_dump(client& c, const cli_args& a);
int run_get(client& c, const cli_args& a);
int run_set(client& c, const cli_args& a);
int run_watch(client& c, const cli_args& a);
int run_stats(client& c, const cli_args& a);

// Scene commands.
int run_scene(client& c, const cli_args& a);
int prepare_leading_scene(cli_args& a);
int run_scene_export(client& c, const cli_args& a);
int prepare_scene_import(cli_args& a);
int run_scene_import(client& c, const cli_args& a);
int run_scene_diff(client& c, const cli_args& a);

}  // namespace vorante::cli
