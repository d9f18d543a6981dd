// The program's link and pages as the program's own start puts them together (program_core:
// the link with the remote and OSC, the services, the navigator, the console shown on the
// pages and taking their input), over the rig's host window instead of the main window, with
// the simulated console in this process on a clock that moves only by hand
// (tests/support/memory_console.h) attached through the link's seam: for UI tests that drive
// real pages against a console without waiting out a real link.
//
// A test object derives from memory_linked_test and calls open_link from init (last) and
// close_link from cleanup; open_link returns once the console has been read. A test then
// waits for the link by stepping it:
//
//   sim_->command("set 12 1000");
//   LINK_TRY_COMPARE(*rig_, rig_->session.store.get(12), uint16_t{1000});
//
// Each step is one pace period of the engine's clock (the navigator's clock too), with the
// frames exchanged and Qt's events processed after it. A step in which no frame moved also
// lets a millisecond of real time pass, so that the pages' own timers (redraw coalescing,
// long presses, debounces) fire while a test waits for their effect; a wait is bounded by
// its number of steps, never by real time.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QtTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/options.h"
#include "app/link/session.h"
#include "tests/support/memory_console.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "tests/support/pointer.h"
#include "tests/support/program_wiring.h"
#include "ui/shell/program.h"
#include "ui/shell/program_core.h"
#include "ui/shell/services.h"
#include "ui/shell/shell_navigator.h"
#include "ui/platform/qt_ui_port.h"

namespace vorante::test {

// Steps of a wait: 10 s of the engine's clock, more than any answer of the console takes.
constexpr int link_wait_steps = 500;
// Steps of the whole first read of the console.
constexpr int read_wait_steps = 3000;

struct memory_rig {
  struct setup {
    // Runs after the navigator exists and before its root is shown, for the extra
    // connections a test needs (wire_settings: the toasts).
    std::function<void(memory_rig&)> wire;
  };

  memory_console console;
  program_core core{[this] { return console.now(); }};
  // The core's parts, as the tests name them.
  runtime_options& options;
  qt_ui_port& port;
  link_session& session;
  shell_services* services;
  shell_navigator* nav;

  memory_rig(QWidget* host, const std::vector<std::string>& sim_args) : memory_rig(host, sim_args, setup{}) {}
  memory_rig(QWidget* host, const std::vector<std::string>& sim_args, const setup& how)
      : console(sim_args),
        options(opened(core, console, host).options()),
        port(core.port()),
        session(core.session()),
        services(&core.services()),
        nav(&core.nav()) {
    if (how.wire) how.wire(*this);
    show_root(*nav, host);
    core.run();
  }
  memory_rig(const memory_rig&) = delete;
  memory_rig& operator=(const memory_rig&) = delete;

  // One pace period and the events it caused; true when a frame moved.
  bool step() {
    const bool moved = console.step();
    QCoreApplication::processEvents();
    return moved;
  }
  // Steps until `done` holds, at most `max_steps`; false when it never did.
  template <class Done>
  bool until(Done done, int max_steps = link_wait_steps) {
    for (int i = 0; i < max_steps; ++i) {
      if (done()) return true;
      if (!step()) QTest::qWait(1);
    }
    return done();
  }
  // `steps` pace periods, whatever happens in them.
  void run(int steps) {
    until([] { return false; }, steps);
  }
  // Steps until the first full read of the console has ended, without letting real time
  // pass: nothing on screen needs it yet.
  bool read_console() {
    for (int i = 0; i < read_wait_steps && !session.engine.read_finished(); ++i) step();
    return session.engine.read_finished();
  }

 private:
  // The core started on the console: what the program's start does up to its window's own
  // parts.
  static program_core& opened(program_core& core, memory_console& console, QWidget* host) {
    const bool served = core.open(runtime_options{}, launch_requests{}, host,
                                  link_seams{.attach = [&console](sync_engine& engine) { console.attach(engine); }});
    QTEST_ASSERT(served);
    return core;
  }
};

// Waits as QTRY_VERIFY and QTRY_COMPARE do, by stepping `rig` instead of by real time.
#define LINK_TRY_VERIFY_WITH_STEPS(rig, expr, steps)                     \
  do {                                                                   \
    (void)(rig).until([&] { return static_cast<bool>(expr); }, steps);   \
    QVERIFY(expr);                                                       \
  } while (false)
#define LINK_TRY_VERIFY2_WITH_STEPS(rig, expr, message, steps)           \
  do {                                                                   \
    (void)(rig).until([&] { return static_cast<bool>(expr); }, steps);   \
    QVERIFY2(expr, message);                                             \
  } while (false)
#define LINK_TRY_COMPARE_WITH_STEPS(rig, actual, expected, steps)        \
  do {                                                                   \
    (void)(rig).until([&] { return (actual) == (expected); }, steps);    \
    QCOMPARE(actual, expected);                                          \
  } while (false)
#define LINK_TRY_VERIFY(rig, expr) LINK_TRY_VERIFY_WITH_STEPS(rig, expr, ::vorante::test::link_wait_steps)
#define LINK_TRY_VERIFY2(rig, expr, message) LINK_TRY_VERIFY2_WITH_STEPS(rig, expr, message, ::vorante::test::link_wait_steps)
#define LINK_TRY_COMPARE(rig, actual, expected) LINK_TRY_COMPARE_WITH_STEPS(rig, actual, expected, ::vorante::test::link_wait_steps)

// The host window and the rig on a simulated console. A failed step fails the test
// function (QtTest skips the function when init failed).
class memory_linked_test : public QObject, protected host_window {
 protected:
  void open_link(const std::vector<std::string>& sim_args) { open_link(sim_args, memory_rig::setup{}); }
  void open_link(const std::vector<std::string>& sim_args, const memory_rig::setup& how) {
    QVERIFY(open_host({1280, 800}));
    rig_ = std::make_unique<memory_rig>(host_, sim_args, how);
    QVERIFY2(rig_->console.ready(), rig_->console.error().c_str());
    sim_ = &rig_->console;
    QVERIFY(rig_->read_console());
  }
  // The reverse of open_link.
  void close_link() {
    sim_ = nullptr;
    rig_.reset();
    close_host();
  }

  // The rig's toast, busy overlay and text entry.
  overlays& screen_overlays() { return rig_->services->overlays; }

  std::unique_ptr<memory_rig> rig_;
  memory_console* sim_ = nullptr;  // the console, as the tests on a simulator process call it
};

// The toasts, as the program's window shows them.
inline void wire_settings(memory_rig& rig) { show_program_toasts(rig.port, *rig.nav); }

// The value the console holds for `id`.
inline int sim_value(const memory_console& console, unsigned id) { return console.value(id); }

}  // namespace vorante::test
