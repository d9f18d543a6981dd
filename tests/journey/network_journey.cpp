// Setting up the console's network before a show: the engineer opens the settings, reads
// what the console holds, gives the wired side a fixed address, types one address wrong on
// the way, applies, and comes back to see the console's own answer. Then the access point
// gets a new key: one too short is refused with its word, a good one goes to the console.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <string>

#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"

using namespace vorante;
using journey::reachable_named;
using journey::shown_text;
using journey::widgets_showing;

namespace {

constexpr const char* saved_text = "Configuration saved!\nTake effect after reboot!";
constexpr const char* short_key_text = "Password must be at least 8 characters!";

// The texts the console was told as configuration commands, in order.
std::vector<std::string> config_commands(journey::console_peer& console) {
  std::vector<std::string> out;
  for (const auto& p : console.received(message_code::config_command)) {
    std::string text(p.begin(), p.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// Whether a notice with this text is up.
bool notice_up(QWidget* window, const QString& text) {
  for (QLabel* l : window->findChildren<QLabel*>("notice_text"))
    if (l->isVisible() && l->text() == text) return true;
  return false;
}

}  // namespace

class network_journey : public journey::journey_test {
  Q_OBJECT

  QString field(const char* name) {
    QWidget* w = reachable_named(window(), name);
    return w ? shown_text(w) : QString("(not reachable)");
  }

  // A click on the field, everything typed over, Enter: as a user edits a value.
  bool enter_text(const char* name, const QString& text) {
    if (!user().click(reachable_named(window(), name))) return false;
    if (!QTest::qWaitFor([&] { return !journey::reachable_widgets<QLineEdit>(window()).isEmpty(); })) return false;
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type(text);
    user().press_key(Qt::Key_Return);
    return QTest::qWaitFor([&] { return journey::reachable_widgets<QLineEdit>(window()).isEmpty(); });
  }

  // The notice holds the screen for a moment and takes every click meanwhile.
  bool notice_shown_and_gone(const QString& text) {
    if (!QTest::qWaitFor([&] { return notice_up(window(), text); }, change_wait_ms)) return false;
    return QTest::qWaitFor([&] { return !notice_up(window(), text); }, change_wait_ms);
  }

  bool open_network_view() {
    user().press_key(Qt::Key_Comma, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "NETWORK").isEmpty(); })) return false;
    if (!user().click_text("NETWORK")) return false;
    return QTest::qWaitFor([&] { return reachable_named(window(), "lan_ok") != nullptr; });
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void the_page_shows_what_the_console_holds() {
    QVERIFY(open_network_view());
    QTRY_COMPARE_WITH_TIMEOUT(field("lan_field_0"), QString("192.168.1.120"), change_wait_ms);
    QCOMPARE(field("lan_field_1"), QString("255.255.255.0"));
    QCOMPARE(field("lan_field_2"), QString("192.168.1.1"));
    QCOMPARE(field("lan_field_3"), QString("192.168.1.1"));
    auto* dhcp = reachable_named<QCheckBox>(window(), "lan_dhcp");
    QVERIFY(dhcp);
    QVERIFY(dhcp->isChecked());
    QVERIFY(!reachable_named(window(), "lan_field_0")->isEnabled());
    // The access point side: its name, its address and the console's web page; its key is
    // never shown.
    QTRY_COMPARE_WITH_TIMEOUT(field("ap_ssid"), QString("VORANTE9M-3B"), change_wait_ms);
    QCOMPARE(field("ap_key"), QString());
    QCOMPARE(field("ap_ip"), QString("IP: 192.168.4.1"));
    QCOMPARE(field("ap_url"), QString("URL: http://vorante.local/"));
    QVERIFY(reachable_named(window(), "mode_ap"));
    QVERIFY(!reachable_named(window(), "wifi_button"));
    snapshot("network-read");
  }

  void a_fixed_address_is_typed_applied_and_read_back() {
    const std::size_t sent_before = config_commands(console()).size();
    // Off DHCP: the fields open for typing and keep what the console reported.
    QVERIFY(user().click(reachable_named(window(), "lan_dhcp")));
    QTRY_VERIFY(reachable_named(window(), "lan_field_0")->isEnabled());
    QCOMPARE(field("lan_field_0"), QString("192.168.1.120"));

    QVERIFY(enter_text("lan_field_0", "10.0.0.25"));
    QCOMPARE(field("lan_field_0"), QString("10.0.0.25"));
    // Typed wrong: a part above 255, three parts, not a number. The field keeps its address.
    for (const char* wrong : {"10.0.0.256", "10.0.0", "10.0.x.1", ""}) {
      QVERIFY2(enter_text("lan_field_2", wrong), wrong);
      QVERIFY2(field("lan_field_2") == "192.168.1.1", wrong);
    }
    QVERIFY(enter_text("lan_field_2", "10.0.0.1"));
    // One digit too many: an address is read from its first 15 characters, and the field
    // shows (and the console is later told) just those, never the unread tail.
    QVERIFY(enter_text("lan_field_3", "192.168.100.2000"));
    QCOMPARE(field("lan_field_3"), QString("192.168.100.200"));
    QVERIFY(enter_text("lan_field_3", "10.0.0.1"));
    QVERIFY(enter_text("lan_field_1", "255.0.0.0"));
    QCOMPARE(config_commands(console()).size(), sent_before);  // nothing goes before OK

    QVERIFY(user().click(reachable_named(window(), "lan_ok")));
    QTRY_COMPARE_WITH_TIMEOUT(config_commands(console()).size(), sent_before + 1, change_wait_ms);
    QCOMPARE(config_commands(console()).back(),
             std::string("ETH_DHCP=off\nETH_IP=10.0.0.25\nETH_NETMASK=255.0.0.0\nETH_GATEWAY=10.0.0.1\n"
                         "ETH_DNS=10.0.0.1\n"));
    QVERIFY(notice_shown_and_gone(saved_text));

    // Another page and back: the page asks the console again and shows its answer.
    QVERIFY(user().click_text("CH1-8"));
    QVERIFY(open_network_view());
    QTRY_COMPARE_WITH_TIMEOUT(field("lan_field_0"), QString("10.0.0.25"), change_wait_ms);
    QCOMPARE(field("lan_field_1"), QString("255.0.0.0"));
    QCOMPARE(field("lan_field_2"), QString("10.0.0.1"));
    QVERIFY(!reachable_named<QCheckBox>(window(), "lan_dhcp")->isChecked());
    snapshot("network-fixed");
  }

  void a_short_access_point_key_is_refused_with_its_word() {
    // A look at the station side first, then back to the access point.
    QVERIFY(user().click(reachable_named(window(), "mode_station")));
    QTRY_VERIFY(reachable_named(window(), "wifi_button"));
    QVERIFY(reachable_named(window(), "sta_ok"));
    QVERIFY(user().click(reachable_named(window(), "mode_ap")));
    QTRY_VERIFY(reachable_named(window(), "ap_ok"));
    QVERIFY(!reachable_named(window(), "wifi_button"));

    const std::size_t sent_before = config_commands(console()).size();
    QVERIFY(enter_text("ap_key", "1234567"));
    QVERIFY(user().click(reachable_named(window(), "ap_ok")));
    QVERIFY(notice_shown_and_gone(short_key_text));
    QCOMPARE(config_commands(console()).size(), sent_before);

    QVERIFY(enter_text("ap_ssid", "FOH desk"));
    QVERIFY(enter_text("ap_key", "12345678"));
    QVERIFY(user().click(reachable_named(window(), "ap_ok")));
    QTRY_COMPARE_WITH_TIMEOUT(config_commands(console()).size(), sent_before + 1, change_wait_ms);
    QCOMPARE(config_commands(console()).back(), std::string("WIFI_MODE=ap\nAP_SSID=FOH desk\nAP_KEY=12345678\n"));
    QVERIFY(notice_shown_and_gone(saved_text));
  }
};

QTEST_MAIN(network_journey)
#include "network_journey.moc"
