/*
 * Turns one line of standard input into a line_command and builds the text answers printed back.
 * The line is split into words, and the first word picks the command. Each argument is
 * range-checked before it lands in the command's a, b, flag, probability or word field; a bad one
 * yields a usage message instead. The caller acts on the parsed command and passes the surface
 * state back to lights_text and faders_text for printing.
 */
#include "tools/sim/line_commands.h"

#include <vector>

#include "app/core/numbers.h"
#include "app/params/ids.h"
#include "tools/sim/faults.h"

namespace vorante::sim {

namespace {

// Spaces, tabs and carriage returns all separate words, so a line ending in CRLF parses like one
// ending in LF. Runs of separators give no empty words, and the views point into `line`, which
// must outlive them.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// `out` is written only when parse_integer accepts the text, so a caller can test the result and
// then use the number.
bool number(std::string_view text, long long lo, long long hi, long long& out) {
  const auto v = parse_integer(text, lo, hi);
  if (v) out = *v;
  return v.has_value();
}

// `a` is narrowed to unsigned and `b` to int. Callers pass only values their checks have already
// bounded, such as encoder steps within -32768..32767.
line_command command(command_kind kind, long long a, long long b = 0, bool flag = false) {
  line_command c;
  c.kind = kind;
  c.a = static_cast<unsigned>(a);
  c.b = static_cast<int>(b);
  c.flag = flag;
  return c;
}

}  // namespace

std::string line_command_help() {
  return "commands: set ID VALUE | get ID | key CODE [long] | fader N LEVEL | encoder N STEPS |\n"
         "          usb insert|remove|audio | lock on|off | drop P | delay MS | refuse writes|scenes on|off |\n"
         "          call N | save N |\n"
         "          restart | lights | faders | help | quit\n";
}

std::optional<line_command> parse_line_command(std::string_view line, std::string& error) {
  error.clear();
  const std::vector<std::string_view> w = words_of(line);
  if (w.empty()) return std::nullopt;
  const std::string_view verb = w[0];
  line_command c;
  long long x = 0, y = 0;
  // Every argument error goes through here: the usage text is set in `error` and no command is
  // returned.
  auto wrong = [&](const char* usage) -> std::optional<line_command> {
    error = std::string("usage: ") + usage;
    return std::nullopt;
  };

  if (verb == "set") {
    if (w.size() != 3 || !number(w[1], 0, last_param_id, x) || !number(w[2], 0, 0xFFFF, y))
      return wrong("set ID VALUE (ID 0..3517, VALUE 0..65535)");
    c = command(command_kind::set, x, y);
  } else if (verb == "get") {
    if (w.size() != 2 || !number(w[1], 0, last_param_id, x)) return wrong("get ID (0..3517)");
    c = command(command_kind::get, x);
  } else if (verb == "key") {
    // "long" counts only as the third word, so "key 5 short" is refused with the usage text.
    const bool long_press = w.size() == 3 && w[2] == "long";
    if ((w.size() != 2 && !long_press) || !number(w[1], 0, 0x7FFF, x)) return wrong("key CODE [long]");
    c = command(command_kind::key, x, 0, long_press);
  } else if (verb == "fader") {
    if (w.size() != 3 || !number(w[1], 0, 31, x) || !number(w[2], 0, 0x3FFF, y))
      return wrong("fader N LEVEL (N 0..31, LEVEL 0..16383)");
    c = command(command_kind::fader, x, y);
  } else if (verb == "encoder") {
    if (w.size() != 3 || !number(w[1], 0, 31, x) || !number(w[2], -32768, 32767, y))
      return wrong("encoder N STEPS (N 0..31)");
    c = command(command_kind::encoder, x, y);
  } else if (verb == "usb") {
    if (w.size() != 2 || (w[1] != "insert" && w[1] != "remove" && w[1] != "audio")) return wrong("usb insert|remove|audio");
    c.kind = command_kind::usb;
    c.word = std::string(w[1]);
  } else if (verb == "lock") {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return wrong("lock on|off");
    c.kind = command_kind::lock;
    c.flag = w[1] == "on";
  } else if (verb == "refuse") {
    // A console that takes nothing it is sent to write, for the retry and give-up tests.
    // Or no scene call or save it is asked for, for the resend tests.
    if (w.size() != 3 || (w[1] != "writes" && w[1] != "scenes") || (w[2] != "on" && w[2] != "off"))
      return wrong("refuse writes|scenes on|off");
    c.kind = w[1] == "writes" ? command_kind::refuse_writes : command_kind::refuse_scenes;
    c.flag = w[2] == "on";
  } else if (verb == "drop") {
    const auto p = w.size() == 2 ? parse_real(w[1], 0, 1) : std::nullopt;
    if (!p) return wrong("drop P (0..1)");
    c.kind = command_kind::drop;
    c.probability = *p;
  } else if (verb == "delay") {
    // max_delay_ms is the same limit the fault injector uses for held-back frames.
    if (w.size() != 2 || !number(w[1], 0, max_delay_ms, x)) return wrong("delay MS (0..60000)");
    c = command(command_kind::delay, x);
  } else if (verb == "call" || verb == "save") {
    // 1..16 matches the scene memories of the console model.
    if (w.size() != 2 || !number(w[1], 1, 16, x)) return wrong(verb == "call" ? "call N (1..16)" : "save N (1..16)");
    c = command(verb == "call" ? command_kind::call : command_kind::save, x);
  } else if (verb == "restart" && w.size() == 1) {
    c.kind = command_kind::restart;
  } else if ((verb == "lights" || verb == "faders") && w.size() == 1) {
    c.kind = verb == "lights" ? command_kind::lights : command_kind::faders;
  } else if (verb == "help" && w.size() == 1) {
    c.kind = command_kind::help;
  } else if (verb == "quit" && w.size() == 1) {
    c.kind = command_kind::quit;
  } else {
    error = "unknown command '" + std::string(verb) + "'";
    return std::nullopt;
  }
  return c;
}

// Light n is bit n % 16 of word n / 16, low bit first. Word 0 = 0x0101 lists 0 and 8, and bit 7 of
// word 2 lists 39.
std::string lights_text(const std::array<uint16_t, surface_word_count>& words) {
  std::string text = "lights";
  for (int n = 0; n < surface_word_count * 16; ++n)
    if ((words[static_cast<std::size_t>(n / 16)] >> (n % 16)) & 1) text += " " + std::to_string(n);
  // The text still equal to "lights" means no bit was set.
  return text == "lights" ? "lights none" : text;
}

// Only faders whose bit in `received` is set are listed, so a fader sent position 0 still shows as
// "f:0" while one never sent a position is left out.
std::string faders_text(const std::array<uint16_t, surface_word_count>& positions, uint32_t received) {
  std::string text = "faders";
  for (int f = 0; f < surface_word_count; ++f)
    if ((received >> f) & 1) text += " " + std::to_string(f) + ":" + std::to_string(positions[static_cast<std::size_t>(f)]);
  return text == "faders" ? "faders none" : text;
}

}  // namespace vorante::sim
