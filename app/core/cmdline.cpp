#include "app/core/cmdline.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>

#include "app/core/address_port.h"
#include "app/core/log.h"
#include "app/core/numbers.h"

namespace vorante {

std::optional<int> first_cmdline_pass(int argc, const char* const* argv,
                                      const first_pass_actions& actions) {
  bool waited = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-mkdef") {
      const bool ok = actions.make_defaults ? actions.make_defaults() : false;
      return ok ? 0 : 1;
    }
    if (arg == "-wdc" && !waited) {
      waited = true;
      log_print("waiting datacenter...\n");
      // The wait has no limit, so the terminal says what would end it.
      log_print("waiting for the parameter service on %s\n", actions.datacenter_address.c_str());
      const bool started = actions.wait_datacenter && actions.wait_datacenter();
      log_print(started ? "ok!\n" : "error!\n");
    }
  }
  return std::nullopt;
}

namespace {

// The options without a value; "-mkdef" ends the start in the first pass, before this one.
constexpr std::string_view flag_options[] = {"-mkdef", "-wdc", "--home", "--help", "--version", "--takeover",
                                            "--no-window", "--no-splash"};
constexpr std::string_view value_options[] = {"-ps", "-pr", "-gbar", "-log6951",
                                              "--connect", "--screenshot", "--show", "--web",
                                              "--osc"};

template <std::size_t n>
bool is_one_of(std::string_view arg, const std::string_view (&names)[n]) {
  for (std::string_view name : names)
    if (arg == name) return true;
  return false;
}

}  // namespace

early_options scan_early_options(int argc, const char* const* argv) {
  early_options found;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.empty() || arg.front() != '-') continue;
    if (arg == "--help" || arg == "--version") {
      found.info = arg == "--help" ? info_request::help : info_request::version;
      return found;
    }
    if (arg == "--home") {
      found.home = true;
    } else if (arg == "-mkdef" || is_one_of(arg, flag_options)) {
      continue;
    } else if (is_one_of(arg, value_options)) {
      ++i;
    } else {
      break;
    }
  }
  return found;
}

std::string help_text() {
  return "usage: vorante [OPTION...]\n"
         "  -mkdef                  check preset.bin in the temporary directory ($TMPDIR or /tmp),\n"
         "                          rewrite it when missing or wrong, and exit\n"
         "  -wdc                    wait for a local parameter service (127.0.0.1:8086) first\n"
         "  -ps N, -pr N            print every sent / received frame when N is not 0\n"
         "  -gbar N                 show the group bar when N is not 0\n"
         "  -log6951 N              verbosity of the USB media scanner\n"
         "  --connect ADDR[:PORT]   talk to the console at ADDR without the connect dialog\n"
         "  --show PAGE[:ARG[:PART]]\n"
         "                          show a page at start by its name, without the connect dialog;\n"
         "                          PART picks a tab or view by its name or its number from 1:\n"
         "                          edit_input OVERVIEW PEQ GATE COMP PHANTOM FADER,\n"
         "                          edit_output PEQ COMP GEQ FADER, edit_efx TYPES PEQ FADER,\n"
         "                          edit_dca PARAM FADER, brief_fader A B C AUX1..AUX8 FX1 FX2\n"
         "                          (C: the sends of AUX1, or of the bus chosen before)\n"
         "  --screenshot FILE[@MS]  save the window as PNG after MS milliseconds (default 1000)\n"
         "                          and quit; FILE@read: once the console has been read\n"
         "  --web [ADDR:]PORT       serve the musicians' monitor mixes (AUX1..AUX8) to phones'\n"
         "                          browsers at http://ADDR:PORT/mix/N; ADDR defaults to every IPv4\n"
         "                          interface, PORT 0 takes any free port\n"
         "  --osc [ADDR:]PORT       take show control over OSC (UDP) on ADDR:PORT; ADDR defaults\n"
         "                          to 127.0.0.1 (this machine only), PORT 0 takes any free port\n"
         "  --no-window             run the link (and the remote with --web) without a window,\n"
         "                          on a machine without a display; ends on SIGINT or SIGTERM\n"
         "  --no-splash             start without the splash (the SYSTEM page has the same switch)\n"
         "  --takeover              drive the console's key lights and motor faders (surface\n"
         "                          takeover), as the debug launcher's switch does\n"
         "  --home                  work in $XDG_DATA_HOME/vorante (~/.local/share/vorante),\n"
         "                          made when missing; the desktop menu starts it so\n"
         "  --help, --version       print this text or the version and exit\n"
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

std::optional<int> pick_part(std::span<const char* const> names, std::string_view part) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string_view name = names[n];
    if (name.size() == part.size() &&
        std::equal(name.begin(), name.end(), part.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return static_cast<int>(n);
  }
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
  if (const auto at = value.rfind(separator); at != std::string_view::npos) {
    const suffix s = take(value.substr(at + 1));
    if (s == suffix::bad) return std::nullopt;
    if (s == suffix::taken) value = value.substr(0, at);
  }
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<connect_request> parse_connect(std::string_view value) {
  // The address is judged where the console is aimed at: a name is refused there.
  const address_port given = read_address_port(value);
  if (!given.port_ok || given.address.empty()) return std::nullopt;
  return connect_request{given.address, given.port};
}

// "2x.png": a dot and letters after it at the end.
bool ends_in_extension(std::string_view text) {
  const auto dot = text.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// "PORT" or "ADDR:PORT"; the address is judged where it is used, as --connect's.
std::optional<web_request> parse_web(std::string_view value) {
  web_request req;
  const auto colon = value.rfind(':');
  const std::string_view port_text = colon == std::string_view::npos ? value : value.substr(colon + 1);
  const auto port = parse_port(port_text, port_zero::allowed);
  if (!port) return std::nullopt;
  req.port = *port;
  if (colon != std::string_view::npos) {
    req.address = value.substr(0, colon);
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
      req.delay_ms = screenshot_after_read_ms;
      return suffix::taken;
    }
    if (const auto ms = parse_integer_as<int>(text, 0, INT_MAX)) {
      req.delay_ms = *ms;
      return suffix::taken;
    }
    return ends_in_extension(text) ? suffix::part_of_value : suffix::bad;
  });
  if (!file) return std::nullopt;
  req.file = *file;
  return req;
}

std::optional<show_request> parse_show(std::string_view value) {
  show_request req;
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
    if (!arg) return std::nullopt;
    req.argument = *arg;
    value = value.substr(0, colon);
  }
  if (value.empty()) return std::nullopt;
  req.page = value;
  return req;
}

}  // namespace

bool second_cmdline_pass(int argc, const char* const* argv, runtime_options& options,
                         launch_requests& requests) {
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    const std::string_view arg = name;
    if (arg.empty() || arg.front() != '-') continue;
    if (arg == "--takeover") {
      options.surface_takeover = true;
      continue;
    }
    if (arg == "--no-window") {
      requests.no_window = true;
      continue;
    }
    if (arg == "--no-splash") {
      requests.no_splash = true;
      continue;
    }
    if (is_one_of(arg, flag_options)) continue;

    if (!is_one_of(arg, value_options)) {
      log_print("unknow parameter '%s'!\n", name);
      return false;
    }
    // Every remaining option takes the next argument as its value.
    if (i + 1 >= argc) {
      log_print("missing value for '%s'!\n", name);
      return false;
    }
    const char* value = argv[++i];

    if (arg == "-ps" || arg == "-pr" || arg == "-gbar" || arg == "-log6951") {
      const auto number = parse_integer_as<int>(value);
      if (!number) {
        log_print("bad value '%s' for '%s'!\n", value, name);
        return false;
      }
      if (arg == "-ps") options.print_sent = *number != 0;
      if (arg == "-pr") options.print_received = *number != 0;
      if (arg == "-gbar") options.group_bar = *number != 0;
      if (arg == "-log6951") options.media_log_level = *number;
    } else {
      bool ok = false;
      if (arg == "--connect") {
        requests.connect = parse_connect(value);
        ok = requests.connect.has_value();
      } else if (arg == "--web") {
        requests.web = parse_web(value);
        ok = requests.web.has_value();
      } else if (arg == "--osc") {
        if (const auto r = parse_web(value)) {
          requests.osc = osc_request{r->address.empty() ? default_osc_address : r->address, r->port};
          ok = true;
        }
      } else if (arg == "--screenshot") {
        requests.screenshot = parse_screenshot(value);
        ok = requests.screenshot.has_value();
      } else {
        requests.show = parse_show(value);
        ok = requests.show.has_value();
      }
      if (!ok) {
        log_print("bad value '%s' for '%s'!\n", value, name);
        return false;
      }
    }
  }
  return true;
}

}  // namespace vorante
