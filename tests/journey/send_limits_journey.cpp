// A send's level stops at 0 dB wherever it is moved from. The engineer pushes send faders
// to the top of their scale (which is drawn up to +10 dB): CH1's AUX1 send in the input
// editor, plainly and with Shift; CH3's send on AUX1's editor; CH2's on the fader
// overview's sends view. The console never hears a send above 0 dB, as typing one is
// refused and the wheel stops there, and the flags of the level word stay as they were.
#include <QtTest>

#include <vector>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/name_button_fader_strip.h"

using namespace vorante;
using journey::reachable_named;
using journey::widgets_showing;

namespace {

const unsigned ch1_aux1 = param_id(kind_input, 0, code_input_aux_send);
const unsigned ch2_aux1 = param_id(kind_input, 1, code_input_aux_send);
const unsigned ch3_aux1 = param_id(kind_input, 2, code_input_aux_send);

// The named fader strip a user sees with this name.
name_button_fader_strip* named_strip(QWidget* window, const QString& name) {
  for (auto* s : journey::reachable_widgets<name_button_fader_strip>(window))
    if (journey::shown_text(s->name_button()) == name) return s;
  return nullptr;
}

}  // namespace

class send_limits_journey : public journey::journey_test {
  Q_OBJECT

  uint16_t held(unsigned id) { return prog().session().store.get(id); }

  // Drags the strip's fader up by `px` in small moves (Shift held when `fine`), then checks
  // that the console holds 0 dB and never heard more, the flags of `flags` kept.
  void push_to_the_top(name_button_fader_strip* s, unsigned id, int px, uint16_t flags, bool fine = false) {
    QVERIFY(s);
    QVERIFY(journey::reachable(window(), s->fader()));
    console().mark();
    const Qt::KeyboardModifiers mods = fine ? Qt::ShiftModifier : Qt::NoModifier;
    const QPoint at = journey::centre_in(window(), s->fader());
    user().press(at, mods);
    for (int i = 4; i <= px; i += 4) user().move(at - QPoint(0, i), mods);
    user().release(at - QPoint(0, px), mods);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(id), int(held(id)), change_wait_ms);
    const std::vector<uint16_t> writes = console().writes_to(id);
    QVERIFY(!writes.empty());
    for (const uint16_t w : writes) {
      QVERIFY2((w & level_mask) <= level_zero_db, qPrintable(QString("send written as %1").arg(w & level_mask)));
      QCOMPARE(w & ~level_mask, int(flags));
    }
    QCOMPARE(console().value(id), int(flags | level_zero_db));
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void the_input_editors_send_strips() {
    console_holds(ch1_aux1, level_flag_15 | (level_zero_db - 100));
    QVERIFY(user().click(journey::strip_named(window(), "CH1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_gain"));
    auto* send = reachable_named<name_button_fader_strip>(window(), "send_0");
    QVERIFY(send);
    push_to_the_top(send, ch1_aux1, send->fader()->height(), level_flag_15);
    snapshot("input-editor-send-at-the-top");

    // Shift moves a tenth as far: ten times the travel takes it past 0 dB all the same.
    console_holds(ch1_aux1, level_flag_15 | (level_zero_db - 10));
    push_to_the_top(send, ch1_aux1, send->fader()->height(), level_flag_15, true);

    // And the wheel stops there too.
    console().mark();
    user().wheel(journey::centre_in(window(), send->fader()), 3);
    QVERIFY(all_sent());
    for (const uint16_t w : console().writes_to(ch1_aux1)) QVERIFY((w & level_mask) <= level_zero_db);
    QCOMPARE(console().value(ch1_aux1), level_flag_15 | level_zero_db);
  }

  void the_output_editors_sends_on_faders() {
    console_holds(ch3_aux1, level_zero_db - 200);
    user().press_key(Qt::Key_Escape);
    user().press_key(Qt::Key_4, Qt::ControlModifier);
    QTRY_VERIFY(journey::strip_named(window(), "AUX1"));
    QVERIFY(user().click(journey::strip_named(window(), "AUX1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "send_2"));
    auto* ch3 = reachable_named<name_button_fader_strip>(window(), "send_2");
    QCOMPARE(journey::shown_text(ch3->name_button()), QString("CH3"));
    push_to_the_top(ch3, ch3_aux1, ch3->fader()->height(), 0);
  }

  void the_fader_overviews_sends_view() {
    console_holds(ch2_aux1, level_zero_db - 50);
    user().press_key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(!widgets_showing(window(), "SENDS ON FADERS").isEmpty());
    QWidget* choice = widgets_showing(window(), "SENDS ON FADERS").front()->parentWidget();
    QVERIFY(user().click_text("AUX1", 0, choice));
    QTRY_VERIFY(named_strip(window(), "CH2"));
    name_button_fader_strip* ch2 = named_strip(window(), "CH2");
    push_to_the_top(ch2, ch2_aux1, ch2->fader()->height(), 0);

    // The keys work on after the drag: Ctrl+Z takes the drag back as one step.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch2_aux1), level_zero_db - 50, change_wait_ms);
  }
};

QTEST_MAIN(send_limits_journey)
#include "send_limits_journey.moc"
