// The keyboard's way round the program: the bank keys, the fader overview, the settings,
// Escape out of an editor. Where each key leads is checked on screen.
#include <QtTest>

#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"

using namespace vorante;
using journey::strip_named;
using journey::reachable;
using journey::widgets_showing;

namespace {

// True only when the strip exists and its phantom, m and s buttons can all be reached in the
// window; a null strip gives false before any button is looked at.
bool mono_input_buttons(QWidget* window, channel_strip* s) {
  return s && reachable(window, s->phantom_button()) && reachable(window, s->m_button()) &&
         reachable(window, s->s_button());
}

}  // namespace

// Each slot presses keys through user() and waits with QTRY_VERIFY until the window shows the
// expected strip or page, all against one program started once.
class keyboard_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  // Ctrl+3 shows a bank with a CH17/18 strip; going back with Ctrl+1 must give CH1 its full
  // buttons again, and Ctrl+2 and Ctrl+4 reach CH9 and AUX1.
  void the_bank_keys() {
    user().press_key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH17/18"));
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH1"));
    // The strips the stereo bank had shown are whole again.
    QTRY_VERIFY(mono_input_buttons(window(), strip_named(window(), "CH1")));
    user().press_key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(mono_input_buttons(window(), strip_named(window(), "CH9")));
    user().press_key(Qt::Key_4, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "AUX1"));
  }

  void the_overview_and_the_settings() {
    user().press_key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
    user().press_key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(!widgets_showing(window(), "Setting").isEmpty());
    // Ending on the strips lets the next slot find CH2.
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH1"));
  }

  // Clicking CH2's name button opens its editor; Escape must return to the strips with no gain
  // cell left.
  void escape_closes_an_editor() {
    channel_strip* ch2 = strip_named(window(), "CH2");
    QVERIFY(ch2);
    QVERIFY(user().click(ch2->name_button()));
    QTRY_VERIFY(journey::reachable_named(window(), "cell_gain"));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH2"));
    QVERIFY(!journey::reachable_named(window(), "cell_gain"));
  }
};

QTEST_MAIN(keyboard_journey)
#include "keyboard_journey.moc"
