// The remote's limits that need neither sockets nor Qt: what an access code looks like,
// how many wrong codes an address may send, and how many fader moves a phone may send a
// second. Time comes in as milliseconds from the caller's clock, so the rules are tested
// with plain numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <string_view>

#include "remote/mixes.h"

namespace vorante {

constexpr std::size_t min_code_digits = 4;
// Six digits are made by NEW CODE; the engineer may type up to ten where the remote stays
// on for days on an open network (docs/remote.md says why).
constexpr std::size_t max_code_digits = 10;
// 4 to 10 of '0'..'9', nothing else.
bool valid_access_code(std::string_view code);

// Wrong codes per address: after `wrong_code_limit` wrong codes within `wrong_code_window_ms`,
// every hello from that address is refused for `wrong_code_wait_ms`, whatever its code. A
// right code clears nothing: one who has the code of their own mix guesses another's at the
// same pace as anyone.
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

// Wrong codes from all addresses together: past this many in any minute, a hello is judged
// only when its phone was welcomed to that mix from its address before (a musician coming
// back); every other hello waits, unjudged, until the minute has passed. So no spread of
// addresses guesses more than 600 codes an hour.
constexpr int wrong_codes_per_minute = 10;
// A phone welcomed to a mix is known there this long after its last welcome.
constexpr uint32_t known_phone_ms = 12u * 3600u * 1000u;
constexpr std::size_t known_phones = 512;

enum class hello_verdict { welcome, wrong_code, no_such_mix, mix_off, wait };

// What a hello is held against: the mixes' codes and access (index 0 is mix 1).
struct mix_locks {
  std::array<std::string, remote_mix_count> codes;
  std::array<bool, remote_mix_count> off{};
};

// Judges hellos: the per-address wait, the bound on wrong codes in all, the phones known
// to their mixes. It keeps the state those need and nothing of the sockets.
class hello_judge {
 public:
  hello_verdict judge(const std::string& address, int mix, std::string_view code, const mix_locks& locks,
                      uint32_t now_ms);
  // The mix's code changed: nobody is known to it any more.
  void forget_mix(int mix);
  // Whether this hello would have waited on the bound in all (for the counters).
  bool last_wait_was_global() const { return last_global_; }
  // Wrong codes judged in all, for the figures.
  uint64_t wrong_codes() const { return wrong_; }

 private:
  bool global_spent(uint32_t now_ms) const;
  void remember(const std::string& address, int mix, uint32_t now_ms);

  wrong_code_limiter per_address_;
  std::array<uint32_t, wrong_codes_per_minute> recent_{};  // a ring of the last wrong codes' times
  int next_ = 0;
  int filled_ = 0;
  std::map<std::pair<std::string, int>, uint32_t> known_;
  bool last_global_ = false;
  uint64_t wrong_ = 0;
};

// Connections held at once, in all and from one address: each is one of the program's file
// descriptors, and a place is given back the moment its connection ends.
enum class admission { admitted, over_total, over_address };

class connection_places {
 public:
  connection_places(int total, int per_address) : total_(total), per_address_(per_address) {}
  admission admit(const std::string& address);
  void release(const std::string& address);
  int open() const { return open_; }
  int open_from(const std::string& address) const;

 private:
  int total_;
  int per_address_;
  int open_ = 0;
  std::map<std::string, int> by_address_;
};

// Log lines of one kind: a burst, then one every so often; the rest are counted, and the
// count is said with the next line let through.
constexpr int log_lines_burst = 20;
constexpr uint32_t log_line_period_ms = 3000;

class log_budget {
 public:
  bool allow(uint32_t now_ms);
  // Lines held back since the last one let through; reading clears it.
  uint64_t take_held();

 private:
  int tokens_ = log_lines_burst;
  bool started_ = false;
  uint32_t last_ = 0;
  uint64_t held_ = 0;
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
