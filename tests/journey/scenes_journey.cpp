// The scene page as the engineer uses it between shows: a file picked for IMPORT that is
// no scene file at all (a named pipe), and a recall the console does not confirm while the
// program is busy drawing. The first must be refused at once, with a word, and the window
// must stay alive; the second must be asked again about every two seconds, not later.
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/journey_rig.h"

using namespace vorante;
using journey::widgets_showing;

namespace {

// How long a blocked window would stay blocked before the pipe gets a writer and lets go.
constexpr int pipe_unblocks_after_ms = 4000;

QFileDialog* open_file_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Keys typed into the dialog's own window, as a keyboard types them.
void type_into_window(QWindow* window, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, QString(c), {});
    QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, QString(c), {});
  }
}

}  // namespace

class scenes_journey : public journey::journey_test {
  Q_OBJECT

  // The row of scene n: the number label sits on it (the label itself takes no clicks).
  QWidget* scene_row(int n) {
    for (QLabel* l : window()->findChildren<QLabel*>())
      if (l->text() == QString("%1)").arg(n) && l->isVisible()) return l->parentWidget();
    return nullptr;
  }

  bool open_scene_page() {
    if (!user().click_text("SYSTEM")) return false;
    if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "SCENE").isEmpty(); })) return false;
    if (!user().click_text("SCENE")) return false;
    return QTest::qWaitFor([&] { return !widgets_showing(window(), "IMPORT").isEmpty(); });
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_named_pipe_picked_for_import_is_refused_at_once() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.path() + "/show.scn";
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the window wait on the pipe, a writer comes along later and lets it go, so
    // the journey ends with a finding instead of hanging. The refusal must come before the
    // writer: a window that waited on the pipe can only refuse it once the writer came.
    std::mutex m;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> let_go{false};
    std::thread writer([&] {
      std::unique_lock lock(m);
      if (finished.wait_for(lock, std::chrono::milliseconds(pipe_unblocks_after_ms), [&] { return done; })) return;
      let_go = true;
      // The pipe takes a writer only while a reader has it open: until the window does, or
      // the journey ends.
      while (!done) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          return;
        }
        finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
      }
    });

    QVERIFY(open_scene_page());
    QWidget* row = scene_row(3);
    QVERIFY(row);
    QVERIFY(user().click(row));
    QVERIFY(user().click_text("IMPORT"));
    QTRY_VERIFY(open_file_dialog());
    QFileDialog* dialog = open_file_dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    type_into_window(dialog->windowHandle(), pipe);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    const bool refused = QTest::qWaitFor([&] { return journey::text_on_screen(window(), "WRONG SCENE FILE!"); },
                                         2 * pipe_unblocks_after_ms);
    const bool at_once = !let_go;
    {
      std::lock_guard lock(m);
      done = true;
    }
    finished.notify_one();
    writer.join();
    snapshot("scene_import_pipe");
    // The toast holds the screen for a moment; the next journey starts after it.
    const bool gone = QTest::qWaitFor([&] { return !journey::text_on_screen(window(), "WRONG SCENE FILE!"); },
                                      change_wait_ms);
    QVERIFY2(refused, "no word about the file");
    QVERIFY2(at_once, "the window waited on the pipe until a writer came");
    QVERIFY(console().received(message_code::scene_values_write).empty());
    QVERIFY(gone);
  }

  void an_unconfirmed_recall_is_asked_again_every_two_seconds_while_the_program_is_busy() {
    QCOMPARE(console().sim().command("refuse scenes on"), std::string("ok"));
    if (widgets_showing(window(), "CALL").isEmpty()) QVERIFY(open_scene_page());
    QWidget* row = scene_row(5);
    QVERIFY(row);
    QVERIFY(user().click(row));

    // A window busy drawing: every pass of the event loop takes some 26 ms, so the 20 ms
    // steps of the link come late, as they do while the busy overlay animates. The
    // program's clock stands still but for these late steps, moved by hand: each send
    // must come at the first step past two seconds after the one before, not earlier.
    constexpr int late_step_ms = 26;
    constexpr int steps_short = int(scene_request_resend_ms) / late_step_ms;  // 1976 ms
    hold_clock();
    const std::size_t before = console().received(message_code::call_scene).size();
    const auto sends = [&] { return console().received(message_code::call_scene).size() - before; };
    QVERIFY(user().click_text("CALL"));
    let_time_pass_answered(late_step_ms, late_step_ms);  // the step that sends it
    QVERIFY(marker_arrived());
    QCOMPARE(sends(), std::size_t(1));
    for (std::size_t k = 2; k <= 3; ++k) {
      let_time_pass_answered(steps_short * late_step_ms, late_step_ms);
      QVERIFY(marker_arrived());
      QVERIFY2(sends() == k - 1, qPrintable(QString("send %1 came before two seconds had passed").arg(k)));
      let_time_pass_answered(late_step_ms, late_step_ms);
      QVERIFY(marker_arrived());
      QVERIFY2(sends() == k, qPrintable(QString("send %1 did not come at the first step after two seconds").arg(k)));
    }
    QCOMPARE(console().sim().command("refuse scenes off"), std::string("ok"));
    // The last send's window: no fourth send, and then the call has failed.
    let_time_pass_answered(int(scene_request_resend_ms) + late_step_ms, late_step_ms);
    release_clock();
    QVERIFY(marker_arrived());
    QCOMPARE(sends(), std::size_t(3));
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), "CALL FAIL!"), change_wait_ms);
  }
};

QTEST_MAIN(scenes_journey)
#include "scenes_journey.moc"
