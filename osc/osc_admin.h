// What the settings page sees of show control over OSC: whether and where it serves, who
// may write, and what the server says of itself. The program carries the choices out and
// keeps them in the user's settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorante {

constexpr const char* default_osc_listen_address = "127.0.0.1";
constexpr uint16_t default_osc_port = 9000;

struct osc_settings {
  bool on = false;
  std::string address = default_osc_listen_address;
  uint16_t port = default_osc_port;
  std::string writers;  // addresses and networks that may write; empty: every client
  bool read_only = false;
  bool operator==(const osc_settings&) const = default;
};

// The list of who may write as the settings keep it ("127.0.0.1 192.168.1.0/24"), read
// from what was typed; empty with `fault` naming the first entry that is no address or
// network.
std::string osc_writers_normalised(std::string_view typed, std::string& fault);

class osc_admin {
 public:
  virtual ~osc_admin() = default;
  virtual osc_settings settings() const = 0;
  // Keeps `s` for the next start and puts it into effect now; false, with the reason in
  // `why`, when the server was asked to serve and could not.
  virtual bool apply(const osc_settings& s, std::string& why) = 0;
  virtual bool running() const = 0;
  // "listening on 127.0.0.1:9000 (UDP)", or why not.
  virtual std::string status() const = 0;
  virtual std::size_t subscribers() const = 0;
};

}  // namespace vorante
