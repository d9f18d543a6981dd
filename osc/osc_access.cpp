/*
 * Decides which OSC clients may write, and turns the typed writers list into networks and back.
 * osc_writers_of scans the text entry by entry and stops at the first bad one with a fault.
 * osc_writers_text prints networks in the same form, and osc_writers_normalised chains the two so
 * a typed list is stored in one spelling. osc_may_write tests a client's host-order address
 * against each network under that network's prefix mask.
 */
#include "osc/osc_access.h"

#include <charconv>

#include "app/os/socket_util.h"
#include "osc/osc_admin.h"

namespace vorante {

namespace {

// Prefix 24 gives ~(0xFFFFFFFF >> 24) = 0xFFFFFF00. Prefix 0 gives 0, which matches every address,
// and the clamp at 32 avoids a shift by the full width.
uint32_t mask_of(int prefix) { return prefix <= 0 ? 0 : prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix); }

}  // namespace

bool osc_may_write(const osc_access& access, uint32_t address) {
  if (access.read_only) return false;
  // read_only is checked first, so it wins even over a list that names the client.
  if (access.writers.empty()) return true;
  for (const osc_network& n : access.writers)
    if ((address & mask_of(n.prefix)) == (n.address & mask_of(n.prefix))) return true;
  return false;
}

osc_writers osc_writers_of(std::string_view text) {
  osc_writers out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == ',' || text[at] == '\t') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t') ++end;
    const std::string_view entry = text.substr(at, end - at);
    at = end;
    const std::size_t slash = entry.find('/');
    osc_network n;
    uint32_t ip = 0;
    // An entry without a slash passes the whole entry here, since substr with npos runs to its
    // end.
    if (!parse_ipv4(std::string(entry.substr(0, slash)), ip)) {
      // Only the first 40 characters of a bad entry go into the fault, which keeps the reason
      // short.
      out.fault = "not an address: " + std::string(entry.substr(0, 40));
      return out;
    }
    n.address = ip;
    if (slash != std::string_view::npos) {
      const std::string_view bits = entry.substr(slash + 1);
      int prefix = -1;
      const auto [p, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
      if (bits.empty() || ec != std::errc{} || p != bits.data() + bits.size() || prefix < 0 || prefix > 32) {
        out.fault = "not a network: " + std::string(entry.substr(0, 40));
        return out;
      }
      n.prefix = prefix;
    }
    out.networks.push_back(n);
  }
  return out;
}

std::string osc_writers_text(const std::vector<osc_network>& networks) {
  std::string out;
  for (const osc_network& n : networks) {
    if (!out.empty()) out += ' ';
    out += std::to_string(n.address >> 24) + "." + std::to_string((n.address >> 16) & 255) + "." +
           std::to_string((n.address >> 8) & 255) + "." + std::to_string(n.address & 255);
    if (n.prefix != 32) out += "/" + std::to_string(n.prefix);
  }
  return out;
}

std::string osc_writers_normalised(std::string_view typed, std::string& fault) {
  const osc_writers w = osc_writers_of(typed);
  fault = w.fault;
  // An empty result is also what an empty list gives, so callers must look at `fault` to tell the
  // two apart.
  return w ? osc_writers_text(w.networks) : std::string();
}

}  // namespace vorante
