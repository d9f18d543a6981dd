// The OSC server in the program: made over the program's link when --osc asks for it, in
// the window's run and the headless one alike.
#pragma once

#include <memory>
#include <optional>

#include "app/core/cmdline.h"

namespace vorante {

class link_session;
class osc_server;

// The server of this run, listening on the address and port asked for; null when --osc was
// not given. An address or port it cannot listen on is logged and leaves OSC off, the
// program running.
std::unique_ptr<osc_server> make_osc(link_session& session, const std::optional<osc_request>& request);

}  // namespace vorante
