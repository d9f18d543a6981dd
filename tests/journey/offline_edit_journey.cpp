// A mute made while the console is switched off: the button shows it at once, and when the
// console is back and read again the console's own value wins. The engineer is told which
// edit did not make it, and the connect dialog's link section lists it.
#include <QLabel>
#include <QtTest>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"

using namespace vorante;
using journey::strip_named;
using journey::widgets_showing;

namespace {

constexpr const char* told = "1 change made offline was not applied: CH3 mute";

}  // namespace

class offline_edit_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned ch3_on = param_id(kind_input, 2, code_on);

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_mute_made_while_the_console_is_off_is_named_when_it_is_back() {
    channel_strip* ch3 = strip_named(window(), "CH3");
    QVERIFY(ch3);
    QVERIFY(!ch3->m_button()->isChecked());
    QCOMPARE(console().value(ch3_on), 1);

    console().stop();
    QTRY_VERIFY_WITH_TIMEOUT(!nav().link_online(), link_wait_ms);
    QVERIFY(user().click(ch3->m_button()));
    QTRY_VERIFY(ch3->m_button()->isChecked());  // looks done
    // Its sends run out: the write leaves the queue unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().store.dirty().contains(ch3_on), link_wait_ms);

    console().restart();
    QVERIFY(console().ready());
    QTRY_VERIFY_WITH_TIMEOUT(nav().link_online(), link_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), told), link_wait_ms);
    snapshot("offline_edit_toast");
    // The console kept CH3 open, and the strip says so.
    QCOMPARE(console().value(ch3_on), 1);
    QTRY_VERIFY(!ch3->m_button()->isChecked());
  }

  void the_link_section_lists_it() {
    // The link box at the top right opens the dialog.
    QVERIFY(user().click(journey::reachable_named<QWidget>(window(), "link_box")));
    QTRY_VERIFY(prog().dialog().is_open());
    auto* list = window()->findChild<QLabel*>("link_unapplied");
    QTRY_VERIFY(journey::on_screen(window(), list));
    QCOMPARE(list->text(), QString("CH3  mute  ON  (console OFF)"));
    QVERIFY(journey::text_on_screen(window(), "1 not applied"));
    snapshot("offline_edit_dialog");
  }
};

QTEST_MAIN(offline_edit_journey)
#include "offline_edit_journey.moc"
