// The scene page as the engineer uses it between shows: a file picked for IMPORT that is
// no scene file at all (a named pipe), and a recall the console does not confirm while the
// program is busy drawing. The first must be refused at once, with a word, and the window
// must stay alive; the second must be asked again about every two seconds, not later.
#include <QAbstractButton>
#include <QElapsedTimer>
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
#include <thread>
#include <vector>

#include "tests/journey/journey_rig.h"

using namespace vorante;
using journey::widgets_showing;

namespace {

// How long a blocked window would stay blocked before the pipe gets a writer and lets go.
constexpr int pipe_unblocks_after_ms = 4000;
// What a user counts as at once.
constexpr int at_once_ms = 1500;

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
    // the journey ends with a finding instead of hanging.
    std::atomic<bool> done{false};
    std::thread writer([&] {
      const auto start = std::chrono::steady_clock::now();
      while (!done) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(pipe_unblocks_after_ms)) {
          const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) {
            ::close(fd);
            return;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    const bool refused = QTest::qWaitFor([&] { return journey::text_on_screen(window(), "WRONG SCENE FILE!"); },
                                         2 * pipe_unblocks_after_ms);
    const qint64 took = clock.elapsed();
    done = true;
    writer.join();
    snapshot("scene_import_pipe");
    // The toast holds the screen for a moment; the next journey starts after it.
    const bool gone = QTest::qWaitFor([&] { return !journey::text_on_screen(window(), "WRONG SCENE FILE!"); },
                                      change_wait_ms);
    QVERIFY2(refused, "no word about the file");
    QVERIFY2(took < at_once_ms, qPrintable(QString("the window waited %1 ms on the pipe").arg(took)));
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
    // steps of the link come late, as they do while the busy overlay animates.
    QTimer busy;
    busy.setInterval(0);
    QObject::connect(&busy, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(26)); });
    busy.start();

    const std::size_t before = console().received(message_code::call_scene).size();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(user().click_text("CALL"));
    std::vector<qint64> heard;
    // Three sends, or the time they should take and some; counted below either way.
    (void)QTest::qWaitFor(
        [&] {
          const std::size_t n = console().received(message_code::call_scene).size() - before;
          while (heard.size() < n) heard.push_back(clock.elapsed());
          return heard.size() >= 3;
        },
        9000);
    busy.stop();
    QCOMPARE(console().sim().command("refuse scenes off"), std::string("ok"));
    QCOMPARE(heard.size(), std::size_t(3));
    for (std::size_t k = 1; k < heard.size(); ++k) {
      const qint64 gap = heard[k] - heard[k - 1];
      QVERIFY2(gap >= 1900 && gap <= 2350, qPrintable(QString("send %1 came %2 ms after the one before").arg(k).arg(gap)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), "CALL FAIL!"), change_wait_ms);
  }
};

QTEST_MAIN(scenes_journey)
#include "scenes_journey.moc"
