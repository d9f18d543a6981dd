// The OSC server over loopback against a link session in memory: what a client's messages
// write (through the linked set, one journal step each), what it is answered, and what a
// flood or a broken packet costs. The test reads the socket itself, as the event loop would.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <span>
#include <cstdarg>
#include <string>
#include <vector>

#include <lo/lo.h>

#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/journal.h"
#include "app/protocol/undo.h"
#include "osc/lo_args.h"
#include "tests/osc/osc_test_message.h"
#include "osc/osc_server.h"
#include "osc/osc_packet.h"
#include "app/params/names.h"
#include "app/params/store.h"

namespace vorante {
namespace {


// An answer as the client reads it: the path and the values as text ("f:-6", "s:-6.0 dB").
struct answer {
  std::string path;
  std::vector<std::string> values;
};

// Tells the server of every change the store reports, as the program's port does.
struct forwarding_port : ui_port {
  osc_server* server = nullptr;
  void on_param(uint16_t id, uint16_t, bool) override {
    if (server) server->param_changed(id);
  }
  void on_name(int logical, std::string_view) override {
    if (server) server->name_changed(logical);
  }
  void on_scene_name(int scene, std::string_view) override {
    if (server) server->scene_name_changed(scene);
  }
};

struct osc_server_fixture : ::testing::Test {
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "osc_server_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  runtime_options options;
  forwarding_port port;
  link_session session{options, port};
  uint32_t now = 1000;
  osc_server server{session, nullptr, [this] { return now; }, 8};
  int client = -1;
  sockaddr_in to{};

  void SetUp() override {
    port.server = &server;
    session.store.load_defaults();
    ASSERT_TRUE(server.listen("127.0.0.1", 0)) << server.status_text();
    client = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(client, reinterpret_cast<sockaddr*>(&me), sizeof me), 0);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(server.port());
  }
  void TearDown() override {
    port.server = nullptr;
    ::close(client);
  }

  // A second client on another loopback address (127.0.0.x), for the tests of who may do what.
  int other_client(uint8_t last) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(0x7F000000u | last);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me), 0);
    return fd;
  }
  void send_from(int fd, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    server.read_datagrams();
  }

  // Sends a packet and lets the server read what is waiting (loopback delivers at once).
  void send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::sendto(client, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    server.read_datagrams();
  }

  // The next answer waiting for the client; empty path when none has come. A bundle is
  // opened: its messages come one by one.
  std::vector<answer> unread;
  answer next_answer(int fd = -1) {
    if (fd < 0) fd = client;
    if (fd == client && !unread.empty()) {
      answer a = unread.front();
      unread.erase(unread.begin());
      return a;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return {};
    std::vector<uint8_t> buf(8192);
    const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
    if (n <= 0) return {};
    buf.resize(static_cast<std::size_t>(n));
    const osc_split split = osc_messages_of(buf);
    if (!split.fault.empty() || split.messages.empty()) return {};
    std::vector<answer> all;
    for (const auto& m : split.messages) all.push_back(read_answer(m));
    answer first = all.front();
    if (fd == client) unread.insert(unread.end(), all.begin() + 1, all.end());
    return first;
  }
  static answer read_answer(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> buf(bytes.begin(), bytes.end());
    int result = 0;
    lo_message m = lo_message_deserialise(buf.data(), buf.size(), &result);
    if (!m) return {};
    answer a;
    a.path = reinterpret_cast<const char*>(buf.data());
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    for (int i = 0; i < lo_message_get_argc(m); ++i) {
      char text[64];
      switch (types[i]) {
        case 'f': std::snprintf(text, sizeof text, "f:%g", osc_arg<float>(argv[i])); a.values.push_back(text); break;
        case 'i': a.values.push_back("i:" + std::to_string(osc_arg<int32_t>(argv[i]))); break;
        case 's': a.values.push_back(std::string("s:") + osc_arg_text(argv[i])); break;
        default: a.values.push_back(std::string(1, types[i])); break;
      }
    }
    lo_message_free(m);
    return a;
  }
  bool nothing_waiting(int fd = -1) {
    if (fd < 0 && !unread.empty()) return false;
    pollfd p{fd < 0 ? client : fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }
  // Everything told to the client until nothing more waits, by path (loopback has it all
  // waiting once the server's send returned).
  std::map<std::string, answer> drain(int fd = -1) {
    std::map<std::string, answer> told;
    while (!nothing_waiting(fd)) {
      const answer a = next_answer(fd);
      if (a.path.empty()) break;
      told[a.path] = a;
    }
    return told;
  }
};

TEST_F(osc_server_fixture, a_write_goes_through_the_linked_set_as_one_undo_step_named_for_osc) {
  const uint16_t ch3 = param_id(kind_input, 2, code_fader);
  const uint16_t before = session.store.get(ch3);
  send(message("/ch/3/fader", "f", -6.0f, LO_ARGS_END));
  EXPECT_NEAR(to_physical(value_type::fader_level, session.store.get(ch3)), -6.0, 0.05);
  EXPECT_TRUE(session.store.dirty().contains(ch3));  // queued for the console
  ASSERT_EQ(session.store.journal().undo_count(), 1u);
  EXPECT_EQ(journal_label(session.store.journal().undo_steps().back()), "OSC: CH3 fader");
  // A stereo pair's member moves its partner, in the same step.
  send(message("/ch/19/fader", "s", "-12 dB", LO_ARGS_END));
  EXPECT_EQ(session.store.get(param_id(kind_input, 18, code_fader)), session.store.get(param_id(kind_input, 19, code_fader)));
  ASSERT_EQ(session.store.journal().undo_count(), 2u);
  EXPECT_EQ(journal_label(session.store.journal().undo_steps().back()), "OSC: CH19/20 fader");
  // Undo takes the first write back like any edit of the window's.
  undo_edit(session.store, session.engine.names(), session.ui);
  undo_edit(session.store, session.engine.names(), session.ui);
  EXPECT_EQ(session.store.get(ch3), before);
  EXPECT_EQ(server.counters().writes, 2u);
  EXPECT_TRUE(nothing_waiting());  // a write that lands is not answered
}

TEST_F(osc_server_fixture, a_query_is_answered_with_the_value_its_text_and_its_position) {
  send(message("/ch/3/fader", "f", -6.0f, LO_ARGS_END));
  send(message("/ch/3/fader", "", LO_ARGS_END));
  const answer a = next_answer();
  EXPECT_EQ(a.path, "/ch/3/fader");
  ASSERT_EQ(a.values.size(), 3u);
  EXPECT_EQ(a.values[0], "f:-6");
  EXPECT_EQ(a.values[1], "s:" + value_text(session.store, param_id(kind_input, 2, code_fader)));
  EXPECT_EQ(a.values[2].rfind("f:0.", 0), 0u) << a.values[2];

  send(message("/ch/3/mute", "", LO_ARGS_END));
  const answer mute = next_answer();
  EXPECT_EQ(mute.path, "/ch/3/mute");
  ASSERT_EQ(mute.values.size(), 2u);
  EXPECT_EQ(mute.values[0], "i:0");

  send(message("/ch/3/fader/norm", "", LO_ARGS_END));
  const answer norm = next_answer();
  EXPECT_EQ(norm.path, "/ch/3/fader/norm");
  ASSERT_EQ(norm.values.size(), 2u);
  EXPECT_EQ(norm.values[0], a.values[2]);

  send(message("/aux/2/name", "s", "Drums", LO_ARGS_END));
  send(message("/aux/2/name", "", LO_ARGS_END));
  const answer name = next_answer();
  ASSERT_EQ(name.values.size(), 1u);
  EXPECT_EQ(name.values[0], "s:Drums");
  EXPECT_EQ(journal_label(session.store.journal().undo_steps().back()), "OSC: AUX2 name");
  EXPECT_EQ(server.counters().queries, 4u);
}

TEST_F(osc_server_fixture, what_cannot_be_written_is_answered_with_an_error_and_changes_nothing) {
  const auto values_before = session.store.values();
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
      {message("/ch/3/fader", "f", 20.0f, LO_ARGS_END), "/ch/3/fader"},
      {message("/ch/3/fader/norm", "f", 1.5f, LO_ARGS_END), "/ch/3/fader/norm"},
      {message("/ch/30/fader", "f", 0.0f, LO_ARGS_END), "/ch/30/fader"},
      {message("/ch/3/mute", "i", 7, LO_ARGS_END), "/ch/3/mute"},
      {message("/ch/3/name", "s", "a name far longer than the console has room for", LO_ARGS_END), "/ch/3/name"},
      {message("/scene/call", "i", 17, LO_ARGS_END), "/scene/call"},
      {message("/scene/call", "", LO_ARGS_END), "/scene/call"},
  };
  for (const auto& [bytes, path] : cases) {
    send(bytes);
    const answer a = next_answer();
    EXPECT_EQ(a.path, "/error") << path;
    ASSERT_EQ(a.values.size(), 2u) << path;
    EXPECT_EQ(a.values[0], "s:" + path);
    EXPECT_GT(a.values[1].size(), 3u) << path;
  }
  EXPECT_EQ(session.store.values(), values_before);
  EXPECT_EQ(session.store.journal().undo_count(), 0u);
  EXPECT_EQ(server.counters().refused, cases.size());
}

TEST_F(osc_server_fixture, scenes_are_called_and_saved_by_number_and_stepped_through) {
  // The console confirms a call by its number.
  const auto confirm = [&](uint8_t scene) {
    const uint8_t payload[] = {scene};
    session.engine.scenes().on_call_reply(payload);
  };
  send(message("/scene/call", "i", 3, LO_ARGS_END));
  EXPECT_EQ(session.engine.scenes().pending_call(), 3);
  // One at a time, as on the page.
  send(message("/scene/next", "", LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/error");
  confirm(3);
  send(message("/scene/next", "", LO_ARGS_END));
  EXPECT_EQ(session.engine.scenes().pending_call(), 4);
  confirm(4);
  send(message("/scene/previous", "T", LO_ARGS_END));  // a button's press may carry a value
  EXPECT_EQ(session.engine.scenes().pending_call(), 3);
  confirm(3);
  send(message("/scene/save", "f", 5.0f, LO_ARGS_END));
  EXPECT_EQ(session.engine.scenes().pending_save(), 5);
  EXPECT_EQ(server.counters().writes, 4u);
}

TEST_F(osc_server_fixture, broken_packets_are_counted_and_a_flood_is_dropped_past_the_clients_rate) {
  std::vector<uint8_t> bad = message("/ch/1/fader", "f", 1.0f, LO_ARGS_END);
  bad[12] = 'x';  // no type tag string
  send(bad);
  send({'/', 'a', 0});  // not a multiple of 4
  send(std::vector<uint8_t>(osc_max_packet + 100, '/'));
  EXPECT_EQ(server.counters().malformed, 3u);
  EXPECT_TRUE(nothing_waiting());
  // The server still answers afterwards.
  send(message("/ch/1/mute", "", LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/ch/1/mute");
  // This client's bound is 8 a second; the broken message and the query took two (a
  // message counts before it is read): 6 more now, then nothing until time passes.
  for (int i = 0; i < 10; ++i) send(message("/ch/1/mute", "", LO_ARGS_END));
  EXPECT_EQ(server.counters().dropped, 4u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(next_answer().path, "/ch/1/mute");
  EXPECT_TRUE(nothing_waiting());
  now += 1000;
  send(message("/ch/1/mute", "", LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/ch/1/mute");
}

TEST_F(osc_server_fixture, a_subscriber_is_told_every_change_from_anywhere_at_the_address_it_would_write) {
  send(message("/subscribe", "", LO_ARGS_END));
  const answer ok = next_answer();
  EXPECT_EQ(ok.path, "/subscribe");
  ASSERT_EQ(ok.values.size(), 1u);
  EXPECT_EQ(ok.values[0], "i:10");  // seconds until it lapses without a renewal
  EXPECT_EQ(server.subscribers(), 1u);
  // A change the window makes, one the console makes, one of its own, a rename: all told,
  // gathered into one telling.
  const uint16_t ch3 = param_id(kind_input, 2, code_fader);
  session.store.linked_set(ch3, *osc_word_of(session.store, *osc_target_of("/ch/3/fader"),
                                             {osc_value::kind::number, -10, {}}).raw);
  session.store.linked_set(param_id(kind_input, 4, code_on), 0);  // CH5 muted
  send(message("/aux/2/fader", "s", "-3 dB", LO_ARGS_END));
  session.engine.names().set_channel_name(logical_of(kind_input, 0), "Kick");
  port.on_name(logical_of(kind_input, 0), "Kick");
  session.engine.names().set_scene_name(4, "Verse");
  port.on_scene_name(4, "Verse");
  EXPECT_TRUE(nothing_waiting());  // told when the gathering time is up, not at each change
  server.flush_feedback();
  const auto told = drain();
  ASSERT_TRUE(told.contains("/ch/3/fader"));
  EXPECT_EQ(told.at("/ch/3/fader").values[0], "f:-10");
  ASSERT_TRUE(told.contains("/ch/5/mute"));
  EXPECT_EQ(told.at("/ch/5/mute").values[0], "i:1");
  ASSERT_TRUE(told.contains("/aux/2/fader"));
  EXPECT_EQ(told.at("/aux/2/fader").values[0], "f:-3");
  ASSERT_TRUE(told.contains("/ch/1/name"));
  EXPECT_EQ(told.at("/ch/1/name").values[0], "s:Kick");
  ASSERT_TRUE(told.contains("/scene/name"));
  EXPECT_EQ(told.at("/scene/name").values, (std::vector<std::string>{"i:4", "s:Verse"}));
  // Told once: nothing more until the next change.
  server.flush_feedback();
  EXPECT_TRUE(nothing_waiting());
  // A full read of the console (every value changing) goes out in bundles that fit a frame.
  for (unsigned id = 100; id < 600; ++id) server.param_changed(static_cast<uint16_t>(id));
  server.flush_feedback();
  EXPECT_GE(drain().size(), 400u);
}

TEST_F(osc_server_fixture, a_subscription_lapses_unless_renewed_and_sixteen_is_the_most) {
  send(message("/subscribe", "i", 1, LO_ARGS_END));
  next_answer();
  now += 9000;
  send(message("/subscribe", "", LO_ARGS_END));  // renewed in time
  next_answer();
  now += 9000;
  session.store.linked_set(param_id(kind_input, 0, code_on), 0);
  server.flush_feedback();
  EXPECT_EQ(next_answer().path, "/ch/1/mute");
  now += 1500;  // 10.5 s since the renewal: lapsed, told nothing, and nothing gathers
  session.store.linked_set(param_id(kind_input, 0, code_on), 1);
  server.flush_feedback();
  EXPECT_TRUE(nothing_waiting());
  EXPECT_EQ(server.subscribers(), 0u);
  session.store.linked_set(param_id(kind_input, 0, code_on), 0);
  EXPECT_EQ(server.subscribers(), 0u);
  // Sixteen clients on sixteen addresses subscribe; the seventeenth is refused until one
  // stops; the one that stopped is told no more.
  std::vector<int> clients;
  for (uint8_t i = 0; i < 17; ++i) clients.push_back(other_client(static_cast<uint8_t>(10 + i)));
  for (std::size_t i = 0; i < 16; ++i) {
    send_from(clients[i], message("/subscribe", "", LO_ARGS_END));
    EXPECT_EQ(next_answer(clients[i]).path, "/subscribe") << i;
  }
  send_from(clients[16], message("/subscribe", "", LO_ARGS_END));
  const answer refused = next_answer(clients[16]);
  EXPECT_EQ(refused.path, "/error");
  send_from(clients[0], message("/subscribe", "i", 0, LO_ARGS_END));
  EXPECT_EQ(next_answer(clients[0]).values[0], "i:0");
  send_from(clients[16], message("/subscribe", "", LO_ARGS_END));
  EXPECT_EQ(next_answer(clients[16]).path, "/subscribe");
  session.store.linked_set(param_id(kind_input, 1, code_on), 0);
  server.flush_feedback();
  EXPECT_EQ(next_answer(clients[16]).path, "/ch/2/mute");
  EXPECT_EQ(next_answer(clients[15]).path, "/ch/2/mute");
  EXPECT_TRUE(nothing_waiting(clients[0]));
  for (const int fd : clients) ::close(fd);
}

TEST_F(osc_server_fixture, meters_go_out_for_the_strips_named_until_the_subscription_lapses) {
  const meter_ref ch3 = meter_id(kind_input, 2);
  ASSERT_GE(ch3.id, 0);
  const uint16_t word = session.store.get(static_cast<unsigned>(ch3.id));
  const uint16_t level = static_cast<uint8_t>(static_cast<int8_t>(-18));
  session.store.set_local(static_cast<unsigned>(ch3.id),
                          ch3.byte == 0 ? static_cast<uint16_t>((word & 0xFF00) | level)
                                        : static_cast<uint16_t>((word & 0x00FF) | level << 8));
  send(message("/meters/subscribe", "ss", "/ch/3", "/main", LO_ARGS_END));
  const answer ok = next_answer();
  EXPECT_EQ(ok.path, "/meters/subscribe");
  EXPECT_EQ(ok.values[0], "i:2");
  server.send_meter_frame();
  const auto told = drain();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told.at("/ch/3/meter").values[0], "f:-18");
  EXPECT_TRUE(told.contains("/main/meter"));
  // No argument: every meter.
  send(message("/meters/subscribe", "", LO_ARGS_END));
  EXPECT_EQ(next_answer().values[0], "i:" + std::to_string(osc_all_meters().size()));
  server.send_meter_frame();
  EXPECT_EQ(drain().size(), osc_all_meters().size());
  // An unknown strip is refused by name, and the subscription stays as it was.
  send(message("/meters/subscribe", "s", "/ch/40", LO_ARGS_END));
  const answer bad = next_answer();
  EXPECT_EQ(bad.path, "/error");
  EXPECT_NE(bad.values[1].find("/ch/40"), std::string::npos);
  now += 10500;
  server.send_meter_frame();
  EXPECT_TRUE(nothing_waiting());
  EXPECT_EQ(server.subscribers(), 0u);
}

TEST_F(osc_server_fixture, a_fade_moves_at_the_engines_pace_ends_on_its_target_and_is_one_undo_step) {
  const uint16_t ch3 = param_id(kind_input, 2, code_fader);
  session.store.set_local(ch3, level_raw_keeping_flags(value_type::fader_level, 0.0, session.store.get(ch3)));
  const uint16_t start = session.store.get(ch3);
  send(message("/ch/3/fader/fade", "fi", -30.0f, 2, LO_ARGS_END));
  EXPECT_EQ(server.fades(), 1u);
  std::vector<double> seen;
  for (int step = 0; step < 100 && server.fades() > 0; ++step) {
    now += 20;
    server.fade_step();
    seen.push_back(to_physical(value_type::fader_level, session.store.get(ch3)));
  }
  EXPECT_EQ(server.fades(), 0u);
  EXPECT_NEAR(to_physical(value_type::fader_level, session.store.get(ch3)), -30.0, 0.05);
  EXPECT_GE(seen.size(), 90u);  // 2 s at 20 ms a step
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1] + 1e-9) << i;  // one way only
  ASSERT_EQ(session.store.journal().undo_count(), 1u);
  EXPECT_EQ(journal_label(session.store.journal().undo_steps().back()), "OSC: CH3 fader");
  undo_edit(session.store, session.engine.names(), session.ui);
  EXPECT_EQ(session.store.get(ch3), start);

  // A touch of the same fader anywhere stops it where the touch put it.
  send(message("/ch/3/fader/fade", "fi", -40.0f, 5, LO_ARGS_END));
  now += 500;
  server.fade_step();
  const uint16_t touched = *osc_word_of(session.store, *osc_target_of("/ch/3/fader"), {osc_value::kind::number, 5, {}}).raw;
  session.store.linked_set(ch3, touched);
  EXPECT_EQ(server.fades(), 0u);
  now += 500;
  server.fade_step();
  EXPECT_EQ(session.store.get(ch3), touched);

  // A stereo pair fades as one; a bad target or time is refused and nothing moves.
  now += 1000;
  send(message("/ch/19/fader/fade", "ff", -20.0f, 0.0f, LO_ARGS_END));
  EXPECT_NEAR(to_physical(value_type::fader_level, session.store.get(param_id(kind_input, 19, code_fader))), -20.0, 0.05);
  const auto values_before = session.store.values();
  for (const auto& bytes : {message("/ch/3/fader/fade", "fi", 30.0f, 1, LO_ARGS_END),
                            message("/ch/3/fader/fade", "f", -6.0f, LO_ARGS_END),
                            message("/ch/3/fader/fade", "fi", -6.0f, -1, LO_ARGS_END)}) {
    now += 1000;
    send(bytes);
    EXPECT_EQ(next_answer().path, "/error");
  }
  EXPECT_EQ(session.store.values(), values_before);
}

TEST_F(osc_server_fixture, only_the_listed_addresses_write_and_read_only_lets_nobody) {
  const int stranger = other_client(77);
  server.set_access({osc_writers_of("127.0.0.1").networks, false});
  const auto values_before = session.store.values();
  for (const auto& bytes : {message("/ch/3/fader", "f", -6.0f, LO_ARGS_END), message("/scene/call", "i", 2, LO_ARGS_END),
                            message("/ch/3/fader/fade", "fi", -6.0f, 1, LO_ARGS_END),
                            message("/ch/3/name", "s", "Snare", LO_ARGS_END),
                            message("/scene/name", "is", 2, "Chorus", LO_ARGS_END)}) {
    send_from(stranger, bytes);
    const answer a = next_answer(stranger);
    EXPECT_EQ(a.path, "/error");
  }
  EXPECT_EQ(session.store.values(), values_before);
  EXPECT_EQ(session.engine.scenes().pending_call(), 0);
  // The stranger may still ask and subscribe; the listed address writes.
  send_from(stranger, message("/ch/3/fader", "", LO_ARGS_END));
  EXPECT_EQ(next_answer(stranger).path, "/ch/3/fader");
  send_from(stranger, message("/subscribe", "", LO_ARGS_END));
  EXPECT_EQ(next_answer(stranger).path, "/subscribe");
  send(message("/ch/3/fader", "f", -6.0f, LO_ARGS_END));
  EXPECT_NEAR(to_physical(value_type::fader_level, session.store.get(param_id(kind_input, 2, code_fader))), -6.0, 0.05);
  // Read-only: not even the listed address writes.
  server.set_access({{}, true});
  now += 1000;
  send(message("/ch/3/fader", "f", -12.0f, LO_ARGS_END));
  const answer ro = next_answer();
  EXPECT_EQ(ro.path, "/error");
  EXPECT_NE(ro.values[1].find("read-only"), std::string::npos);
  EXPECT_NEAR(to_physical(value_type::fader_level, session.store.get(param_id(kind_input, 2, code_fader))), -6.0, 0.05);
  ::close(stranger);
}

TEST_F(osc_server_fixture, next_and_previous_step_from_the_scene_the_console_names_and_scenes_are_named) {
  session.store.set_local(scene_change_marker_id, 7);  // the console's own scene key called 7
  send(message("/scene/next", "", LO_ARGS_END));
  EXPECT_EQ(session.engine.scenes().pending_call(), 8);
  const uint8_t eight[] = {8};
  session.engine.scenes().on_call_reply(eight);
  session.store.set_local(scene_change_marker_id, 8);
  send(message("/scene/previous", "", LO_ARGS_END));
  EXPECT_EQ(session.engine.scenes().pending_call(), 7);
  // A scene's name, asked and written (one undo step).
  send(message("/scene/name", "is", 3, "Bridge", LO_ARGS_END));
  EXPECT_EQ(session.engine.names().scene_name(3), "Bridge");
  EXPECT_EQ(journal_label(session.store.journal().undo_steps().back()).rfind("OSC: ", 0), 0u);
  send(message("/scene/name", "i", 3, LO_ARGS_END));
  const answer a = next_answer();
  EXPECT_EQ(a.path, "/scene/name");
  EXPECT_EQ(a.values, (std::vector<std::string>{"i:3", "s:Bridge"}));
  now += 1000;
  send(message("/scene/name", "is", 17, "No", LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/error");
  // A value more than an address takes is refused, not half read.
  send(message("/ch/3/fader", "ff", -6.0f, -7.0f, LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/error");
}

TEST_F(osc_server_fixture, a_client_that_listens_on_another_port_names_it_when_it_subscribes) {
  // A deck that sends from one port and listens on another (as oscsend and oscdump do).
  const int listener = other_client(1);
  sockaddr_in where{};
  socklen_t len = sizeof where;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &len);
  const int told_port = ntohs(where.sin_port);
  send(message("/subscribe", "ii", 1, told_port, LO_ARGS_END));
  EXPECT_EQ(next_answer(listener).values[0], "i:10");
  send(message("/subscribe", "ii", 1, told_port, LO_ARGS_END));  // a renewal, not a second subscriber
  next_answer(listener);
  EXPECT_EQ(server.subscribers(), 1u);
  session.store.linked_set(param_id(kind_input, 5, code_on), 0);
  server.flush_feedback();
  EXPECT_EQ(next_answer(listener).path, "/ch/6/mute");
  EXPECT_TRUE(nothing_waiting());
  // Meters the same way; 0 and the port stop them.
  send(message("/meters/subscribe", "is", told_port, "/ch/1", LO_ARGS_END));
  EXPECT_EQ(next_answer(listener).values[0], "i:1");
  server.send_meter_frame();
  EXPECT_EQ(next_answer(listener).path, "/ch/1/meter");
  send(message("/meters/subscribe", "ii", 0, told_port, LO_ARGS_END));
  EXPECT_EQ(next_answer().values[0], "i:0");
  server.send_meter_frame();
  EXPECT_TRUE(nothing_waiting(listener));
  now += 1000;
  for (const auto& bytes : {message("/subscribe", "ii", 1, 70000, LO_ARGS_END), message("/subscribe", "i", 2, LO_ARGS_END),
                            message("/subscribe", "s", "yes", LO_ARGS_END)}) {
    send(bytes);
    EXPECT_EQ(next_answer().path, "/error");
  }
  ::close(listener);
}

TEST_F(osc_server_fixture, many_source_addresses_cost_a_bounded_table_and_the_newest_are_answered) {
  // 300 clients on 127.0.0.2 .. 127.0.0.151, two ports each: the server keeps a bucket for
  // at most osc_max_clients of them, forgetting the one heard from longest ago.
  std::vector<int> crowd;
  for (int i = 0; i < 300; ++i) {
    crowd.push_back(other_client(static_cast<uint8_t>(2 + i / 2)));
    now += 1;
    send_from(crowd.back(), message("/ch/1/mute", "", LO_ARGS_END));
    ASSERT_EQ(next_answer(crowd.back()).path, "/ch/1/mute") << i;
    EXPECT_LE(server.clients(), static_cast<std::size_t>(osc_max_clients));
  }
  EXPECT_EQ(server.clients(), static_cast<std::size_t>(osc_max_clients));
  // The first, forgotten, comes back with a fresh bucket; the server still answers everyone.
  send_from(crowd.front(), message("/ch/2/mute", "", LO_ARGS_END));
  EXPECT_EQ(next_answer(crowd.front()).path, "/ch/2/mute");
  send(message("/ch/3/mute", "", LO_ARGS_END));
  EXPECT_EQ(next_answer().path, "/ch/3/mute");
  for (const int fd : crowd) ::close(fd);
}

}  // namespace
}  // namespace vorante
