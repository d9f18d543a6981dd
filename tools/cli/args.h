// The command line of vorante-cli: its options, its commands and their operands, and the
// exit statuses every command reports with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/os/tcp_transport.h"
#include "app/os/udp_transport.h"

namespace vorante::cli {

enum exit_status : int {
  exit_done = 0,
  exit_no_answer = 1,
  exit_usage = 2,
  exit_not_acknowledged = 3,
  exit_incompatible = 4,
  exit_file_refused = 5,
  exit_file_unwritten = 6,
};

// Prints the complaint (`format` takes one %s) and the usage text to standard error;
// returns exit_usage.
int usage_error(const char* format, const char* what);

struct cli_args {
  std::optional<uint32_t> console_address;
  uint16_t console_port = default_console_port;
  bool port_given = false;
  bool tcp = false;
  uint16_t tcp_port = default_datacenter_port;
  std::optional<std::string> serial;
  int baud = 128000;
  double timeout_s = 5.0;
  // How long set and stats wait for a late confirmation of a write whose sends ran out;
  // the time-out unless given.
  std::optional<double> grace_s;
  double grace_or_timeout_s() const { return grace_s.value_or(timeout_s); }
  std::string command;
  std::vector<std::string> operands;
  double watch_for_s = -1;
  // scene-export and scene-import: the scene and, for an import, the file's text.
  int scene = 0;
  std::string scene_text;
};

constexpr std::string_view watch_command = "watch";

// Fills `a` from the command line. A status >= 0 ends the program (a usage error, or
// --help and --version, which print and exit); -1 means run the command.
int parse_args(int argc, char** argv, cli_args& a);

}  // namespace vorante::cli
