// The program's link and pages as the program's own start puts them together (program_core:
// the link with the remote and OSC, the services, the navigator, the console shown on the
// pages and taking their input, the loop), over the rig's host window instead of the main
// window, aimed at a console simulator running as a process on loopback: for UI tests that
// drive real pages over a real link.
//
//   rig_ = std::make_unique<test::linked_rig>(host_, sim_->udp_port());
//   QTRY_VERIFY_WITH_TIMEOUT(rig_->session.engine.read_finished(), 20000);
//
// `wire` runs after the navigator exists and before its root is shown, for the extra
// connections a test needs (wire_settings below: the toasts).
//
// A test object that wants a fresh simulator, window and rig for every test function derives
// from linked_test and calls open_link from init and close_link from cleanup.
#pragma once

#include <arpa/inet.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QtTest>
#include <QWidget>

#include "app/core/options.h"
#include "app/link/session.h"
#include "tests/support/sim_process.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "tests/support/pointer.h"
#include "tests/support/program_wiring.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/shell_navigator.h"
#include "ui/shell/program.h"
#include "ui/shell/program_core.h"
#include "ui/shell/services.h"
#include "ui/widgets/overlays.h"

namespace vorante::test {

struct linked_rig {
  struct setup {
    program_core::clock_fn clock;  // the link's and the pages' clock; empty for the steady one
    std::function<void(linked_rig&)> wire;
  };

  program_core core;
  // The core's parts, as the tests name them.
  runtime_options& options;
  console_target& console;
  qt_ui_port& port;
  link_session& session;
  shell_services* services;
  shell_navigator* nav;

  linked_rig(QWidget* host, uint16_t console_port) : linked_rig(host, console_port, setup{}) {}
  linked_rig(QWidget* host, uint16_t console_port, const setup& how)
      : core(how.clock),
        options(opened(core, console_port, host).options()),
        console(core.console()),
        port(core.port()),
        session(core.session()),
        services(&core.services()),
        nav(&core.nav()) {
    if (how.wire) how.wire(*this);
    show_root(*nav, host);
    core.run();
  }
  linked_rig(const linked_rig&) = delete;
  linked_rig& operator=(const linked_rig&) = delete;

 private:
  // The core started on the console at `console_port` on loopback, as --connect aims it:
  // what the program's start does up to its window's own parts.
  static program_core& opened(program_core& core, uint16_t console_port, QWidget* host) {
    core.console().set_address(INADDR_LOOPBACK);
    core.console().set_port(console_port);
    const bool served = core.open(runtime_options{}, launch_requests{}, host);
    QTEST_ASSERT(served);
    return core;
  }
};

// The simulator as a process, the host window and the rig on a link to it. A failed step
// fails the test function (QtTest skips the function when init failed); call open_link last
// in init.
class linked_test : public QObject, protected host_window {
 protected:
  static constexpr int read_wait_ms = 20000;  // the whole first read of the console

  void open_link(const std::vector<std::string>& sim_args, const linked_rig::setup& how = {}) {
    sim_ = std::make_unique<sim_process>(sim_args);
    QVERIFY(sim_->ready());
    QVERIFY(open_host({1280, 800}));
    rig_ = std::make_unique<linked_rig>(host_, sim_->udp_port(), how);
    QTRY_VERIFY_WITH_TIMEOUT(rig_->session.engine.read_finished(), read_wait_ms);
  }
  // The reverse of open_link.
  void close_link() {
    rig_.reset();
    close_host();
    sim_.reset();
  }

  // The rig's toast, busy overlay and text entry.
  overlays& screen_overlays() { return rig_->services->overlays; }

  std::unique_ptr<sim_process> sim_;
  std::unique_ptr<linked_rig> rig_;
};

// The toasts, as the program's window shows them.
inline void wire_settings(linked_rig& rig) { show_program_toasts(rig.port, *rig.nav); }

// The value the simulator holds for `id` (it answers "ID VALUE").
inline int sim_value(sim_process& sim, unsigned id) {
  const std::string answer = sim.command("get " + std::to_string(id));
  return std::stoi(answer.substr(answer.find(' ') + 1));
}

}  // namespace vorante::test
