// Show control over OSC as a stage machine runs it: `vorante --no-window --osc` against the
// simulator, written to with liblo's own `oscsend` and asked from a socket of the test's.
// What reaches the console is read from the simulator's frame log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_parse.h"
#include "app/protocol/messages.h"
#include "tests/support/frame_log.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sim_process.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;

constexpr const char* oscsend_path = "/usr/bin/oscsend";

std::string read_some(int fd, std::chrono::milliseconds wait, const std::string& until = {}) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (!until.empty() && got.find(until) != std::string::npos) break;
  }
  return got;
}

// oscsend as a person types it; true when it sent.
bool oscsend(uint16_t port, const std::vector<std::string>& words) {
  std::vector<std::string> args{oscsend_path, "127.0.0.1", std::to_string(port)};
  args.insert(args.end(), words.begin(), words.end());
  const test::process_result r = test::run_process(args, 5000ms, [] {});
  return r.status == 0;
}

// OSC as bytes, by hand: strings padded to four bytes.
void put_string(std::string& out, const std::string& s) {
  out += s;
  out.append(4 - s.size() % 4, '\0');
}

// The path and the type tags of an answer ("/ch/3/fader" ",fsf").
std::pair<std::string, std::string> path_and_tags(const std::string& bytes) {
  const std::string path = bytes.c_str();
  const std::size_t at = (path.size() / 4 + 1) * 4;
  return {path, at < bytes.size() ? std::string(bytes.c_str() + at) : std::string()};
}

// Polls the simulator's frame log until a write the console received carries (id, value),
// or 10 s have passed.
bool console_received(const std::string& log, uint16_t id, uint16_t value) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    for (const test::logged_frame& f : test::read_frame_log(log))
      if (f.received() && f.code == static_cast<int>(message_code::write_params) && f.carries({id, value})) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(osc_e2e, oscsend_moves_the_mix_on_a_machine_without_a_display_and_a_query_is_answered) {
  ASSERT_TRUE(std::filesystem::exists(oscsend_path)) << "liblo-tools is not installed (scripts/setup)";
  test::scratch_dir home;
  const std::string log = (home.dir / "frames.log").string();
  test::sim_process sim({"--log", log});
  ASSERT_TRUE(sim.ready());
  const std::string old_home = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("XDG_CONFIG_HOME", home.dir.c_str(), 1);
  test::child_process program =
      test::spawn_child({VORANTE_PATH, "--no-window", "--osc", "0", "--connect", sim.console()},
                        {.in = false, .out = true, .err = false});
  old_home.empty() ? ::unsetenv("XDG_CONFIG_HOME") : ::setenv("XDG_CONFIG_HOME", old_home.c_str(), 1);
  ASSERT_GT(program.pid, 0);
  struct reaper {
    pid_t& pid;
    ~reaper() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reap{program.pid};

  // "--osc 0" listens on this machine alone, on any free port, and says where.
  const std::string said = "osc: show control on 127.0.0.1:";
  std::string out;
  uint16_t port = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (port == 0 && std::chrono::steady_clock::now() < end) {
    out += read_some(program.out, 100ms, "\n");
    const auto at = out.find(said);
    const auto space = at == std::string::npos ? at : out.find(' ', at + said.size());
    if (space != std::string::npos) port = static_cast<uint16_t>(std::stoi(out.substr(at + said.size(), space)));
  }
  ASSERT_NE(port, 0) << out;
  // Writes are made against values read from the console, as an engineer's are.
  const auto read_by = std::chrono::steady_clock::now() + 15s;
  while (out.find("read finished!") == std::string::npos && std::chrono::steady_clock::now() < read_by)
    out += read_some(program.out, 100ms, "\n");
  ASSERT_NE(out.find("read finished!"), std::string::npos) << out;

  // Writes as a show-control tool sends them: a float in dB, a switch, a typed text.
  const uint16_t ch3_fader = param_id(kind_input, 2, code_fader);
  const uint16_t ch3_on = param_id(kind_input, 2, code_on);
  const uint16_t ch5_pan = param_id(kind_input, 4, code_input_pan);
  ASSERT_TRUE(oscsend(port, {"/ch/3/fader", "f", "-6"}));
  ASSERT_TRUE(oscsend(port, {"/ch/3/mute", "i", "1"}));
  ASSERT_TRUE(oscsend(port, {"/ch/5/pan", "s", "L30"}));
  // Out of range: refused, nothing sent.
  ASSERT_TRUE(oscsend(port, {"/ch/4/fader", "f", "40"}));
  EXPECT_TRUE(console_received(log, ch3_fader, to_raw(value_type::fader_level, -6)));
  EXPECT_TRUE(console_received(log, ch3_on, 0));
  EXPECT_TRUE(console_received(log, ch5_pan, *read_typed_value(value_type::pan, "L30").raw));

  // A query from the test's own socket is answered there: the value, its text, its position.
  const int me = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  std::string query;
  put_string(query, "/ch/3/fader");
  put_string(query, ",");
  ::sendto(me, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  pollfd p{me, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  char buf[512];
  const ssize_t n = ::recv(me, buf, sizeof buf, 0);
  ASSERT_GT(n, 0);
  const std::string answer(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(path_and_tags(answer), (std::pair<std::string, std::string>{"/ch/3/fader", ",fsf"}));
  EXPECT_NE(answer.find("-6.0"), std::string::npos);
  // A broken packet is logged, and the server answers on.
  const std::string broken("/ch/3/fader\0\0", 13);  // not a whole number of 4-byte words
  ::sendto(me, broken.data(), broken.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::sendto(me, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_GT(::recv(me, buf, sizeof buf, 0), 0);
  ::close(me);

  ::kill(program.pid, SIGTERM);
  int status = -1;
  for (int i = 0; i < 300 && ::waitpid(program.pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (WIFEXITED(status)) program.pid = -1;
  out += read_some(program.out, 200ms);
  EXPECT_NE(out.find("/ch/4/fader refused"), std::string::npos) << out;
  EXPECT_NE(out.find("sent a malformed packet: truncated"), std::string::npos) << out;
  ::close(program.out);
  // The refused value never reached the console.
  for (const test::logged_frame& f : test::read_frame_log(log)) {
    if (!f.received() || f.code != static_cast<int>(message_code::write_params)) continue;
    const pair_list pairs(frame_payload(f.bytes));
    for (const id_value v : pairs) EXPECT_NE(v.id, param_id(kind_input, 3, code_fader));
  }
}

// The program without a window and with OSC on any free port, against `sim`, its values read.
struct osc_program {
  test::scratch_dir home;
  test::child_process child;
  uint16_t port = 0;
  std::string out;

  explicit osc_program(const test::sim_process& sim) {
    const std::string old_home = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", home.dir.c_str(), 1);
    child = test::spawn_child({VORANTE_PATH, "--no-window", "--osc", "0", "--connect", sim.console()},
                              {.in = false, .out = true, .err = false});
    old_home.empty() ? ::unsetenv("XDG_CONFIG_HOME") : ::setenv("XDG_CONFIG_HOME", old_home.c_str(), 1);
    const std::string said = "osc: show control on 127.0.0.1:";
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (child.pid > 0 && out.find("read finished!") == std::string::npos && std::chrono::steady_clock::now() < end) {
      out += read_some(child.out, 100ms, "\n");
      const auto at = out.find(said);
      const auto space = at == std::string::npos ? at : out.find(' ', at + said.size());
      if (port == 0 && space != std::string::npos)
        port = static_cast<uint16_t>(std::stoi(out.substr(at + said.size(), space)));
    }
  }
  bool ready() const { return port != 0 && out.find("read finished!") != std::string::npos; }
  ~osc_program() {
    if (child.pid > 0) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0) ::close(child.out);
  }
};

// A client socket of the test's, as a button deck's: it sends and is told on the same port.
struct osc_client {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  explicit osc_client(uint16_t port) {
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
  }
  ~osc_client() { ::close(fd); }
  void send(const std::string& path, const std::string& tags = ",", const std::string& args = {}) {
    std::string bytes;
    put_string(bytes, path);
    put_string(bytes, tags);
    bytes += args;
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // Datagrams until one holds `path` (a bundle's messages are inside it), or 10 s.
  std::string wait_for(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) continue;
      const std::string got(buf, static_cast<std::size_t>(n));
      if (got.find(path + std::string(1, '\0')) != std::string::npos) return got;
    }
    return {};
  }
};

std::string float_arg(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, 4);
  bits = htonl(bits);
  return std::string(reinterpret_cast<const char*>(&bits), 4);
}

TEST(osc_e2e, a_subscriber_hears_the_console_a_fade_reaches_it_step_by_step_and_meters_flow) {
  test::scratch_dir logs;
  const std::string log = (logs.dir / "frames.log").string();
  test::sim_process sim({"--log", log, "--meters"});
  ASSERT_TRUE(sim.ready());
  osc_program program(sim);
  ASSERT_TRUE(program.ready()) << program.out;
  // A deck that listens on its own port and subscribes with liblo's oscsend, naming that port.
  osc_client deck(program.port);
  sockaddr_in mine{};
  mine.sin_family = AF_INET;
  mine.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(deck.fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine), 0);
  socklen_t len = sizeof mine;
  ::getsockname(deck.fd, reinterpret_cast<sockaddr*>(&mine), &len);
  ASSERT_TRUE(oscsend(program.port, {"/subscribe", "ii", "1", std::to_string(ntohs(mine.sin_port))}));
  ASSERT_FALSE(deck.wait_for("/subscribe").empty());

  // A change made at the console reaches the subscriber at the address it would write.
  const uint16_t ch4_on = param_id(kind_input, 3, code_on);
  ASSERT_EQ(sim.command("set " + std::to_string(ch4_on) + " 0"), "ok");
  const std::string muted = deck.wait_for("/ch/4/mute");
  ASSERT_FALSE(muted.empty());

  // A fade of half a second: several writes on the way, the last one exactly the target.
  const uint16_t ch3_fader = param_id(kind_input, 2, code_fader);
  deck.send("/ch/3/fader/fade", ",ff", float_arg(-30.0f) + float_arg(0.5f));
  const uint16_t target = to_raw(value_type::fader_level, -30);
  ASSERT_TRUE(console_received(log, ch3_fader, target));
  int steps = 0;
  for (const test::logged_frame& f : test::read_frame_log(log)) {
    if (!f.received() || f.code != static_cast<int>(message_code::write_params)) continue;
    for (const id_value v : pair_list(frame_payload(f.bytes)))
      if (v.id == ch3_fader) ++steps;
  }
  EXPECT_GE(steps, 5);  // the engine's pace over 0.5 s gives about 25
  // The subscriber heard the fade too.
  EXPECT_FALSE(deck.wait_for("/ch/3/fader").empty());

  // Meters, named: twenty times a second while the subscription lasts.
  osc_client meters(program.port);
  std::string names;
  put_string(names, "/ch/1");
  meters.send("/meters/subscribe", ",s", names);
  int frames = 0;
  for (int i = 0; i < 5; ++i) frames += meters.wait_for("/ch/1/meter").empty() ? 0 : 1;
  EXPECT_EQ(frames, 5);
}

}  // namespace
}  // namespace vorante
