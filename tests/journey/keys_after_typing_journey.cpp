// The keyboard after a text field: the engineer types CH1's level on the strips page and
// takes it back and forth with Ctrl+Z and Ctrl+Y; types the gain in the channel's editor,
// steps it with Up, opens the field again with Return and leaves it with Escape, then
// leaves the editor with Escape; renames the channel and takes the name back; types a level
// on the fader overview and steps it with Up. After every field that closes, however it
// closes, the next keys act at once, as they did before it opened. The screen is shown as
// on a laptop, scaled in its window.
#include <QLineEdit>
#include <QtTest>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/param_tag.h"

using namespace vorante;
using journey::reachable_named;
using journey::strip_named;
using journey::widgets_showing;

class keys_after_typing_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);
  const unsigned ch1_gain = param_id(kind_input, 0, code_input_gain);
  const unsigned ch5_fader = param_id(kind_input, 4, code_input_fader);

  QLineEdit* entry() { return reachable_named<QLineEdit>(window(), "text_entry"); }
  uint16_t held(unsigned id) { return prog().session().store.get(id); }

  // Double-clicks `w` and waits for the field over it.
  bool open_field_on(const QWidget* w) {
    if (w == nullptr || !w->isVisible()) return false;
    user().double_click(journey::centre_in(window(), w));
    return QTest::qWaitFor([&] { return entry() != nullptr; }, change_wait_ms);
  }

  // The readout tagged with `id` that shows on screen.
  QWidget* readout_of(unsigned id) {
    for (QWidget* w : window()->findChildren<QWidget*>()) {
      const param_tag tag = tag_of(w);
      if (tag.id == id && tag.role == param_role::readout && journey::on_screen(window(), w) && w->isVisible())
        return w;
    }
    return nullptr;
  }

  int level(double db) { return level_raw_keeping_flags(value_type::fader_level, db, held(ch1_fader)); }

 private slots:
  void initTestCase() {
    // Through the view, as on a desktop: the way the keyboard's focus takes there.
    start_program({}, {}, {}, true);
    QVERIFY(console().set(ch1_fader, level_zero_db - 200));
    QVERIFY(console().set(ch1_gain, 20));
    QVERIFY(console().set(ch5_fader, level_zero_db));
    QTRY_COMPARE_WITH_TIMEOUT(int(held(ch1_fader)), level_zero_db - 200, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(int(held(ch5_fader)), level_zero_db, change_wait_ms);
  }
  void cleanupTestCase() { stop_program(); }

  void undo_and_redo_after_a_typed_level() {
    channel_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(ch1);
    QVERIFY(open_field_on(ch1->readout()));
    user().type("-10");
    user().press_key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_fader), level(-10), change_wait_ms);
    QTRY_VERIFY(!entry());

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_fader), level(-20), change_wait_ms);
    QTRY_VERIFY(journey::text_on_screen(window(), "Undo: CH1 fader"));
    user().press_key(Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_fader), level(-10), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_fader), level(-20), change_wait_ms);
  }

  // Return writes and closes; Up steps the typed cell; Return opens the field again and
  // Escape closes it; Escape then closes the editor.
  void the_editor_keys_after_a_typed_gain() {
    QVERIFY(user().click(strip_named(window(), "CH1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_gain"));
    QVERIFY(open_field_on(reachable_named(window(), "cell_gain")));
    user().type("33");
    user().press_key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_gain), 33, change_wait_ms);
    QTRY_VERIFY(!entry());

    user().press_key(Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_gain), 34, change_wait_ms);

    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(entry());
    QCOMPARE(entry()->text(), QString::fromStdString(value_text(prog().session().store, ch1_gain)));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!entry());
    // The editor is still there: the first Escape was the field's.
    QVERIFY(reachable_named(window(), "cell_gain"));

    user().press_key(Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_gain), 35, change_wait_ms);
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH1"));
    QVERIFY(!reachable_named(window(), "cell_gain"));

    // Ctrl+Z takes back the last step, the Up.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_gain), 34, change_wait_ms);
  }

  // A long press on the editor's VOL opens the field that renames the channel.
  void the_keys_after_a_rename() {
    QVERIFY(user().click(strip_named(window(), "CH1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_vol"));
    const QPoint vol = journey::centre_in(window(), reachable_named(window(), "cell_vol"));
    user().press(vol);
    QTRY_VERIFY(entry());
    user().release(vol);
    user().type("Kick");
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(!entry());
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), "Kick"), change_wait_ms);

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!journey::text_on_screen(window(), "Kick"), change_wait_ms);
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH1"));
    QVERIFY(!reachable_named(window(), "cell_vol"));
  }

  void the_overview_keys_after_a_typed_level() {
    user().press_key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
    name_button_fader_strip* ch5 = nullptr;
    for (QWidget* w : widgets_showing(window(), "CH5"))
      if (auto* s = qobject_cast<name_button_fader_strip*>(w->parentWidget())) ch5 = s;
    QVERIFY(ch5);
    QVERIFY(user().click(ch5->fader()));
    QTRY_VERIFY(ch5->selected());
    QVERIFY(open_field_on(readout_of(ch5_fader)));
    user().type("-10");
    user().press_key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), level_zero_db - 100, change_wait_ms);
    QTRY_VERIFY(!entry());

    user().press_key(Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(ch5_fader) > level_zero_db - 100, change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), level_zero_db - 100, change_wait_ms);
  }
};

QTEST_MAIN(keys_after_typing_journey)
#include "keys_after_typing_journey.moc"
