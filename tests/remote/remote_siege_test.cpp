// The remote under the attacks that once took it down, each from raw sockets bound to
// several loopback addresses: places used up by connections that open and drop, bodies and
// heads without a bound, silence that holds places, a page that renamed itself to this
// address, unmasked frames, floods, wrong codes from a crowd of addresses, and faders live
// before the console's values are known. Each case ends with the allowed case still served.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "remote/mix_faders.h"
#include "tests/remote/raw_client.h"
#include "tests/remote/remote_rig.h"

namespace vorante {
namespace {

using test::close_code;
using test::log_capture;
using test::phone_client;
using test::raw_client;
using test::remote_rig;
using test::resident_kib;
using test::turn_until;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool resident_size_is_live_memory = false;
#else
constexpr bool resident_size_is_live_memory = true;
#endif

QString loopback(int n) { return QStringLiteral("127.0.%1.%2").arg(n / 250).arg(1 + n % 250); }

std::unique_ptr<phone_client> welcomed(remote_rig& rig, int mix) {
  auto p = std::make_unique<phone_client>();
  if (!p->open(rig.web_port())) return nullptr;
  p->hello(mix, remote_rig::code_of(mix));
  return p->wait_for("welcome").isEmpty() ? nullptr : std::move(p);
}

bool all_places_back(remote_rig& rig, int ms = 5000) {
  return turn_until([&] { return rig.server->open_connections() == 0; }, ms);
}

TEST(remote_siege, places_come_back_however_connections_end) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();
  // Far more than the caps in all, from four addresses, ended every way there is.
  constexpr int rounds = 300;
  int opened = 0;
  for (int i = 0; i < rounds; ++i) {
    const QString from = QStringLiteral("127.0.0.%1").arg(11 + i % 4);
    raw_client upgraded(from), foreign(from), page(from), half(from);
    ASSERT_TRUE(upgraded.connect_to(port) && foreign.connect_to(port) && page.connect_to(port) && half.connect_to(port)) << i;
    opened += 4;
    ASSERT_TRUE(upgraded.upgrade(port)) << i;
    ASSERT_TRUE(foreign.upgrade(port, "Origin: http://evil.example:" + QByteArray::number(port) + "\r\n")) << i;
    page.write("GET /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(page.wait_status(), "HTTP/1.1 200 OK") << i;
    half.write("GET /mix/1 HTTP/1.1\r\nHo");
    QCoreApplication::processEvents();
    if (i % 2 == 0) {
      upgraded.abort();
      page.abort();
      half.abort();
    } else {
      upgraded.send_frame(0x88, QByteArray("\x03\xe8", 2));  // a clean close
      upgraded.wait_closed();
    }
    foreign.wait_closed();
  }
  ASSERT_TRUE(all_places_back(rig));
  // A musician whose phone reloads the page again and again.
  for (int i = 0; i < 100; ++i) {
    auto p = welcomed(rig, 2);
    ASSERT_TRUE(p) << i;
  }
  ASSERT_TRUE(all_places_back(rig));
  std::printf("%d connections opened and dropped; an honest phone is still welcomed\n", opened + 100);
  EXPECT_TRUE(welcomed(rig, 1));
}

TEST(remote_siege, a_request_is_read_to_a_few_KiB_and_never_a_body) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();
  // Each attack is made twice: the first warms what any first request costs (the page's
  // files read, Qt's own first allocations); the second is measured.
  long largest = 0;
  for (int round = 0; round < 2; ++round) {
    const long before = resident_kib();
    const auto grown = [&] {
      if (round == 1) largest = std::max(largest, resident_kib() - before);
    };
    // A body of 500 MB announced, 8 MB of it sent: refused at the head, nothing of it read.
    {
      raw_client c(QStringLiteral("127.0.0.21"));
      ASSERT_TRUE(c.connect_to(port));
      c.write("POST /mix/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 500000000\r\n\r\n");
      // Straight to the system, so the attacker's own buffers in this process are not counted.
      for (int i = 0; i < 128 && !c.closed(); ++i) {
        c.send_now(64 * 1024, 'b');
        QCoreApplication::processEvents();
      }
      EXPECT_EQ(c.wait_status(), "HTTP/1.1 405 Method Not Allowed");
      EXPECT_TRUE(c.wait_closed());
      grown();
    }
    // A 20 MB header: refused once 8 KiB have come, the connection closed.
    {
      raw_client c(QStringLiteral("127.0.0.22"));
      ASSERT_TRUE(c.connect_to(port));
      c.write("GET /mix/1 HTTP/1.1\r\nX-Big: ");
      for (int i = 0; i < 320 && !c.closed(); ++i) {
        c.send_now(64 * 1024, 'h');
        QCoreApplication::processEvents();
      }
      EXPECT_EQ(c.wait_status(), "HTTP/1.1 431 Request Header Fields Too Large");
      EXPECT_TRUE(c.wait_closed());
      grown();
    }
    // A message announcing 500 MB on a WebSocket, with 8 MB of it sent.
    {
      raw_client c(QStringLiteral("127.0.0.24"));
      ASSERT_TRUE(c.connect_to(port));
      ASSERT_TRUE(c.upgrade(port));
      c.write(QByteArray("\x81\xff\x00\x00\x00\x00\x1d\xcd\x65\x00\x01\x02\x03\x04", 14));
      for (int i = 0; i < 128 && !c.closed(); ++i) {
        c.send_now(64 * 1024, 'w');
        QCoreApplication::processEvents();
      }
      EXPECT_TRUE(c.wait_frame(1, "message too large"));
      EXPECT_TRUE(c.wait_closed());
      grown();
    }
  }
  std::printf("the largest growth of the program's memory for one request: %ld KiB\n", largest);
  // Under AddressSanitizer the resident size also holds the blocks it keeps aside once freed
  // (the bytes a lingering connection reads and drops), so it says nothing of what is live.
  if (resident_size_is_live_memory) EXPECT_LT(largest, 1024);

  // What each request is answered with, and whether the connection stays for another.
  struct row {
    const char* request;
    const char* status;
    bool stays_open;
    bool body;
  };
  const row rows[] = {
      {"GET /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", true, true},
      {"HEAD /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", true, false},
      {"GET /remote.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", false, true},
      {"GET /mix/1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", false, true},
      {"GET /mix/1%0a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found", false, true},
      {"DELETE /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", false, true},
      {"GET /mix/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 400 Bad Request", false, true},
      {"\x16\x03\x01\x02\xfc\x03\x03\r\n\r\n", "HTTP/1.1 400 Bad Request", false, true},
  };
  for (const row& r : rows) {
    raw_client c(QStringLiteral("127.0.0.23"));
    ASSERT_TRUE(c.connect_to(port));
    c.write(r.request);
    c.expect_heads_only(!r.body);
    EXPECT_EQ(c.wait_status(), r.status) << r.request;
    const QByteArray answer = c.take_answer();
    c.expect_heads_only(false);
    const bool has_body = !answer.endsWith("\r\n\r\n");
    EXPECT_EQ(has_body, r.body) << r.request;
    if (r.stays_open) {
      // The allowed case: the same connection takes the next request.
      c.write("GET /icon.svg HTTP/1.1\r\nHost: x\r\n\r\n");
      EXPECT_EQ(c.wait_status(), "HTTP/1.1 200 OK") << r.request;
      EXPECT_FALSE(c.closed()) << r.request;
    } else {
      EXPECT_TRUE(c.wait_closed()) << r.request;
    }
  }
  EXPECT_TRUE(all_places_back(rig, 3000) || rig.server->open_connections() <= 2);
}

TEST(remote_siege, silence_holds_no_place) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();
  // A phone welcomed before the siege, which then says nothing: it stays.
  auto quiet = welcomed(rig, 4);
  ASSERT_TRUE(quiet);

  // Half-finished requests from four addresses (63 from three of them): every place the
  // total leaves beside the phones.
  std::vector<std::unique_ptr<raw_client>> slow;
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < (a == 3 ? max_remote_connections - max_phones - 3 * 63 : 63); ++i) {
      auto c = std::make_unique<raw_client>(QStringLiteral("127.0.0.%1").arg(31 + a));
      ASSERT_TRUE(c->connect_to(port));
      c->write("GET /mix/1 HTTP/1.1\r\n");
      slow.push_back(std::move(c));
    }
  // WebSockets that never say hello, as many as the phones' places the quiet one leaves.
  std::vector<std::unique_ptr<raw_client>> mute;
  for (int i = 0; i < max_phones - 1; ++i) {
    auto c = std::make_unique<raw_client>(QStringLiteral("127.0.0.%1").arg(40 + i));
    ASSERT_TRUE(c->connect_to(port));
    ASSERT_TRUE(c->upgrade(port));
    mute.push_back(std::move(c));
  }
  ASSERT_TRUE(turn_until([&] { return rig.server->open_connections() == max_remote_connections; }))
      << rig.server->open_connections() << " open, " << rig.server->counters().refused_connections << " refused, "
      << std::count_if(slow.begin(), slow.end(), [](auto& c) { return c->closed(); }) << " slow closed, "
      << std::count_if(mute.begin(), mute.end(), [](auto& c) { return c->closed(); }) << " mute closed, "
      << rig.server->counters().connections << " accepted, " << rig.server->phones().size() << " phones";
  // Every place is taken: a new phone is refused for now.
  raw_client refused(QStringLiteral("127.0.0.90"));
  refused.connect_to(port);
  EXPECT_TRUE(refused.wait_closed());

  // The slow requests are told and closed in a few seconds; the silent sockets too.
  ASSERT_TRUE(turn_until([&] { return std::all_of(slow.begin(), slow.end(), [](auto& c) { return c->closed(); }); },
                         request_timeout_ms + 5000));
  EXPECT_EQ(slow.front()->wait_status(), "HTTP/1.1 408 Request Timeout");
  ASSERT_TRUE(turn_until([&] { return std::all_of(mute.begin(), mute.end(), [](auto& c) { return c->closed(); }); },
                         hello_timeout_ms + 5000));
  const std::optional<std::string> bye = mute.front()->wait_frame(1, "no hello", 100);
  EXPECT_TRUE(bye);
  EXPECT_EQ(rig.server->counters().timed_out, slow.size() + mute.size());

  // The phone that was welcomed is still there, and a new one gets in.
  EXPECT_FALSE(quiet->closed);
  EXPECT_TRUE(welcomed(rig, 5));
  raw_client page(QStringLiteral("127.0.0.91"));
  ASSERT_TRUE(page.connect_to(port));
  page.write("GET /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(page.wait_status(), "HTTP/1.1 200 OK");
}

TEST(remote_siege, frames_and_origins_the_protocol_forbids_close_the_socket) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();

  // An unmasked frame: closed with a protocol error, nothing judged.
  raw_client bare;
  ASSERT_TRUE(bare.connect_to(port));
  ASSERT_TRUE(bare.upgrade(port));
  bare.send_text(R"({"kind":"hello","mix":1,"code":"1011"})", false);
  const std::optional<std::string> close = bare.wait_frame(8);
  ASSERT_TRUE(close);
  EXPECT_EQ(close_code(*close), 1002);
  EXPECT_TRUE(bare.wait_closed());
  EXPECT_FALSE(bare.wait_frame(1, "welcome", 10));

  // A page that renamed itself to this address: its Origin and its Host both name its own
  // host, and it is turned away all the same.
  raw_client rebound;
  ASSERT_TRUE(rebound.connect_to(port));
  rebound.write("GET /ws HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(port) +
                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://evil.example:" +
                QByteArray::number(port) + "\r\n\r\n");
  ASSERT_TRUE(rebound.take_head());
  EXPECT_TRUE(rebound.wait_frame(1, "not from the remote's page"));
  EXPECT_TRUE(rebound.wait_closed());

  // The allowed case: the same frames masked, from the remote's own page.
  raw_client own;
  ASSERT_TRUE(own.connect_to(port));
  ASSERT_TRUE(own.upgrade(port, "Origin: http://127.0.0.1:" + QByteArray::number(port) + "\r\n"));
  own.hello(1, remote_rig::code_of(1));
  EXPECT_TRUE(own.wait_frame(1, "\"kind\":\"welcome\""));
  // A ping is answered, and the phone stays.
  own.send_frame(0x89, "hi");
  EXPECT_TRUE(own.wait_frame(0xA, "hi"));
  EXPECT_FALSE(own.closed());
}

// 31 phones flooding their faders, one honest phone moving its own: the floods are dropped
// unread over the rate, the honest moves are written and echoed, and the log stays short.
TEST(remote_siege, a_flood_from_thirty_one_phones_leaves_an_honest_one_served) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const unsigned own_send = param_id(kind_input, 0, code_input_aux_send + 0);  // CH1 to AUX1
  auto honest = welcomed(rig, 1);
  ASSERT_TRUE(honest);
  std::vector<std::unique_ptr<phone_client>> flood;
  for (int i = 0; i < 31; ++i) {
    auto p = welcomed(rig, 2 + i % 7);
    ASSERT_TRUE(p) << i;
    flood.push_back(std::move(p));
  }
  const std::string text_before = log.text();
  const std::size_t lines_before = static_cast<std::size_t>(std::count(text_before.begin(), text_before.end(), '\n'));
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> echoes;
  for (int move = 0; move < 40; ++move) {
    for (auto& p : flood) {
      const int mix = 2 + static_cast<int>(&p - &flood[0]) % 7;
      const unsigned param = param_id(kind_input, 1, code_input_aux_send + mix - 1);
      for (int k = 0; k < 20; ++k) p->set(static_cast<int>(param), ((move * 20 + k) % 100) / 100.0);
    }
    const std::size_t seen = honest->got.size();
    const double pos = 0.3 + 0.01 * move;
    const qint64 sent = clock.elapsed();
    honest->set(static_cast<int>(own_send), pos);
    const bool echoed = turn_until([&] {
      for (std::size_t i = seen; i < honest->got.size(); ++i) {
        const QJsonObject& m = honest->got[i];
        if (m.value("kind").toString() != "values") continue;
        for (const QJsonValue f : m.value("faders").toArray())
          if (f.toObject().value("param").toInt() == static_cast<int>(own_send)) return true;
      }
      return false;
    });
    if (echoed) echoes.push_back(clock.elapsed() - sent);
  }
  ASSERT_FALSE(echoes.empty());
  std::sort(echoes.begin(), echoes.end());
  const double seconds = clock.elapsed() / 1000.0;
  const std::string text = log.text();
  const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) - static_cast<long>(lines_before);
  std::printf("an honest phone's echo under a flood from 31 others: median %lld ms, longest %lld ms (%zu of 40); "
              "%llu sets dropped, %ld log lines in %.1f s\n",
              static_cast<long long>(echoes[echoes.size() / 2]), static_cast<long long>(echoes.back()), echoes.size(),
              static_cast<unsigned long long>(rig.server->counters().dropped_sets), lines, seconds);
  // Every honest move was written and echoed; the floods were held to their rate.
  EXPECT_EQ(echoes.size(), 40u);
  EXPECT_GT(rig.server->counters().dropped_sets, 0u);
  // Seven kinds of lines, each a burst and then one every few seconds.
  EXPECT_LE(lines, 7 * (log_lines_burst + static_cast<long>(seconds * 1000) / log_line_period_ms + 1));
}

// Wrong codes from 250 addresses at once: the bound in all judges ten, the rest wait
// unjudged; a musician coming back to their own mix gets in throughout.
TEST(remote_siege, a_crowd_of_addresses_guesses_no_more_than_the_bound) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  const uint16_t port = rig.web_port();
  {
    auto earlier = welcomed(rig, 6);  // the musician of mix 6, from 127.0.0.1
    ASSERT_TRUE(earlier);
  }
  // Each address opens a socket, says four hellos with guessed codes, and goes: never more
  // than a few sockets at once, as the phone limit would cut a crowd of them.
  for (int a = 0; a < 250; ++a) {
    raw_client c(loopback(500 + a));
    ASSERT_TRUE(c.connect_to(port)) << a;
    ASSERT_TRUE(c.upgrade(port)) << a;
    for (int k = 0; k < 4; ++k) c.hello(1 + (a + k) % 8, QString::number(300000 + a * 4 + k));
    ASSERT_TRUE(turn_until([&] {
      const std::vector<test::server_frame> f = c.frames();
      return std::count_if(f.begin(), f.end(), [](const test::server_frame& x) {
               return x.payload.find("\"refused\"") != std::string::npos;
             }) == 4;
    })) << a;
  }
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().wrong_codes + rig.server->counters().waited_hellos >= 1000; },
                         10000))
      << rig.server->counters().wrong_codes << " wrong, " << rig.server->counters().waited_hellos << " waited, "
      << rig.server->counters().dropped_sets << " dropped, " << rig.server->counters().closed_for_faults << " faults, "
      << rig.server->counters().refused_connections << " refused, " << rig.server->open_connections() << " open";
  const remote_counters& n = rig.server->counters();
  std::printf("1000 guesses from 250 addresses: %llu judged, %llu waited\n", static_cast<unsigned long long>(n.wrong_codes),
              static_cast<unsigned long long>(n.waited_hellos));
  EXPECT_EQ(n.wrong_codes, static_cast<uint64_t>(wrong_codes_per_minute));
  EXPECT_GE(n.waited_hellos_in_all, 1000u - wrong_codes_per_minute - 250u);

  // The musician comes back to mix 6 and is welcomed; a phone new to mix 7 waits...
  EXPECT_TRUE(welcomed(rig, 6));
  phone_client newcomer;
  ASSERT_TRUE(newcomer.open(port));
  newcomer.hello(7, remote_rig::code_of(7));
  EXPECT_EQ(newcomer.wait_for("refused").value("reason").toString(), "too many wrong codes, wait a minute");
  // ...and is welcomed a minute later.
  rig.clock_ahead_ms = wrong_code_window_ms;
  newcomer.hello(7, remote_rig::code_of(7));
  EXPECT_FALSE(newcomer.wait_for("welcome").isEmpty());
}

// The phones' faders are live only while the console's values are known: not before they
// have been read, not while the console is silent, and again once it is heard.
TEST(remote_siege, faders_wait_for_the_consoles_values) {
  log_capture log;
  remote_rig rig({}, false);
  ASSERT_TRUE(rig.listening);
  ASSERT_FALSE(rig.session.engine.read_finished());
  // A phone that comes while the program starts: the welcome says the console is not there yet.
  phone_client phone;
  ASSERT_TRUE(phone.open(rig.web_port()));
  phone.hello(1, remote_rig::code_of(1));
  const QJsonObject welcome = phone.wait_for("welcome");
  ASSERT_FALSE(welcome.isEmpty());
  if (!rig.session.engine.read_finished()) {
    EXPECT_FALSE(welcome.value("link").toBool());
    // A move made now is not written: it would be made against values nobody has seen.
    const unsigned send = param_id(kind_input, 0, code_input_aux_send + 0);
    phone.set(static_cast<int>(send), 0.3);
    ASSERT_TRUE(turn_until([&] { return rig.server->counters().refused_writes > 0 || rig.session.engine.read_finished(); }));
    if (!rig.session.engine.read_finished()) EXPECT_TRUE(rig.writes_of(send).empty());
  }
  // Once read, the faders come alive.
  ASSERT_TRUE(turn_until([&] { return rig.session.engine.read_finished(); }, 30000));
  const QJsonObject up = phone.wait_for("link", 0, 5000);
  ASSERT_FALSE(up.isEmpty());
  EXPECT_TRUE(up.value("up").toBool());
}

TEST(remote_siege, faders_are_live_only_while_the_console_is_heard) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  auto phone = welcomed(rig, 1);
  ASSERT_TRUE(phone);
  EXPECT_TRUE(phone->got.back().value("link").toBool());
  const unsigned send = param_id(kind_input, 0, code_input_aux_send + 0);

  // Every frame lost: the phones hear of it as soon as the console has been silent a moment.
  rig.console.command("drop 1");
  std::size_t at = 0;
  const QJsonObject down = phone->wait_for("link", 0, 5000, &at);
  ASSERT_FALSE(down.isEmpty());
  EXPECT_FALSE(down.value("up").toBool());
  EXPECT_FALSE(rig.server->console_live());
  // A move now is not written: nobody knows what the console holds.
  const std::size_t frames = rig.console.received().size();
  const uint64_t refused = rig.server->counters().refused_writes;
  phone->set(static_cast<int>(send), 0.9);
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().refused_writes > refused; }));
  EXPECT_TRUE(rig.writes_of(send, frames).empty());

  // The console is heard again: the faders come back, and a move is written.
  rig.console.command("drop 0");
  const QJsonObject up = phone->wait_for("link", at + 1, 15000);
  ASSERT_FALSE(up.isEmpty());
  EXPECT_TRUE(up.value("up").toBool());
  phone->set(static_cast<int>(send), 0.5);
  EXPECT_TRUE(turn_until([&] { return !rig.writes_of(send, frames).empty(); }));
}

}  // namespace
}  // namespace vorante

namespace vorante {
namespace {

// A move made as the link drops out is sent and lost; once the console is heard again and
// read, the phone that made it is told, and its fader shows the console's level.
TEST(remote_siege, a_move_that_did_not_land_is_named_to_its_phone) {
  log_capture log;
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  auto phone = welcomed(rig, 1);
  ASSERT_TRUE(phone);
  const unsigned send = param_id(kind_input, 0, code_input_aux_send + 0);
  const uint16_t before = rig.console.value(send);

  rig.console.command("drop 1");
  phone->set(static_cast<int>(send), 0.9);
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().writes == 1; }));
  // The console is heard again after the write ran out of sends.
  ASSERT_TRUE(turn_until([&] { return !rig.server->console_live(); }, 5000));
  rig.console.command("drop 0");
  const QJsonObject lost = phone->wait_for("lost", 0, 15000);
  ASSERT_FALSE(lost.isEmpty());
  const QJsonArray faders = lost.value("faders").toArray();
  ASSERT_EQ(faders.size(), 1);
  EXPECT_EQ(faders[0].toObject().value("param").toInt(), static_cast<int>(send));
  EXPECT_EQ(faders[0].toObject().value("name").toString(), "CH1");
  EXPECT_EQ(rig.console.value(send), before);
  EXPECT_EQ(rig.session.store.get(send), before);
  // The phone may move it again once the console is back.
  ASSERT_TRUE(turn_until([&] { return rig.server->console_live(); }, 5000));
  const std::size_t frames = rig.console.received().size();
  phone->set(static_cast<int>(send), 0.5);
  EXPECT_TRUE(turn_until([&] { return !rig.writes_of(send, frames).empty(); }));
}

}  // namespace
}  // namespace vorante
