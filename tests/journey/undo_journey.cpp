// Undo across pages: the engineer moves a fader on the strips page, turns the gain in the
// channel's editor, then takes both back with Ctrl+Z and makes the fader move again with
// Ctrl+Shift+Z. Each step lands on the console. Then CH1's phantom power: an undo or a redo
// that would switch it on asks the phantom question first, naming the channel, and does
// nothing on NO.
#include <QtTest>

#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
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

  void phantom_power_on_asks_first() {
    const unsigned phantom = param_id(kind_input, 0, code_input_phantom);
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH1"));
    channel_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(console().set(phantom, 0));
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(phantom)), 0, change_wait_ms);

    // On with the strip's own question, then off, which asks nothing.
    QVERIFY(user().click(ch1->phantom_button()));
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    QVERIFY(user().click_text("YES"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 1, change_wait_ms);
    QVERIFY(user().click(ch1->phantom_button()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 0, change_wait_ms);

    // Undo of the off asks; NO (Escape) leaves everything as it is, the step included.
    console().mark();
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    snapshot("undo-phantom-question");
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(phantom).empty());
    QCOMPARE(int(prog().session().store.get(phantom)), 0);

    // Asked again, YES (a click) switches it on.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    QVERIFY(user().click_text("YES"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 1, change_wait_ms);
    QTRY_VERIFY(!journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));

    // Undo of the first step switches it off without a question; its redo asks.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 0, change_wait_ms);
    console().mark();
    user().press_key(Qt::Key_Y, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    QVERIFY(user().click_text("NO"));
    QTRY_VERIFY(!journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(phantom).empty());
    user().press_key(Qt::Key_Y, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH1?"));
    user().press_key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 1, change_wait_ms);

    // The keys work on after the question: the next undo switches it off again.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(phantom), 0, change_wait_ms);
  }
};

QTEST_MAIN(undo_journey)
#include "undo_journey.moc"
