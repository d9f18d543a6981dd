// Who may write over OSC: a list of addresses and networks ("127.0.0.1 192.168.1.0/24");
// everyone else may only query and subscribe. Pure code, for the server and the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorante {

struct osc_network {
  uint32_t address = 0;  // host order
  int prefix = 32;       // bits of the address that count
  friend bool operator==(const osc_network&, const osc_network&) = default;
};

struct osc_access {
  std::vector<osc_network> writers;  // empty: every client may write
  bool read_only = false;            // nobody writes; queries and subscriptions stay
};

// True when a client at `address` (host order) may write under `access`.
bool osc_may_write(const osc_access& access, uint32_t address);

// The list as it is written: addresses or ADDRESS/BITS, separated by spaces or commas; an
// empty text is an empty list. `fault` names the first entry that is none.
struct osc_writers {
  std::vector<osc_network> networks;
  std::string fault;
  explicit operator bool() const { return fault.empty(); }
};
osc_writers osc_writers_of(std::string_view text);
// The list written back in the same form.
std::string osc_writers_text(const std::vector<osc_network>& networks);

}  // namespace vorante
