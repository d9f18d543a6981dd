// Show control over OSC with the window on screen: a deck subscribes, the engineer drags a
// fader and the deck is told; the deck mutes a channel and the window shows it, and Ctrl+Z
// takes it back as "OSC: ..."; a fade the deck starts stops when the engineer touches the
// fader, and the keys work on after it.
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "osc/osc_packet.h"
#include "osc/osc_server.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"

using namespace vorante;
using journey::strip_named;

namespace {

// A show-control deck on loopback: sends messages and keeps the last value told for each
// address, reading as the program's loop turns.
class deck {
 public:
  explicit deck(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    to_.sin_family = AF_INET;
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to_.sin_port = htons(port);
  }
  ~deck() { ::close(fd_); }
  void send(const std::string& path, const std::vector<osc_out_value>& values = {}) {
    const std::vector<uint8_t> bytes = osc_encode(path, values);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }
  // Reads what waits; the first value told at each path, as text ("-6", "1").
  void read() {
    std::vector<uint8_t> buf(4096);
    while (true) {
      const ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
      if (n <= 0) return;
      const osc_split split = osc_messages_of(std::span<const uint8_t>(buf.data(), static_cast<std::size_t>(n)));
      for (const auto& m : split.messages) {
        const osc_message message = osc_decode(m);
        told[message.path] = message.value;
        ++count[message.path];
      }
    }
  }
  bool told_at(const std::string& path) {
    read();
    return count[path] > 0;
  }
  std::map<std::string, osc_value> told;
  std::map<std::string, int> count;

 private:
  int fd_ = -1;
  sockaddr_in to_{};
};

osc_out_value number(double x) { return {osc_out_value::kind::number, x, {}}; }
osc_out_value integer(int x) { return {osc_out_value::kind::integer, static_cast<double>(x), {}}; }

}  // namespace

class osc_journey : public journey::journey_test {
  Q_OBJECT

  std::unique_ptr<deck> deck_;

 private slots:
  void initTestCase() {
    osc_ = osc_request{"127.0.0.1", 0};
    start_program();
    QVERIFY(prog().osc());
    QVERIFY(prog().osc()->running());
    deck_ = std::make_unique<deck>(prog().osc()->port());
    deck_->send("/subscribe");
    QTRY_VERIFY_WITH_TIMEOUT(deck_->told_at("/subscribe"), change_wait_ms);
  }
  void cleanupTestCase() {
    deck_.reset();
    stop_program();
  }

  void a_fader_dragged_in_the_window_is_told_to_the_deck() {
    channel_strip* ch4 = strip_named(window(), "CH4");
    QVERIFY(ch4);
    const unsigned fader = param_id(kind_input, 3, code_input_fader);
    QVERIFY(user().drag(ch4->fader(), {0, -ch4->fader()->height() / 5}));
    QVERIFY(all_sent());
    const double db = to_physical(value_type::fader_level, prog().session().store.get(fader));
    QTRY_VERIFY_WITH_TIMEOUT(deck_->told_at("/ch/4/fader") && std::abs(deck_->told["/ch/4/fader"].number - db) < 0.05,
                             change_wait_ms);
  }

  void a_mute_from_the_deck_shows_in_the_window_and_is_taken_back_with_ctrl_z() {
    channel_strip* ch2 = strip_named(window(), "CH2");
    QVERIFY(ch2);
    QVERIFY(!ch2->m_button()->isChecked());
    const unsigned on = param_id(kind_input, 1, code_input_on);
    deck_->send("/ch/2/mute", {integer(1)});
    QTRY_VERIFY_WITH_TIMEOUT(ch2->m_button()->isChecked(), change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(on), 0, change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), "Undo: OSC: CH2 mute"), change_wait_ms);
    QTRY_VERIFY(!ch2->m_button()->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(console().value(on), 1, change_wait_ms);
    // The deck heard the undo too.
    QTRY_VERIFY_WITH_TIMEOUT(deck_->told_at("/ch/2/mute") && deck_->told["/ch/2/mute"].number == 0, change_wait_ms);
  }

  void a_fade_stops_when_the_engineer_takes_the_fader() {
    channel_strip* ch5 = strip_named(window(), "CH5");
    QVERIFY(ch5);
    const unsigned fader = param_id(kind_input, 4, code_input_fader);
    deck_->send("/ch/5/fader", {number(-40)});
    QTRY_COMPARE_WITH_TIMEOUT(prog().osc()->counters().writes, uint64_t(2), change_wait_ms);
    deck_->send("/ch/5/fader/fade", {number(0), number(60)});
    QTRY_COMPARE_WITH_TIMEOUT(prog().osc()->fades(), std::size_t(1), change_wait_ms);
    // The fader moves on screen as the fade goes.
    const double start = ch5->fader()->value();
    QTRY_VERIFY_WITH_TIMEOUT(ch5->fader()->value() > start, change_wait_ms);
    QVERIFY(user().drag(ch5->fader(), {0, ch5->fader()->height() / 4}));
    QTRY_COMPARE_WITH_TIMEOUT(prog().osc()->fades(), std::size_t(0), change_wait_ms);
    QVERIFY(all_sent());
    const uint16_t held = prog().session().store.get(fader);
    QCOMPARE(console().value(fader), int(held));
    // Nothing moves it any more; the keys work on.
    QVERIFY(marker_arrived());
    QCOMPARE(int(prog().session().store.get(fader)), int(held));
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(fader) != int(held), change_wait_ms);
  }
};

QTEST_MAIN(osc_journey)
#include "osc_journey.moc"
