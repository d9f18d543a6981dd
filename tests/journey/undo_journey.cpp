// Undo across pages: the engineer moves a fader on the strips page, turns the gain in the
// channel's editor, then takes both back with Ctrl+Z and makes the fader move again with
// Ctrl+Shift+Z. Each step lands on the console.
#include <QtTest>

#include "app/params/ids.h"
#include "tests/journey/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"

using namespace vorante;
using journey::strip_named;
using journey::widgets_showing;

class undo_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned fader_id = param_id(kind_input, 3, code_input_fader);
  const unsigned gain_id = param_id(kind_input, 3, code_input_gain);
  int fader_before = 0, fader_after = 0, gain_before = 0;

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_fader_then_the_gain() {
    channel_strip* ch4 = strip_named(window(), "CH4");
    QVERIFY(ch4);
    fader_before = console().value(fader_id);
    QVERIFY(user().drag(ch4->fader(), {0, -ch4->fader()->height() / 6}));
    QTRY_VERIFY_WITH_TIMEOUT(console().value(fader_id) != fader_before, change_wait_ms);
    // The whole drag has arrived when the console holds what the program holds.
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), int(prog().session().store.get(fader_id)), change_wait_ms);
    fader_after = console().value(fader_id);

    QVERIFY(user().click(ch4->name_button()));
    QTRY_VERIFY(journey::reachable_named(window(), "cell_gain"));
    QVERIFY(user().click(journey::reachable_named(window(), "cell_gain")));
    gain_before = console().value(gain_id);
    user().press_key(Qt::Key_Left);
    user().press_key(Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(gain_id) != gain_before, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(gain_id), int(prog().session().store.get(gain_id)), change_wait_ms);
  }

  void both_taken_back_and_one_made_again() {
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    // Each arrow key was a step of its own: two undos take the gain back.
    QTRY_COMPARE_WITH_TIMEOUT(console().value(gain_id), gain_before, change_wait_ms);
    QCOMPARE(console().value(fader_id), fader_after);

    // The whole drag is one step, though the editor is still on screen.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), fader_before, change_wait_ms);

    user().press_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), fader_after, change_wait_ms);
    QCOMPARE(console().value(gain_id), gain_before);
  }
};

QTEST_MAIN(undo_journey)
#include "undo_journey.moc"
