// The link comes up as fast as the console answers: the first heartbeat goes out with the
// first step, the console is identified as soon as it has answered, and read as soon as it
// has identified itself; the once-a-second supervision paces only the heartbeats that
// follow. The same holds when the link comes back after an outage. The console in memory
// receives the frames it always did, in their order, only with no heartbeat between the
// identification and the read, which is where the supervision's ticks used to fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "tests/support/exchange_order.h"
#include "tests/support/memory_console.h"

namespace vorante {
namespace {

struct link_states_port : ui_port {
  std::vector<bool> states;
  void link_state_changed(bool up) override { states.push_back(up); }
};

constexpr int steps_per_second = 1000 / static_cast<int>(pace_period_ms);

using test::count_between;
using test::frame_kind;
using test::index_of;
using test::kind_of;

struct link_start_rig {
  runtime_options options;
  link_states_port ui;
  link_session session{options, ui};
  test::memory_console console{session.engine, {}};

  link_start_rig() { session.engine.enable(); }

  template <class Done>
  bool run_until(Done done, int max_steps) {
    return console.run_until(done, max_steps);
  }
  // The kinds of the frames the console received from `from` on.
  std::vector<frame_kind> kinds(std::size_t from = 0) const {
    std::vector<frame_kind> out;
    for (std::size_t i = from; i < console.received().size(); ++i) out.push_back(kind_of(console.received()[i]));
    return out;
  }
};

TEST(sim_link_start_test, the_first_heartbeat_goes_out_with_the_first_step) {
  link_start_rig r;
  r.console.step();
  const auto kinds = r.kinds();
  EXPECT_LT(index_of(kinds, frame_kind::heartbeat), kinds.size()) << "the heartbeat waited for a supervision tick";
}

TEST(sim_link_start_test, a_console_is_identified_once_it_answers_and_read_once_it_has_identified_itself) {
  link_start_rig r;
  ASSERT_TRUE(r.run_until([&] { return r.session.engine.read_finished(); }, 10 * steps_per_second));
  EXPECT_EQ(r.ui.states, std::vector<bool>{true});

  const auto kinds = r.kinds();
  const std::size_t identify = index_of(kinds, frame_kind::identify);
  const std::size_t layer = index_of(kinds, frame_kind::layer_query);
  const std::size_t read = index_of(kinds, frame_kind::read_from_start);
  ASSERT_LT(read, kinds.size());
  // The heartbeat that finds the console, then identify and the layer query, then the
  // whole read...
  EXPECT_EQ(count_between(kinds, frame_kind::heartbeat, 0, identify), 1u);
  EXPECT_EQ(layer, identify + 1);
  EXPECT_LT(layer, read);
  // ...with no supervision tick in between.
  EXPECT_EQ(count_between(kinds, frame_kind::heartbeat, identify, read), 0u);
  EXPECT_EQ(count_between(kinds, frame_kind::identify, 0, kinds.size()), 1u);
}

TEST(sim_link_start_test, a_link_back_from_an_outage_is_identified_and_read_as_soon_as_the_console_answers) {
  link_start_rig r;
  ASSERT_TRUE(r.run_until([&] { return r.session.engine.read_finished(); }, 10 * steps_per_second));
  ASSERT_EQ(r.console.command("drop 1"), "ok");
  ASSERT_TRUE(r.run_until([&] { return r.ui.states.size() == 2; }, 10 * steps_per_second));
  EXPECT_FALSE(r.ui.states.back());

  ASSERT_EQ(r.console.command("drop 0"), "ok");
  const std::size_t back = r.console.received().size();
  ASSERT_TRUE(r.run_until([&] { return r.ui.states.size() == 3; }, 5 * steps_per_second));
  EXPECT_TRUE(r.ui.states.back());
  ASSERT_TRUE(r.run_until([&] { return r.session.engine.read_finished(); }, 10 * steps_per_second));

  // The first frame the console hears again (a probe of the gap or a heartbeat) is
  // answered; the identify follows before anything the next supervision tick sends, and
  // so does the whole read it lets go.
  const auto kinds = r.kinds(back);
  const std::size_t identify = index_of(kinds, frame_kind::identify);
  ASSERT_LT(identify, kinds.size());
  EXPECT_EQ(count_between(kinds, frame_kind::heartbeat, 1, identify), 0u);
  const std::size_t read = index_of(kinds, frame_kind::read_from_start, identify);
  ASSERT_LT(read, kinds.size());
  EXPECT_EQ(count_between(kinds, frame_kind::heartbeat, identify, read), 0u);
}

}  // namespace
}  // namespace vorante
