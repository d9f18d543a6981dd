// The OSC server in the program: made over the program's link, in the window's run and the
// headless one alike, told of every change the window hears of. Whether it serves, where,
// and who may write are the user's settings ("osc/..." in the settings file), which --osc
// overrides for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/cmdline.h"

namespace vorante {

class link_session;
class osc_server;
class qt_ui_port;
class user_settings;

constexpr uint16_t default_osc_port = 9000;

struct osc_settings {
  bool on = false;
  std::string address = default_osc_address;
  uint16_t port = default_osc_port;
  std::string writers;  // addresses and networks that may write; empty: every client
  bool read_only = false;
  bool operator==(const osc_settings&) const = default;
};
osc_settings load_osc_settings(const user_settings& settings);
bool save_osc_settings(user_settings& settings, const osc_settings& values);

// The server of this run: listening where --osc asks, or where the settings say when they
// turn it on; null when neither does. An address or port it cannot listen on is logged and
// leaves OSC off, the program running; a writers list that cannot be read lets nobody write.
std::unique_ptr<osc_server> make_osc(link_session& session, qt_ui_port& port, const user_settings& settings,
                                     const std::optional<osc_request>& request);

// Puts the settings into effect on a running program's server (the SYSTEM page's switch):
// listens, moves or stops; `server` is made when it is null and OSC is turned on.
void apply_osc_settings(std::unique_ptr<osc_server>& server, link_session& session, qt_ui_port& port,
                        const osc_settings& values);

}  // namespace vorante
