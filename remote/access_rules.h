// The remote's limits that need neither sockets nor Qt: what an access code looks like,
// how many wrong codes an address may send, and how many fader moves a phone may send a
// second. Time comes in as milliseconds from the caller's clock, so the rules are tested
// with plain numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vorante {

constexpr std::size_t min_code_digits = 4;
constexpr std::size_t max_code_digits = 6;
// 4 to 6 of '0'..'9', nothing else.
bool valid_access_code(std::string_view code);

// Wrong codes per address: after `wrong_code_limit` wrong codes within `wrong_code_window_ms`,
// every hello from that address is refused for `wrong_code_wait_ms`, whatever its code.
constexpr int wrong_code_limit = 5;
constexpr uint32_t wrong_code_window_ms = 60000;
constexpr uint32_t wrong_code_wait_ms = 60000;
// Addresses remembered at most; the oldest quiet ones go first, so a crowd of addresses
// cannot grow the table without end.
constexpr std::size_t wrong_code_addresses = 1024;

class wrong_code_limiter {
 public:
  // Whether a hello from the address may be judged at all now.
  bool blocked(const std::string& address, uint32_t now_ms);
  // A wrong code from the address; true when that one made it wait.
  bool wrong(const std::string& address, uint32_t now_ms);
  // A right code clears the address's count.
  void right(const std::string& address);

 private:
  struct record {
    std::array<uint32_t, wrong_code_limit> times{};  // the last wrong codes, oldest first
    int count = 0;
    bool waiting = false;
    uint32_t until = 0;
    uint32_t last = 0;
  };
  void forget_oldest();
  std::map<std::string, record> records_;
};

// Fader moves per phone: at most `sets_per_second` in any second; more are dropped.
constexpr int sets_per_second = 50;
constexpr uint32_t set_window_ms = 1000;

class set_rate_limiter {
 public:
  // True when a move at `now_ms` may go through (and counts it), false when it is dropped.
  bool allow(uint32_t now_ms);

 private:
  std::array<uint32_t, sets_per_second> times_{};  // a ring of the moves let through
  int next_ = 0;
  int filled_ = 0;
};

}  // namespace vorante
