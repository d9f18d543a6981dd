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

namespace vorante {
namespace {


// An answer as the client reads it: the path and the values as text ("f:-6", "s:-6.0 dB").
struct answer {
  std::string path;
  std::vector<std::string> values;
};

struct osc_server_fixture : ::testing::Test {
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "osc_server_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  runtime_options options;
  link_session session{options};
  uint32_t now = 1000;
  osc_server server{session, nullptr, [this] { return now; }, 8};
  int client = -1;
  sockaddr_in to{};

  void SetUp() override {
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
  void TearDown() override { ::close(client); }

  // Sends a packet and lets the server read what is waiting (loopback delivers at once).
  void send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::sendto(client, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    server.read_datagrams();
  }

  // The next answer waiting for the client; empty path when none has come.
  answer next_answer() {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return {};
    std::vector<uint8_t> buf(8192);
    const ssize_t n = ::recv(client, buf.data(), buf.size(), 0);
    if (n <= 0) return {};
    int result = 0;
    lo_message m = lo_message_deserialise(buf.data(), static_cast<std::size_t>(n), &result);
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
  bool nothing_waiting() {
    pollfd p{client, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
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

}  // namespace
}  // namespace vorante
