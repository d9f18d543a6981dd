/*
 * Refills the bucket from the milliseconds since the last call and spends one token per call; the
 * remainder below a whole token is kept in carry_ so frequent short calls still earn tokens.
 */
#include "osc/osc_limits.h"

#include <algorithm>

namespace vorante {

bool token_bucket::take(uint32_t now_ms) {
  if (!started_) {
    started_ = true;
    last_ = now_ms;
  }
  // The clock wraps; a step back counts as no time.
  const uint32_t elapsed = now_ms - last_ < 0x80000000u ? now_ms - last_ : 0;
  last_ = now_ms;
  const uint64_t earned = static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(per_second_) + carry_;
  const uint64_t whole = earned / 1000;
  carry_ = static_cast<uint32_t>(earned % 1000);
  tokens_ = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(burst_), tokens_ + whole));
  // A full bucket keeps no leftover fraction, so idle time never banks part of an extra token.
  if (tokens_ == burst_) carry_ = 0;
  if (tokens_ <= 0) return false;
  --tokens_;
  return true;
}

}  // namespace vorante
