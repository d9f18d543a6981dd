// What keeping the copy right costs and how fast it heals, against the simulated console in
// memory on the engine's own clock (20 ms a step, as the program's loop paces it):
// - a second of a quiet link with and without the background check: the CPU time of both
//   ends per second of link time, and the frames a second the check adds each way;
// - a change the console pushed into a three-second dropout: the engine's milliseconds from
//   the end of the dropout to the console's value in the copy.
#include <benchmark/benchmark.h>

#include "app/core/options.h"
#include "app/link/session.h"
#include "app/params/ids.h"
#include "tests/support/memory_console.h"

namespace {

using namespace vorante;

constexpr int steps_per_second = 1000 / static_cast<int>(pace_period_ms);

struct linked {
  runtime_options options;
  link_session session{options};
  test::memory_console console{session.engine, {}};

  linked() {
    session.engine.enable();
    session.store.full_resync();
    for (int i = 0; i < 3000 && !session.engine.read_finished(); ++i) console.step();
    // The read the link's coming up asks for, and its end.
    for (int i = 0; i < 3 * steps_per_second; ++i) console.step();
  }
};

void a_second_of_a_quiet_link(benchmark::State& state) {
  linked l;
  l.session.engine.healing().set_check(state.range(0) != 0);
  const std::size_t frames_before = l.console.received().size();
  int64_t seconds = 0;
  for (auto _ : state) {
    for (int i = 0; i < steps_per_second; ++i) l.console.step();
    ++seconds;
  }
  state.counters["frames_out_per_s"] =
      static_cast<double>(l.console.received().size() - frames_before) / static_cast<double>(seconds);
  state.counters["check_frames_per_s"] =
      static_cast<double>(l.session.engine.stats().check_frames) / static_cast<double>(seconds);
  state.SetLabel(state.range(0) != 0 ? "with the background check" : "without");
}
BENCHMARK(a_second_of_a_quiet_link)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void heal_after_a_three_second_dropout(benchmark::State& state) {
  const uint16_t fader = param_id(kind_input, 0, code_input_fader);
  double clock_ms = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    linked l;
    uint16_t value = static_cast<uint16_t>(700 + runs % 50);
    l.console.command("drop 1");
    l.console.command("set " + std::to_string(fader) + " " + std::to_string(value));
    for (int i = 0; i < 3 * steps_per_second; ++i) l.console.step();
    l.console.command("drop 0");
    const uint32_t ended = l.console.now();
    state.ResumeTiming();
    for (int i = 0; i < 30 * steps_per_second && l.session.store.get(fader) != value; ++i) l.console.step();
    if (l.session.store.get(fader) != value) {
      state.SkipWithError("not healed");
      break;
    }
    clock_ms += l.console.now() - ended;
    ++runs;
  }
  if (runs > 0) state.counters["engine_ms_to_heal"] = clock_ms / runs;
}
BENCHMARK(heal_after_a_three_second_dropout)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
