// The link breaks in the middle of editing and comes back: the console is switched off
// while the engineer works on CH1's gain, and switched on again. The editor stays where it
// was, the screen ends up showing what the console holds, and the next edit reaches it.
#include <QtTest>

#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/tile.h"

using namespace vorante;
using journey::strip_named;
using journey::widgets_showing;

class link_loss_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned gain_id = param_id(kind_input, 0, code_input_gain);

  tile* gain_cell() { return journey::reachable_named<tile>(window(), "cell_gain"); }
  QString gain_text() { return QString::fromStdString(value_text(prog().session().store, gain_id)); }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void editing_gain_with_the_console_there() {
    channel_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(ch1);
    QVERIFY(user().click(ch1->name_button()));
    QTRY_VERIFY(gain_cell());
    QVERIFY(user().click(gain_cell()));
    const int before = console().value(gain_id);
    console().mark();
    user().press_key(Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(gain_id) != before, change_wait_ms);
    QCOMPARE(console().value(gain_id), int(prog().session().store.get(gain_id)));
  }

  void the_console_goes_away_and_comes_back() {
    console().stop();
    QTRY_VERIFY_WITH_TIMEOUT(!nav().link_online(), link_wait_ms);

    // The engineer keeps turning; the screen follows the hand.
    user().press_key(Qt::Key_Left);
    user().press_key(Qt::Key_Left);
    QTRY_COMPARE(gain_cell()->value(), gain_text());

    console().restart();
    QVERIFY(console().ready());
    QTRY_VERIFY_WITH_TIMEOUT(nav().link_online(), link_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished(), link_wait_ms);

    // Still CH1's editor with the gain cell, showing what the console holds.
    QVERIFY(gain_cell());
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(gain_id)), console().value(gain_id), change_wait_ms);
    QTRY_COMPARE(gain_cell()->value(), gain_text());
  }

  void the_next_edit_reaches_the_console() {
    // A highlighted cell is still the one the encoder turns.
    if (!gain_cell()->isChecked()) QVERIFY(user().click(gain_cell()));
    const int before = console().value(gain_id);
    console().mark();
    user().press_key(Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(gain_id).empty(), change_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(gain_id) != before, change_wait_ms);
    QCOMPARE(console().value(gain_id), int(prog().session().store.get(gain_id)));
    QTRY_COMPARE(gain_cell()->value(), gain_text());
  }
};

QTEST_MAIN(link_loss_journey)
#include "link_loss_journey.moc"
