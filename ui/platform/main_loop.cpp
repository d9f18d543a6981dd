#include "ui/platform/main_loop.h"

#include "app/protocol/engine.h"

namespace vorante {

const int main_loop::period_ms = static_cast<int>(pace_period_ms);

loop_waker::loop_waker() : target_(std::make_shared<std::atomic<main_loop*>>(nullptr)) {}

void loop_waker::operator()() const {
  if (main_loop* loop = target_->load()) loop->wake();
}

main_loop::main_loop(step_fn step, clock_fn clock, loop_waker waker)
    : step_(std::move(step)), clock_(std::move(clock)), waker_(std::move(waker)) {
  timer_.setInterval(period_ms);
  timer_.setTimerType(Qt::PreciseTimer);  // coarse timers may stretch 20 ms by 5 %
  connect(&timer_, &QTimer::timeout, this, &main_loop::run_step);
}

main_loop::~main_loop() {
  main_loop* self = this;
  waker_.target_->compare_exchange_strong(self, nullptr);
}

void main_loop::start() {
  waker_.target_->store(this);
  timer_.start();
}

void main_loop::wake() {
  if (wake_posted_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before stepping: a wake raised during the step needs a step of its own.
        wake_posted_.store(false);
        run_step();
      },
      Qt::QueuedConnection);
}

void main_loop::run_step() {
  ++steps_;
  step_(clock_());
}

}  // namespace vorante
