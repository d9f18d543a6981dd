#include "remote/access_rules.h"

#include <algorithm>

#include "app/protocol/ticks.h"

namespace vorante {

namespace {

// Milliseconds from `then` to `now` on a clock that wraps.
uint32_t since(uint32_t then, uint32_t now) { return now - then; }

}  // namespace

bool valid_access_code(std::string_view code) {
  if (code.size() < min_code_digits || code.size() > max_code_digits) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool wrong_code_limiter::blocked(const std::string& address, uint32_t now_ms) {
  const auto it = records_.find(address);
  if (it == records_.end() || !it->second.waiting) return false;
  if (!due(now_ms, it->second.until)) return true;
  // The wait is over: the address starts again from nothing.
  records_.erase(it);
  return false;
}

bool wrong_code_limiter::wrong(const std::string& address, uint32_t now_ms) {
  if (records_.find(address) == records_.end() && records_.size() >= wrong_code_addresses) forget_oldest();
  record& r = records_[address];
  r.last = now_ms;
  if (r.waiting) return false;
  // Only the wrong codes of the last minute count.
  int kept = 0;
  for (int i = 0; i < r.count; ++i)
    if (since(r.times[static_cast<std::size_t>(i)], now_ms) < wrong_code_window_ms)
      r.times[static_cast<std::size_t>(kept++)] = r.times[static_cast<std::size_t>(i)];
  r.count = kept;
  if (r.count == wrong_code_limit) {
    std::rotate(r.times.begin(), r.times.begin() + 1, r.times.end());
    --r.count;
  }
  r.times[static_cast<std::size_t>(r.count++)] = now_ms;
  if (r.count < wrong_code_limit) return false;
  r.waiting = true;
  r.until = now_ms + wrong_code_wait_ms;
  return true;
}

void wrong_code_limiter::right(const std::string& address) {
  const auto it = records_.find(address);
  if (it != records_.end() && !it->second.waiting) records_.erase(it);
}

void wrong_code_limiter::forget_oldest() {
  // An address still waiting is kept before any other: forgetting it would lift its wait.
  auto oldest = records_.end();
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (oldest == records_.end() || (oldest->second.waiting && !it->second.waiting) ||
        (oldest->second.waiting == it->second.waiting && it->second.last - oldest->second.last > 0x80000000u))
      oldest = it;
  }
  if (oldest != records_.end()) records_.erase(oldest);
}

bool set_rate_limiter::allow(uint32_t now_ms) {
  // The ring holds the last moves let through; the oldest of a full ring must be a second old.
  if (filled_ == sets_per_second && since(times_[static_cast<std::size_t>(next_)], now_ms) < set_window_ms) return false;
  times_[static_cast<std::size_t>(next_)] = now_ms;
  next_ = (next_ + 1) % sets_per_second;
  filled_ = std::min(filled_ + 1, sets_per_second);
  return true;
}

}  // namespace vorante
