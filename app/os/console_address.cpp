#include "app/os/console_address.h"

#include <algorithm>

#include "app/os/socket_util.h"

namespace vorante {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Letters, digits and '-' in dot-separated labels of at most 63, the whole at most 253.
bool is_host_name(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  std::size_t label = 0;
  char before = '.';
  for (char c : name) {
    if (c == '.') {
      if (label == 0 || before == '-') return false;
      label = 0;
    } else {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter && !is_digit(c) && c != '-') return false;
      if (c == '-' && label == 0) return false;
      if (++label > 63) return false;
    }
    before = c;
  }
  return before != '-';
}

}  // namespace

typed_address read_typed_address(std::string_view text, uint16_t default_port) {
  typed_address out;
  text = trimmed(text);
  if (text.empty()) return out;
  if (text.find(':') != text.rfind(':')) {
    // An IPv6 address: the link speaks IPv4 only.
    out.fault = address_fault::bad_host;
    out.host = std::string(text);
    return out;
  }
  const auto colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  out.host = std::string(host);
  // Only digits and dots: it has to be the four-number form, never a name nor a short form
  // that the resolver would read as some other address.
  const bool numeric = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return is_digit(c) || c == '.'; });
  if (numeric) {
    uint32_t address = 0;
    // 0.0.0.0 is "no console" to the link, and a broadcast address answers as many.
    if (!parse_ipv4(host, address) || address == 0 || address == 0xFFFFFFFFu) {
      out.fault = address_fault::bad_host;
      return out;
    }
    out.ipv4 = address;
  } else if (!is_host_name(host)) {
    out.fault = address_fault::bad_host;
    return out;
  }
  out.port = default_port;
  if (colon != std::string_view::npos) {
    const std::string_view port = text.substr(colon + 1);
    out.port_text = std::string(port);
    uint32_t value = 0;
    const bool digits = !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), is_digit);
    if (digits)
      for (char c : port) value = value * 10 + static_cast<uint32_t>(c - '0');
    if (!digits || value == 0 || value > 65535) {
      out.fault = address_fault::bad_port;
      return out;
    }
    out.port = static_cast<uint16_t>(value);
  }
  out.fault = address_fault::none;
  return out;
}

}  // namespace vorante
