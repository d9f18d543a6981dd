// Phones that break every rule at once, beside one that keeps them: nothing of theirs
// reaches the console, the event loop keeps turning, and the log counts what was refused.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <set>

#include "remote/mix_faders.h"
#include "tests/remote/remote_rig.h"
#include "tests/support/param_ids.h"

namespace vorante {
namespace {

using test::log_capture;
using test::phone_client;
using test::remote_rig;
using test::turn_until;

using test::in_id;

// The longest time the event loop took between two turns of a 10 ms timer while it lived.
class loop_watch {
 public:
  loop_watch() {
    clock_.start();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
      ++turns_;
    });
    timer_.start();
  }
  qint64 longest_gap_ms() const { return longest_; }
  int turns() const { return turns_; }
  qint64 elapsed_ms() const { return clock_.elapsed(); }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  int turns_ = 0;
};

std::unique_ptr<phone_client> connected(remote_rig& rig) {
  auto p = std::make_unique<phone_client>();
  return p->open(rig.web_port()) ? std::move(p) : nullptr;
}

std::unique_ptr<phone_client> welcomed(remote_rig& rig, int mix) {
  auto p = connected(rig);
  if (!p) return nullptr;
  p->hello(mix, remote_rig::code_of(mix));
  return p->wait_for("welcome").isEmpty() ? nullptr : std::move(p);
}

TEST(remote_hostile, nothing_a_phone_may_not_do_reaches_the_console) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  loop_watch watch;
  const std::size_t from = rig.console.received().size();
  const unsigned own_send = in_id(0, code_input_aux_send + 2);  // CH1 to AUX3

  // The musician who keeps the rules, on AUX3, and one who tries everything else there.
  auto good = welcomed(rig, 3);
  auto bad = welcomed(rig, 3);
  ASSERT_TRUE(good && bad);
  const unsigned forbidden[] = {
      in_id(0, code_input_aux_send + 3),      // another AUX's send
      param_id(kind_bus, 3, code_bus_fader),  // another AUX's master
      in_id(0, code_fader),                   // a channel fader
      in_id(0, code_on),                      // a mute
      send_mode_base_id,                      // a send mode
      param_id(kind_bus, 8, code_bus_fader),  // MAIN
      0, 2, last_param_id,
  };
  for (const unsigned id : forbidden) bad->set(static_cast<int>(id), 0.8);
  // A phone with no welcome, and one refused for a wrong code, write nothing either.
  auto stranger = connected(rig);
  ASSERT_TRUE(stranger);
  stranger->set(static_cast<int>(own_send), 0.8);
  stranger->hello(4, "999999");
  stranger->set(static_cast<int>(in_id(0, code_input_aux_send + 3)), 0.8);

  // Each of these is closed with its reason: a scene call (an unknown kind), a message
  // over 4 KiB, a huge one, malformed JSON, a binary frame, a path that is not /ws.
  struct closing_case {
    const char* what;
    std::function<void(phone_client&)> send;
    QString reason;  // of the bye; empty: closed by the socket's own limit
  };
  const QString big_code = QString(5000, QLatin1Char('1'));
  const closing_case closing[] = {
      {"scene call", [](phone_client& p) { p.send({{"kind", "scene"}, {"call", 1}}); }, "unknown message kind"},
      {"over 4 KiB", [&](phone_client& p) { p.hello(3, big_code); }, "message too large"},
      {"malformed", [](phone_client& p) { p.send_text(R"({"kind":"set","param":)"); }, "malformed message"},
      {"not an object", [](phone_client& p) { p.send_text("[]"); }, "malformed message"},
      {"binary", [](phone_client& p) { p.send_binary(QByteArray(16, '\1')); }, "binary frames are not accepted"},
      {"huge", [](phone_client& p) { p.send_text(QString(1 << 20, QLatin1Char('x'))); }, ""},
  };
  std::vector<std::unique_ptr<phone_client>> closed;
  for (const closing_case& c : closing) {
    auto p = welcomed(rig, 3);
    ASSERT_TRUE(p) << c.what;
    c.send(*p);
    closed.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < closed.size(); ++i) {
    EXPECT_TRUE(closed[i]->wait_closed()) << closing[i].what;
    if (!closing[i].reason.isEmpty()) {
      EXPECT_EQ(closed[i]->wait_for("bye", 0, 100).value("reason").toString(), closing[i].reason) << closing[i].what;
    }
  }
  phone_client elsewhere;
  EXPECT_FALSE(elsewhere.open(rig.web_port(), QStringLiteral("/mix/3")));
  // A page from another site that a phone shows may not open the socket.
  phone_client foreign(QStringLiteral("http://example.org"));
  foreign.open(rig.web_port());
  EXPECT_EQ(foreign.wait_for("bye").value("reason").toString(), "not from the remote's page");
  EXPECT_TRUE(foreign.wait_closed());
  phone_client same_port_other_host(QStringLiteral("http://localhost:%1").arg(rig.web_port()));
  same_port_other_host.open(rig.web_port());
  EXPECT_TRUE(same_port_other_host.wait_closed());
  phone_client own_page(QStringLiteral("http://127.0.0.1:%1").arg(rig.web_port()));
  ASSERT_TRUE(own_page.open(rig.web_port()));
  own_page.hello(2, remote_rig::code_of(2));
  EXPECT_FALSE(own_page.wait_for("welcome").isEmpty());

  // A flood of moves on its own fader: at most 50 a second go through, the rest are
  // dropped and counted.
  auto flood = welcomed(rig, 3);
  ASSERT_TRUE(flood);
  QElapsedTimer flooding;
  flooding.start();
  for (int i = 0; i < 3000; ++i) flood->set(static_cast<int>(own_send), (i % 100) / 100.0);
  turn_until([&] { return rig.server->counters().writes + rig.server->counters().dropped_sets >= 3000; }, 10000);
  const double seconds = flooding.elapsed() / 1000.0;
  EXPECT_LE(rig.server->counters().writes, static_cast<uint64_t>(sets_per_second * (seconds + 1)));
  EXPECT_GE(rig.server->counters().dropped_sets, 3000u - sets_per_second * static_cast<uint64_t>(seconds + 1));

  // 33 phones: the 33rd is turned away with a reason, the others stay.
  std::vector<std::unique_ptr<phone_client>> crowd;
  const auto phones_open = [&] {
    return static_cast<int>(std::count_if(closed.begin(), closed.end(), [](auto& p) { return !p->closed; })) + 3 + 1 +
           1;  // good, bad, flood, stranger, own_page
  };
  // The server has seen every phone that was sent away go.
  ASSERT_TRUE(turn_until([&] { return rig.server->open_connections() == phones_open(); }, 5000))
      << rig.server->open_connections() << " open, " << phones_open() << " phones";
  const int open_now = phones_open();
  for (int i = open_now; i < max_phones; ++i) {
    auto p = connected(rig);
    ASSERT_TRUE(p) << i;
    crowd.push_back(std::move(p));
  }
  phone_client extra;
  extra.open(rig.web_port());
  EXPECT_EQ(extra.wait_for("bye").value("reason").toString(), "too many phones");
  EXPECT_TRUE(extra.wait_closed());
  // A phone that leaves makes room, once the server has seen it go.
  const int open_before = rig.server->open_connections();
  const int leaving = static_cast<int>(crowd.size());
  crowd.clear();
  ASSERT_TRUE(turn_until([&] { return rig.server->open_connections() <= open_before - leaving; }));
  auto after = welcomed(rig, 3);
  EXPECT_TRUE(after);

  // Wrong codes: the stranger above gave one from this address already, and the welcomes
  // of the phones since (from the same address) cleared nothing: four more within the
  // minute make the address wait, even with the right code; a minute later the right code
  // opens the mix again.
  phone_client guesser;
  ASSERT_TRUE(guesser.open(rig.web_port()));
  for (int i = 0; i < wrong_code_limit - 1; ++i) guesser.hello(3, QStringLiteral("00000%1").arg(i));
  guesser.hello(3, remote_rig::code_of(3));
  turn_until([&] { return guesser.count("refused") == wrong_code_limit; });
  ASSERT_EQ(guesser.count("refused"), static_cast<std::size_t>(wrong_code_limit));
  EXPECT_EQ(guesser.got[wrong_code_limit - 3].value("reason").toString(), "wrong code");
  EXPECT_EQ(guesser.got[wrong_code_limit - 2].value("reason").toString(), "too many wrong codes, wait a minute");
  EXPECT_EQ(guesser.got[wrong_code_limit - 1].value("reason").toString(), "too many wrong codes, wait a minute");
  EXPECT_EQ(guesser.count("welcome"), 0u);
  rig.clock_ahead_ms = wrong_code_wait_ms;
  guesser.hello(3, remote_rig::code_of(3));
  EXPECT_FALSE(guesser.wait_for("welcome").isEmpty());

  // Through all of it the good phone is served, and its move is written.
  const std::size_t seen = good->got.size();
  good->set(static_cast<int>(param_id(kind_bus, 2, code_bus_fader)), 0.5);
  EXPECT_FALSE(good->wait_for("values", seen).isEmpty());
  // Its write comes after everything the server let through before it.
  ASSERT_TRUE(turn_until([&] { return !rig.writes_of(param_id(kind_bus, 2, code_bus_fader), from).empty(); }));

  // The console received writes of AUX3's own faders only.
  const std::set<unsigned> allowed{own_send, param_id(kind_bus, 2, code_bus_fader)};
  for (const id_value w : rig.all_writes(from)) EXPECT_TRUE(allowed.count(w.id)) << "a write of " << w.id << " reached the console";
  EXPECT_FALSE(rig.writes_of(param_id(kind_bus, 2, code_bus_fader), from).empty());

  // The program kept turning. The bound only catches a loop held up for the length of the
  // attack (a server that reads a flood to its end before returning); how smoothly it turns
  // is the benchmark's figure, since the machine running the tests may be busy.
  std::printf("the loop turned %d times in %lld ms, the longest gap %lld ms\n", watch.turns(),
              static_cast<long long>(watch.elapsed_ms()), static_cast<long long>(watch.longest_gap_ms()));
  EXPECT_LT(watch.longest_gap_ms(), 2000);
  EXPECT_GT(watch.turns(), 0);

  // The counts, and who was refused, are in the log.
  const remote_counters& n = rig.server->counters();
  EXPECT_EQ(n.refused_writes, std::size(forbidden) + 2);
  EXPECT_EQ(n.closed_for_faults, 6u);  // the huge one too, from its length alone
  EXPECT_EQ(n.wrong_codes, static_cast<uint64_t>(wrong_code_limit));
  EXPECT_EQ(n.turned_away, 3u);  // two foreign pages, the 33rd (another path is refused before any WebSocket)
  bad.reset();
  stranger.reset();
  flood.reset();
  // The lines of their leaving.
  turn_until([&] {
    const std::string t = log.text();
    return t.find("(mix 0): no welcome") != std::string::npos && t.find(" left (mix 3): ") != std::string::npos;
  });
  const std::string text = log.text();
  EXPECT_NE(text.find("remote: refused a write of " + std::to_string(forbidden[0]) + " from 127.0.0.1 (mix 3): not a fader of its mix"), std::string::npos) << text;
  EXPECT_NE(text.find("(mix 0): no welcome"), std::string::npos);
  EXPECT_NE(text.find("remote: 127.0.0.1 left (mix 3): 0 sets written, " + std::to_string(std::size(forbidden)) + " refused"), std::string::npos);
  EXPECT_NE(text.find("closed: unknown message kind"), std::string::npos);
  EXPECT_NE(text.find("turned away: 32 phones are connected already"), std::string::npos);
  EXPECT_NE(text.find("sends faster than 50 sets a second"), std::string::npos);
  EXPECT_NE(text.find("it waits a minute"), std::string::npos);
}

}  // namespace
}  // namespace vorante

namespace vorante {
namespace {

// Silent connections from `count` sockets on loopback address `from` (127.0.0.N), in waves
// the listening socket's queue takes at once.
void open_silent(std::vector<std::unique_ptr<QTcpSocket>>& into, const QString& from, int count, uint16_t port) {
  constexpr int wave = 37;
  for (int i = 0; i < count; ++i) {
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(from));
    s->connectToHost(QHostAddress::LocalHost, port);
    into.push_back(std::move(s));
    if ((i + 1) % wave == 0 || i + 1 == count)
      turn_until([&] {
        return std::all_of(into.end() - std::min<std::ptrdiff_t>(wave, static_cast<std::ptrdiff_t>(into.size())),
                           into.end(), [](auto& c) { return c->state() != QAbstractSocket::ConnectingState; });
      });
  }
}

long still_open(const std::vector<std::unique_ptr<QTcpSocket>>& list) {
  return std::count_if(list.begin(), list.end(), [](auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
}

// What a GET of the page from loopback address `from` is answered with (its status line).
std::string page_status_from(const QString& from, uint16_t port) {
  QTcpSocket s;
  s.bind(QHostAddress(from));
  s.connectToHost(QHostAddress::LocalHost, port);
  if (!turn_until([&] { return s.state() == QAbstractSocket::ConnectedState; })) return {};
  s.write("GET /mix/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  turn_until([&] { return s.canReadLine(); });
  return s.readLine().trimmed().toStdString();
}

// Connections that never say anything: however many, the program holds no more than its
// cap in all (each is one of its file descriptors) and no more than its share from one
// address, so one phone cannot shut the others out; once they go, a phone gets in again.
// A phone that reads nothing after its handshake while the server has ever more for it (a
// whole welcome for each hello) is sent away once what waits for it passes the bound: the
// server never gathers its sends without end. The server's clock is moved on a second for
// each fifty hellos, so the rate lets most of them through without the test waiting for it.
TEST(remote_hostile, a_phone_that_takes_nothing_in_is_sent_away) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  // A small receive window, and nothing read after the handshake.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } close_it{fd};
  const int small = 2048;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(rig.web_port());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string hs = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(rig.web_port()) +
                         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  ASSERT_EQ(::send(fd, hs.data(), hs.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hs.size()));
  std::string head;
  ASSERT_TRUE(turn_until([&] {
    char buf[512];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) head.append(buf, static_cast<std::size_t>(n));
    return head.find("\r\n\r\n") != std::string::npos;
  }));
  ASSERT_EQ(head.rfind("HTTP/1.1 101", 0), 0u) << head;

  const std::string hello = R"({"kind":"hello","mix":1,"code":")" + remote_rig::code_of(1).toStdString() + R"("})";
  std::string frame{static_cast<char>(0x81), static_cast<char>(0x80 | hello.size()), 1, 2, 3, 4};
  for (std::size_t i = 0; i < hello.size(); ++i) frame.push_back(static_cast<char>(hello[i] ^ (1 + i % 4)));
  std::string burst;
  for (int i = 0; i < sets_per_second; ++i) burst += frame;
  const auto sent_away = [&] { return log.text().find("remote: 127.0.0.1 closed: it takes in nothing") != std::string::npos; };
  // Far more welcomes than the bound and the system's buffers together hold.
  bool cut = false;
  for (int second = 0; second < 5000 && !cut && !sent_away(); ++second) {
    rig.clock_ahead_ms += set_window_ms + 1;
    cut = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
    // On loopback the burst is in the server's socket when send returns: the next turns
    // of the loop read it and answer it.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }
  EXPECT_TRUE(turn_until(sent_away)) << log.text();
  EXPECT_EQ(rig.server->counters().closed_for_faults, 1u);
  // Its place is given back, and another phone is served.
  EXPECT_TRUE(turn_until([&] { return rig.server->open_connections() == 0; }));
  EXPECT_TRUE(welcomed(rig, 1));
}

TEST(remote_hostile, a_crowd_of_silent_connections_takes_no_more_than_the_caps) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();

  std::vector<std::unique_ptr<QTcpSocket>> one_phone;
  open_silent(one_phone, QStringLiteral("127.0.0.1"), max_connections_per_address + 20, port);
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().refused_connections >= 20; }));
  // The refused ones' ends reach this side too.
  ASSERT_TRUE(turn_until([&] { return still_open(one_phone) <= max_connections_per_address; }));
  EXPECT_EQ(still_open(one_phone), max_connections_per_address);
  EXPECT_EQ(page_status_from(QStringLiteral("127.0.0.2"), port), "HTTP/1.1 200 OK");
  EXPECT_NE(log.text().find("remote: a connection from 127.0.0.1 refused: too many open"), std::string::npos);

  // Many addresses together stop at the cap in all.
  std::vector<std::unique_ptr<QTcpSocket>> crowd;
  for (int n = 3; n <= 7; ++n) open_silent(crowd, QStringLiteral("127.0.0.%1").arg(n), 50, port);
  const int room = max_remote_connections - max_connections_per_address;
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().refused_connections >= 20u + 250 - room; }));
  ASSERT_TRUE(turn_until([&] { return still_open(crowd) <= room; }));
  EXPECT_EQ(still_open(crowd), room);
  EXPECT_EQ(rig.server->counters().refused_connections, 20u + 250 - room);

  // They leave; a phone is served again.
  one_phone.clear();
  crowd.clear();
  EXPECT_TRUE(turn_until([&] { return rig.server->open_connections() == 0; }));
  EXPECT_TRUE(welcomed(rig, 1));
}

}  // namespace
}  // namespace vorante
