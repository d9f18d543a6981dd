// Whether the program starts behind its splash: on unless the user turned it off on the
// SYSTEM page (kept with the user's own settings) or asked for a start without it
// ("--no-splash"). The link to the console starts while the splash shows either way.
#pragma once

#include <string_view>

namespace vorante {

// The key in the user's settings file.
inline constexpr const char* start_splash_key = "start/splash";

// The stored value read as the switch, by the rule of the other switches of the user's
// settings: "no", "off", "false" (in any letter case) or "0" turn it off; a missing key or
// any other value leaves the splash on.
bool start_splash_from(std::string_view value);
inline constexpr const char* start_splash_text(bool on) { return on ? "yes" : "no"; }

}  // namespace vorante
