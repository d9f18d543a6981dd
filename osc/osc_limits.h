// The bounds the OSC server keeps whatever its clients send: messages a second per client,
// log lines a second per kind. A bucket of tokens: a burst, then a steady rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorante {

class token_bucket {
 public:
  // `burst` tokens at first and at most; one more every 1000 / per_second ms.
  token_bucket(int burst, int per_second) : burst_(burst), per_second_(per_second), tokens_(burst) {}
  // True when a token is left at `now_ms` (and takes it).
  bool take(uint32_t now_ms);

 private:
  int burst_;
  int per_second_;
  int tokens_;
  bool started_ = false;
  uint32_t last_ = 0;  // when the tokens were last counted up
  uint32_t carry_ = 0; // ms since then not yet worth a token (times per_second)
};

// Messages a client may send in a second (a fader sweep from a control surface sends some
// hundreds; a script writing a whole show sends more, in bursts).
constexpr int osc_messages_per_second = 2500;
// Clients the server keeps a bucket for; past it the one heard from longest ago is forgotten.
constexpr int osc_max_clients = 256;
// Clients told of every change, and of meters; each renews within osc_subscription_ms or
// lapses. A subscriber past the bound is refused until one lapses.
constexpr int osc_max_subscribers = 16;
constexpr uint32_t osc_subscription_ms = 10000;
// Changes are gathered and told at most this long after they happen.
constexpr int osc_feedback_ms = 20;
// Meters go out 20 times a second.
constexpr int osc_meters_ms = 50;
// Feedback datagrams stay under a network's usual frame.
constexpr std::size_t osc_feedback_datagram = 1400;
// Fades running at once (one per level).
constexpr int osc_max_fades = 64;
// The socket's receive buffer asked of the kernel, in bytes: about 1,300 small datagrams.
constexpr int osc_receive_buffer = 1 << 20;
// Log lines of one kind: a burst, then one a second.
constexpr int osc_log_burst = 20;
constexpr int osc_log_per_second = 1;

}  // namespace vorante
