/*
 * Splits an "ADDR[:PORT]" text at its last colon and judges the two halves separately. The address
 * half is checked as four dotted numbers and packed into one 32-bit value. The port half goes to
 * parse_port. A refused address keeps its text with address_ok false, so the caller can still
 * report what was typed.
 */
#include "app/core/address_port.h"

#include "app/core/numbers.h"

namespace vorante {

std::optional<uint32_t> parse_ipv4_text(std::string_view text) {
  uint32_t address = 0;
  int parts = 0;
  while (true) {
    std::size_t digits = 0;
    uint32_t part = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      // A digit after a part that is already 0 refuses the text: "0" is accepted, but "00" and
      // "01" are not.
      if (digits > 0 && part == 0) return std::nullopt;  // a leading zero
      part = part * 10 + static_cast<uint32_t>(text[digits] - '0');
      if (part > 255) return std::nullopt;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    address = address << 8 | part;
    text.remove_prefix(digits);
    if (++parts == 4) break;
    if (text.empty() || text.front() != '.') return std::nullopt;
    text.remove_prefix(1);
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

address_port read_address_port(std::string_view text) {
  address_port out;
  // Without a colon, rfind gives npos and substr takes the whole text as the address; the port
  // stays empty and port_ok stays true.
  const auto colon = text.rfind(':');
  out.address = std::string(text.substr(0, colon));
  if (const auto ipv4 = parse_ipv4_text(out.address)) {
    out.address_ok = true;
    out.ipv4 = *ipv4;
  }
  if (colon != std::string_view::npos) {
    out.port = parse_port(text.substr(colon + 1));
    out.port_ok = out.port.has_value();
  }
  return out;
}

}  // namespace vorante
