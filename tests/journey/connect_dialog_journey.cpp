// The engineer opens the connect dialog from the link box in the middle of a session and
// looks around: discovery runs, the list fills, nobody is chosen. Nothing goes to any
// console meanwhile, and the link section's counters must say exactly that: they count
// frames that left, not frames the program would have liked to send.
//
// Then a second console on a port discovery never asks: the engineer types its address,
// first wrongly (the dialog says what is wrong and connects nothing), then rightly, and the
// program reads that console.
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/messages.h"
#include "ui/widgets/button.h"
#include "tests/support/journey_rig.h"
#include "ui/screens/mixer/connect_dialog.h"

using namespace vorante;

namespace {

constexpr int round_wait_ms = 10000;  // one discovery round and the list filled
const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);

}  // namespace

class connect_dialog_journey : public journey::journey_test {
  Q_OBJECT

 private:
  QTemporaryDir config_;

  // The texts of list entry n, as shown.
  QString entry_texts(int n) {
    QStringList out;
    if (QAbstractButton* b = prog().dialog().entry_button(n))
      for (QLabel* l : b->findChildren<QLabel*>()) out << l->text();
    return out.join(' ');
  }

  void open_dialog() {
    if (prog().dialog().is_open()) return;
    QVERIFY(user().click(journey::reachable_named<QWidget>(window(), "link_box")));
    QTRY_VERIFY(prog().dialog().is_open());
    reads_on_its_ground("connect_panel");
  }

  // The link section's values are light texts: on the panel as drawn (its dark fill, not a
  // light ground the scrolling body might paint over it) they read at 4.5:1 or better.
  void reads_on_its_ground(const char* panel_name) {
    QWidget* panel = window()->findChild<QWidget*>(panel_name);
    QVERIFY(journey::on_screen(window(), panel));
    QLabel* value = nullptr;
    for (QLabel* l : panel->findChildren<QLabel*>())
      if (l->text().contains(" sent, ")) value = l;
    QVERIFY(value);
    QTRY_VERIFY(journey::on_screen(window(), value));
    const QColor ground = journey::ground_on_screen(window(), panel);
    const QColor text = value->palette().color(QPalette::WindowText);
    QVERIFY2(journey::contrast_ratio(text, ground) >= 4.5,
             qPrintable(QString("%1 on %2").arg(text.name(), ground.name())));
  }

 private slots:
  void initTestCase() {
    // The user's settings (the last console) in a folder of this journey.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    start_program();
  }
  void cleanupTestCase() { stop_program(); }

  void counters_stand_still_while_no_console_is_chosen() {
    connect_dialog& dialog = prog().dialog();
    QSignalSpy rounds(&dialog, &connect_dialog::list_filled);
    QVERIFY(user().click(journey::reachable_named<QWidget>(window(), "link_box")));
    QTRY_VERIFY(dialog.is_open());
    const link_stats& stats = prog().session().engine.stats();
    const uint64_t sent = stats.frames_sent;
    const uint64_t write_resends = stats.write_resends;
    const uint64_t read_resends = stats.read_resends;
    console().mark();

    // Three discovery rounds, the later ones asked for with Refresh: seconds of supervision
    // and retries in which the link has no console to talk to.
    QTRY_VERIFY_WITH_TIMEOUT(rounds.count() >= 1, round_wait_ms);
    for (int round = 2; round <= 3; ++round) {
      QVERIFY(user().click(dialog.refresh_button()));
      QTRY_VERIFY_WITH_TIMEOUT(rounds.count() >= round, round_wait_ms);
    }

    QCOMPARE(stats.frames_sent, sent);
    QCOMPARE(stats.write_resends, write_resends);
    QCOMPARE(stats.read_resends, read_resends);
    QVERIFY(console().writes().empty());
    const QString texts = dialog.link_texts();
    QVERIFY2(texts.contains(QString("Frames: %1 sent").arg(sent)), qPrintable(texts));
    snapshot("connect_dialog_idle");
  }

  // The dialog opened from the link box offers the console it was opened from: one click
  // goes back there and reads it again, and so does Escape; in the address field the first
  // Escape clears what was typed and the second goes back.
  void back_to_the_console_it_was_opened_from() {
    connect_dialog& dialog = prog().dialog();
    const QString address = QString("127.0.0.1:%1").arg(console().port());
    for (const int way : {0, 1, 2}) {
      const bool by_escape = way > 0;
      open_dialog();
      QAbstractButton* back = dialog.back_button();
      QVERIFY(back && back->isVisible());
      QCOMPARE(static_cast<face_button*>(back)->label_text(),
               QString("Back to %1 (%2)").arg(QString::fromStdString(prog().session().config.device_name()), address));
      QCOMPARE(prog().console().address(), 0u);
      const std::size_t reads = console().received(message_code::read_params).size();
      if (way == 2) {
        QLineEdit* field = dialog.address_field();
        QVERIFY(user().click(field));
        user().type("10.0.0.9");
        user().press_key(Qt::Key_Escape);
        QVERIFY(dialog.is_open());
        QCOMPARE(field->text(), QString());
        QCOMPARE(prog().console().address(), 0u);
        user().press_key(Qt::Key_Escape);
      } else if (by_escape) {
        user().press_key(Qt::Key_Escape);
      } else {
        QVERIFY(user().click(back));
      }
      QTRY_VERIFY(!dialog.is_open());
      QCOMPARE(prog().console().address(), 0x7F000001u);
      QCOMPARE(prog().console().port(), console().port());
      QTRY_VERIFY_WITH_TIMEOUT(console().received(message_code::read_params).size() > reads, read_wait_ms);
      QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished(), read_wait_ms);
    }
  }

  // The last console used (here the one the program was started with) is the choice when
  // the dialog opens: Return goes back to it. A double-click on a listed console connects
  // to it.
  void the_last_console_is_chosen_and_a_double_click_connects() {
    connect_dialog& dialog = prog().dialog();
    for (const bool by_double_click : {false, true}) {
      open_dialog();
      QTRY_VERIFY(journey::reachable(window(), dialog.entry_button(0)));
      QVERIFY(dialog.first_is_last_used());
      QVERIFY(dialog.entry_button(0)->isChecked());
      const std::size_t reads = console().received(message_code::read_params).size();
      if (by_double_click)
        user().double_click(journey::centre_in(window(), dialog.entry_button(0)));
      else
        user().press_key(Qt::Key_Return);
      QTRY_VERIFY(!dialog.is_open());
      QCOMPARE(prog().console().address(), 0x7F000001u);
      QCOMPARE(prog().console().port(), console().port());
      QTRY_VERIFY_WITH_TIMEOUT(console().received(message_code::read_params).size() > reads, read_wait_ms);
      QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished(), read_wait_ms);
    }
  }

  // Each wrong address is named under the field at once; the dialog stays and no console
  // is aimed at.
  void wrong_addresses_say_what_is_wrong_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("port 0") << "127.0.0.1:0" << "Not a port from 1 to 65535: 0";
    QTest::newRow("port too large") << "127.0.0.1:65536" << "Not a port from 1 to 65535: 65536";
    QTest::newRow("port not a number") << "127.0.0.1:abc" << "Not a port from 1 to 65535: abc";
    QTest::newRow("number out of range") << "127.0.0.300" << "Not an IPv4 address or host name: 127.0.0.300";
    QTest::newRow("short form") << "127.1:8086" << "Not an IPv4 address or host name: 127.1";
    QTest::newRow("space in a name") << "front desk" << "Not an IPv4 address or host name: front desk";
  }
  void wrong_addresses_say_what_is_wrong() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    connect_dialog& dialog = prog().dialog();
    open_dialog();
    QLineEdit* field = dialog.address_field();
    QVERIFY(field);
    QVERIFY(user().click(field));
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type(typed);
    user().press_key(Qt::Key_Return);
    QVERIFY(dialog.is_open());
    QVERIFY(dialog.address_message()->isVisible());
    QCOMPARE(dialog.address_message()->text(), message);
    QCOMPARE(prog().console().address(), 0u);
    // Connect says the same.
    QVERIFY(user().click(dialog.connect_button()));
    QVERIFY(dialog.is_open());
    QCOMPARE(dialog.address_message()->text(), message);
    // Typing again takes the message away; End stays in the field.
    QVERIFY(user().click(field));
    user().press_key(Qt::Key_End);
    user().type("x");
    QVERIFY(!dialog.address_message()->isVisible());
    QCOMPARE(field->text(), typed + "x");
    for (int n = 0; n < static_cast<int>(dialog.entries().size()); ++n) QVERIFY(!dialog.entry_button(n)->isChecked());
    snapshot("connect_dialog_wrong_address");
  }

  // A console on another port, beyond discovery: typed as ADDR:PORT, then as a host name.
  void a_typed_address_reaches_a_console_discovery_does_not_ask() {
    journey::console_peer second;
    QVERIFY(second.ready());
    QVERIFY(second.port() != console().port());
    connect_dialog& dialog = prog().dialog();
    for (const QString& host : {QString("127.0.0.1"), QString("localhost")}) {
      // A value only this console holds, new for each round.
      const int level = host == "localhost" ? 321 : 123;
      QVERIFY(second.set(ch1_fader, level));
      QVERIFY(console().value(ch1_fader) != level);
      open_dialog();
      QVERIFY(user().click(dialog.address_field()));
      user().press_key(Qt::Key_A, Qt::ControlModifier);
      user().type(QString("%1:%2").arg(host).arg(second.port()));
      snapshot("connect_dialog_typed_address");
      if (host == "localhost") {
        user().press_key(Qt::Key_Return);
      } else {
        QVERIFY(user().click(dialog.connect_button()));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!dialog.is_open(), change_wait_ms);
      QCOMPARE(prog().console().address(), 0x7F000001u);
      QCOMPARE(prog().console().port(), second.port());
      QTRY_COMPARE_WITH_TIMEOUT(prog().session().store.get(ch1_fader), uint16_t(level), read_wait_ms);
      QVERIFY(!second.received(message_code::read_params).empty());
      QTRY_VERIFY_WITH_TIMEOUT(prog().nav().link_online(), link_wait_ms);
    }
  }

  // An address where no console answers: the dialog stays open and says so under the field
  // within 3 s, stops sending there, and the address is not kept as the last console used.
  // The counters add up: frames that repeated something are a part of the frames sent.
  void an_address_where_nothing_answers_is_named_and_not_kept() {
    uint16_t silent_port = 0;
    {
      journey::console_peer gone;
      QVERIFY(gone.ready());
      silent_port = gone.port();
    }
    open_dialog();
    QVERIFY(user().click(prog().dialog().address_field()));
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type(QString("127.0.0.1:%1").arg(silent_port));
    user().press_key(Qt::Key_Return);
    const QString told = QString("No console answers at 127.0.0.1:%1").arg(silent_port);
    const auto said = [this] {
      QLabel* m = prog().dialog().is_open() ? prog().dialog().address_message() : nullptr;
      return m ? m->text() : QString("(the dialog is gone)");
    };
    QTRY_COMPARE_WITH_TIMEOUT(said(), told, 3000);
    QVERIFY(prog().dialog().is_open());
    QVERIFY(journey::text_on_screen(window(), told));
    QCOMPARE(prog().console().address(), 0u);
    snapshot("connect_dialog_nothing_answers");
    const QString texts = prog().dialog().link_texts();
    const QRegularExpression frames("Frames: (\\d+) sent, (\\d+) received");
    const QRegularExpression resends("Resends: (\\d+) writes, (\\d+) reads");
    const auto f = frames.match(texts), r = resends.match(texts);
    QVERIFY2(f.hasMatch() && r.hasMatch(), qPrintable(texts));
    QVERIFY2(r.captured(1).toULongLong() + r.captured(2).toULongLong() <= f.captured(1).toULongLong(), qPrintable(texts));
    // Not kept: the list's first entry is not that address.
    QVERIFY(!prog().dialog().first_is_last_used() || !entry_texts(0).contains(QString::number(silent_port)));
    QVERIFY(user().click(prog().dialog().demo_button()));
    QTRY_VERIFY(!prog().dialog().is_open());
  }

  // A right-click on the link box shows the link's health and leaves the console connected:
  // values keep coming; "Connect..." is the dialog, which lets go of it.
  void the_links_health_leaves_the_link_alone() {
    open_dialog();
    QVERIFY(user().click(prog().dialog().address_field()));
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type(QString("127.0.0.1:%1").arg(console().port()));
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!prog().dialog().is_open(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(prog().nav().link_online(), link_wait_ms);
    QWidget* box = journey::reachable_named<QWidget>(window(), "link_box");
    QVERIFY(box);
    QTest::mouseClick(box, Qt::RightButton);
    QTRY_VERIFY(prog().dialog().health_shown());
    QVERIFY(!prog().dialog().is_open());
    reads_on_its_ground("link_health_panel");
    QVERIFY(journey::text_on_screen(window(), "Link"));
    const uint64_t received = prog().session().engine.stats().frames_received;
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.stats().frames_received > received + 2, change_wait_ms);
    QVERIFY(prog().nav().link_online());
    QVERIFY(prog().console().address() != 0);
    QWidget* panel = window()->findChild<QWidget*>("link_health_panel");
    QVERIFY(panel && window()->rect().contains(QRect(panel->mapTo(window(), QPoint(0, 0)), panel->size())));
    snapshot("link_health");
    QVERIFY(user().click(prog().dialog().health_connect_button()));
    QTRY_VERIFY(prog().dialog().is_open());
    QCOMPARE(prog().console().address(), 0u);
    QVERIFY(user().click(prog().dialog().demo_button()));
    QTRY_VERIFY(!prog().dialog().is_open());
  }

  // The console chosen last is first in the list, marked and chosen, before any discovery
  // round has answered; choosing it connects there. After a restart aimed at another
  // console from the command line, that one is the last used.
  void the_last_console_is_first_after_a_restart() {
    journey::console_peer far;  // on a port discovery never asks
    QVERIFY(far.ready());
    QVERIFY(far.set(ch1_fader, 222));
    open_dialog();
    QVERIFY(user().click(prog().dialog().address_field()));
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type(QString("127.0.0.1:%1").arg(far.port()));
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(!prog().dialog().is_open());
    QTRY_COMPARE_WITH_TIMEOUT(prog().session().store.get(ch1_fader), uint16_t(222), read_wait_ms);

    QVERIFY(far.set(ch1_fader, 333));
    connect_dialog& dialog = prog().dialog();
    QSignalSpy rounds(&dialog, &connect_dialog::list_filled);
    open_dialog();
    const QString far_address = QString("127.0.0.1:%1").arg(far.port());
    // There at once, alone and chosen: no round has answered yet.
    QCOMPARE(rounds.count(), 0);
    QCOMPARE(dialog.entries().size(), std::size_t(1));
    QVERIFY(dialog.first_is_last_used());
    QVERIFY2(entry_texts(0).contains(far_address) && entry_texts(0).contains("last used"), qPrintable(entry_texts(0)));
    QVERIFY(dialog.entry_button(0)->isChecked());
    // Discovery finds the other console; the last one stays first.
    QTRY_VERIFY_WITH_TIMEOUT(rounds.count() >= 1, round_wait_ms);
    QTRY_VERIFY(dialog.entry_button(1) != nullptr);
    QVERIFY(dialog.first_is_last_used());
    QVERIFY(entry_texts(0).contains(far_address));
    QVERIFY(!entry_texts(1).contains("last used"));
    snapshot("connect_dialog_last_used");
    QVERIFY(user().click(dialog.entry_button(0)));
    QVERIFY(user().click(dialog.connect_button()));
    QTRY_VERIFY(!dialog.is_open());
    QCOMPARE(prog().console().port(), far.port());
    QTRY_COMPARE_WITH_TIMEOUT(prog().session().store.get(ch1_fader), uint16_t(333), read_wait_ms);

    // Started again with the first console on the command line: once it has answered, that
    // one is the last used.
    stop_program();
    start_program();
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.link_alive(), read_wait_ms);
    QSignalSpy rounds_after(&prog().dialog(), &connect_dialog::list_filled);
    open_dialog();
    QCOMPARE(rounds_after.count(), 0);
    QCOMPARE(prog().dialog().entries().size(), std::size_t(1));
    QVERIFY(prog().dialog().first_is_last_used());
    // The console's port is the program's usual one this time: only the address shows.
    QVERIFY2(entry_texts(0).contains("(127.0.0.1)") && entry_texts(0).contains("last used"), qPrintable(entry_texts(0)));
    QCOMPARE(prog().dialog().entries().front().address, 0x7F000001u);
    QVERIFY(prog().dialog().entry_button(0)->isChecked());
  }
};

QTEST_MAIN(connect_dialog_journey)
#include "connect_dialog_journey.moc"
