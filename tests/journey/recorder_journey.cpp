// The recorder on an input: the engineer opens CH1's editor from its strip, turns the
// playback of track 1 off on the overview, chooses the playback level cell and rides it
// with the big fader at a hand's pace, then turns the console's encoder. The level moves in
// percent, the cell stays chosen, and the channel fader is never written.
#include <QtTest>

#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"

using namespace vorante;
using journey::reachable_named;

namespace {

constexpr unsigned playback_level = 2831;   // track 1, which the console plays into CH1
constexpr unsigned playback_switch = 2847;
const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);

}  // namespace

class recorder_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void ride_the_playback_level() {
    QVERIFY(user().click_text("CH1-8"));
    QVERIFY(user().click_text("CH1"));
    QTRY_VERIFY(reachable_named<button>(window(), "playback_switch"));
    auto* play = reachable_named<button>(window(), "playback_switch");
    QVERIFY(play->isChecked());
    console().mark();

    // Playback off: the level cell stands for the input and can be chosen.
    QVERIFY(user().click(play));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(playback_switch), 0, change_wait_ms);
    // Reachable once the paths are redrawn: while playing, the cell lets touches through.
    button* level = nullptr;
    QTRY_VERIFY((level = reachable_named<button>(window(), "playback_level")) &&
                level->label_text().startsWith("MIC/LINE"));
    QVERIFY(user().click(level));
    QVERIFY(level->isChecked());

    // A slow ride upwards: the editor redraws the recorder paths between the moves.
    fader* big = nullptr;
    for (QWidget* strip : window()->findChildren<QWidget*>("universal_fader"))
      if (auto* f = strip->findChild<fader*>(); f && journey::reachable(window(), f)) big = f;
    QVERIFY(big);
    const QPoint from = journey::centre_in(window(), big);
    user().press(from);
    for (int step = 1; step <= 6; ++step) {
      user().move(from + QPoint(0, -big->height() * step / 6));
      QVERIFY(all_sent());  // the console has the step and the editor has redrawn
    }
    user().release(from + QPoint(0, -big->height()));
    QVERIFY2(level->isChecked(), "the ride let go of the level cell");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(playback_level), 100, change_wait_ms);

    // One detent down on the console's first encoder moves the same level.
    QVERIFY(console().sim().command("encoder 0 -1") == "ok");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(playback_level), 99, change_wait_ms);
    QVERIFY(level->isChecked());

    // Playback on again; once that write is in, whatever the ride queued before it is too.
    QVERIFY(user().click(play));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(playback_switch), 1, change_wait_ms);
    QVERIFY2(console().writes_to(ch1_fader).empty(), "the channel fader was written");
    for (const uint16_t v : console().writes_to(playback_level)) QVERIFY2(v <= 100, qPrintable(QString::number(v)));
    snapshot("recorder_ride");
  }
};

QTEST_MAIN(recorder_journey)
#include "recorder_journey.moc"
