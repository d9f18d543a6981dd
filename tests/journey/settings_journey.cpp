// Settings: the engineer gives the console a password from the system page, locks it, is
// refused with a wrong password and unlocks it with the right one. Checked on the
// console's side (its commands and its lock state) and on the screen (dialogs, toasts).
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <string>

#include "app/params/ids.h"
#include "app/protocol/messages.h"
#include "app/settings/routing_rules.h"
#include "tests/support/journey_rig.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/channel_button.h"

using namespace vorante;
using journey::reachable_named;
using journey::widgets_showing;

namespace {

constexpr const char* password = "mix42";

bool command_sent(const std::vector<std::vector<uint8_t>>& payloads, const std::string& text) {
  return std::any_of(payloads.begin(), payloads.end(), [&](const std::vector<uint8_t>& p) {
    return std::string(p.begin(), p.end()).find(text) != std::string::npos;
  });
}

}  // namespace

class settings_journey : public journey::journey_test {
  Q_OBJECT

  static constexpr int toast_wait_ms = 6000;  // the longest toast here holds the screen for 3 s

  // A click on a field, the text typed into the entry that opens over it, Return.
  bool type_into(const QString& field, const QString& text) {
    if (!user().click(reachable_named(window(), field))) return false;
    if (!QTest::qWaitFor([&] { return !journey::reachable_widgets<QLineEdit>(window()).isEmpty(); })) return false;
    user().type(text);
    user().press_key(Qt::Key_Return);
    return QTest::qWaitFor([&] { return journey::reachable_widgets<QLineEdit>(window()).isEmpty(); });
  }
  bool toast_shown(const QString& text) { return journey::text_on_screen(window(), text); }
  // A toast that holds the screen is waited out, as the engineer waits for it.
  bool toast_passes(const QString& text) {
    return QTest::qWaitFor([&] { return toast_shown(text); }, change_wait_ms) &&
           QTest::qWaitFor([&] { return !toast_shown(text); }, toast_wait_ms);
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_new_password() {
    QVERIFY(user().click_text("SYSTEM"));
    QTRY_VERIFY(!widgets_showing(window(), "LOCK").isEmpty());
    QVERIFY(user().click_text("LOCK"));
    QTRY_VERIFY(reachable_named(window(), "password_button"));
    QVERIFY(user().click(reachable_named(window(), "password_button")));
    QTRY_VERIFY(reachable_named(window(), "password_field_1"));

    // The console has no password yet: the current one stays empty.
    QVERIFY(type_into("password_field_1", password));
    QVERIFY(type_into("password_field_2", "mix43"));
    QVERIFY(user().click(reachable_named(window(), "password_change")));
    QVERIFY(toast_passes("Passwords do not match. Please try again."));
    QVERIFY(!command_sent(console().received(message_code::config_command), "CMD=CHGPWD"));

    QVERIFY(type_into("password_field_2", password));
    QVERIFY(user().click(reachable_named(window(), "password_change")));
    QTRY_VERIFY_WITH_TIMEOUT(toast_shown("CHANGE PASSWORD SUCCESS!"), change_wait_ms);  // lets clicks through
    QVERIFY(command_sent(console().received(message_code::config_command), "CMD=CHGPWD\nPWD=\nNEWPWD=mix42"));
    QTRY_VERIFY(!reachable_named(window(), "password_dialog"));
  }

  void lock_and_unlock() {
    QCOMPARE(console().value(lock_state_id), 0);
    QVERIFY(user().click(reachable_named(window(), "lock_button")));
    QTRY_VERIFY(reachable_named(window(), "lock_field"));
    QVERIFY(reachable_named(window(), "lock_cancel"));

    QVERIFY(type_into("lock_field", "wrong"));
    QVERIFY(user().click(reachable_named(window(), "lock_action")));
    QVERIFY(toast_passes("fail!"));
    QCOMPARE(console().value(lock_state_id), 0);
    QVERIFY(reachable_named(window(), "lock_field"));

    QVERIFY(type_into("lock_field", password));
    QVERIFY(user().click(reachable_named(window(), "lock_action")));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(lock_state_id), 1, change_wait_ms);
    // Locked: the only way out is the password.
    QTRY_VERIFY(!widgets_showing(window(), "Unlock").isEmpty());
    QVERIFY(!reachable_named(window(), "lock_cancel"));

    QVERIFY(type_into("lock_field", password));
    QVERIFY(user().click(reachable_named(window(), "lock_action")));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(lock_state_id), 0, change_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(!reachable_named(window(), "lock_dialog"), change_wait_ms);
    QVERIFY(reachable_named(window(), "lock_button"));
  }

  // Input mapping: logical CH1 takes its signal from hardware input CH3.
  void input_mapping() {
    // The lock view's close button leads back to the system page's buttons.
    const QList<close_button*> close = journey::reachable_widgets<close_button>(window());
    QCOMPARE(close.size(), 1);
    QVERIFY(user().click(close.front()));
    QTRY_VERIFY(!widgets_showing(window(), "INPUT").isEmpty());
    QVERIFY(user().click_text("INPUT"));
    QTRY_VERIFY(!widgets_showing(window(), "LOGICAL CHANNEL").isEmpty());

    const QList<channel_button*> logical = journey::reachable_widgets<channel_button>(window());
    QVERIFY(logical.size() >= 16);
    QCOMPARE(journey::shown_text(logical[0]), "CH1");
    QVERIFY(user().click_text("CH3"));  // the hardware row comes first
    console().mark();
    QVERIFY(user().click(logical[0]));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(input_map_base_id), 3, change_wait_ms);
    QTRY_COMPARE(logical[0]->sub_text(), "CH3");
  }

  // The wired network: a fixed address typed in, a mistyped one refused, OK sends it.
  // (A loopback address: the console only stores the text here.)
  void a_fixed_lan_address() {
    const QList<close_button*> close = journey::reachable_widgets<close_button>(window());
    QCOMPARE(close.size(), 1);
    QVERIFY(user().click(close.front()));
    QTRY_VERIFY(!widgets_showing(window(), "NETWORK").isEmpty());
    QVERIFY(user().click_text("NETWORK"));
    QTRY_VERIFY(reachable_named(window(), "lan_field_0"));

    auto* dhcp = qobject_cast<QAbstractButton*>(reachable_named(window(), "lan_dhcp"));
    QVERIFY(dhcp);
    if (dhcp->isChecked()) QVERIFY(user().click(dhcp));
    QTRY_VERIFY(!dhcp->isChecked());

    QWidget* ip = reachable_named(window(), "lan_field_0");
    QVERIFY(type_into("lan_field_0", "127.0.0.20"));
    QTRY_COMPARE(journey::shown_text(ip), "127.0.0.20");
    QVERIFY(type_into("lan_field_0", "127.0.0.300"));
    QCOMPARE(journey::shown_text(ip), "127.0.0.20");

    QVERIFY(user().click(reachable_named(window(), "lan_ok")));
    QTRY_VERIFY_WITH_TIMEOUT(command_sent(console().received(message_code::config_command), "ETH_DHCP=off"),
                             change_wait_ms);
    QVERIFY(command_sent(console().received(message_code::config_command), "127.0.0.20"));
    QVERIFY(!command_sent(console().received(message_code::config_command), "127.0.0.300"));
  }
};

QTEST_MAIN(settings_journey)
#include "settings_journey.moc"
