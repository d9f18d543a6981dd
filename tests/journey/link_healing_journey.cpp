// A Wi-Fi dropout of three seconds at the venue, shorter than the time the program takes to
// call a silent console gone. The console's own changes made meanwhile show on the strips
// as soon as it is back; a fader move that went into the dropout shows the console's level
// again and is named once when the dropout is over, with no toast per move while it lasts.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"

using namespace vorante;
using journey::strip_named;

namespace {

// The dropout being played: the program's clock moves on this far by hand meanwhile.
constexpr int dropout_ms = 3000;
// From the end of the dropout to the console's values on screen, with room to spare for
// a loaded machine.
constexpr int heal_wait_ms = 3000;
// A write left unconfirmed is given up after 5 s; the program's clock is moved past that.
constexpr int long_dropout_ms = 6000;

}  // namespace

class link_healing_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);
  const unsigned ch2_fader = param_id(kind_input, 1, code_input_fader);

  void dropout(bool on) { QCOMPARE(QString::fromStdString(console().sim().command(on ? "drop 1" : "drop 0")), QString("ok")); }
  int shown_level(const QString& strip) { return strip_named(window(), strip)->fader()->int_value(); }
  QString level_text(uint16_t raw) { return QString::fromStdString(value_text_of_type(param_value_type(ch1_fader), raw)); }
  void open_health() {
    QWidget* box = journey::reachable_named<QWidget>(window(), "link_box");
    QVERIFY(box);
    QTest::mouseClick(box, Qt::RightButton);
    QTRY_VERIFY(prog().dialog().health_shown());
  }
  void close_health() {
    QVERIFY(user().click_text("Close"));
    QTRY_VERIFY(!prog().dialog().health_shown());
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_console_change_in_a_dropout_shows_when_it_is_over() {
    QVERIFY(strip_named(window(), "CH1"));
    QVERIFY(prog().session().store.get(ch1_fader) != 760);
    const int shown = shown_level("CH1");
    dropout(true);
    QVERIFY(console().set(ch1_fader, 760));
    hold_clock();
    let_time_pass(dropout_ms);
    release_clock();
    QVERIFY(nav().link_online());  // too short to be called down
    QCOMPARE(shown_level("CH1"), shown);
    dropout(false);
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(ch1_fader)), 760, heal_wait_ms);
    QTRY_VERIFY(shown_level("CH1") != shown);  // the fader moved to the console's level
    QVERIFY(nav().link_online());
  }

  void a_move_lost_in_a_dropout_shows_the_consoles_level_and_is_named_once() {
    channel_strip* ch2 = strip_named(window(), "CH2");
    QVERIFY(ch2);
    const int held = console().value(ch2_fader);
    const int shown = shown_level("CH2");
    QSignalSpy toasts(&prog().port(), &qt_ui_port::toast);
    dropout(true);
    // The engineer pushes CH2 up; the fader follows the hand.
    QVERIFY(user().drag(ch2->fader(), QPoint(0, -120)));
    QTRY_VERIFY(shown_level("CH2") != shown);
    const uint16_t moved = prog().session().store.get(ch2_fader);
    hold_clock();
    let_time_pass(dropout_ms);
    release_clock();
    // Its sends ran out long ago; nothing has been said yet.
    QCOMPARE(toasts.count(), 0);
    QCOMPARE(console().value(ch2_fader), held);
    dropout(false);
    QTRY_COMPARE_WITH_TIMEOUT(shown_level("CH2"), shown, heal_wait_ms);
    QCOMPARE(int(prog().session().store.get(ch2_fader)), held);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 1, heal_wait_ms);
    QCOMPARE(toasts[0][0].toString(), QString("1 change made offline was not applied: CH2 fader"));
    QVERIFY(journey::text_on_screen(window(), "1 change made offline was not applied: CH2 fader"));
    snapshot("link_healing_named");
    // Nothing else comes after it.
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().engine.healing().gap_open(), heal_wait_ms);
    // No verdict is left to come due and tell of it again.
    QTRY_VERIFY(prog().session().store.unconfirmed().empty());
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(int(prog().session().store.get(ch2_fader)), console().value(ch2_fader));

    // The link's health (a right-click on the link box) names the move in the words the
    // strips use, the level asked for and the console's, and leaves the link alone.
    open_health();
    auto* unapplied = window()->findChild<QLabel*>("link_unapplied");
    QTRY_VERIFY(journey::on_screen(window(), unapplied));
    const QString asked = level_text(moved), kept = level_text(uint16_t(held));
    QVERIFY2(asked.contains("dB"), qPrintable(asked));
    QCOMPARE(unapplied->text().split('\n').value(0), QString("CH2  fader  %1  (console %2)").arg(asked, kept));
    QVERIFY(nav().link_online());
    close_health();
  }

  // A longer dropout, past the time a write waits for its confirmation: CH4 is muted as the
  // link goes. Meanwhile the link's health lists the write that was never confirmed, as the
  // mute buttons say it, not as a raw number.
  void a_write_left_unconfirmed_is_listed_in_the_pages_words() {
    channel_strip* ch4 = strip_named(window(), "CH4");
    QVERIFY(ch4);
    QVERIFY(!ch4->m_button()->isChecked());
    const uint64_t given_up = prog().session().engine.stats().writes_given_up;
    dropout(true);
    QVERIFY(user().click(ch4->m_button()));
    QTRY_VERIFY(ch4->m_button()->isChecked());
    hold_clock();
    let_time_pass(long_dropout_ms);
    release_clock();
    QTRY_VERIFY(prog().session().engine.stats().writes_given_up > given_up);
    open_health();
    auto* list = window()->findChild<QLabel*>("link_given_up");
    QTRY_VERIFY(journey::on_screen(window(), list));
    QTRY_COMPARE(list->text().split('\n').value(0), QString("CH4  mute  ON"));
    close_health();
    dropout(false);
    // Back: the console's state shows again.
    QTRY_VERIFY_WITH_TIMEOUT(!ch4->m_button()->isChecked(), heal_wait_ms);
    QTRY_VERIFY(nav().link_online());
  }
};

QTEST_MAIN(link_healing_journey)
#include "link_healing_journey.moc"
