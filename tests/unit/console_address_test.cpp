// What the connect dialog makes of a typed address: the console's address and port, or
// which of the two is wrong.
#include "app/os/console_address.h"

#include <gtest/gtest.h>

namespace vorante {
namespace {

constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

TEST(console_address, typed_text_gives_the_console_or_names_the_fault) {
  struct address_case {
    const char* text;
    address_fault fault;
    const char* host;
    uint32_t ipv4;
    uint16_t port;
  };
  const address_case cases[] = {
      {"192.168.1.20", address_fault::none, "192.168.1.20", ip(192, 168, 1, 20), 8086},
      {"  127.0.0.1:9000 ", address_fault::none, "127.0.0.1", ip(127, 0, 0, 1), 9000},
      {"127.0.0.1:1", address_fault::none, "127.0.0.1", ip(127, 0, 0, 1), 1},
      {"127.0.0.1:65535", address_fault::none, "127.0.0.1", ip(127, 0, 0, 1), 65535},
      {"localhost", address_fault::none, "localhost", 0, 8086},
      {"desk-2.stage.lan:7000", address_fault::none, "desk-2.stage.lan", 0, 7000},
      {"", address_fault::empty, "", 0, 0},
      {"   ", address_fault::empty, "", 0, 0},
      // Ports: none, zero, too large, not a number, signed, too many digits.
      {"127.0.0.1:", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:0", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:65536", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:99999999999", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:abc", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:-5", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"127.0.0.1:+80", address_fault::bad_port, "127.0.0.1", 0, 0},
      {"http://desk", address_fault::bad_port, "http", 0, 0},
      // Hosts: numbers out of range, short forms the resolver would take for something
      // else, no console's address, names with what no name holds, IPv6.
      {"256.1.1.1", address_fault::bad_host, "256.1.1.1", 0, 0},
      {"127.1", address_fault::bad_host, "127.1", 0, 0},
      {"1.2.3.4.5", address_fault::bad_host, "1.2.3.4.5", 0, 0},
      {"0.0.0.0", address_fault::bad_host, "0.0.0.0", 0, 0},
      {"255.255.255.255:8086", address_fault::bad_host, "255.255.255.255", 0, 0},
      {":8086", address_fault::bad_host, "", 0, 0},
      {"my console", address_fault::bad_host, "my console", 0, 0},
      {"-desk", address_fault::bad_host, "-desk", 0, 0},
      {"desk..lan", address_fault::bad_host, "desk..lan", 0, 0},
      {"::1", address_fault::bad_host, "::1", 0, 0},
  };
  for (const address_case& c : cases) {
    const typed_address a = read_typed_address(c.text, 8086);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(a.fault, c.fault);
    EXPECT_EQ(a.host, c.host);
    if (c.fault != address_fault::none) continue;
    EXPECT_EQ(a.ipv4, c.ipv4);
    EXPECT_EQ(a.port, c.port);
  }
}

}  // namespace
}  // namespace vorante
