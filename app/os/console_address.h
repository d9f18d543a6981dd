// An address typed into the connect dialog: "ADDR" or "ADDR:PORT", ADDR being four numbers
// or a host name. Read here without touching the network; the dialog resolves a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorante {

enum class address_fault {
  none,
  empty,     // nothing typed
  bad_host,  // not four numbers of 0..255 nor a host name, or no console can live there
  bad_port,  // the text after ':' is no number of 1..65535
};

struct typed_address {
  address_fault fault = address_fault::empty;
  std::string host;      // as typed, without the port
  uint32_t ipv4 = 0;     // the address when the host is four numbers; 0 for a name
  uint16_t port = 0;
  std::string port_text;  // what stood after ':' (for the message about a bad port)
};

// Spaces around the text are dropped; `default_port` serves when no port is given.
typed_address read_typed_address(std::string_view text, uint16_t default_port);

}  // namespace vorante
