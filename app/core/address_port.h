// "ADDR[:PORT]" as the command lines take a console: the program's --connect, the client's
// --console and the console the run without a window goes back to. ADDR is four decimal
// numbers of 0..255 ("192.168.1.20"); a host name is no address here. PORT is a port as
// numbers.h reads one, 1..65535.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorante {

// The four-number form only: each number 0..255 without a leading zero ("010" is refused,
// as the resolver would read it as octal), exactly four, nothing around them.
std::optional<uint32_t> parse_ipv4_text(std::string_view text);

struct address_port {
  std::string address;          // the text before the last ':' (all of it without one)
  bool address_ok = false;      // `address` is four numbers; `ipv4` holds them
  uint32_t ipv4 = 0;
  bool port_ok = true;          // false when a ':' is followed by no port
  std::optional<uint16_t> port;  // none when the text names no port
};

// Both halves are judged; a caller says which fault it reports first.
address_port read_address_port(std::string_view text);

}  // namespace vorante
