// A copy of one input onto the fifteen others, as the copy page starts it, against the
// simulated console in memory: what the program spends on it, and how many frames and how
// much of the engine's clock it takes until the console has answered every write.
#include <benchmark/benchmark.h>

#include <array>

#include "app/core/options.h"
#include "app/params/ids.h"
#include "app/link/session.h"
#include "app/settings/copy_groups.h"
#include "tests/support/memory_console.h"

namespace {

using namespace vorante;

void copy_of_one_input_onto_fifteen(benchmark::State& state) {
  double frames = 0, clock_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    runtime_options options;
    link_session session(options);
    session.store.load_defaults();
    test::memory_console console(session.engine, {});
    session.engine.enable();
    for (int i = 0; i < 3000 && !session.engine.read_finished(); ++i) console.step();
    session.store.linked_set(param_id(kind_input, 0, code_input_gain), 37);
    for (int i = 0; i < 50 && session.store.dirty().pending(); ++i) console.step();
    std::array<bool, copy_input_slots> checked{};
    checked.fill(true);
    const std::size_t frames_before = console.received().size();
    const uint32_t started = console.now();
    state.ResumeTiming();

    if (!start_copy(session.store, kind_input, 0, checked)) {
      state.SkipWithError("the copy did not start");
      break;
    }
    for (int i = 0; i < 3000 && session.store.copy_busy(); ++i) console.step();

    state.PauseTiming();
    if (session.store.copy_busy()) state.SkipWithError("the copy never finished");
    frames += static_cast<double>(console.received().size() - frames_before);
    clock_ms += static_cast<double>(console.now() - started);
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["engine_ms"] = benchmark::Counter(clock_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(copy_of_one_input_onto_fifteen)->Unit(benchmark::kMillisecond);

}  // namespace
