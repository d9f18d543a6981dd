// The command lines of the program, the simulator and the client, each declared as a table
// of its options (name, value, help text, what it does) and read by one parser, which also
// lays out the options' part of the help.
//
//   const option<my_args> options[] = {
//       {"--port", option_value::required, "N", "the UDP port",
//        [](my_args& a, std::string_view v) { ... return option_taken(); }},
//   };
//   const option_outcome r = parse_options<my_args>(options, syntax, args, target);
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorante {

enum class option_value {
  none,      // "--local"
  required,  // "--port N", or "--port=N" where the syntax takes values after '='
  optional,  // "--tcp", or "--tcp=PORT": a value only after '='
};

// What an option's action makes of its value.
struct option_verdict {
  bool taken = true;
  bool stop = false;     // the parse ends here without a fault (--help)
  std::string message;   // a refusal in the tool's own words; empty for its usual complaint
};
inline option_verdict option_taken() { return {}; }
inline option_verdict option_refused(std::string message = {}) { return {false, false, std::move(message)}; }
inline option_verdict option_stops() { return {true, true, {}}; }

template <class Target>
struct option {
  std::string_view name;
  option_value value = option_value::none;
  std::string_view argument;  // the value as the help names it ("N", "ADDR[:PORT]")
  // The help's lines apart by '\n'; empty: the option is not listed (the row before it
  // names it, or the usage line does).
  std::string_view help;
  // Nothing to do (an option read elsewhere) when null. An optional value that was not
  // given reaches it as a null view ("--tcp"), an empty one as an empty view ("--tcp=").
  option_verdict (*apply)(Target&, std::string_view value) = nullptr;
  // The help's left column when not "NAME ARGUMENT".
  std::string_view label = {};
  // The parse ends at this option wherever it stands, whatever follows it (--help).
  bool stops = false;
};

struct option_syntax {
  // "--name=value": for every option with a value, only for options whose value is optional.
  enum class inline_values { every, optional_only };
  // An argument without a leading '-': skipped, the first operand (the options end there),
  // or an unknown option like any other.
  enum class operands { skipped, end_options, refused };
  inline_values inline_rule = inline_values::optional_only;
  operands operand_rule = operands::skipped;
};

enum class option_fault { none, unknown, missing_value, takes_no_value, bad_value };

struct option_outcome {
  option_fault fault = option_fault::none;
  bool stopped = false;   // an option that stops the parse was met
  std::size_t next = 0;   // the first argument not read (the first operand, when they end the options)
  std::string arg;        // the argument at fault, as given
  std::string name;       // its option's name
  std::string value;      // the value refused
  std::string message;    // the option's own words for the refusal; may be empty
};

// `name` or "NAME=VALUE" split at '=' for an option that takes its value there.
struct option_word {
  std::string_view name;
  bool has_inline = false;
  std::string_view inline_value;
};
option_word split_option_word(std::string_view arg);

// Reads `args` (without the program's name) in order, applying each option to `target`;
// ends at the first fault.
template <class Target>
option_outcome parse_options(std::span<const option<Target>> table, const option_syntax& syntax,
                             std::span<const std::string_view> args, Target& target) {
  option_outcome out;
  const auto find = [&](std::string_view name) -> const option<Target>* {
    for (const auto& o : table)
      if (o.name == name) return &o;
    return nullptr;
  };
  const auto fail = [&](option_fault fault, std::string_view arg, std::string_view name, std::size_t at) {
    out.fault = fault;
    out.arg = std::string(arg);
    out.name = std::string(name);
    out.next = at;
    return out;
  };
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.empty() || arg.front() != '-') {
      if (syntax.operand_rule == option_syntax::operands::skipped) continue;
      if (syntax.operand_rule == option_syntax::operands::end_options) break;
      return fail(option_fault::unknown, arg, arg, i);
    }
    const option<Target>* o = find(arg);
    option_word word{arg, false, {}};
    if (!o) {
      word = split_option_word(arg);
      o = word.has_inline ? find(word.name) : nullptr;
      const bool inline_allowed =
          o && (syntax.inline_rule == option_syntax::inline_values::every || o->value == option_value::optional);
      if (!inline_allowed) return fail(option_fault::unknown, arg, arg, i);
    }
    if (o->stops) {
      if (o->apply) (void)o->apply(target, {});
      out.stopped = true;
      out.next = i + 1;
      return out;
    }
    std::string_view value;
    if (o->value == option_value::none && word.has_inline) return fail(option_fault::takes_no_value, arg, o->name, i);
    if (o->value == option_value::required) {
      if (word.has_inline) {
        value = word.inline_value;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return fail(option_fault::missing_value, arg, o->name, i);
      }
    } else if (o->value == option_value::optional) {
      value = word.inline_value;
    }
    if (!o->apply) continue;
    option_verdict verdict = o->apply(target, value);
    if (!verdict.taken) {
      fail(option_fault::bad_value, arg, o->name, i);
      out.value = std::string(value);
      out.message = std::move(verdict.message);
      return out;
    }
    if (verdict.stop) {
      out.stopped = true;
      out.next = i + 1;
      return out;
    }
  }
  out.next = i;
  return out;
}

// One row of the options' help: the left column and the text beside it.
struct option_help_row {
  std::string_view label;
  std::string_view text;
};
// The rows indented by two, the texts from `column` on (each line of a text); a label too
// wide to leave two spaces before the column has its text on the lines below.
std::string option_help_text(std::span<const option_help_row> rows, std::size_t column);

// The help rows of `table`: every option with a help text, in the table's order.
template <class Target>
std::string option_help(std::span<const option<Target>> table, std::size_t column) {
  std::vector<std::string> labels;
  labels.reserve(table.size());
  std::vector<option_help_row> rows;
  for (const auto& o : table) {
    if (o.help.empty()) continue;
    labels.push_back(!o.label.empty()      ? std::string(o.label)
                     : o.argument.empty() ? std::string(o.name)
                                          : std::string(o.name) + " " + std::string(o.argument));
  }
  std::size_t n = 0;
  for (const auto& o : table)
    if (!o.help.empty()) rows.push_back({labels[n++], o.help});
  return option_help_text(rows, column);
}

}  // namespace vorante
