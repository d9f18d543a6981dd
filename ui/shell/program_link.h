// The link to the console and what serves from it (the monitor-mix remote, the OSC server),
// started in the same steps by the program with its window and by the run without one:
// aimed at the console, opened, serving, then stepped by the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/cmdline.h"
#include "app/core/options.h"
#include "app/os/udp_transport.h"
#include "ui/platform/main_loop.h"

namespace vorante {

class link_session;
class osc_admin;
class osc_control;
class osc_server;
class qt_ui_port;
class remote_server;
class sync_engine;
class user_settings;

// How the engine reaches the console. The program leaves it empty: the transport the options
// and the console target name, woken by the loop, which steps the engine. A test rig hands in
// `attach` to put a console of its own in their place (it sets the engine's transport and
// wake and opens the link); the engine is then stepped by whoever attached it, and no loop
// runs.
struct link_seams {
  std::function<void(sync_engine&)> attach;
};

// Aims `console` at `address` (four numbers; a name or 0.0.0.0 is no console) and `port`
// (the console's usual one when none). A bad address is logged as --connect's bad value.
bool aim_at_console(const std::string& address, std::optional<uint16_t> port, console_target& console);

class program_link {
 public:
  program_link();
  // The receive thread wakes the loop until it has stopped, so the link closes first.
  ~program_link();
  program_link(const program_link&) = delete;
  program_link& operator=(const program_link&) = delete;

  // The steps in their order; each once.
  // The store and the engine over a transport to console() (or what `seams` attaches),
  // opened; the start is logged.
  void open(const runtime_options& options, link_seams seams = {});
  // The remote (always made, serving as --web or the settings say) and --osc's server;
  // false when --web names an address that is none.
  [[nodiscard]] bool serve(user_settings& settings, const launch_requests& requests);
  // The engine enabled and stepped by the loop on `clock` from now on (by hand when a seam
  // attached the console).
  void run(main_loop::clock_fn clock);
  // Before the members go; also what a start that ends early does.
  void close();

  runtime_options& options() { return options_; }
  console_target& console() { return console_; }
  // These exist once open() has run.
  qt_ui_port& port() { return *port_; }
  link_session& session() { return *session_; }
  bool is_open() const { return session_ != nullptr; }
  // These once serve() has run; osc() is null unless --osc asked for it.
  remote_server& remote() { return *remote_; }
  osc_server* osc() { return osc_.get(); }
  // The OSC page's view of it: turns it on, moves it and keeps the choice.
  osc_admin& osc_settings_admin();
  // How many steps the link has taken.
  uint64_t loop_steps() const;
  // Asks the loop for a step now, as the receive thread does when a frame comes in.
  void wake_loop() const { waker_(); }

 private:
  runtime_options options_;
  console_target console_;
  bool stepped_by_hand_ = false;
  std::unique_ptr<qt_ui_port> port_;
  std::unique_ptr<link_session> session_;
  // After the session they read.
  std::unique_ptr<remote_server> remote_;
  std::unique_ptr<osc_server> osc_;
  std::unique_ptr<osc_control> osc_control_;
  // Made before the link, which wakes the loop through it; the loop is made last.
  loop_waker waker_;
  std::unique_ptr<main_loop> loop_;
};

}  // namespace vorante
