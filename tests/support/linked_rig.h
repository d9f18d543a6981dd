// The program's link and pages, the pages told of the console as program::start tells them,
// aimed at a console simulator running as a process on loopback: for UI tests that drive
// real pages over a real link.
//
//   rig_ = std::make_unique<test::linked_rig>(host_, sim_->udp_port());
//   QTRY_VERIFY_WITH_TIMEOUT(rig_->session.engine.read_finished(), 20000);
//
// `wire` runs after the navigator exists and before its root is shown, for the extra
// connections a test needs (wire_settings below: settings, toasts, console keys).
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
#include "app/os/transport_factory.h"
#include "tests/support/sim_process.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "tests/support/pointer.h"
#include "tests/support/program_wiring.h"
#include "ui/pages/page_registry.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/shell_navigator.h"
#include "ui/shell/settings_link.h"
#include "ui/shell/page_table.h"
#include "ui/shell/program.h"
#include "ui/shell/services.h"
#include "ui/widgets/overlays.h"

namespace vorante::test {

struct linked_rig {
  struct setup {
    bool load_defaults = true;  // start from the default image, as the program does
    shell_navigator::clock_fn clock;  // the navigator's clock; empty for its default
    std::function<void(linked_rig&)> wire;
    // May put a decorator around the transport the engine opens (to count frames, say).
    std::function<std::unique_ptr<transport>(std::unique_ptr<transport>)> wrap;
  };

  runtime_options options;
  qt_ui_port port;
  link_session session{options, port};
  console_target console;
  page_registry registry = program_page_registry();
  std::unique_ptr<shell_services> services;
  std::unique_ptr<shell_navigator> nav;
  loop_waker waker;
  std::unique_ptr<main_loop> loop;

  linked_rig(QWidget* host, uint16_t console_port) : linked_rig(host, console_port, setup{}) {}
  linked_rig(QWidget* host, uint16_t console_port, const setup& how) {
    if (how.load_defaults) session.store.load_defaults();
    console.set_address(INADDR_LOOPBACK);
    console.set_port(console_port);
    link_endpoints endpoints;
    endpoints.console = &console;
    session.engine.set_transport_factory([this, endpoints, wrap = how.wrap] {
      auto t = make_transport(options, waker, endpoints);
      return wrap ? wrap(std::move(t)) : std::move(t);
    });
    session.engine.set_wake(waker);
    session.engine.open_link();

    services = std::make_unique<shell_services>(session, host, how.clock);
    nav = std::make_unique<shell_navigator>(session, registry, services->refs(), how.clock);
    show_console_on_pages(port, *nav);
    if (how.wire) how.wire(*this);
    show_root(*nav, host);

    loop = std::make_unique<main_loop>([this](uint32_t now) { session.engine.step(now); }, steady_ms, waker);
    session.engine.enable();
    loop->start();
  }
  ~linked_rig() { session.engine.close_link(); }
  linked_rig(const linked_rig&) = delete;
  linked_rig& operator=(const linked_rig&) = delete;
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

// The console's input and the settings screens' reports, as the program wires them.
inline void wire_settings(linked_rig& rig) { wire_program_settings(rig.port, *rig.nav); }

// The value the simulator holds for `id` (it answers "ID VALUE").
inline int sim_value(sim_process& sim, unsigned id) {
  const std::string answer = sim.command("get " + std::to_string(id));
  return std::stoi(answer.substr(answer.find(' ') + 1));
}

}  // namespace vorante::test
