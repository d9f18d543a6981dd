// Copies that would switch phantom power on ask first, as the 48v buttons and an undo do.
// The engineer copies CH1 (48 V on, its gain) in its editor and pastes it on CH2 (48 V off):
// the phantom question names CH2 and nothing is written yet; NO pastes the rest and leaves
// CH2's phantom power off; a second paste answered YES switches it on too. Ctrl+Z takes
// that paste back in one step. Then linking CH3 (48 V on) with CH4 copies CH3 onto CH4: the
// question names CH4 first. Last the COPY page: CH5 (48 V on) copied onto CH6 and CH7 asks
// for both.
#include <QComboBox>
#include <QtTest>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/channel_strip.h"

using namespace vorante;
using journey::strip_named;

class phantom_copies_journey : public journey::journey_test {
  Q_OBJECT

  static unsigned in_param(int input, int code) { return param_id(kind_input, input, code); }

  void open_editor(const char* strip) {
    if (journey::reachable_named(window(), "cell_gain")) user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), strip));
    QVERIFY(user().click(strip_named(window(), strip)->name_button()));
    QTRY_VERIFY(journey::reachable_named(window(), "cell_gain"));
  }

  QAbstractButton* editor_button(const char* name) { return journey::reachable_named<QAbstractButton>(window(), name); }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_paste_asks_before_it_powers_a_channel() {
    const unsigned ch1_phantom = in_param(0, code_input_phantom), ch2_phantom = in_param(1, code_input_phantom);
    const unsigned ch1_gain = in_param(0, code_input_gain), ch2_gain = in_param(1, code_input_gain);
    console_holds(ch1_phantom, 1);
    console_holds(ch2_phantom, 0);
    console_holds(ch1_gain, 40);
    console_holds(ch2_gain, 10);

    open_editor("CH1");
    QVERIFY(user().click(editor_button("copy")));
    open_editor("CH2");
    console().mark();
    QVERIFY(user().click(editor_button("paste")));
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH2?"));
    // Nothing is written while the question is open.
    QVERIFY(console().writes_to(ch2_gain).empty());
    QVERIFY(user().click_text("NO"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch2_gain), 40, change_wait_ms);
    QCOMPARE(console().value(ch2_phantom), 0);
    QVERIFY(console().writes_to(ch2_phantom).empty());

    // Again, and this time YES.
    open_editor("CH1");
    QVERIFY(user().click(editor_button("copy")));
    open_editor("CH2");
    QVERIFY(user().click(editor_button("paste")));
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH2?"));
    QVERIFY(user().click_text("YES"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch2_phantom), 1, change_wait_ms);

    // The keys still work, and one undo takes the paste back: phantom power off again.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch2_phantom), 0, change_wait_ms);
    QCOMPARE(console().value(ch2_gain), 40);
  }

  void a_link_asks_before_it_powers_the_partner() {
    const unsigned ch3_phantom = in_param(2, code_input_phantom), ch4_phantom = in_param(3, code_input_phantom);
    console_holds(ch3_phantom, 1);
    console_holds(ch4_phantom, 0);
    open_editor("CH3");
    console().mark();
    QVERIFY(user().click(editor_button("link")));
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH4?"));
    QVERIFY(console().writes_to(ch4_phantom).empty());
    QVERIFY(user().click_text("NO"));
    // Linked all the same, CH4's phantom power left off.
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(in_param(3, code_input_pan)).empty(), change_wait_ms);
    QCOMPARE(console().value(ch4_phantom), 0);
    // The editor still answers the keys: Escape goes back to the strips.
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH1"));
  }

  void the_copy_page_asks_for_every_channel_it_would_power() {
    const unsigned ch5_phantom = in_param(4, code_input_phantom);
    console_holds(ch5_phantom, 1);
    console_holds(in_param(5, code_input_phantom), 0);
    console_holds(in_param(6, code_input_phantom), 0);
    console_holds(in_param(5, code_input_gain), 10);
    console_holds(in_param(4, code_input_gain), 33);
    if (journey::reachable_named(window(), "cell_gain")) user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH1"));
    QVERIFY(user().click_text("SYSTEM"));
    QVERIFY(user().click_text("COPY"));
    QTRY_VERIFY(journey::reachable_named(window(), "copy_button_0"));
    auto* source = journey::reachable_named<QComboBox>(window(), "copy_source_0");
    QVERIFY(source);
    source->setCurrentIndex(4);  // CH5: the list is a plain drop-down, chosen as its value
    QVERIFY(user().click(journey::reachable_named(window(), "copy_target_0_5")));
    QVERIFY(user().click(journey::reachable_named(window(), "copy_target_0_6")));
    console().mark();
    QVERIFY(user().click(journey::reachable_named(window(), "copy_button_0")));
    QTRY_VERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH6, CH7?"));
    QVERIFY(console().writes_to(in_param(5, code_input_gain)).empty());
    // The answer is clicked once it can be reached where it is drawn.
    QTRY_VERIFY(journey::reachable_named(window(), "phantom_yes"));
    QVERIFY(user().click(journey::reachable_named(window(), "phantom_yes")));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(in_param(5, code_input_phantom)), 1, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(in_param(6, code_input_phantom)), 1, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(in_param(5, code_input_gain)), 33, change_wait_ms);
  }
};

QTEST_MAIN(phantom_copies_journey)
#include "phantom_copies_journey.moc"
