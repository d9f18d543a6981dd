// The Qt event loop runs the program; this steps the synchronisation engine inside it:
// at the engine's pace, and at once whenever a receive thread or the engine itself asks for it.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/steady_clock.h"

namespace vorante {

class main_loop;

// Where the receive threads and the engine send their wakes. It is made before the loop (the
// link is opened first) and reaches the loop made with it from the moment it starts until it
// goes; before and after, a wake does nothing. Copies share one target; calling one is
// thread-safe.
class loop_waker {
 public:
  loop_waker();
  void operator()() const;

 private:
  friend class main_loop;
  std::shared_ptr<std::atomic<main_loop*>> target_;
};

class main_loop : public QObject {
  Q_OBJECT

 public:
  // The engine's own pace.
  static const int period_ms;
  using step_fn = std::function<void(uint32_t now)>;
  using clock_fn = std::function<uint32_t()>;

  // `waker` is the one handed to the link before the loop was made; a loop made without one
  // has its own.
  explicit main_loop(step_fn step, clock_fn clock = steady_ms, loop_waker waker = {});
  // Receive threads may still hold the loop while they wake it: close the link first.
  ~main_loop() override;

  // Starts the periodic step and makes this loop the one its waker reaches.
  void start();

  // Thread-safe. Any number of wakes before the next step runs make one extra step: the
  // first posts a call to the UI thread, the rest see the flag and return.
  void wake();

  uint64_t steps_run() const { return steps_; }
  const loop_waker& waker() const { return waker_; }

 private:
  void run_step();

  step_fn step_;
  clock_fn clock_;
  loop_waker waker_;
  QTimer timer_;
  std::atomic<bool> wake_posted_{false};
  uint64_t steps_ = 0;
};

}  // namespace vorante
