#include "tools/cli/args.h"

#include <cstdio>
#include <cstdlib>

#include "app/core/address_port.h"
#include "app/core/numbers.h"
#include "app/core/program_info.h"
#include "tools/cli/commands.h"

namespace vorante::cli {

namespace {

constexpr const char* usage_text =
    "usage: vorante-cli [--console ADDR[:PORT]] [--tcp[=PORT]] [--serial DEVICE[@BAUD]] [--timeout S] COMMAND\n"
    "       vorante-cli --help | --version\n"
    "  --console ADDR[:PORT]   the console over UDP (port 8086 unless given)\n"
    "  --tcp[=PORT]            the parameter service on 127.0.0.1 (port 8087 unless given)\n"
    "  --serial DEVICE[@BAUD]  the console on a serial port (128000 baud unless given)\n"
    "  --timeout S             how long to wait for the console (default 5 seconds)\n"
    "commands:\n"
    "  discover                \"ADDR NAME\" for each console that answers\n"
    "  dump                    read all 3518 parameters: \"ID VALUE\" per line\n"
    "  get ID...               \"ID VALUE\" per line\n"
    "  set ID=VALUE...         write through the linked set and wait for the acknowledgements\n"
    "  watch [--for S]         \"ID VALUE\" for every change the console pushes\n"
    "  call N, save N          recall or store scene N (1..16) and wait for the console's confirmation\n"
    "  scene-export N FILE     copy scene N (1..16) of the console into the scene file FILE\n"
    "  scene-import FILE N     copy the scene file FILE into scene N (1..16) of the console\n"
    "  stats [ID=VALUE...]     dump, then write the assignments, then print the link's counters\n"
    "  scene-diff N            what a recall of scene N (1..16) would change, one line per\n"
    "                          parameter: \"ID<TAB>channel<TAB>parameter<TAB>live<TAB>scene\"\n"
    "status: 0 done, 1 the console did not answer in time, 2 usage, 3 a write was not\n"
    "acknowledged (or an imported scene reads back other than its file), 4 the console is\n"
    "not a VORANTE9M, 5 the file was refused, 6 the file could not be written\n";

constexpr int max_baud_rate = 4000000;

}  // namespace

int usage_error(const char* format, const char* what) {
  std::fprintf(stderr, format, what);
  std::fputs(usage_text, stderr);
  return exit_usage;
}

int parse_args(int argc, char** argv, cli_args& a) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--console") {
      if (++i >= argc) return usage_error("missing value for '%s'\n", "--console");
      const address_port given = read_address_port(argv[i]);
      if (!given.address_ok) return usage_error("bad console address '%s'\n", argv[i]);
      if (!given.port_ok) return usage_error("bad console port in '%s'\n", argv[i]);
      if (given.port) {
        a.console_port = *given.port;
        a.port_given = true;
      }
      a.console_address = given.ipv4;
    } else if (arg == "--tcp" || arg.starts_with("--tcp=")) {
      a.tcp = true;
      if (arg.size() > 5) {
        const auto port = parse_port(arg.substr(6));
        if (!port) return usage_error("bad port in '%s'\n", argv[i]);
        a.tcp_port = *port;
      }
    } else if (arg == "--serial") {
      if (++i >= argc) return usage_error("missing value for '%s'\n", "--serial");
      const std::string_view v = argv[i];
      const auto at = v.rfind('@');
      a.serial = std::string(v.substr(0, at));
      if (at != std::string_view::npos) {
        const auto baud = parse_integer_as<int>(v.substr(at + 1), 1, max_baud_rate);
        if (!baud) return usage_error("bad baud rate in '%s'\n", argv[i]);
        a.baud = *baud;
      }
    } else if (arg == "--timeout") {
      if (++i >= argc) return usage_error("missing value for '%s'\n", "--timeout");
      const auto s = parse_seconds(argv[i]);
      if (!s) return usage_error("bad timeout '%s'\n", argv[i]);
      a.timeout_s = *s;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(usage_text, stdout);
      std::fputs(docs_line().c_str(), stdout);
      std::exit(exit_done);
    } else if (arg == "--version") {
      std::fputs(version_line("vorante-cli").c_str(), stdout);
      std::exit(exit_done);
    } else if (arg.starts_with("-")) {
      return usage_error("unknown option '%s'\n", argv[i]);
    } else {
      break;
    }
  }
  if (i >= argc) return usage_error("%s", "no command given\n");
  a.command = argv[i++];
  for (; i < argc; ++i) {
    if (a.command == watch_command && std::string_view(argv[i]) == "--for") {
      if (++i >= argc) return usage_error("missing value for '%s'\n", "--for");
      const auto s = parse_seconds(argv[i]);
      if (!s) return usage_error("bad duration '%s'\n", argv[i]);
      a.watch_for_s = *s;
      continue;
    }
    a.operands.emplace_back(argv[i]);
  }
  const command_entry* entry = find_command(a.command);
  const char* c = a.command.c_str();
  if (!entry) return usage_error("unknown command '%s'\n", c);
  if (entry->operands == operand_rule::one_scene && a.operands.size() != 1)
    return usage_error("'%s' takes one scene number\n", c);
  if (entry->operands == operand_rule::two && a.operands.size() != 2)
    return usage_error("'%s' takes two operands\n", c);
  if (entry->operands == operand_rule::some && a.operands.empty())
    return usage_error("'%s' needs at least one operand\n", c);
  if (entry->operands == operand_rule::none && !a.operands.empty())
    return usage_error("unexpected operand '%s'\n", a.operands[0].c_str());
  if (entry->needs_link && !a.console_address && !a.tcp && !a.serial)
    return usage_error("'%s' needs --console ADDR[:PORT] (or --tcp, --serial)\n", c);
  return -1;
}

}  // namespace vorante::cli
