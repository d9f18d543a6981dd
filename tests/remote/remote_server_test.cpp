// The server with phones on loopback and the console in memory: the good path a musician
// takes, the engineer's changes, and phones that break every rule.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>

#include "app/params/channel_state.h"
#include "app/params/convert.h"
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

// A phone welcomed to `mix`.
std::unique_ptr<phone_client> welcomed(remote_rig& rig, int mix) {
  auto p = std::make_unique<phone_client>();
  if (!p->open(rig.web_port())) return nullptr;
  p->hello(mix, remote_rig::code_of(mix));
  if (p->wait_for("welcome").isEmpty()) return nullptr;
  return p;
}

TEST(remote_server, a_musician_opens_the_mix_moves_a_send_and_sees_every_change) {
  remote_rig rig;
  ASSERT_TRUE(rig.listening);
  // A name, a colour and a stereo pair sending to AUX3's right side only (mode 2).
  // The values are set on the console and reach the program as the console's changes: the
  // program checks its copy against the console and would put back a value only it holds.
  rig.session.engine.names().set_channel_name(0, "Vox");
  const unsigned mode_id = send_mode_base_id;  // the first stereo pair's sends 1-8
  const auto mode_word = static_cast<uint16_t>((rig.session.store.get(mode_id) & ~(3u << 4)) | (2u << 4));
  const std::vector<std::pair<unsigned, uint16_t>> on_console{{colour_base_id + 0u, uint16_t{3}},
                                                               {in_id(17, code_input_aux_send + 2), uint16_t{0x8000 | 900}},
                                                               {mode_id, mode_word}};
  for (const auto& [id, value] : on_console) rig.console.command("set " + std::to_string(id) + " " + std::to_string(value));
  ASSERT_TRUE(turn_until([&] {
    return std::all_of(on_console.begin(), on_console.end(),
                       [&](const auto& p) { return rig.session.store.get(p.first) == p.second; });
  }));

  phone_client phone;
  ASSERT_TRUE(phone.open(rig.web_port()));
  phone.hello(3, "0000");
  const QJsonObject wrong = phone.wait_for("refused");
  EXPECT_EQ(wrong.value("reason").toString(), "wrong code");
  // The page acts on the code, never on the words.
  EXPECT_EQ(wrong.value("code").toString(), "wrong_code");
  phone.hello(9, remote_rig::code_of(3));
  EXPECT_EQ(phone.wait_for("refused", 1).value("reason").toString(), "no such mix");

  const std::size_t from = phone.got.size();
  phone.hello(3, remote_rig::code_of(3));
  const QJsonObject w = phone.wait_for("welcome", from);
  ASSERT_FALSE(w.isEmpty());
  EXPECT_EQ(w.value("mix").toInt(), 3);
  EXPECT_EQ(w.value("name").toString(), "AUX3");
  EXPECT_EQ(w.value("access").toString(), "allowed");
  EXPECT_TRUE(w.value("link").toBool());
  const QJsonArray faders = w.value("faders").toArray();
  const std::vector<channel_ref> sources = sends_view_channels(mix_target(3));
  ASSERT_EQ(faders.size(), static_cast<qsizetype>(sources.size()));
  for (qsizetype i = 0; i < faders.size(); ++i)
    EXPECT_EQ(faders[i].toObject().value("param").toInt(),
              static_cast<int>(overview_send_id(sources[static_cast<std::size_t>(i)], mix_target(3))));
  EXPECT_EQ(faders[0].toObject().value("name").toString(), "Vox");
  EXPECT_EQ(faders[0].toObject().value("colour").toString(), "#00D3D6");
  EXPECT_EQ(faders[1].toObject().value("name").toString(), "CH2");
  EXPECT_EQ(faders[1].toObject().value("colour").toString(), "#5A5D5A");
  // The pair is one fader, shown from its right member.
  QJsonObject pair;
  for (const auto& f : faders)
    if (f.toObject().value("param").toInt() == static_cast<int>(in_id(16, code_input_aux_send + 2))) pair = f.toObject();
  ASSERT_FALSE(pair.isEmpty());
  EXPECT_EQ(pair.value("text").toString(), "-30.0");
  for (const auto& f : faders)
    EXPECT_NE(f.toObject().value("param").toInt(), static_cast<int>(in_id(17, code_input_aux_send + 2)));
  const QJsonObject master = w.value("master").toObject();
  EXPECT_EQ(master.value("param").toInt(), static_cast<int>(param_id(kind_bus, 2, code_bus_fader)));
  EXPECT_EQ(rig.server->phones().size(), 1u);
  EXPECT_EQ(rig.server->phones().front().mix, 3);
  EXPECT_EQ(rig.server->phones().front().address, "127.0.0.1");

  // A move reaches the console as the overview writes it: the pair's right member, PRE kept.
  std::size_t frames = rig.console.received().size();
  phone.set(pair.value("param").toInt(), 1.0);
  ASSERT_TRUE(turn_until([&] { return !rig.writes_of(in_id(17, code_input_aux_send + 2), frames).empty(); }));
  EXPECT_EQ(rig.writes_of(in_id(17, code_input_aux_send + 2), frames).back(), 0x8000 | level_zero_db);
  EXPECT_EQ(rig.console.value(in_id(17, code_input_aux_send + 2)), 0x8000 | level_zero_db);

  // A second phone on the mix hears of it, and of a change on the console. (How soon is
  // measured by the benchmark and the browser journeys, not asserted here.)
  auto other = welcomed(rig, 3);
  ASSERT_TRUE(other);
  const unsigned ch2 = in_id(1, code_input_aux_send + 2);
  const std::size_t seen = other->got.size();
  rig.console.command("set " + std::to_string(ch2) + " " + std::to_string(level_zero_db - 120));
  // Other values may change meanwhile (the program's own check of its copy, the meters'
  // words): the one looked for is CH2's.
  QJsonObject changed;
  ASSERT_TRUE(turn_until([&] {
    for (std::size_t i = seen; i < other->got.size(); ++i)
      if (other->got[i].value("kind").toString() == "values")
        for (const QJsonValue f : other->got[i].value("faders").toArray())
          if (f.toObject().value("param").toInt() == static_cast<int>(ch2)) changed = f.toObject();
    return !changed.isEmpty();
  }));
  EXPECT_EQ(changed.value("text").toString(), "-12.0");

  // A moved fader of the first phone reaches the second too.
  const std::size_t seen2 = other->got.size();
  phone.set(master.value("param").toInt(), 1.0);
  QJsonObject moved;
  ASSERT_TRUE(turn_until([&] {
    for (std::size_t i = seen2; i < other->got.size(); ++i)
      if (other->got[i].value("kind").toString() == "values")
        for (const QJsonValue f : other->got[i].value("faders").toArray())
          if (f.toObject().value("param").toInt() == master.value("param").toInt()) moved = f.toObject();
    return !moved.isEmpty();
  }));
  EXPECT_EQ(moved.value("text").toString(), "+10.0");

  // Meters: one level per fader and the master, again and again (their rate is the
  // benchmark's to report: a count over a stretch of time fails on a busy machine).
  const std::size_t m0 = phone.got.size();
  std::size_t at = 0;
  const QJsonObject meters = phone.wait_for("meters", m0, 5000, &at);
  EXPECT_EQ(meters.value("levels").toArray().size(), faders.size() + 1);
  EXPECT_FALSE(phone.wait_for("meters", at + 1, 5000).isEmpty());

  // A new name sends the whole mix again.
  const std::size_t seen3 = phone.got.size();
  rig.session.engine.names().set_channel_name(1, "Keys");
  rig.server->name_changed();
  const QJsonObject again = phone.wait_for("welcome", seen3);
  EXPECT_EQ(again.value("faders").toArray()[1].toObject().value("name").toString(), "Keys");
}

TEST(remote_server, the_engineer_decides_access_codes_and_who_stays) {
  remote_rig rig;
  auto a = welcomed(rig, 5);
  auto b = welcomed(rig, 5);
  auto c = welcomed(rig, 6);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(rig.server->phones().size(), 3u);
  const unsigned send = in_id(0, code_input_aux_send + 4);

  // Read-only: told, and a move is not written.
  rig.server->set_access(5, mix_access::read_only);
  EXPECT_EQ(a->wait_for("access").value("access").toString(), "read_only");
  std::size_t frames = rig.console.received().size();
  const uint16_t before = rig.session.store.get(send);
  a->set(static_cast<int>(send), 0.9);
  // Refused as it came: nothing of it reached the store, so nothing can reach the console.
  ASSERT_TRUE(turn_until([&] { return rig.server->counters().refused_writes >= 1; }));
  EXPECT_TRUE(rig.writes_of(send, frames).empty());
  EXPECT_EQ(rig.session.store.get(send), before);
  EXPECT_EQ(rig.server->counters().refused_writes, 1u);
  EXPECT_EQ(rig.saved.back().access[4], mix_access::read_only);
  // A phone arriving now is told the mix is read-only.
  auto late = welcomed(rig, 5);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->wait_for("welcome").value("access").toString(), "read_only");

  const std::size_t told = a->got.size();
  rig.server->set_access(5, mix_access::allowed);
  EXPECT_EQ(a->wait_for("access", told).value("access").toString(), "allowed");
  a->set(static_cast<int>(send), 0.9);
  EXPECT_TRUE(turn_until([&] { return !rig.writes_of(send, frames).empty(); }));

  // The link to the console.
  rig.server->link_changed(false);
  EXPECT_FALSE(c->wait_for("link").value("up").toBool(true));

  // Off sends the mix's phones away and refuses new ones; the other mix stays.
  rig.server->set_access(5, mix_access::off);
  EXPECT_EQ(a->wait_for("bye").value("reason").toString(), "this mix is off");
  EXPECT_TRUE(a->wait_closed());
  EXPECT_TRUE(b->wait_closed());
  EXPECT_FALSE(c->closed);
  phone_client d;
  ASSERT_TRUE(d.open(rig.web_port()));
  d.hello(5, remote_rig::code_of(5));
  EXPECT_EQ(d.wait_for("refused").value("reason").toString(), "this mix is off");

  // A new code sends the mix's phones away; the old code no longer opens it.
  const QString old = rig.server->code(6);
  EXPECT_FALSE(rig.server->set_code(6, "12a4"));
  EXPECT_FALSE(rig.server->set_code(6, "123"));
  EXPECT_EQ(rig.server->code(6), old);
  const QString fresh = rig.server->new_code(6);
  EXPECT_TRUE(valid_access_code(fresh.toStdString()));
  EXPECT_NE(fresh, old);
  EXPECT_EQ(c->wait_for("bye").value("reason").toString(), "the code of this mix changed");
  EXPECT_EQ(rig.saved.back().codes[5], fresh);
  phone_client e;
  ASSERT_TRUE(e.open(rig.web_port()));
  e.hello(6, old);
  EXPECT_EQ(e.wait_for("refused").value("reason").toString(), "wrong code");
  e.hello(6, fresh);
  EXPECT_FALSE(e.wait_for("welcome").isEmpty());

  // One phone disconnected by the engineer.
  ASSERT_EQ(rig.server->phones().size(), 1u);
  rig.server->disconnect_phone(rig.server->phones().front().id);
  EXPECT_EQ(e.wait_for("bye").value("reason").toString(), "disconnected by the engineer");
  EXPECT_TRUE(e.wait_closed());
  EXPECT_TRUE(turn_until([&] { return rig.server->phones().empty(); }));

  // Turned off and on again, remembered; a port taken meanwhile is said, not remembered on.
  const uint16_t port = rig.web_port();
  QString why;
  ASSERT_TRUE(rig.server->set_serving(true, &why));
  EXPECT_TRUE(rig.saved.back().on);
  // Served where the command line said (not "any free port" again).
  ASSERT_TRUE(rig.server->listen(QHostAddress::LocalHost, port));
  rig.server->set_serving(false, nullptr);
  EXPECT_FALSE(rig.server->running());
  EXPECT_FALSE(rig.saved.back().on);
  EXPECT_TRUE(rig.server->mix_url(1).isEmpty());
  {
    // Taken by another program (a plain socket, as one would hold it).
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;  // past the closed phones' connections still waiting out their time
    ::setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    EXPECT_FALSE(rig.server->set_serving(true, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(rig.server->running());
    EXPECT_FALSE(rig.saved.back().on);
    EXPECT_EQ(rig.server->status_text(), why);
    ::close(taken);
  }
  EXPECT_TRUE(rig.server->set_serving(true, &why)) << why.toStdString();
  EXPECT_TRUE(rig.server->running());
  EXPECT_TRUE(rig.saved.back().on);
  EXPECT_EQ(rig.web_port(), port);
  auto f = welcomed(rig, 1);
  EXPECT_TRUE(f);
  EXPECT_EQ(rig.server->mix_url(2), QStringLiteral("http://127.0.0.1:%1/mix/2").arg(port));
}

}  // namespace
}  // namespace vorante
