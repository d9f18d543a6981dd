/*
 * Tests the start-up helpers: the number parsers for codes and typed option values, the factory
 * marker check, both command-line passes and the early-option scan, the data-home rule, part
 * picking, and loading the parameter-name table from a header. Parameterised suites pair input
 * text with the expected result. The command-line tests capture stdout to compare exact messages.
 * The first pass gets probe callbacks that record which actions ran and in what order. A file
 * fixture builds a temporary tree so the start-up loader can run from a working directory inside
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/core/cmdline.h"
#include "app/core/data_home.h"
#include "app/core/factory_marker.h"
#include "app/core/id_names.h"
#include "app/core/identity.h"
#include "app/core/numbers.h"

namespace vorante {
namespace {

// --- parse_number ---------------------------------------------------------------------

struct number_case {
  const char* text;
  unsigned expected;
};

class parse_number_test : public testing::TestWithParam<number_case> {};

TEST_P(parse_number_test, reads_the_text_by_the_number_rule) {
  // The text is quoted in the failure message so that whitespace at either end of the input is
  // visible.
  EXPECT_EQ(parse_number(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Leading whitespace is skipped but trailing characters are not: "  \t\n42" gives 42 while "12 "
// gives 0. Long zero-padded text still parses, and both prefix cases are accepted. Each failure
// case, from an empty string to a value past 32 bits or a sign, reads as 0.
INSTANTIATE_TEST_SUITE_P(
    cases, parse_number_test,
    testing::Values(
        // All decimal digits: base 10, even where the digits would also be valid hex.
        number_case{"10", 10}, number_case{"  \t\n42", 42}, number_case{"0010", 10},
        number_case{"000000000000000000000012", 12}, number_case{"4294967295", 4294967295u},
        // Anything else: base 16 with an optional prefix.
        number_case{"0xE001", 0xE001}, number_case{"0X3b", 0x3B}, number_case{"E001", 0xE001},
        number_case{"1a", 0x1A}, number_case{"FFFFFFFF", 0xFFFFFFFFu},
        number_case{"0x00000000000000001", 1},
        // No digit, trailing characters, out of range, signs: 0.
        number_case{"", 0}, number_case{"   ", 0}, number_case{"0x", 0}, number_case{"12 ", 0},
        number_case{"12z", 0}, number_case{"0x1g", 0}, number_case{"0x0x1", 0},
        number_case{"4294967296", 0}, number_case{"0x100000000", 0}, number_case{"-1", 0},
        number_case{"+5", 0}));

// The product, model and revision codes must come out as these values. splash_switch_text only has
// to parse to something nonzero, which, given parse_number's 0 for malformed text, checks that it
// is well formed.
TEST(identity, codes_parse_into_their_widths) {
  EXPECT_EQ(identity().product, 0xE001);
  EXPECT_EQ(identity().model, 0x3B);
  EXPECT_EQ(identity().revision, 0x01);
  EXPECT_NE(parse_number(splash_switch_text()), 0u);
}

// --- numbers typed by people --------------------------------------------------------

TEST(typed_numbers, integers_are_decimal_or_prefixed_hex_and_within_their_range) {
  // lo and hi are the inclusive bounds passed to parse_integer (3517 passes against 0..3517, 3518
  // does not); an empty expected means the text must be refused.
  struct integer_case {
    const char* text;
    int64_t lo, hi;
    std::optional<int64_t> expected;
  };
  // Unlike parse_number, hex needs the 0x prefix and all-digit text is always decimal. A minus may
  // only come before the whole number, 0x included, as in "-0x10" = -16, and only where lo is
  // negative. Spaces, a plus sign and values outside lo..hi are refused, while both int64 extremes
  // parse exactly.
  const integer_case cases[] = {
      {"0", 0, 10, 0},
      {"3517", 0, 3517, 3517},
      {"3518", 0, 3517, std::nullopt},
      {"0x0DBD", 0, 3517, 3517},
      {"0XffFF", 0, 65535, 65535},
      {"010", 0, 100, 10},  // leading zeros are decimal, not octal
      {"0x", 0, 100, std::nullopt},
      {"0x-1", -10, 10, std::nullopt},
      {"-3", -10, 10, -3},
      {"-0x10", -100, 0, -16},
      {"-1", 0, 10, std::nullopt},  // no sign where the range has no negative numbers
      {"-", -10, 10, std::nullopt},
      {"+5", 0, 10, std::nullopt},
      {" 5", 0, 10, std::nullopt},
      {"5 ", 0, 10, std::nullopt},
      {"5x", 0, 10, std::nullopt},
      {"1a", 0, 100, std::nullopt},  // hex digits need the prefix
      {"", 0, 10, std::nullopt},
      {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
      {"99999999999999999999", 0, INT64_MAX, std::nullopt},
  };
  for (const integer_case& c : cases)
    EXPECT_EQ(parse_integer(c.text, c.lo, c.hi), c.expected) << '"' << c.text << '"';

  // The typed form keeps the range of its type.
  EXPECT_EQ(parse_integer_as<uint16_t>("65535"), 65535);
  // 65536 is one past the top of uint16_t and 0x100 = 256 is one past the top of uint8_t, so both
  // are refused rather than wrapped; the int case reaches INT32_MIN exactly.
  EXPECT_EQ(parse_integer_as<uint16_t>("65536"), std::nullopt);
  EXPECT_EQ(parse_integer_as<uint8_t>("0x100"), std::nullopt);
  EXPECT_EQ(parse_integer_as<int>("-2147483648"), INT32_MIN);
}

// 0x1F96 is 8086, so ports take the same hex form as other integers. Zero passes only with
// port_zero::allowed, while 65536 and a sign are refused either way.
TEST(typed_numbers, ports_refuse_zero_unless_it_means_any_free_port) {
  EXPECT_EQ(parse_port("8086"), 8086);
  EXPECT_EQ(parse_port("0x1F96"), 8086);
  EXPECT_EQ(parse_port("0"), std::nullopt);
  EXPECT_EQ(parse_port("0", port_zero::allowed), 0);
  EXPECT_EQ(parse_port("65536", port_zero::allowed), std::nullopt);
  EXPECT_EQ(parse_port("-1", port_zero::allowed), std::nullopt);
}

TEST(typed_numbers, reals_and_durations_are_finite_decimals_within_their_range) {
  struct real_case {
    const char* text;
    std::optional<double> expected;  // as a probability, 0..1
  };
  // Only decimal and exponent forms within 0..1 are accepted. nan, inf, hex floats, a unit suffix,
  // leading space and a plus sign are refused, and so is 1.5 for lying above the range.
  const real_case cases[] = {
      {"0", 0.0},   {"1", 1.0},           {"0.25", 0.25},       {".5", 0.5},          {"1e-3", 0.001},
      {"1.5", {}},  {"-0.1", {}},         {"nan", {}},          {"inf", {}},          {"", {}},
      {"0.5s", {}}, {" 0.5", {}},         {"+0.5", {}},         {"0x1p-1", {}},
  };
  for (const real_case& c : cases) EXPECT_EQ(parse_real(c.text, 0, 1), c.expected) << '"' << c.text << '"';

  // parse_seconds accepts up to 86400 by default and refuses negatives; with 10 as the second
  // argument, 30 is refused, so that argument narrows the accepted range.
  EXPECT_EQ(parse_seconds("2.5"), 2.5);
  EXPECT_EQ(parse_seconds("86400"), 86400.0);
  EXPECT_EQ(parse_seconds("86401"), std::nullopt);
  EXPECT_EQ(parse_seconds("-1"), std::nullopt);
  EXPECT_EQ(parse_seconds("30", 10), std::nullopt);
}

// --- factory marker -------------------------------------------------------------------

TEST(factory_marker, only_the_factory_tag_with_its_nul_matches) {
  // No marker is set in the test build, and byte 46 of the marker block must be a NUL.
  EXPECT_FALSE(factory_marker_set());
  EXPECT_EQ(factory_marker_block[46], '\0');

  // The literal fills the first eight bytes with FACTORY and its NUL and zeroes the rest; the
  // match is case-sensitive and includes the terminator.
  char block[factory_marker_size] = "FACTORY";
  EXPECT_TRUE(is_factory_marker(block));
  block[7] = 'X';  // "FACTORYX": the NUL is part of the tag
  EXPECT_FALSE(is_factory_marker(block));
  const char lower[factory_marker_size] = "factory";
  EXPECT_FALSE(is_factory_marker(lower));
}

// --- first command-line pass ----------------------------------------------------------

struct first_pass_probe {
  // Records by name each action the first pass invokes, so tests can check which ran and in what
  // order.
  std::vector<std::string> calls;
  // Results the wait and mkdef actions return, which let a test drive the success and failure
  // paths.
  bool wait_result = true;
  bool defaults_result = true;

  // The mkdef action comes first and the wait action second in the returned aggregate.
  first_pass_actions actions() {
    return {[this] { calls.push_back("mkdef"); return defaults_result; },
            [this] { calls.push_back("wait"); return wait_result; }};
  }
};

// Puts a program name in front as argv[0], runs the first pass with stdout captured into output,
// and returns its status: nullopt means the start carries on, and a value is the exit code.
std::optional<int> run_first_pass(std::vector<const char*> args, first_pass_probe& probe,
                                  std::string& output) {
  args.insert(args.begin(), "vorante");
  testing::internal::CaptureStdout();
  const auto status = first_cmdline_pass(static_cast<int>(args.size()), args.data(), probe.actions());
  output = testing::internal::GetCapturedStdout();
  return status;
}

TEST(first_cmdline_pass, carries_on_without_its_options) {
  first_pass_probe probe;
  std::string out;
  // A bare mkdef is not the -mkdef option, and none of these are first-pass options, so no action
  // runs and nothing is printed.
  EXPECT_EQ(run_first_pass({"-ps", "1", "mkdef", "--show", "home"}, probe, out), std::nullopt);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_EQ(out, "");
}

TEST(first_cmdline_pass, mkdef_ends_the_start_with_the_write_outcome) {
  first_pass_probe probe;
  std::string out;
  // -mkdef ends the pass with 0 when the defaults write succeeds, so the -wdc after it never
  // waits.
  EXPECT_EQ(run_first_pass({"-gbar", "1", "-mkdef", "-wdc"}, probe, out), 0);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"mkdef"});  // nothing after it runs

  probe.defaults_result = false;
  EXPECT_EQ(run_first_pass({"-mkdef"}, probe, out), 1);
}

TEST(first_cmdline_pass, wdc_waits_in_order_and_reports_the_outcome) {
  first_pass_probe probe;
  std::string out;
  // -wdc given twice waits only once and prints its progress followed by ok!; without -mkdef the
  // start carries on.
  EXPECT_EQ(run_first_pass({"-wdc", "-wdc"}, probe, out), std::nullopt);
  EXPECT_EQ(out, "waiting datacenter...\nwaiting for the parameter service on 127.0.0.1:8086\nok!\n");
  EXPECT_EQ(probe.calls, std::vector<std::string>{"wait"});  // once, however often it is given

  probe.wait_result = false;
  probe.calls.clear();
  // A failed wait prints error! but does not stop the pass: -mkdef still runs afterwards, and its
  // result, 0, becomes the status.
  EXPECT_EQ(run_first_pass({"-wdc", "-mkdef"}, probe, out), 0);
  EXPECT_EQ(out, "waiting datacenter...\nwaiting for the parameter service on 127.0.0.1:8086\nerror!\n");
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"wait", "mkdef"}));
}

// --- options answered before the start ------------------------------------------------

TEST(scan_early_options, finds_them_only_where_the_second_pass_would_see_an_option) {
  struct early_case {
    std::vector<const char*> args;
    early_options expected;
  };
  // Expected results are an info request plus whether --home was seen.
  const auto help = early_options{info_request::help, false};
  const auto version = early_options{info_request::version, false};
  const auto home = early_options{info_request::none, true};
  // The scan reads arguments the way the second pass does. An option that takes a value skips the
  // next argument even when it looks like an option, so --web swallows --help. The first of --help
  // and --version wins. An unknown or malformed option stops the scan, and no request comes out of
  // it.
  const early_case cases[] = {
      {{}, {}},
      {{"--help"}, help},
      {{"-gbar", "1", "plain", "--version"}, version},
      {{"--version", "--help"}, version},  // the first one given
      {{"-wdc", "-mkdef", "--help"}, help},
      {{"--takeover", "--help"}, help},
      {{"--no-window", "--help"}, help},
      {{"--web", "--help"}, {}},
      {{"--connect", "127.0.0.1", "--home", "-ps", "1"}, home},
      {{"--home", "--version"}, {info_request::version, true}},
      // Values of the options before, even when they look like options.
      {{"-ps", "--help"}, {}},
      {{"--screenshot", "--version", "--show", "--home"}, {}},
      // An option the second pass refuses ends the start there, with its message.
      {{"-fast", "--help"}, {}},
      {{"--home=yes", "--version"}, {}},
      {{"--helpme"}, {}},
  };
  for (const early_case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "vorante");
    std::string text;
    for (const char* a : c.args) text += std::string(a) + " ";
    EXPECT_EQ(scan_early_options(static_cast<int>(args.size()), args.data()), c.expected) << text;
  }
}

// The menu start puts the files the program keeps in its working directory here.
TEST(data_home_dir, follows_the_base_directory_rules) {
  // Values for the data-home and home settings; nullptr means unset.
  struct home_case {
    const char* xdg_data_home;
    const char* home;
    const char* expected;  // nullptr: no directory
  };
  // An absolute data home wins and gets the program directory appended. An empty or relative one
  // falls back to .local/share under an absolute home. If neither is usable there is no directory,
  // as with a relative data home and a relative home.
  const home_case cases[] = {
      {"/data/u", "/home/u", "/data/u/vorante"},
      {"/data/u", nullptr, "/data/u/vorante"},
      {nullptr, "/home/u", "/home/u/.local/share/vorante"},
      {"", "/home/u", "/home/u/.local/share/vorante"},
      {"data/u", "/home/u", "/home/u/.local/share/vorante"},  // a relative one is ignored
      {nullptr, nullptr, nullptr},
      {"", "", nullptr},
      {"data/u", "home/u", nullptr},
  };
  for (const home_case& c : cases) {
    // The values are passed in as arguments, so each case runs without changing the process
    // environment.
    const auto dir = data_home_dir(c.xdg_data_home, c.home);
    // Both sides are turned into text, with "(none)" for no directory, so a missing result and a
    // wrong path are compared and printed the same way.
    EXPECT_EQ(dir ? dir->string() : "(none)", c.expected ? c.expected : "(none)")
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

// --- second command-line pass ---------------------------------------------------------

struct second_pass_case {
  // The defaults are the option values the "none" case expects from an untouched runtime_options,
  // with media_log_level at 2.
  const char* name;
  std::vector<const char*> args;
  bool ok;
  std::string output;
  bool print_sent = false;
  bool print_received = false;
  bool group_bar = false;
  int media_log_level = 2;
  // Compared only when the pass succeeds, so failing cases need not state what the requests hold
  // at the point of failure.
  launch_requests requests{};
  bool surface_takeover = false;
};

class second_pass_test : public testing::TestWithParam<second_pass_case> {};

TEST_P(second_pass_test, sets_the_options_it_names) {
  const auto& c = GetParam();
  std::vector<const char*> args = c.args;
  args.insert(args.begin(), "vorante");
  runtime_options options;
  launch_requests requests;
  testing::internal::CaptureStdout();
  // Each case starts from fresh options and requests, so no values carry over from an earlier
  // case.
  const bool ok = second_cmdline_pass(static_cast<int>(args.size()), args.data(), options, requests);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(options.print_sent, c.print_sent);
  EXPECT_EQ(options.print_received, c.print_received);
  EXPECT_EQ(options.group_bar, c.group_bar);
  EXPECT_EQ(options.media_log_level, c.media_log_level);
  EXPECT_EQ(options.surface_takeover, c.surface_takeover);
  if (c.ok) {
    EXPECT_EQ(requests, c.requests);
  }
}

// Builders for the expected launch_requests, each filling one request over the defaults; web_on
// and osc_on also set the no-window flag.
launch_requests connect_to(std::string address, std::optional<uint16_t> port) {
  launch_requests r;
  r.connect = connect_request{std::move(address), port};
  return r;
}
// screenshot_after_read_ms and default_screenshot_delay_ms are the delays expected for @read and
// for a name with no delay.
launch_requests screenshot_of(std::string file, int ms, bool after_read = false) {
  launch_requests r;
  r.screenshot = screenshot_request{std::move(file), ms, after_read};
  return r;
}
launch_requests web_on(std::string address, uint16_t port, bool no_window = false) {
  launch_requests r;
  r.web = web_request{std::move(address), port};
  r.no_window = no_window;
  return r;
}
launch_requests osc_on(std::string address, uint16_t port, bool no_window = false) {
  launch_requests r;
  r.osc = osc_request{std::move(address), port};
  r.no_window = no_window;
  return r;
}
// arg is 0 and part is empty when the --show value leaves out those fields, as in show_plain.
launch_requests show_of(std::string page, int arg, std::string part = {}) {
  launch_requests r;
  r.show = show_request{std::move(page), arg, std::move(part)};
  return r;
}

// A failing pass prints one message and stops at the first bad argument. Options before it keep
// their values and later ones are never applied: in number_with_junk, -ps is set but -gbar is not.
// Any nonzero number turns a flag on (-gbar 12), the last occurrence of an option wins, and the
// lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    cases, second_pass_test,
    testing::Values(
        second_pass_case{"none", {}, true, ""},
        second_pass_case{"values", {"-ps", "1", "-pr", "7", "-gbar", "1", "-log6951", "5"}, true, "",
                         true, true, true, 5},
        second_pass_case{"zero_values_stay_off", {"-ps", "0", "-pr", "0", "-gbar", "0"}, true, ""},
        second_pass_case{"later_value_wins", {"-ps", "1", "-ps", "0"}, true, ""},
        second_pass_case{"numbers_as_typed", {"-ps", "0x1", "-log6951", "-4", "-gbar", "12"}, true, "",
                         true, false, true, -4},
        // A number option refuses what is not a whole number rather than guessing one.
        second_pass_case{"number_with_junk", {"-ps", "1", "-gbar", "1x"}, false, "bad value '1x' for '-gbar'!\n", true},
        second_pass_case{"number_not_a_number", {"-gbar", "abc"}, false, "bad value 'abc' for '-gbar'!\n"},
        second_pass_case{"number_with_spaces", {"-ps", " +3"}, false, "bad value ' +3' for '-ps'!\n"},
        second_pass_case{"number_empty", {"-pr", ""}, false, "bad value '' for '-pr'!\n"},
        second_pass_case{"number_overflows", {"-log6951", "99999999999"}, false,
                         "bad value '99999999999' for '-log6951'!\n"},
        // A value option takes the next argument even when it looks like an option.
        second_pass_case{"value_swallows_next", {"-ps", "-gbar", "1"}, false, "bad value '-gbar' for '-ps'!\n"},
        second_pass_case{"number_missing", {"-gbar", "1", "-log6951"}, false, "missing value for '-log6951'!\n",
                         false, false, true},
        second_pass_case{"wdc_takes_no_value", {"-wdc", "-ps", "1", "plain", "7"}, true, "", true},
        // Answered before this pass; they take no value here either.
        second_pass_case{"early_options_take_no_value", {"--home", "-ps", "1", "--help", "--version", "-gbar", "1"},
                         true, "", true, false, true},
        // A switch: the argument after it is the next option, not its value.
        second_pass_case{"takeover_takes_no_value", {"--takeover", "-gbar", "1"}, true, "",
                         false, false, true, 2, {}, true},
        second_pass_case{"takeover_after_values", {"-ps", "1", "--takeover"}, true, "",
                         true, false, false, 2, {}, true},
        second_pass_case{"takeover_spelt_otherwise", {"--takeover=1"}, false, "unknow parameter '--takeover=1'!\n"},
        second_pass_case{"unknown_ends", {"-ps", "1", "-mk", "-gbar", "1"}, false,
                         "unknow parameter '-mk'!\n", true},
        second_pass_case{"lone_dash", {"-"}, false, "unknow parameter '-'!\n"},
        second_pass_case{"unknown_long", {"--fast"}, false, "unknow parameter '--fast'!\n"},
        second_pass_case{"connect_with_port", {"--connect", "127.0.0.1:9000"}, true, "",
                         false, false, false, 2, connect_to("127.0.0.1", 9000)},
        second_pass_case{"connect_default_port", {"--connect", "localhost"}, true, "",
                         false, false, false, 2, connect_to("localhost", std::nullopt)},
        second_pass_case{"connect_hex_port", {"--connect", "127.0.0.1:0x2328"}, true, "",
                         false, false, false, 2, connect_to("127.0.0.1", 9000)},
        second_pass_case{"connect_port_zero", {"--connect", "127.0.0.1:0"}, false,
                         "bad value '127.0.0.1:0' for '--connect'!\n"},
        second_pass_case{"connect_bad_port", {"--connect", "127.0.0.1:70000"}, false,
                         "bad value '127.0.0.1:70000' for '--connect'!\n"},
        second_pass_case{"connect_empty_port", {"--connect", "127.0.0.1:"}, false,
                         "bad value '127.0.0.1:' for '--connect'!\n"},
        second_pass_case{"connect_missing", {"-ps", "1", "--connect"}, false,
                         "missing value for '--connect'!\n", true},
        second_pass_case{"screenshot_delay", {"--screenshot", "out.png@250"}, true, "",
                         false, false, false, 2, screenshot_of("out.png", 250)},
        second_pass_case{"screenshot_after_read", {"--screenshot", "out.png@read"}, true, "",
                         false, false, false, 2, screenshot_of("out.png", screenshot_after_read_ms, true)},
        second_pass_case{"screenshot_default_delay", {"--screenshot", "shot@2x.png"}, true, "",
                         false, false, false, 2, screenshot_of("shot@2x.png", default_screenshot_delay_ms)},
        second_pass_case{"screenshot_no_file", {"--screenshot", "@100"}, false,
                         "bad value '@100' for '--screenshot'!\n"},
        // A mistyped delay is refused, never taken as part of the file's name.
        second_pass_case{"screenshot_word_delay", {"--screenshot", "x.png@abc"}, false,
                         "bad value 'x.png@abc' for '--screenshot'!\n"},
        second_pass_case{"screenshot_negative_delay", {"--screenshot", "x.png@-5"}, false,
                         "bad value 'x.png@-5' for '--screenshot'!\n"},
        second_pass_case{"screenshot_empty_delay", {"--screenshot", "x.png@"}, false,
                         "bad value 'x.png@' for '--screenshot'!\n"},
        second_pass_case{"screenshot_fraction_delay", {"--screenshot", "x.png@1.5"}, false,
                         "bad value 'x.png@1.5' for '--screenshot'!\n"},
        second_pass_case{"screenshot_at_in_directory", {"--screenshot", "a@b.d/shot.png@0"}, true, "",
                         false, false, false, 2, screenshot_of("a@b.d/shot.png", 0)},
        second_pass_case{"show_with_arg", {"--show", "strips:-1"}, true, "",
                         false, false, false, 2, show_of("strips", -1)},
        second_pass_case{"show_plain", {"--show", "edit_input"}, true, "",
                         false, false, false, 2, show_of("edit_input", 0)},
        second_pass_case{"show_bad_arg", {"--show", "strips:x"}, false,
                         "bad value 'strips:x' for '--show'!\n"},
        // The part is any text here; the page judges it when it is shown.
        second_pass_case{"show_part_by_name", {"--show", "edit_output:1:geq"}, true, "",
                         false, false, false, 2, show_of("edit_output", 1, "geq")},
        second_pass_case{"show_part_by_number", {"--show", "brief_fader:-4:3"}, true, "",
                         false, false, false, 2, show_of("brief_fader", -4, "3")},
        second_pass_case{"show_part_needs_arg", {"--show", "edit_dca::FADER"}, false,
                         "bad value 'edit_dca::FADER' for '--show'!\n"},
        second_pass_case{"show_part_bad_arg", {"--show", "edit_dca:x:FADER"}, false,
                         "bad value 'edit_dca:x:FADER' for '--show'!\n"},
        second_pass_case{"show_part_empty", {"--show", "edit_dca:1:"}, false,
                         "bad value 'edit_dca:1:' for '--show'!\n"},
        second_pass_case{"show_part_with_colon", {"--show", "brief_fader:0:C:1"}, false,
                         "bad value 'brief_fader:0:C:1' for '--show'!\n"},
        second_pass_case{"show_part_without_page", {"--show", ":0:C"}, false,
                         "bad value ':0:C' for '--show'!\n"},
        // The remote: a port alone serves every IPv4 interface; 0 takes any free port.
        second_pass_case{"web_port", {"--web", "8088"}, true, "", false, false, false, 2, web_on("", 8088)},
        second_pass_case{"web_address_and_port", {"--web", "127.0.0.1:0x1F98", "--no-window"}, true, "",
                         false, false, false, 2, web_on("127.0.0.1", 8088, true)},
        second_pass_case{"web_any_port", {"--no-window", "--web", "0"}, true, "", false, false, false, 2,
                         web_on("", 0, true)},
        second_pass_case{"web_port_too_large", {"--web", "65536"}, false, "bad value '65536' for '--web'!\n"},
        second_pass_case{"web_port_signed", {"--web", "+8088"}, false, "bad value '+8088' for '--web'!\n"},
        second_pass_case{"web_empty_port", {"--web", "127.0.0.1:"}, false, "bad value '127.0.0.1:' for '--web'!\n"},
        second_pass_case{"web_empty_address", {"--web", ":8088"}, false, "bad value ':8088' for '--web'!\n"},
        second_pass_case{"web_no_port", {"--web", "127.0.0.1"}, false, "bad value '127.0.0.1' for '--web'!\n"},
        second_pass_case{"web_missing", {"--web"}, false, "missing value for '--web'!\n"},
        // OSC listens on this machine alone unless an address is named.
        second_pass_case{"osc_port", {"--osc", "9000"}, true, "", false, false, false, 2, osc_on("127.0.0.1", 9000)},
        second_pass_case{"osc_address_and_port", {"--no-window", "--osc", "127.0.0.2:0"}, true, "", false, false,
                         false, 2, osc_on("127.0.0.2", 0, true)},
        second_pass_case{"osc_empty_address", {"--osc", ":9000"}, false, "bad value ':9000' for '--osc'!\n"},
        second_pass_case{"osc_no_port", {"--osc", "127.0.0.1"}, false, "bad value '127.0.0.1' for '--osc'!\n"},
        second_pass_case{"osc_missing", {"--osc"}, false, "missing value for '--osc'!\n"},
        second_pass_case{"no_window_takes_no_value", {"--no-window", "-gbar", "1"}, true, "", false, false, true,
                         2, launch_requests{.no_window = true}}),
    [](const testing::TestParamInfo<second_pass_case>& info) { return std::string(info.param.name); });

// A whole name, in any case, gives its index; otherwise the text counts as a number from 1, so "1"
// is index 0 and "4" is index 3. A name wins over a number: "3" is itself the fifth name and gives
// 4, not 2. Zero, numbers past the list, partial names, padding and an empty list give nothing.
TEST(pick_part, takes_a_name_in_any_case_or_a_number_from_one) {
  constexpr const char* names[] = {"PEQ", "COMP", "GEQ", "FADER", "3"};
  struct part_case {
    const char* text;
    std::optional<int> expected;
  };
  const part_case cases[] = {
      {"GEQ", 2},   {"geq", 2},     {"Fader", 3},          {"1", 0},   {"4", 3},
      {"3", 4},  // a name before a number
      {"0", {}},    {"6", {}},      {"-1", {}},            {"", {}},   {"GE", {}},
      {"GEQS", {}}, {" GEQ", {}},   {"99999999999", {}},
  };
  for (const part_case& c : cases) EXPECT_EQ(pick_part(names, c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(pick_part({}, "1"), std::nullopt);
  EXPECT_EQ(pick_part({}, "GEQ"), std::nullopt);
}

// --- parameter-name header ------------------------------------------------------------

// A header declaring `count` enumerators; the last is `last`, the others ID_0, ID_1, ...
// Every fourth line carries an initialiser and every fifth a comment, as real ones do.
std::string make_header(std::size_t count, const std::string& last = std::string(id_name_last)) {
  // Wraps the enum between an unrelated struct and a second enum so the parser must pick the right
  // block. Index i = 1 gets "= 1" with a block comment, and i = 2 gets a line comment containing a
  // comma and braces, which exercises the stripping.
  std::string text = "#pragma once\nstruct before { int a; };\n\ntypedef enum {\n";
  for (std::size_t i = 0; i < count; ++i) {
    // The last enumerator gets the given name and no comma after it.
    const std::string name = i + 1 == count ? last : "ID_" + std::to_string(i);
    text += "    " + name;
    if (i % 4 == 1) text += " = " + std::to_string(i) + " /* pinned, see below */";
    text += i + 1 == count ? "\n" : ",";
    if (i % 5 == 2) text += "  // level, in 0.1 dB, not {a name}";
    text += "\n";
  }
  text += "} param_id_t;\n\ntypedef enum { OTHER_A, OTHER_B } other_t;\n";
  return text;
}

// The table holds indices 0..3017 with the marker last, so id_name_count is 3018; lookups past the
// end, including the largest unsigned value, return ID_UNDEF.
TEST(id_name_table, accepts_exactly_the_full_list_ending_with_the_marker) {
  id_name_table table;
  ASSERT_TRUE(table.parse(make_header(id_name_count)));
  EXPECT_EQ(table.size(), id_name_count);
  EXPECT_STREQ(table.name(0), "ID_0");
  EXPECT_STREQ(table.name(1), "ID_1");  // "= 1" and the comment dropped
  EXPECT_STREQ(table.name(2), "ID_2");
  EXPECT_STREQ(table.name(3016), "ID_3016");
  EXPECT_STREQ(table.name(3017), "ID_M0_END");
  EXPECT_STREQ(table.name(3018), "ID_UNDEF");
  EXPECT_STREQ(table.name(0xFFFFFFFFu), "ID_UNDEF");
}

TEST(id_name_table, rejects_any_other_list_and_forgets_the_previous_one) {
  const std::string bad[] = {
      make_header(id_name_count - 1),
      make_header(id_name_count + 1),
      make_header(id_name_count, "ID_M1_END"),
      "typedef enum { SMALL_A, SMALL_B } small_t;\n" + make_header(id_name_count),  // first enum only
      "typedef enum { A, B",  // never closed
      "",
  };
  // Each bad text is parsed after a good one, so the test sees that a failure empties the table
  // rather than keeping the old names.
  for (const auto& text : bad) {
    id_name_table table;
    ASSERT_TRUE(table.parse(make_header(id_name_count)));
    EXPECT_FALSE(table.parse(text)) << text.substr(0, 80);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_STREQ(table.name(0), "ID_UNDEF");
  }
}

TEST(id_name_table, names_end_at_any_separator_and_commented_enumerators_do_not_count) {
  // Compact forms and names hidden in comments around the real ones.
  std::string text = "typedef enum{/* ID_HIDDEN, */A=5,B ,// C,\n";
  // i runs from 2 to id_name_count - 2, adding id_name_count - 3 names; with A, B and the marker
  // that makes exactly id_name_count, so the hidden ID_HIDDEN and C must not be counted.
  for (std::size_t i = 2; i + 1 < id_name_count; ++i) text += "N" + std::to_string(i) + "=N1+1,";
  text += "ID_M0_END}x;";
  id_name_table table;
  ASSERT_TRUE(table.parse(text));
  EXPECT_STREQ(table.name(0), "A");
  EXPECT_STREQ(table.name(1), "B");
  EXPECT_STREQ(table.name(2), "N2");
}

// Builds a temporary root with build/bin as the working directory and app/protocol under the root,
// so the start-up loader can be run against a header next to it or in the source tree.
class id_name_files : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorante-names-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path of the directory
    // it created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    work_ = root_ / "build" / "bin";
    std::filesystem::create_directories(work_);
    std::filesystem::create_directories(root_ / "app" / "protocol");
  }
  void TearDown() override {
    // Parsing empty text empties the shared id_names table, so names loaded by one test do not
    // leak into the next.
    id_names().parse("");
    std::filesystem::remove_all(root_);
  }
  static void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Runs the start-up loader from the working directory; returns its log line.
  std::string load_at_start(bool& ok) {
    testing::internal::CaptureStdout();
    ok = load_id_names_at_start(work_);
    return testing::internal::GetCapturedStdout();
  }

  std::filesystem::path root_;
  std::filesystem::path work_;
};

TEST_F(id_name_files, missing_file_reports_a_read_error_and_names_stay_undefined) {
  testing::internal::CaptureStderr();
  // A missing path and a directory both print the same read error on stderr and return false.
  EXPECT_FALSE(load_id_names(root_ / "absent.h"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading file\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_id_names(root_));  // a directory is not a header either
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading file\n");
  EXPECT_STREQ(id_name(5), "ID_UNDEF");
}

TEST_F(id_name_files, start_prefers_the_local_header_and_falls_back_to_the_source_tree) {
  // At first only the source-tree header exists, under the name id_24ch.h, ending with the marker.
  write(root_ / "app" / "protocol" / "id_24ch.h", make_header(id_name_count, "ID_M0_END"));
  bool ok = false;
  EXPECT_EQ(load_at_start(ok), "parse id enum success!!!!\n");
  EXPECT_TRUE(ok);
  EXPECT_STREQ(id_name(4), "ID_4");

  // A local header wins even when it is wrong; there is no second try.
  write(work_ / "id_32ch.h", make_header(id_name_count - 1));
  // The local id_32ch.h is one entry short, so parsing fails, the fail line is printed, and the
  // names loaded before are cleared as well.
  EXPECT_EQ(load_at_start(ok), "parse id enum fail!!!!\n");
  EXPECT_FALSE(ok);
  EXPECT_STREQ(id_name(4), "ID_UNDEF");
  EXPECT_STREQ(id_name(3017), "ID_UNDEF");
}

}  // namespace
}  // namespace vorante
