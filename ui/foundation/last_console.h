// The console used last, kept in the user's settings for the next start: the connect
// dialog lists it first, and a run without a window connects to it. Only this file knows
// where in the settings it is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorante {

class user_settings;

struct last_console {
  uint32_t address = 0;
  uint16_t port = 0;
  std::string name;  // empty: it told none
};

// The console kept; nothing when none is, or when what is kept is no IPv4 address with a
// port from 1 to 65535. A longer name than a console reports is cut to that length.
std::optional<last_console> read_last_console(const user_settings& settings);

// Keeps `console` for the next start: false when it could not be written.
bool keep_last_console(user_settings& settings, const last_console& console);

}  // namespace vorante
