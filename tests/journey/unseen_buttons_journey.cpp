// Space presses nothing the engineer cannot see. The program's buttons are pressed with the
// pointer; the keyboard has its own keys (the keys table). The engineer switches DCA1 on in
// its editor and goes to the strips with Ctrl+1, mutes CH1 and goes to CH9-16 with Ctrl+2,
// and presses Space in between, as a hand does on a laptop's keyboard: the console hears
// nothing of it, neither DCA1 nor CH9 changes. The screen is shown as on a desktop, scaled
// in its window, where the keyboard's focus takes the way through the view.
#include <QtTest>

#include <vector>

#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"

using namespace vorante;

namespace {

const unsigned dca1_on = param_id(kind_dca, 0, code_dca_switch);
const unsigned ch1_on = param_id(kind_input, 0, code_input_on);
const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);
const unsigned ch9_on = param_id(kind_input, 8, code_input_on);
const unsigned ch9_fader = param_id(kind_input, 8, code_input_fader);

}  // namespace

class unseen_buttons_journey : public journey::journey_test {
  Q_OBJECT

  uint16_t held(unsigned id) { return prog().session().store.get(id); }

  // Space, then a wheel notch over the fader of the strip named `strip`, which the console
  // hears as a write to `fader_id`: once that write has come, whatever Space wrote has come
  // too. Returns the IDs written in between, the fader's left out.
  std::vector<unsigned> space_then_a_notch_on(const QString& strip, unsigned fader_id) {
    console().mark();
    user().press_key(Qt::Key_Space);
    channel_strip* s = journey::strip_named(window(), strip);
    if (s == nullptr) return {0xFFFF};
    user().wheel(journey::centre_in(window(), s->fader()), 1);
    if (!QTest::qWaitFor([&] { return !console().writes_to(fader_id).empty(); }, change_wait_ms)) return {0xFFFF};
    std::vector<unsigned> others;
    for (const id_value w : console().writes())
      if (w.id != fader_id) others.push_back(w.id);
    return others;
  }

 private slots:
  void initTestCase() {
    start_program({}, {}, {}, true);
    QVERIFY(console().set(dca1_on, 0));
    QVERIFY(console().set(ch1_on, 1));
    QVERIFY(console().set(ch1_fader, 1000));
    QVERIFY(console().set(ch9_on, 1));
    QVERIFY(console().set(ch9_fader, 1000));
    QTRY_COMPARE_WITH_TIMEOUT(int(held(ch9_fader)), 1000, change_wait_ms);
  }
  void cleanupTestCase() { stop_program(); }

  void a_button_of_a_page_left_behind() {
    user().press_key(Qt::Key_5, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "EDIT"));
    QVERIFY(user().click_text("EDIT"));
    QTRY_VERIFY(journey::text_on_screen(window(), "PARAM"));
    QVERIFY(user().click_text("OFF"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(dca1_on), 1, change_wait_ms);

    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(journey::strip_named(window(), "CH1"));
    QCOMPARE(space_then_a_notch_on("CH1", ch1_fader), std::vector<unsigned>{});
    QCOMPARE(console().value(dca1_on), 1);
  }

  void a_strip_button_now_standing_for_another_channel() {
    channel_strip* ch1 = journey::strip_named(window(), "CH1");
    QVERIFY(ch1);
    QVERIFY(user().click(ch1->m_button()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_on), 0, change_wait_ms);

    user().press_key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(journey::strip_named(window(), "CH9"));
    QCOMPARE(space_then_a_notch_on("CH9", ch9_fader), std::vector<unsigned>{});
    QCOMPARE(console().value(ch9_on), 1);
    QCOMPARE(console().value(ch1_on), 0);
  }
};

QTEST_MAIN(unseen_buttons_journey)
#include "unseen_buttons_journey.moc"
