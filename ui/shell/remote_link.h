// The monitor-mix remote in the program: made over the program's link when --web asks for
// it or the user's settings say it serves at start, kept in those settings, and told what
// the core reports. The window and the headless run use it alike.
#pragma once

#include <memory>
#include <optional>

#include "app/core/cmdline.h"

namespace vorante {

class link_session;
class qt_ui_port;
class remote_server;
class user_settings;
struct remote_settings;

remote_settings load_remote_settings(const user_settings& settings);
void save_remote_settings(user_settings& settings, const remote_settings& values);

// The remote of this run. Always made, so the REMOTE page can turn it on; it serves when
// `web` is given (at its address and port) or when the settings say so (every IPv4
// interface, the remembered port). Nothing when --web names an address that is no IPv4
// address (logged as a bad value; the start ends with status 1). A port that cannot be
// listened on is logged and leaves the remote off, the program running.
std::unique_ptr<remote_server> make_remote(link_session& session, qt_ui_port& port, user_settings& settings,
                                           const std::optional<web_request>& web);

}  // namespace vorante
