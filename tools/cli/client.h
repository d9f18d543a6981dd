// The link of one vorante-cli run: a session of its own, stepped from a plain loop that
// sleeps on the socket and a wake event between steps.
#pragma once

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/steady_clock.h"
#include "app/os/udp_transport.h"
#include "app/os/wake_event.h"
#include "app/link/session.h"
#include "tools/cli/args.h"

namespace vorante::cli {

using steady = std::chrono::steady_clock;


// The main loop's wake-up: the engine and receive threads ask for the next step at once
// through an event descriptor; a UDP link without its receive thread wakes the loop by
// its socket becoming readable, with no other thread in between.
class waker {
 public:
  // The engine wakes from within the step, on this loop's own thread: a flag is enough
  // there, and saves three system calls per reply.
  void wake() {
    if (std::this_thread::get_id() == loop_thread_) {
      woken_ = true;
      return;
    }
    event_.signal();
  }
  // Sleeps at most `max` until woken or `fd` (when not -1) is readable.
  void wait(std::chrono::milliseconds max, int fd) {
    if (std::exchange(woken_, false)) return;
    pollfd p[2] = {{event_.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(max.count()));  // negative descriptors are left out
    if (p[0].revents & POLLIN) event_.clear();
  }

 private:
  const std::thread::id loop_thread_ = std::this_thread::get_id();
  bool woken_ = false;
  wake_event event_;
};

// Set by SIGINT and SIGTERM: every wait ends and the command reports no answer.
extern std::atomic<bool> interrupted;

class client {
 public:
  explicit client(const cli_args& a);

  sync_engine& engine() { return session_.engine; }
  param_store& store() { return session_.store; }

  // Steps the engine until done() or the deadline; false on time-out or incompatibility.
  // Between steps it sleeps until a receive thread or the engine wakes it, or the next
  // pacing step is due.
  template <class Done>
  bool run_until(Done&& done, steady::time_point deadline) {
    while (!interrupted) {
      if (!link_failure_.empty()) return false;
      session_.engine.step(steady_ms());
      if (session_.engine.supervision().incompatible()) return false;
      if (tcp_refused()) return false;
      if (done()) return true;
      const auto now = steady::now();
      if (now >= deadline) return false;
      const auto* udp = dynamic_cast<const udp_transport*>(session_.engine.device().current());
      if (udp != nullptr && udp->has_queued()) continue;  // taken, not yet stepped
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      waker_.wait(std::min(left, std::chrono::milliseconds(pace_period_ms)), udp ? udp->receive_fd() : -1);
    }
    return false;
  }
  template <class Done>
  bool run_until(Done&& done) {
    return run_until(std::forward<Done>(done), deadline_);
  }

  void observe_only() { session_.set_observe_only(true); }

  // Reads the IDs until each has an answer from the console, asking again for those
  // whose requests were given up.
  bool read(const std::vector<uint16_t>& ids);

  int failure(const char* what);

  std::string link_text() const;

  // Asks the console who it is, so that an incompatible one is refused before anything
  // is written.
  bool identify() {
    session_.engine.device().send_identify();
    return true;
  }

  // The link cannot work at all (a serial port that does not open, a refused connection).
  bool link_failed() const { return !link_failure_.empty(); }

  std::bitset<param_count> received_;

 private:
  // The first connection to the parameter service was refused: nothing listens there. A
  // connection lost later is tried again, as the service may come back.
  bool tcp_refused();

  std::bitset<param_count> wanted_;
  std::size_t missing_ = 0;
  std::string link_failure_;
  bool tcp_connected_once_ = false;
  const cli_args& args_;
  runtime_options options_;
  console_target target_;
  waker waker_;
  link_session session_;
  steady::time_point deadline_;
};

}  // namespace vorante::cli
