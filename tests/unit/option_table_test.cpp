// The parser the command lines share: which argument is an option, where a value comes
// from, where the options end, and what it reports when they are wrong.
#include "app/core/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorante {
namespace {

// Collects what the table's handlers are given, so each case can check both which options were
// applied and in what order.
struct seen {
  std::vector<std::string> applied;  // "NAME=VALUE" in order
};

option_verdict note(seen& s, std::string_view name, std::string_view v) {
  s.applied.push_back(std::string(name) + "=" + (v.data() ? std::string(v) : std::string("<none>")));
  return option_taken();
}

// Covers each option_value kind. --num refuses the value "bad" with its own message. --stop's
// handler returns option_stops, which the cases expect to end the parse with stopped set, even for
// "--stop=x".
const option<seen> table[] = {
    {"--flag", option_value::none, {}, "a switch", [](seen& s, std::string_view v) { return note(s, "flag", v); }},
    {"--num", option_value::required, "N", "a number",
     [](seen& s, std::string_view v) { return v == "bad" ? option_refused("own words") : note(s, "num", v); }},
    {"--opt", option_value::optional, "P", "an optional value", [](seen& s, std::string_view v) { return note(s, "opt", v); }},
    {"--stop", option_value::none, {}, {}, [](seen&, std::string_view) { return option_stops(); }, {}, true},
};

using inl = option_syntax::inline_values;
using ops = option_syntax::operands;

TEST(option_table, reads_options_values_and_operands_by_the_syntax) {
  struct parse_case {
    const char* what;
    option_syntax syntax;
    std::vector<std::string_view> args;
    option_fault fault;
    std::string at_fault;  // the argument reported
    std::vector<std::string> applied;
    std::size_t next;
    bool stopped = false;
  };
  // every allows NAME=VALUE for any option and faults on an operand. first_operand allows it only
  // where the value is optional, and its first operand ends the options. skipping allows it the
  // same way and steps over operands.
  const option_syntax every{inl::every, ops::refused};
  const option_syntax first_operand{inl::optional_only, ops::end_options};
  const option_syntax skipping{inl::optional_only, ops::skipped};
  // In "operands end the options", next is 1, the index of "cmd", so --num is never read. On a
  // fault, applied holds only what came before it. A refused value is reported by the option's
  // name, not by the value.
  const parse_case cases[] = {
      {"values after the option", skipping, {"--num", "5", "--flag"}, option_fault::none, "", {"num=5", "flag=<none>"}, 3},
      {"a value that looks like an option is a value", skipping, {"--num", "--flag"}, option_fault::none, "", {"num=--flag"}, 2},
      {"operands are stepped over", skipping, {"x", "", "--flag", "y"}, option_fault::none, "", {"flag=<none>"}, 4},
      {"operands end the options", first_operand, {"--flag", "cmd", "--num"}, option_fault::none, "", {"flag=<none>"}, 1},
      {"operands refused", every, {"--flag", "cmd"}, option_fault::unknown, "cmd", {"flag=<none>"}, 1},
      {"inline values everywhere", every, {"--num=7", "--opt=", "--opt"}, option_fault::none, "", {"num=7", "opt=", "opt=<none>"}, 3},
      {"inline value only where optional", first_operand, {"--num=7"}, option_fault::unknown, "--num=7", {}, 0},
      {"a switch given a value", every, {"--flag=1"}, option_fault::takes_no_value, "--flag=1", {}, 0},
      {"a switch given a value, no inline values", skipping, {"--flag=1"}, option_fault::unknown, "--flag=1", {}, 0},
      {"a value missing at the end", skipping, {"--flag", "--num"}, option_fault::missing_value, "--num", {"flag=<none>"}, 1},
      {"an unknown option", skipping, {"--flag", "--nope", "--num", "1"}, option_fault::unknown, "--nope", {"flag=<none>"}, 1},
      {"a single dash is an option", skipping, {"-"}, option_fault::unknown, "-", {}, 0},
      {"a refused value", skipping, {"--num", "bad"}, option_fault::bad_value, "--num", {}, 1},
      {"a stop ends the parse before a fault", every, {"--stop=x", "--nope"}, option_fault::none, "", {}, 1, true},
      {"a fault before a stop wins", every, {"--nope", "--stop"}, option_fault::unknown, "--nope", {}, 0},
  };
  // A fresh seen per case keeps one case's applied options out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen s;
    const option_outcome r = parse_options<seen>(table, c.syntax, c.args, s);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.arg, c.at_fault);
    EXPECT_EQ(s.applied, c.applied);
    EXPECT_EQ(r.next, c.next);
    EXPECT_EQ(r.stopped, c.stopped);
  }
}

// With an inline value, the outcome keeps the option and the value apart, name "--num" and value
// "bad", along with the text the handler gave option_refused.
TEST(option_table, a_refusal_keeps_the_value_and_the_options_own_words) {
  seen s;
  const std::vector<std::string_view> args{"--num=bad"};
  const option_outcome r = parse_options<seen>(table, {inl::every, ops::refused}, args, s);
  EXPECT_EQ(r.fault, option_fault::bad_value);
  EXPECT_EQ(r.name, "--num");
  EXPECT_EQ(r.value, "bad");
  EXPECT_EQ(r.message, "own words");
}

// Texts from the column on, a label too wide for it with its text below, unlisted options
// left out.
TEST(option_table, help_lays_the_rows_out_in_two_columns) {
  // Rows without a handler are enough for help. -b has no text and is left out, and -c is shown
  // under its last field instead of its own name.
  const option<seen> rows[] = {
      {"-a", option_value::required, "N", "first line\nsecond line"},
      {"--wide-option", option_value::required, "VALUE", "below", nullptr},
      {"-b", option_value::none, {}, {}},
      {"-c", option_value::none, {}, "the label", nullptr, "-c, -b"},
  };
  // With a column of 16, "  -a N" is padded to it and the second line of its text starts there
  // too. "  --wide-option VALUE" is 21 characters, past the column, so its text goes on the next
  // line.
  EXPECT_EQ(option_help<seen>(rows, 16),
            "  -a N          first line\n"
            "                second line\n"
            "  --wide-option VALUE\n"
            "                below\n"
            "  -c, -b        the label\n");
}

}  // namespace
}  // namespace vorante
