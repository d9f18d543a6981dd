#include <gtest/gtest.h>

#include <vector>

#include "ui/foundation/fine_drag_math.h"

namespace vorante {
namespace {

struct drag_move {
  double pointer;
  bool fine;
  double position;  // expected
};

struct drag_case {
  const char* name;
  double start_pointer, start_position;
  bool start_fine;
  std::vector<drag_move> moves;
};

void PrintTo(const drag_case& c, std::ostream* os) { *os << c.name; }

class fine_drag_test : public ::testing::TestWithParam<drag_case> {};

TEST_P(fine_drag_test, follows_the_pointer_at_the_speed_of_each_stretch) {
  const drag_case& c = GetParam();
  fine_drag d;
  d.start(c.start_pointer, c.start_position, c.start_fine);
  for (const drag_move& m : c.moves) EXPECT_DOUBLE_EQ(d.follow(m.pointer, m.fine), m.position) << m.pointer;
}

INSTANTIATE_TEST_SUITE_P(
    cases, fine_drag_test,
    ::testing::Values(
        drag_case{"plain drag follows one to one", 100, 100, false, {{110, false, 110}, {90, false, 90}}},
        drag_case{"fine from the press", 100, 40, true, {{110, true, 41}, {200, true, 50}, {100, true, 40}}},
        // The key goes down after 20 px: nothing moves at that event but the travel after it
        // counts a tenth; let go, and full speed resumes from where the drag stands.
        drag_case{"fine in the middle",
                  0,
                  0,
                  false,
                  {{20, false, 20}, {20, true, 20}, {30, true, 21}, {30, false, 21}, {40, false, 31}}},
        // The key changes with a move that reports it: that move's travel already counts
        // at the new speed, from where the last move left the drag.
        drag_case{"key change reported with a move", 0, 0, false, {{10, false, 10}, {20, true, 11}, {40, false, 31}}}));

TEST(fine_drag_test, remembers_a_fine_stretch) {
  fine_drag d;
  d.start(0, 0, false);
  d.follow(5, false);
  EXPECT_FALSE(d.went_fine());
  d.follow(6, true);
  d.follow(7, false);
  EXPECT_TRUE(d.went_fine());
}

}  // namespace
}  // namespace vorante
