// ADDR[:PORT] as --connect, --console and the run without a window read it.
#include "app/core/address_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace vorante {
namespace {

constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

TEST(address_port, reads_the_address_and_the_port_apart) {
  struct address_case {
    const char* text;
    const char* address;
    bool address_ok;
    uint32_t ipv4;
    bool port_ok;
    std::optional<uint16_t> port;
  };
  const address_case cases[] = {
      {"192.168.1.20", "192.168.1.20", true, ip(192, 168, 1, 20), true, std::nullopt},
      {"127.0.0.1:9000", "127.0.0.1", true, ip(127, 0, 0, 1), true, 9000},
      {"127.0.0.1:0x2328", "127.0.0.1", true, ip(127, 0, 0, 1), true, 9000},
      {"10.0.0.1:1", "10.0.0.1", true, ip(10, 0, 0, 1), true, 1},
      {"10.0.0.1:65535", "10.0.0.1", true, ip(10, 0, 0, 1), true, 65535},
      // 0.0.0.0 is an address; whether a console can be there is the caller's to say.
      {"0.0.0.0", "0.0.0.0", true, 0, true, std::nullopt},
      // Ports: empty, zero, too big, signed, not a number.
      {"127.0.0.1:", "127.0.0.1", true, ip(127, 0, 0, 1), false, std::nullopt},
      {"127.0.0.1:0", "127.0.0.1", true, ip(127, 0, 0, 1), false, std::nullopt},
      {"127.0.0.1:65536", "127.0.0.1", true, ip(127, 0, 0, 1), false, std::nullopt},
      {"127.0.0.1:-5", "127.0.0.1", true, ip(127, 0, 0, 1), false, std::nullopt},
      {"127.0.0.1:80x", "127.0.0.1", true, ip(127, 0, 0, 1), false, std::nullopt},
      // Host names are no address here, with or without a port; the port is judged apart.
      {"localhost", "localhost", false, 0, true, std::nullopt},
      {"console.local:9000", "console.local", false, 0, true, 9000},
      // Garbage, short forms, out of range, leading zeros, IPv6 (the last ':' splits).
      {"", "", false, 0, true, std::nullopt},
      {":9000", "", false, 0, true, 9000},
      {"127.1", "127.1", false, 0, true, std::nullopt},
      {"1.2.3.4.5", "1.2.3.4.5", false, 0, true, std::nullopt},
      {"256.1.1.1", "256.1.1.1", false, 0, true, std::nullopt},
      {"1.2.3.04", "1.2.3.04", false, 0, true, std::nullopt},
      {"1.2.3.", "1.2.3.", false, 0, true, std::nullopt},
      {" 1.2.3.4", " 1.2.3.4", false, 0, true, std::nullopt},
      {"::1", ":", false, 0, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const address_port r = read_address_port(c.text);
    EXPECT_EQ(r.address, c.address);
    EXPECT_EQ(r.address_ok, c.address_ok);
    if (c.address_ok) {
      EXPECT_EQ(r.ipv4, c.ipv4);
    }
    EXPECT_EQ(r.port_ok, c.port_ok);
    EXPECT_EQ(r.port, c.port);
  }
}

// The address alone takes exactly what the system's own reader takes, so that an address
// the program accepts is one the sockets accept too.
TEST(address_port, ipv4_agrees_with_the_system_reader) {
  const char* texts[] = {"0.0.0.0", "255.255.255.255", "1.2.3.4", "01.2.3.4", "1.2.3.256", "1.2.3", "1.2.3.4.",
                         ".1.2.3.4", "1..2.3", "1.2.3.4 ", "a.b.c.d", "1.2.3.0x4", "0.0.0.00", "100.200.250.255", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    in_addr a{};
    const bool system = inet_pton(AF_INET, text, &a) == 1;
    const auto ours = parse_ipv4_text(text);
    ASSERT_EQ(ours.has_value(), system);
    if (system) {
      EXPECT_EQ(*ours, ntohl(a.s_addr));
    }
  }
}

}  // namespace
}  // namespace vorante
