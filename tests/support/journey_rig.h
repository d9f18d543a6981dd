// A journey: the whole program started as `vorante` starts it (program::start, after the
// same preparation as main()), aimed at the simulator on loopback, driven by a user
// through its window. A test object derives from journey_test, calls
// start_program from initTestCase (or init) and walks through the program in its test
// functions:
//
//   class sound_check : public journey::journey_test {
//     Q_OBJECT
//    private slots:
//     void initTestCase() { start_program(); }
//     void cleanupTestCase() { stop_program(); }
//     void banks_back_and_forth() { QVERIFY(user().click_text("ST-FX")); ... }
//   };
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/cmdline.h"
#include "app/core/options.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/params/ids.h"
#include "tests/support/journey_console.h"
#include "tests/support/journey_user.h"
#include "ui/foundation/resource_volume.h"
#include "ui/shell/shell_navigator.h"
#include "ui/shell/program.h"
#include "ui/platform/main_loop.h"

namespace vorante::journey {

class journey_test : public QObject {
 public:
  // The user's settings (the last console, the scene questions) start empty in every
  // journey, in a folder that lives as long as the journey, also across a restart of the
  // program; a journey that keeps them elsewhere sets XDG_CONFIG_HOME in its initTestCase.
  journey_test() { qputenv("XDG_CONFIG_HOME", config_home_.path().toUtf8()); }

 protected:
  static constexpr int read_wait_ms = 20000;   // the whole first read of the console
  static constexpr int change_wait_ms = 5000;  // one edit on its way to the console and back
  static constexpr int link_wait_ms = 20000;   // the supervision notices a silent console, then a full read
  // The parameter all_sent() reads: CH32's pan, which no journey changes.
  static inline const unsigned marker_id = param_id(kind_input, 31, code_input_pan);

  // The console, then the program aimed at it as "--connect" aims it; returns when the
  // program has read the whole console. A failed step fails the calling test function.
  // `show` opens a page at start, as "--show" does. `in_view` shows the screen as the
  // program on a desktop does, scaled in a window of a laptop's 1366 x 768 (where keys and
  // focus take the way through the view); otherwise the screen is a window of its own.
  void start_program(std::vector<std::string> sim_options = {}, runtime_options options = {},
                     std::optional<show_request> show = {}, bool in_view = false) {
    QElapsedTimer clock;
    clock.start();
    // What main() does before it builds the program.
    static const bool prepared = [] {
      resource_volume_mount();
      use_screen_fonts();
      return true;
    }();
    Q_UNUSED(prepared);
    console_ = std::make_unique<console_peer>(std::move(sim_options));
    QVERIFY(console_->ready());
    prog_ = std::make_unique<program>([this] { return program_now(); });
    launch_requests requests;
    requests.connect = connect_request{"127.0.0.1", console_->port()};
    requests.show = std::move(show);
    requests.osc = osc_;
    QVERIFY(!prog_->start(options, requests, !in_view).has_value());
    if (in_view) {
      QVERIFY(prog_->view());
      prog_->view()->resize(1366, 768);
      QVERIFY(QTest::qWaitForWindowExposed(prog_->view()));
      QTRY_COMPARE(prog_->view()->size(), QSize(1366, 768));
    } else {
      QVERIFY(QTest::qWaitForWindowExposed(&prog_->window()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(prog_->session().engine.read_finished(), read_wait_ms);
    user_ = std::make_unique<journey::user>(prog_->window());
    qInfo("program up and the console read in %lld ms", static_cast<long long>(clock.elapsed()));
  }

  // Show control over OSC for the next start_program ("--osc").
  std::optional<osc_request> osc_;

  void stop_program() {
    user_.reset();
    prog_.reset();
    console_.reset();
  }

  // Everything the program had to send for what the user did so far has reached the
  // console: the events the last input posted have run, no write, name or scene request
  // waits in the program, and then a read asked for behind them shows in the console's log,
  // which holds the frames in the order they came. A check that something was not sent
  // follows this, where it would otherwise wait for time to pass.
  bool all_sent() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    link_session& s = prog_->session();
    const name_tables& names = s.engine.names();
    const auto idle = [&] {
      return !s.store.dirty().pending() && !names.scene_updates().pending() && !names.channel_updates().pending() &&
             !s.engine.scenes().busy();
    };
    return QTest::qWaitFor(idle, change_wait_ms) && marker_arrived();
  }
  // Everything the program has sent so far has reached the console: a read asked for now
  // shows in the console's log, behind them.
  bool marker_arrived() {
    const std::size_t reads = console_->reads_of(marker_id);
    prog_->session().store.request(marker_id);
    return QTest::qWaitFor([&] { return console_->reads_of(marker_id) > reads; }, change_wait_ms);
  }

  // The program's clock: the wall clock, or the time it was held at, plus what
  // let_time_pass moved it on by.
  uint32_t program_now() const { return (held_ ? held_at_ : steady_ms()) + ahead_ms_; }
  // The program's clock stands still however long the wall clock runs, until
  // release_clock(); only let_time_pass moves it meanwhile.
  void hold_clock() {
    held_at_ = steady_ms();
    held_ = true;
  }
  // It runs with the wall clock again, on from where it stood.
  void release_clock() {
    const uint32_t now = program_now();
    held_ = false;
    ahead_ms_ = now - steady_ms();
  }

  // The console holds `value` for `id`, set there, and the program has heard it.
  void console_holds(unsigned id, uint16_t value) {
    QVERIFY(console_->set(id, value));
    QTRY_COMPARE_WITH_TIMEOUT(int(prog_->session().store.get(id)), int(value), change_wait_ms);
  }

  // The program has taken in every frame the console sent until now.
  bool heard_all() {
    const std::size_t sent = console_->sent();
    return QTest::qWaitFor([&] { return prog_->session().engine.stats().frames_received >= sent; }, change_wait_ms);
  }

  // Time passes for the program at once: its clock (the link's, the pages' and the connect
  // dialog's) moves on by `ms` by hand, a step of the link after each `step_ms` (the period
  // of its loop, or longer for a loop that comes late), as if the wall clock had run that
  // long. What the program reads from its sockets meanwhile comes as it comes.
  void let_time_pass(int ms, int step_ms = main_loop::period_ms) {
    for (int passed = 0; passed < ms; passed += step_ms) {
      ahead_ms_ += static_cast<uint32_t>(step_ms);
      const uint64_t steps = prog_->loop_steps();
      prog_->wake_loop();
      QVERIFY(QTest::qWaitFor([&] { return prog_->loop_steps() > steps; }));
    }
  }
  // As let_time_pass, for a program that is slow but not cut off: the console's answer to
  // each heartbeat comes in before the clock moves on, as it would within a late step of a
  // real busy loop, so the link sees no silence that the hand-moved clock alone made.
  void let_time_pass_answered(int ms, int step_ms) {
    const link_supervisor& watch = prog_->session().engine.supervision();
    for (int passed = 0; passed < ms; passed += step_ms) {
      let_time_pass(step_ms, step_ms);
      QVERIFY2(QTest::qWaitFor([&] { return !watch.heartbeat_waiting(); }, change_wait_ms),
               "the console did not answer a heartbeat");
    }
  }

  // The window as the user sees it now, saved as NAME.png in the folder that
  // VORANTE_JOURNEY_SHOTS names (nothing when it is not set): for looking at a step.
  void snapshot(const QString& name) {
    const QString dir = qEnvironmentVariable("VORANTE_JOURNEY_SHOTS");
    if (!dir.isEmpty()) window()->grab().save(dir + "/" + name + ".png");
  }

  journey::user& user() { return *user_; }
  console_peer& console() { return *console_; }
  program& prog() { return *prog_; }
  shell_navigator& nav() { return prog_->nav(); }
  QWidget* window() { return &prog_->window(); }

 private:
  QTemporaryDir config_home_;
  uint32_t ahead_ms_ = 0;  // how far let_time_pass moved the program's clock
  bool held_ = false;
  uint32_t held_at_ = 0;
  std::unique_ptr<console_peer> console_;
  std::unique_ptr<program> prog_;
  std::unique_ptr<journey::user> user_;
};

}  // namespace vorante::journey
