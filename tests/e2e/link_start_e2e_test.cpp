// The program's first exchange with a console, as the simulator's frame log shows it: the
// heartbeat that finds the console, identify and the layer query once it has answered, and
// the whole read once it has identified itself, with no supervision tick between them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/e2e/screenshot.h"
#include "tests/support/exchange_order.h"
#include "tests/support/frame_log.h"
#include "tests/support/process.h"
#include "tests/support/sim_process.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;
using test::frame_kind;

TEST(link_start_e2e, the_console_is_identified_and_read_without_waiting_for_the_supervision) {
  const auto [log, shot] = test::fresh_run_files("vorante-link-start-e2e-");
  test::sim_process sim({"--log", log});
  ASSERT_TRUE(sim.ready());
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto r = test::run_process({VORANTE_PATH, "--connect", sim.console(), "--screenshot", shot + "@read"}, 40s);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  sim.stop();

  std::vector<frame_kind> kinds;
  for (const test::logged_frame& f : test::read_frame_log(log))
    if (f.received()) kinds.push_back(test::kind_of(f.bytes));
  const std::size_t identify = test::index_of(kinds, frame_kind::identify);
  const std::size_t layer = test::index_of(kinds, frame_kind::layer_query);
  const std::size_t read = test::index_of(kinds, frame_kind::read_from_start);
  ASSERT_LT(read, kinds.size()) << r.out;
  EXPECT_GE(test::count_between(kinds, frame_kind::heartbeat, 0, identify), 1u) << "identified before it answered";
  EXPECT_LT(identify, layer);
  EXPECT_LT(layer, read);
  EXPECT_EQ(test::count_between(kinds, frame_kind::heartbeat, identify, read), 0u)
      << "a supervision tick passed between the identification and the read";
}

}  // namespace
}  // namespace vorante
