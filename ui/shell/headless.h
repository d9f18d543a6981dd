// "vorante --no-window": the link to the console and the monitor-mix remote without any
// window, for a small machine left at the stage. No display is opened (a core application
// only), so it starts on a machine with neither X nor Wayland; SIGINT and SIGTERM end it.
#pragma once

namespace vorante {

// Whether the command line asks for the run without a window; read before any Qt
// application exists, since the kind of application depends on it.
bool no_window_requested(int argc, const char* const* argv);

// The whole run; returns the exit status. The console is --connect's, else the last one
// the connect dialog kept; without either the run ends with status 1.
int run_headless(int argc, char** argv);

}  // namespace vorante
