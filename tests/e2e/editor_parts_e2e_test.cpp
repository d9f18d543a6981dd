// The desktop program started on a tab of an editor ("--show PAGE:ARG:PART", the part by its
// number) against the console simulator, both as processes on loopback: it reads the console,
// shows the part asked for, draws it and writes nothing while the user does nothing. The
// other editors' tabs and the fader overview's views are started on the console in memory
// (tests/ui/start_pages_link_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/process.h"
#include "tests/e2e/screenshot.h"
#include "tests/support/sim_process.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;

struct part_case {
  const char* show;
  const char* shown;  // the program's line about the part
  const char* name;
};

class editor_parts_e2e : public ::testing::TestWithParam<part_case> {};

TEST_P(editor_parts_e2e, shows_the_part_connected_without_writing) {
  const std::string stem = ::testing::TempDir() + "vorante-parts-e2e-" + GetParam().name;
  const std::string log = stem + ".log";
  const std::string shot = stem + ".png";
  std::remove(log.c_str());
  std::remove(shot.c_str());
  test::sim_process sim({"--random-values", "9", "--meters", "--activity", "1", "--log", log});
  ASSERT_TRUE(sim.ready());
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto r = test::run_process(
      {VORANTE_PATH, "--connect", sim.console(), "--show", GetParam().show, "--screenshot", shot + "@read"}, 40s);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("read finished!"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(GetParam().shown), std::string::npos) << r.out;
  const auto [w, h] = test::png_size(shot);
  EXPECT_EQ(w, 1280u);
  EXPECT_EQ(h, 800u);
  sim.stop();
  EXPECT_EQ(test::writes_received(log), 0);
}

INSTANTIATE_TEST_SUITE_P(
    parts, editor_parts_e2e,
    ::testing::Values(part_case{"edit_output:8:3", "part 'GEQ' of page 'edit_output' shown", "main_geq"}),
    [](const ::testing::TestParamInfo<part_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorante
