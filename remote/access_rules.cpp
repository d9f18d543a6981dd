#include "remote/access_rules.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

bool hello_judge::global_spent(uint32_t now_ms) const {
  if (filled_ < wrong_codes_per_minute) return false;
  // The ring is full: its oldest (the next to be replaced) must be a minute old.
  return since(recent_[static_cast<std::size_t>(next_)], now_ms) < wrong_code_window_ms;
}

hello_verdict hello_judge::judge(const std::string& address, int mix, std::string_view code, const mix_locks& locks,
                                 uint32_t now_ms) {
  last_global_ = false;
  if (per_address_.blocked(address, now_ms)) return hello_verdict::wait;
  if (mix < 1 || mix > static_cast<int>(locks.codes.size())) return hello_verdict::no_such_mix;
  const auto i = static_cast<std::size_t>(mix - 1);
  const auto known = known_.find({address, mix});
  const bool is_known = known != known_.end() && since(known->second, now_ms) < known_phone_ms;
  // Past the bound in all, only a phone coming back is judged: anyone else could be one
  // more of many addresses guessing, and the answer itself is what a guess is after.
  if (!is_known && global_spent(now_ms)) {
    last_global_ = true;
    return hello_verdict::wait;
  }
  if (code != locks.codes[i]) {
    ++wrong_;
    recent_[static_cast<std::size_t>(next_)] = now_ms;
    next_ = (next_ + 1) % wrong_codes_per_minute;
    filled_ = std::min(filled_ + 1, wrong_codes_per_minute);
    return per_address_.wrong(address, now_ms) ? hello_verdict::wait : hello_verdict::wrong_code;
  }
  if (locks.off[i]) return hello_verdict::mix_off;
  remember(address, mix, now_ms);
  return hello_verdict::welcome;
}

void hello_judge::remember(const std::string& address, int mix, uint32_t now_ms) {
  const std::pair<std::string, int> key{address, mix};
  if (known_.find(key) == known_.end() && known_.size() >= known_phones) {
    auto oldest = known_.begin();
    for (auto it = known_.begin(); it != known_.end(); ++it)
      if (since(it->second, now_ms) > since(oldest->second, now_ms)) oldest = it;
    known_.erase(oldest);
  }
  known_[key] = now_ms;
}

void hello_judge::forget_mix(int mix) {
  for (auto it = known_.begin(); it != known_.end();) it = it->first.second == mix ? known_.erase(it) : std::next(it);
}

admission connection_places::admit(const std::string& address) {
  if (open_ >= total_) return admission::over_total;
  int& from = by_address_[address];
  if (from >= per_address_) return admission::over_address;
  ++from;
  ++open_;
  return admission::admitted;
}

void connection_places::release(const std::string& address) {
  const auto it = by_address_.find(address);
  if (it == by_address_.end()) return;
  --open_;
  if (--it->second <= 0) by_address_.erase(it);
}

int connection_places::open_from(const std::string& address) const {
  const auto it = by_address_.find(address);
  return it == by_address_.end() ? 0 : it->second;
}

bool log_budget::allow(uint32_t now_ms) {
  if (!started_) {
    started_ = true;
    last_ = now_ms;
  }
  const uint32_t earned = since(last_, now_ms) / log_line_period_ms;
  if (earned > 0) {
    tokens_ = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(log_lines_burst), tokens_ + earned));
    last_ += earned * log_line_period_ms;
  }
  if (tokens_ > 0) {
    --tokens_;
    return true;
  }
  ++held_;
  return false;
}

uint64_t log_budget::take_held() { return std::exchange(held_, 0); }

bool set_rate_limiter::allow(uint32_t now_ms) {
  // The ring holds the last moves let through; the oldest of a full ring must be a second old.
  if (filled_ == sets_per_second && since(times_[static_cast<std::size_t>(next_)], now_ms) < set_window_ms) return false;
  times_[static_cast<std::size_t>(next_)] = now_ms;
  next_ = (next_ + 1) % sets_per_second;
  filled_ = std::min(filled_ + 1, sets_per_second);
  return true;
}

}  // namespace vorante
