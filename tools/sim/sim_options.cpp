/*
 * Turns the simulator's command line into a parse_result through one table in which each option
 * has a name, a value kind, help text and a handler. A handler either writes the value into the
 * result's options or refuses it. parse_sim_args first fills in the console identity, then runs
 * the shared option parser over the table and turns any parser fault into an error status and
 * message. sim_usage builds the help text from the same table, so the accepted options and the
 * printed ones come from one list.
 */
#include "tools/sim/sim_options.h"

#include <cmath>
#include <vector>

#include "app/core/identity.h"
#include "app/core/numbers.h"
#include "app/core/option_table.h"
#include "app/os/socket_util.h"

namespace vorante::sim {

namespace {

// Upper bound for --activity: a value such as 1500 fails real_into and is refused, while 0 is
// accepted.
constexpr double max_activity_rate = 1000;  // moves per second; keeps the load bounded

// Writes `out` only when the text parses within [lo, hi], so a refused value leaves the earlier
// setting (the default) as it was.
template <class T>
bool read_integer(std::string_view text, T& out, T lo, T hi) {
  const auto v = parse_integer_as<T>(text, lo, hi);
  if (v) out = *v;
  return v.has_value();
}

// Same rule as read_integer for reals: `out` changes only on success.
bool read_real(std::string_view text, double& out, double lo, double hi) {
  const auto v = parse_real(text, lo, hi);
  if (v) out = *v;
  return v.has_value();
}

}  // namespace

bool is_loopback(uint32_t address) { return (address >> 24) == 127; }

namespace {

using sim_option = option<parse_result>;

// Sets `out` from `value` read by `read`, or refuses it.
template <class T, class Read>
option_verdict set_from(std::string_view value, T& out, Read read) {
  // `read` returns an optional, and an empty one refuses the option without touching `out`.
  const auto v = read(value);
  if (!v) return option_refused();
  out = *v;
  return option_taken();
}

// read_integer deduces one T from `out`, `lo` and `hi` together, so callers must write the bounds
// in out's type. That is why the table uses 0u for delay_ms and uint8_t{0} for the model code.
option_verdict integer_into(std::string_view value, auto& out, auto lo, auto hi) {
  return read_integer(value, out, lo, hi) ? option_taken() : option_refused();
}

option_verdict real_into(std::string_view value, double& out, double lo, double hi) {
  return read_real(value, out, lo, hi) ? option_taken() : option_refused();
}

// Value-less switches can only turn a flag on, so giving one twice leaves it on.
option_verdict switch_on(bool& flag) {
  flag = true;
  return option_taken();
}

// Records help or version as the result's status and answers option_stops() instead of
// option_taken(). parse_sim_args then returns the result with that status.
option_verdict ends_with(parse_result& r, parse_status status) {
  r.status = status;
  return option_stops();
}

// Port 0 is allowed here. As the --port help says, it asks for any free port, and the server later
// reads back the port it really got.
std::optional<uint16_t> any_port(std::string_view v) { return parse_port(v, port_zero::allowed); }

const sim_option sim_options_table[] = {
    {"--port", option_value::required, "N", "UDP port of the console (default 8086, 0 = any free port)",
     [](parse_result& r, std::string_view v) { return set_from(v, r.options.port, any_port); }},
    {"--bind", option_value::required, "ADDR", "loopback address to listen on (127.0.0.0/8, default 127.0.0.1)",
     [](parse_result& r, std::string_view v) {
       uint32_t address = 0;
       if (!parse_ipv4(v, address)) return option_refused();
       if (!is_loopback(address))
         return option_refused("--bind takes a loopback address (127.0.0.0/8) only, not '" + std::string(v) + "'");
       r.options.bind_address = address;
       return option_taken();
     }},
    {"--name", option_value::required, "NAME", "device name (default \"unnamed\")",
     [](parse_result& r, std::string_view v) {
       // A longer name is cut to its first max_name_bytes bytes rather than refused.
       r.options.console.name = std::string(v.substr(0, max_name_bytes));
       return option_taken();
     }},
    {"--tcp-port", option_value::required, "N", "also serve the datacenter on TCP port N",
     [](parse_result& r, std::string_view v) { return set_from(v, r.options.tcp_port, any_port); }},
    {"--local", option_value::none, {}, "answer the local-device probe",
     [](parse_result& r, std::string_view) { return switch_on(r.options.console.answer_probe); }},
    {"--serial", option_value::none, {}, "open a pseudo-terminal and serve the link on it",
     [](parse_result& r, std::string_view) { return switch_on(r.options.serial); }},
    {"--random-values", option_value::required, "S", "start from varied values made from seed S",
     [](parse_result& r, std::string_view v) {
       // The seed is read before the flag is set, so a refused seed leaves random_values off.
       if (!read_integer<uint32_t>(v, r.options.console.random_seed, 0, UINT32_MAX)) return option_refused();
       r.options.console.random_values = true;
       return option_taken();
     }},
    {"--meters", option_value::none, {}, "animate the meters and the MAIN level",
     [](parse_result& r, std::string_view) { return switch_on(r.options.console.meters); }},
    {"--activity", option_value::required, "RATE", "console-side moves per second",
     [](parse_result& r, std::string_view v) {
       return real_into(v, r.options.console.activity_rate, 0, max_activity_rate);
     }},
    {"--disk", option_value::required, "DIR", "the u-disk is this directory tree (default: a demo disk)",
     [](parse_result& r, std::string_view v) {
       r.options.console.disk_dir = std::string(v);
       return option_taken();
     }},
    {"--endless-disk", option_value::required, "HOW",
     "the media module answers the disk walk for ever: every folder\n"
     "holds one more folder (deeper), or folders never end (wider)",
     [](parse_result& r, std::string_view v) { return set_from(v, r.options.console.walk, disk_walk_named); }},
    {"--password", option_value::required, "PWD", "lock password (default empty)",
     [](parse_result& r, std::string_view v) {
       // Longer than password_limit, or containing a space, is refused. An empty value passes and
       // keeps the empty default.
       if (v.size() > password_limit || v.find(' ') != std::string_view::npos) return option_refused();
       r.options.console.password = std::string(v);
       return option_taken();
     }},
    {"--seed", option_value::required, "N", "seed of meters, activity and faults (default 1)",
     [](parse_result& r, std::string_view v) {
       // One seed drives both the console and the fault injector, so a single number repeats the
       // meters, activity and fault choices of a run.
       if (!read_integer<uint32_t>(v, r.options.console.seed, 0, UINT32_MAX)) return option_refused();
       r.options.faults.seed = r.options.console.seed;
       return option_taken();
     }},
    {"--drop", option_value::required, "P", "lose frames with probability P, both ways",
     [](parse_result& r, std::string_view v) { return real_into(v, r.options.faults.drop, 0, 1); }},
    {"--delay", option_value::required, "MS", "send everything MS milliseconds late",
     [](parse_result& r, std::string_view v) { return integer_into(v, r.options.faults.delay_ms, 0u, max_delay_ms); }},
    {"--corrupt", option_value::required, "P", "damage one byte of a frame with probability P, both ways",
     [](parse_result& r, std::string_view v) { return real_into(v, r.options.faults.corrupt, 0, 1); }},
    {"--model", option_value::required, "CODE", "identify with another model code (an incompatible console)",
     [](parse_result& r, std::string_view v) {
       // Any byte is accepted, including codes the program does not know, which is how an
       // incompatible console is imitated.
       return integer_into(v, r.options.console.model, uint8_t{0}, uint8_t{0xFF});
     }},
    {"--mute-after", option_value::required, "S", "stop answering after S seconds",
     [](parse_result& r, std::string_view v) {
       // Seconds become whole milliseconds by rounding: 1.5 gives 1500, and 0.0004 gives 0.
       const auto s = parse_seconds(v);
       if (!s) return option_refused();
       r.options.faults.mute_after_ms = static_cast<int64_t>(std::llround(*s * 1000));
       return option_taken();
     }},
    {"--short-replies", option_value::required, "N", "answer a scene values read with at most N values",
     [](parse_result& r, std::string_view v) {
       // At least one value per reply and at most max_scene_values, with both bounds written as
       // int to match scene_values_limit.
       return integer_into(v, r.options.console.scene_values_limit, 1, static_cast<int>(max_scene_values));
     }},
    {"--log", option_value::required, "FILE", "write one line per frame received and sent",
     [](parse_result& r, std::string_view v) {
       // An empty path is refused here because the server treats an empty log_path as "no log",
       // which would quietly drop the option.
       if (v.empty()) return option_refused();
       r.options.log_path = std::string(v);
       return option_taken();
     }},
    // In the usage line.
    {"--help", option_value::none, {}, {},
     [](parse_result& r, std::string_view) { return ends_with(r, parse_status::help); }, {}, true},
    {"-h", option_value::none, {}, {},
     [](parse_result& r, std::string_view) { return ends_with(r, parse_status::help); }, {}, true},
    {"--version", option_value::none, {}, {},
     [](parse_result& r, std::string_view) { return ends_with(r, parse_status::version); }, {}, true},
};

// Width of the option column in the help text produced by option_help.
constexpr std::size_t sim_help_column = 22;

}  // namespace

// The option list in the middle comes from sim_options_table itself, and hidden entries such as
// --help stay in the two usage lines above it.
std::string sim_usage() {
  return "usage: vorante-sim [OPTION...]\n"
         "       vorante-sim --help | --version\n" +
         option_help<parse_result>(sim_options_table, sim_help_column) +
         "status: 0 stopped (SIGINT, SIGTERM or \"quit\" on standard input), 1 a socket or the\n"
         "serial link could not be opened, 2 usage or an unreadable --disk\n";
}

// Product and model are set before parsing so that --model, if given, overrides the identity's
// model code. The syntax refuses operands, so every argument must be an option.
parse_result parse_sim_args(std::span<const std::string_view> args) {
  parse_result r;
  r.options.console.product = identity().product;
  r.options.console.model = identity().model;
  const option_syntax syntax{option_syntax::inline_values::every, option_syntax::operands::refused};
  const option_outcome out = parse_options<parse_result>(sim_options_table, syntax, args, r);
  if (out.fault == option_fault::none) return r;
  r.status = parse_status::error;
  switch (out.fault) {
    case option_fault::unknown:
      r.message = "unknown option '" + out.arg + "'";
      break;
    case option_fault::takes_no_value:
      r.message = out.name + " takes no value";
      break;
    case option_fault::missing_value:
      r.message = out.name + " needs a value";
      break;
    default:
      // Covers refused values: a handler's own message wins (as with --bind), otherwise the text
      // reads like "invalid value 'x' for --port".
      r.message = !out.message.empty() ? out.message : "invalid value '" + out.value + "' for " + out.name;
      break;
  }
  return r;
}

}  // namespace vorante::sim
