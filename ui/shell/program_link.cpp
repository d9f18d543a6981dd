/*
 * Opens the console link and serves from it. open() makes the port and session, then either hands
 * the engine to a seam or gives it a transport factory and the shared waker. serve() makes the
 * remote and OSC over them. run() enables the engine and, unless it is stepped by hand, starts a
 * main_loop that steps it.
 */
#include "ui/shell/program_link.h"

#include "app/core/address_port.h"
#include "app/core/log.h"
#include "app/link/session.h"
#include "app/link/startup.h"
#include "app/os/transport_factory.h"
#include "osc/osc_server.h"
#include "remote/remote_server.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/osc_link.h"
#include "ui/shell/remote_link.h"

namespace vorante {

bool aim_at_console(const std::string& address, std::optional<uint16_t> port, console_target& console) {
  const auto ipv4 = parse_ipv4_text(address);
  // A parsed value of 0 is refused along with text that does not parse.
  if (!ipv4 || *ipv4 == 0) {
    log_print("bad value '%s' for '%s'!\n", address.c_str(), "--connect");
    return false;
  }
  console.set_address(*ipv4);
  console.set_port(port.value_or(default_console_port));
  return true;
}

program_link::program_link() = default;

program_link::~program_link() { close(); }

void program_link::close() {
  if (session_) session_->engine.close_link();
}

uint64_t program_link::loop_steps() const { return loop_ ? loop_->steps_run() : 0; }

void program_link::open(const runtime_options& options, link_seams seams) {
  options_ = options;
  port_ = std::make_unique<qt_ui_port>();
  session_ = std::make_unique<link_session>(options_, *port_);
  stepped_by_hand_ = static_cast<bool>(seams.attach);
  if (stepped_by_hand_) {
    seams.attach(session_->engine);
  } else {
    link_endpoints endpoints;
    endpoints.console = &console_;
    // endpoints is captured by copy, while options_ is read through this, so each transport is
    // built from the options as they stand at that call.
    session_->engine.set_transport_factory([this, endpoints] { return make_transport(options_, waker_, endpoints); });
    session_->engine.set_wake(waker_);
    session_->engine.open_link();
  }
  log_print("%s\n", startup_summary(session_->store, options_).c_str());
}

bool program_link::serve(user_settings& settings, const launch_requests& requests) {
  remote_ = make_remote(*session_, *port_, settings, requests.web);
  if (!remote_) return false;
  osc_ = make_osc(*session_, *port_, settings, requests.osc);
  // osc_control keeps a reference to osc_, so a server it later makes or stops is the one osc()
  // returns.
  osc_control_ = std::make_unique<osc_control>(osc_, *session_, *port_, settings);
  return true;
}

osc_admin& program_link::osc_settings_admin() { return *osc_control_; }

void program_link::run(main_loop::clock_fn clock) {
  link_session& session = *session_;
  if (stepped_by_hand_) {
    // No loop is made here, so loop_steps() stays 0.
    session.engine.enable();
    return;
  }
  loop_ = std::make_unique<main_loop>([&session](uint32_t now) { session.engine.step(now); }, std::move(clock), waker_);
  session.engine.enable();
  loop_->start();
}

}  // namespace vorante
