/*
 * Reads the program's command line in two passes over one option table. first_cmdline_pass acts on
 * -mkdef and -wdc through caller-supplied callbacks. scan_early_options walks the same table only
 * to spot --help, --version and --home, skipping option values as it goes. second_cmdline_pass
 * hands the table to parse_options, whose handlers write into runtime_options and launch_requests
 * through a program_args pair. The value parsers turn an option's text into a request or refuse
 * it, and a refusal becomes a logged message and a false return.
 */
#include "app/core/cmdline.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/core/address_port.h"
#include "app/core/log.h"
#include "app/core/numbers.h"
#include "app/core/option_table.h"

namespace vorante {

std::optional<int> first_cmdline_pass(int argc, const char* const* argv,
                                      const first_pass_actions& actions) {
  // Only the first -wdc waits; any later one in the same command line is stepped over.
  bool waited = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // -mkdef returns at once, so no argument after it is visited; with no make_defaults action the
    // status is 1.
    if (arg == "-mkdef") {
      const bool ok = actions.make_defaults ? actions.make_defaults() : false;
      return ok ? 0 : 1;
    }
    if (arg == "-wdc" && !waited) {
      waited = true;
      log_print("waiting datacenter...\n");
      // The wait has no limit, so the terminal says what would end it.
      log_print("waiting for the parameter service on %s\n", actions.datacenter_address.c_str());
      // A missing wait_datacenter counts as a failed wait and prints "error!"; either way the loop
      // carries on with the next argument.
      const bool started = actions.wait_datacenter && actions.wait_datacenter();
      log_print(started ? "ok!\n" : "error!\n");
    }
  }
  return std::nullopt;
}

// Names are tried before numbers. With names {"PEQ","COMP"}, "comp" gives 1 and "2" gives 1, while
// "3" is outside 1..2 and gives nothing.
std::optional<int> pick_part(std::span<const char* const> names, std::string_view part) {
  // Folds ASCII capitals only; any other byte must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string_view name = names[n];
    if (name.size() == part.size() &&
        std::equal(name.begin(), name.end(), part.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return static_cast<int>(n);
  }
  // The user counts from 1 and the result counts from 0, hence the minus one.
  if (const auto number = parse_integer_as<int>(part, 1, static_cast<int>(names.size()))) return *number - 1;
  return std::nullopt;
}

namespace {

// What the text after an option value's last separator turned out to be.
enum class suffix { taken, part_of_value, bad };

// The value without the suffix after its last `separator` when `take` took that suffix;
// nullopt for a bad suffix or an empty value.
template <typename Take>
std::optional<std::string_view> without_suffix(std::string_view value, char separator, Take take) {
  // Only the text after the last separator is offered to `take`, so in "a@b@250" the candidate is
  // "250".
  if (const auto at = value.rfind(separator); at != std::string_view::npos) {
    const suffix s = take(value.substr(at + 1));
    if (s == suffix::bad) return std::nullopt;
    if (s == suffix::taken) value = value.substr(0, at);
  }
  // "@250" loses its suffix and leaves nothing, so it is refused.
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<connect_request> parse_connect(std::string_view value) {
  // The address is judged where the console is aimed at: a name is refused there.
  const address_port given = read_address_port(value);
  // address_ok is not consulted, so a host name passes here. Only an empty address (":2000" or "")
  // or a colon without a usable port is refused.
  if (!given.port_ok || given.address.empty()) return std::nullopt;
  return connect_request{given.address, given.port};
}

// "2x.png": a dot and letters after it at the end.
bool ends_in_extension(std::string_view text) {
  const auto dot = text.rfind('.');
  // No dot, or a dot as the last character ("2x."), is no extension.
  if (dot == std::string_view::npos || dot + 1 == text.size()) return false;
  // Every character after the dot must be an ASCII letter, so "x.p2" does not count.
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// "PORT" or "ADDR:PORT"; the address is judged where it is used, as --connect's.
std::optional<web_request> parse_web(std::string_view value) {
  web_request req;
  const auto colon = value.rfind(':');
  // Without a colon the whole text is the port ("8080"); with rfind, only the text after the last
  // colon is the port.
  const std::string_view port_text = colon == std::string_view::npos ? value : value.substr(colon + 1);
  // Unlike --connect, a port of 0 is let through here.
  const auto port = parse_port(port_text, port_zero::allowed);
  if (!port) return std::nullopt;
  req.port = *port;
  if (colon != std::string_view::npos) {
    req.address = value.substr(0, colon);
    // ":8080" is refused. With no colon the address stays empty, which the request reads as every
    // interface.
    if (req.address.empty()) return std::nullopt;
  }
  return req;
}

std::optional<screenshot_request> parse_screenshot(std::string_view value) {
  screenshot_request req;
  // Only a number at the end is a delay, so "shot@2x.png" stays a file name.
  const auto file = without_suffix(value, '@', [&](std::string_view text) {
    if (text == "read") {
      req.after_read = true;
      // "@read" replaces the default delay of 1000 ms with the 500 ms that follows the first full
      // read.
      req.delay_ms = screenshot_after_read_ms;
      return suffix::taken;
    }
    // The range 0..INT_MAX refuses "-5", which then fails the extension test below and makes the
    // value bad.
    if (const auto ms = parse_integer_as<int>(text, 0, INT_MAX)) {
      req.delay_ms = *ms;
      return suffix::taken;
    }
    // "x.png@abc" ends in no extension, so the whole value is refused rather than becoming a file
    // named that way.
    return ends_in_extension(text) ? suffix::part_of_value : suffix::bad;
  });
  if (!file) return std::nullopt;
  req.file = *file;
  return req;
}

std::optional<show_request> parse_show(std::string_view value) {
  show_request req;
  // The first colon ends the page name. For "edit_input:3:PEQ", page is "edit_input", rest is
  // "3:PEQ", part becomes "PEQ" and the argument is 3.
  const auto colon = value.find(':');
  if (colon != std::string_view::npos) {
    std::string_view rest = value.substr(colon + 1);
    if (const auto second = rest.find(':'); second != std::string_view::npos) {
      const std::string_view part = rest.substr(second + 1);
      // One part only: a third colon is a typing error, not a part's name.
      if (part.empty() || part.find(':') != std::string_view::npos) return std::nullopt;
      req.part = part;
      rest = rest.substr(0, second);
    }
    const auto arg = parse_integer_as<int>(rest);
    // Once a colon follows the page, ARG must read as a whole number, or the whole value is
    // refused.
    if (!arg) return std::nullopt;
    req.argument = *arg;
    value = value.substr(0, colon);
  }
  // ":3" has no page name and is refused.
  if (value.empty()) return std::nullopt;
  req.page = value;
  return req;
}

// What the options fill in.
struct program_args {
  // References: the handlers write straight into the caller's objects, which must outlive the
  // pass.
  runtime_options& options;
  launch_requests& requests;
};

// A whole number of the options' own (-ps N ...).
template <class Set>
option_verdict number_option(std::string_view value, Set set) {
  // No range is given, so any int the reader accepts is taken; the setters then test it against 0
  // or store it as it is.
  const auto number = parse_integer_as<int>(value);
  if (!number) return option_refused();
  set(*number);
  return option_taken();
}

// A long option's value read by `parse` into its request.
template <class Request>
option_verdict request_option(std::optional<Request> parsed, std::optional<Request>& request) {
  // The parsed result is stored even when empty, and each occurrence overwrites the one before, so
  // the last --connect, --show, --screenshot or --web given wins.
  request = std::move(parsed);
  return request ? option_taken() : option_refused();
}

using program_option = option<program_args>;

// In the order of the help; "-mkdef", "-wdc", "--home", "--help" and "--version" do their
// work before the second pass, which only steps over them.
const program_option program_options[] = {
    {"-mkdef", option_value::none, {},
     "check preset.bin in the temporary directory ($TMPDIR or /tmp),\n"
     "rewrite it when missing or wrong, and exit"},
    {"-wdc", option_value::none, {}, "wait for a local parameter service (127.0.0.1:8086) first"},
    {"-ps", option_value::required, "N", "print every sent / received frame when N is not 0",
     [](program_args& a, std::string_view v) { return number_option(v, [&](int n) { a.options.print_sent = n != 0; }); },
     "-ps N, -pr N"},
    {"-pr", option_value::required, "N", {},
     [](program_args& a, std::string_view v) {
       // -pr has no help text of its own; the -ps entry's last field names both options.
       return number_option(v, [&](int n) { a.options.print_received = n != 0; });
     }},
    {"-gbar", option_value::required, "N", "show the group bar when N is not 0",
     [](program_args& a, std::string_view v) { return number_option(v, [&](int n) { a.options.group_bar = n != 0; }); }},
    {"-log6951", option_value::required, "N", "verbosity of the USB media scanner",
     [](program_args& a, std::string_view v) { return number_option(v, [&](int n) { a.options.media_log_level = n; }); }},
    {"--connect", option_value::required, "ADDR[:PORT]", "talk to the console at ADDR without the connect dialog",
     [](program_args& a, std::string_view v) { return request_option(parse_connect(v), a.requests.connect); }},
    {"--show", option_value::required, "PAGE[:ARG[:PART]]",
     "show a page at start by its name, without the connect dialog;\n"
     "PART picks a tab or view by its name or its number from 1:\n"
     "edit_input OVERVIEW PEQ GATE COMP PHANTOM FADER,\n"
     "edit_output PEQ COMP GEQ FADER, edit_efx TYPES PEQ FADER,\n"
     "edit_dca PARAM FADER, brief_fader A B C AUX1..AUX8 FX1 FX2\n"
     "(C: the sends of AUX1, or of the bus chosen before)",
     [](program_args& a, std::string_view v) { return request_option(parse_show(v), a.requests.show); }},
    {"--screenshot", option_value::required, "FILE[@MS]",
     "save the window as PNG after MS milliseconds (default 1000)\n"
     "and quit; FILE@read: once the console has been read",
     [](program_args& a, std::string_view v) { return request_option(parse_screenshot(v), a.requests.screenshot); }},
    {"--web", option_value::required, "[ADDR:]PORT",
     "serve the musicians' monitor mixes (AUX1..AUX8) to phones'\n"
     "browsers at http://ADDR:PORT/mix/N; ADDR defaults to every IPv4\n"
     "interface, PORT 0 takes any free port",
     [](program_args& a, std::string_view v) { return request_option(parse_web(v), a.requests.web); }},
    {"--osc", option_value::required, "[ADDR:]PORT",
     "take show control over OSC (UDP) on ADDR:PORT; ADDR defaults\n"
     "to 127.0.0.1 (this machine only), PORT 0 takes any free port",
     [](program_args& a, std::string_view v) {
       const auto r = parse_web(v);
       if (!r) return option_refused();
       a.requests.osc = osc_request{r->address.empty() ? default_osc_address : r->address, r->port};
       return option_taken();
     }},
    {"--no-window", option_value::none, {},
     "run the link (and the remote with --web) without a window,\n"
     "on a machine without a display; ends on SIGINT or SIGTERM",
     [](program_args& a, std::string_view) {
       a.requests.no_window = true;
       return option_taken();
     }},
    {"--no-splash", option_value::none, {}, "start without the splash (the SYSTEM page has the same switch)",
     [](program_args& a, std::string_view) {
       a.requests.no_splash = true;
       return option_taken();
     }},
    {"--takeover", option_value::none, {},
     "drive the console's key lights and motor faders (surface\n"
     "takeover), as the debug launcher's switch does",
     [](program_args& a, std::string_view) {
       a.options.surface_takeover = true;
       return option_taken();
     }},
    {"--home", option_value::none, {},
     "work in $XDG_DATA_HOME/vorante (~/.local/share/vorante),\n"
     "made when missing; the desktop menu starts it so"},
    {"--help", option_value::none, {}, "print this text or the version and exit", nullptr, "--help, --version"},
    {"--version", option_value::none, {}, {}},
};

// Passed to option_help along with the table when help_text builds the option lines.
constexpr std::size_t program_help_column = 26;

const program_option* find_program_option(std::string_view name) {
  // A linear, case-sensitive match on the whole argument; "--Help" finds nothing.
  for (const auto& o : program_options)
    if (o.name == name) return &o;
  return nullptr;
}

}  // namespace

early_options scan_early_options(int argc, const char* const* argv) {
  early_options found;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Words without a leading dash are stepped over, as the second pass ignores them too.
    if (arg.empty() || arg.front() != '-') continue;
    // The first of --help and --version ends the scan, so an earlier --home still counts but a
    // later one does not.
    if (arg == "--help" || arg == "--version") {
      found.info = arg == "--help" ? info_request::help : info_request::version;
      return found;
    }
    const program_option* o = find_program_option(arg);
    // An unknown option stops the scan with what was found so far. "--home -x --help" gives home
    // true and no info; the second pass then refuses -x.
    if (!o) break;
    if (arg == "--home") found.home = true;
    // Skipping the value keeps "-ps --help" from counting as --help. An option with a required
    // value in last place moves i past argc and ends the loop.
    if (o->value == option_value::required) ++i;
  }
  return found;
}

std::string help_text() {
  return "usage: vorante [OPTION...]\n" + option_help<program_args>(program_options, program_help_column) +
         "keys: Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo, Ctrl+1..Ctrl+5 the fader banks,\n"
         "  Ctrl+F the fader overview, Ctrl+M the media page, Ctrl+comma the settings,\n"
         "  Left and Right turn the first encoder, Escape closes an editor to the strips,\n"
         "  Return and Escape answer the question or dialog on screen, Ctrl+Q quits,\n"
         "  Up/Down and Page Up/Page Down step an editor's selected cell or move through a list,\n"
         "  Return or a double-click on a value opens it for typing, F11 toggles full screen,\n"
         "  Ctrl+0 shows the screen at 100 %\n"
         "mouse: Shift while dragging moves a tenth as far, the wheel over a control steps it\n"
         "  (Shift finer, Ctrl coarser), Ctrl+click or a double-click on a control sets its default,\n"
         "  a press held on a channel's name renames it, a right-click on a strip's name picks its\n"
         "  colour, a right-click or a press held on the link icon shows the link's health\n"
         "files: nativecfg.ini and playlist.json in the working directory, the user's settings in\n"
         "$XDG_CONFIG_HOME/vorante/vorante.conf, preset.bin in the temporary directory\n"
         "status: 0 done, 1 an unknown option, a bad value, or a file that cannot be written\n"
         "(-mkdef, --screenshot), 2 an unknown page or part (--show)\n";
}

bool second_cmdline_pass(int argc, const char* const* argv, runtime_options& options,
                         launch_requests& requests) {
  // The views point into argv and hold the program's arguments without the program name.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  program_args target{options, requests};
  const option_outcome r = parse_options<program_args>(program_options, {}, args, target);
  switch (r.fault) {
    case option_fault::none:
      return true;
    case option_fault::missing_value:
      log_print("missing value for '%s'!\n", r.arg.c_str());
      return false;
    case option_fault::bad_value:
      log_print("bad value '%s' for '%s'!\n", r.value.c_str(), r.arg.c_str());
      return false;
    case option_fault::unknown:
    // An option given a value it does not take is reported with the same message as an unknown
    // one.
    case option_fault::takes_no_value:
      log_print("unknow parameter '%s'!\n", r.arg.c_str());
      return false;
  }
  // Reached only for a fault value outside the listed cases.
  return false;
}

}  // namespace vorante
