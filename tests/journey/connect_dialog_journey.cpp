// The engineer opens the connect dialog from the link box in the middle of a session and
// looks around: discovery runs, the list fills, nobody is chosen. Nothing goes to any
// console meanwhile, and the link section's counters must say exactly that: they count
// frames that left, not frames the program would have liked to send.
#include <QSignalSpy>
#include <QtTest>

#include "app/link/session.h"
#include "tests/journey/journey_rig.h"
#include "ui/screens/mixer/connect_dialog.h"

using namespace vorante;

namespace {

constexpr int round_wait_ms = 10000;  // one discovery round and the list filled

}  // namespace

class connect_dialog_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void counters_stand_still_while_no_console_is_chosen() {
    connect_dialog& dialog = prog().dialog();
    QSignalSpy rounds(&dialog, &connect_dialog::list_filled);
    QVERIFY(user().click(journey::reachable_named<QWidget>(window(), "link_box")));
    QTRY_VERIFY(dialog.is_open());
    const link_stats& stats = prog().session().engine.stats();
    const uint64_t sent = stats.frames_sent;
    const uint64_t write_resends = stats.write_resends;
    const uint64_t read_resends = stats.read_resends;
    console().mark();

    // Three discovery rounds, the later ones asked for with Refresh: seconds of supervision
    // and retries in which the link has no console to talk to.
    QTRY_VERIFY_WITH_TIMEOUT(rounds.count() >= 1, round_wait_ms);
    for (int round = 2; round <= 3; ++round) {
      QVERIFY(user().click(dialog.refresh_button()));
      QTRY_VERIFY_WITH_TIMEOUT(rounds.count() >= round, round_wait_ms);
    }

    QCOMPARE(stats.frames_sent, sent);
    QCOMPARE(stats.write_resends, write_resends);
    QCOMPARE(stats.read_resends, read_resends);
    QVERIFY(console().writes().empty());
    const QString texts = dialog.link_texts();
    QVERIFY2(texts.contains(QString("Frames: %1 sent").arg(sent)), qPrintable(texts));
    snapshot("connect_dialog_idle");
  }
};

QTEST_MAIN(connect_dialog_journey)
#include "connect_dialog_journey.moc"
