/*
 * Turns the command line into cli_args. A table of option handlers goes to the shared option
 * parser, which stops at the first non-option argument. parse_args then takes the command name,
 * collects its operands and checks them against the command's table entry. Each handler either
 * stores its checked value or returns a refusal, which parse_args prints with the usage text. The
 * result is -1 when the command may run, else the status to exit with.
 */
#include "tools/cli/args.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/address_port.h"
#include "app/core/numbers.h"
#include "app/core/option_table.h"
#include "app/core/program_info.h"
#include "tools/cli/commands.h"

namespace vorante::cli {

namespace {

constexpr int max_baud_rate = 4000000;

// Handlers must return a verdict, but this one never returns: it writes to standard output and
// exits with status 0 mid-parse, so later arguments are never looked at.
[[noreturn]] option_verdict print_and_exit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::exit(exit_done);
}

// Declared ahead because the option table needs it for --help, while usage_text, which help_page
// uses, is built from that same table.
std::string help_page();

using cli_option = option<cli_args>;

// A refusal in the client's words: the complaint names the argument as it was typed.
option_verdict refused(const char* format, std::string_view what) {
  // The argument is spliced in here rather than through printf, and parse_args prints the result
  // under a "%s" format, so a '%' typed by the user shows as is; every format passed in has one
  // %s.
  std::string text(format);
  const auto at = text.find("%s");
  text.replace(at, 2, what);
  return option_refused(std::move(text));
}

const cli_option cli_options[] = {
    {"--console", option_value::required, "ADDR[:PORT]", "the console over UDP (port 8086 unless given)",
     [](cli_args& a, std::string_view v) {
       const address_port given = read_address_port(v);
       if (!given.address_ok) return refused("bad console address '%s'\n", v);
       if (!given.port_ok) return refused("bad console port in '%s'\n", v);
       if (given.port) {
         a.console_port = *given.port;
         a.port_given = true;
       }
       a.console_address = given.ipv4;
       return option_taken();
     }},
    {"--tcp", option_value::optional, "PORT", "the parameter service on 127.0.0.1 (port 8087 unless given)",
     [](cli_args& a, std::string_view v) {
       a.tcp = true;
       // "--tcp" alone keeps the usual port; "--tcp=" names none, which is no port.
       if (v.data() == nullptr) return option_taken();
       const auto port = parse_port(v);
       // v holds only what follows '=', so the complaint rebuilds the whole argument, e.g.
       // "--tcp=abc".
       if (!port) return refused("bad port in '%s'\n", "--tcp=" + std::string(v));
       a.tcp_port = *port;
       return option_taken();
     },
     "--tcp[=PORT]"},
    {"--serial", option_value::required, "DEVICE[@BAUD]", "the console on a serial port (128000 baud unless given)",
     [](cli_args& a, std::string_view v) {
       // The last '@' splits device from baud: "/dev/ttyUSB0@115200" gives device "/dev/ttyUSB0"
       // and baud 115200. With no '@', substr(0, npos) keeps the whole text and the baud stays
       // 128000.
       const auto at = v.rfind('@');
       a.serial = std::string(v.substr(0, at));
       if (at != std::string_view::npos) {
         const auto baud = parse_integer_as<int>(v.substr(at + 1), 1, max_baud_rate);
         if (!baud) return refused("bad baud rate in '%s'\n", v);
         a.baud = *baud;
       }
       return option_taken();
     }},
    {"--timeout", option_value::required, "S", "how long to wait for the console (default 5 seconds)",
     [](cli_args& a, std::string_view v) {
       const auto s = parse_seconds(v);
       if (!s) return refused("bad timeout '%s'\n", v);
       a.timeout_s = *s;
       return option_taken();
     }},
    {"--grace", option_value::required, "S",
     "how long set and stats wait for a late confirmation of a write\nwhose four sends went unanswered (default: the time-out)",
     [](cli_args& a, std::string_view v) {
       const auto s = parse_seconds(v);
       if (!s) return refused("bad grace period '%s'\n", v);
       a.grace_s = *s;
       return option_taken();
     }},
    // In the usage line; both print and end the program.
    {"--help", option_value::none, {}, {}, [](cli_args&, std::string_view) { return print_and_exit(help_page()); }},
    {"-h", option_value::none, {}, {}, [](cli_args&, std::string_view) { return print_and_exit(help_page()); }},
    {"--version", option_value::none, {}, {},
     [](cli_args&, std::string_view) { return print_and_exit(version_line("vorante-cli")); }},
};

// Option descriptions from option_help start at this column, the same one the command descriptions
// below are written at, so both blocks line up.
constexpr std::size_t cli_help_column = 26;

std::string usage_text() {
  return "usage: vorante-cli [--console ADDR[:PORT]] [--tcp[=PORT]] [--serial DEVICE[@BAUD]] [--timeout S] [--grace S] COMMAND\n"
         "       vorante-cli --help | --version\n" +
         option_help<cli_args>(cli_options, cli_help_column) +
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
}

std::string help_page() { return usage_text() + docs_line(); }

}  // namespace

int usage_error(const char* format, const char* what) {
  std::fprintf(stderr, format, what);
  std::fputs(usage_text().c_str(), stderr);
  return exit_usage;
}

int parse_args(int argc, char** argv, cli_args& a) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const option_syntax syntax{option_syntax::inline_values::optional_only, option_syntax::operands::end_options};
  const option_outcome r = parse_options<cli_args>(cli_options, syntax, args, a);
  switch (r.fault) {
    case option_fault::none:
      break;
    case option_fault::missing_value:
      return usage_error("missing value for '%s'\n", r.name.c_str());
    case option_fault::bad_value:
      return usage_error("%s", r.message.c_str());
    case option_fault::unknown:
    // A value given to an option that takes none is reported like an unknown option, naming the
    // argument as typed.
    case option_fault::takes_no_value:
      return usage_error("unknown option '%s'\n", r.arg.c_str());
  }
  // args starts at argv[1], so r.next is one less than the argv index: with "--tcp watch", r.next
  // is 1 and the command is argv[2].
  int i = static_cast<int>(r.next) + 1;
  if (i >= argc) return usage_error("%s", "no command given\n");
  a.command = argv[i++];
  for (; i < argc; ++i) {
    // --for is taken only after watch, anywhere among its operands, and consumes the next
    // argument; for any other command it stays an operand and meets that command's operand check.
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
  // one_scene wants exactly one operand, two exactly two, some at least one, none zero; any, used
  // by stats, is not checked here.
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
  // -1 rather than 0, since 0 is exit_done and any status >= 0 ends the program.
  return -1;
}

}  // namespace vorante::cli
