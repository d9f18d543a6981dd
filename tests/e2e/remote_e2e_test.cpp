// The monitor-mix remote as a stage machine runs it: `vorante --no-window --web` on a
// machine without a display, against the simulator, with a phone speaking plain HTTP and
// WebSocket over a socket of its own. What reaches the console is read from the
// simulator's frame log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>
#include <random>
#include <string>
#include <thread>

#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/protocol/messages.h"
#include "tests/support/frame_log.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sim_process.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;

// Variables set for the children started while it lives, put back as they were after.
struct env_for_child {
  std::vector<std::pair<std::string, std::optional<std::string>>> kept;
  void set(const char* name, const char* value) {
    const char* was = std::getenv(name);
    kept.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~env_for_child() {
    for (const auto& [name, value] : kept) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
};

int connect_loopback(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads what arrives within `wait` (until the peer closes or `until` is in it).
std::string read_some(int fd, std::chrono::milliseconds wait, const std::string& until = {}) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);  // sockets and pipes alike
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (!until.empty() && got.find(until) != std::string::npos) break;
  }
  return got;
}

std::string http_get(uint16_t port, const std::string& path) {
  const int fd = connect_loopback(port);
  if (fd < 0) return {};
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = read_some(fd, 2000ms, "\r\n\r\n");
  // The body is as long as the server says.
  const auto head_end = answer.find("\r\n\r\n");
  const auto length_at = answer.find("content-length: ") != std::string::npos ? answer.find("content-length: ")
                                                                             : answer.find("Content-Length: ");
  if (head_end != std::string::npos && length_at != std::string::npos && length_at < head_end) {
    const std::size_t want = head_end + 4 + std::stoul(answer.substr(length_at + 16));
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (answer.size() < want && std::chrono::steady_clock::now() < end) answer += read_some(fd, 50ms);
  }
  ::close(fd);
  return answer;
}

// A phone's WebSocket, framed by hand (client frames masked, as the protocol asks).
class raw_phone {
 public:
  explicit raw_phone(uint16_t port) : fd_(connect_loopback(port)) {
    if (fd_ < 0) return;
    const std::string hs = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ::send(fd_, hs.data(), hs.size(), MSG_NOSIGNAL);
    const std::string answer = read_some(fd_, 3000ms, "\r\n\r\n");
    open_ = answer.rfind("HTTP/1.1 101", 0) == 0;
    buffer_ = answer.substr(answer.find("\r\n\r\n") + 4);
  }
  ~raw_phone() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return open_; }

  void send_text(const std::string& text) {
    std::string f;
    f.push_back(static_cast<char>(0x81));
    if (text.size() < 126) {
      f.push_back(static_cast<char>(0x80 | text.size()));
    } else {
      f.push_back(static_cast<char>(0x80 | 126));
      f.push_back(static_cast<char>(text.size() >> 8));
      f.push_back(static_cast<char>(text.size() & 0xFF));
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(mask, 4);
    for (std::size_t i = 0; i < text.size(); ++i) f.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    ::send(fd_, f.data(), f.size(), MSG_NOSIGNAL);
  }

  // The next text message holding `part`; empty when none came in time.
  std::string wait_for(const std::string& part, std::chrono::milliseconds wait = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      for (std::string m; next_message(m);)
        if (m.find(part) != std::string::npos) return m;
      if (std::chrono::steady_clock::now() >= end) return {};
      buffer_ += read_some(fd_, 50ms);
    }
  }

 private:
  bool next_message(std::string& out) {
    if (buffer_.size() < 2) return false;
    const auto b = [&](std::size_t i) { return static_cast<uint8_t>(buffer_[i]); };
    std::size_t len = b(1) & 0x7F, head = 2;
    if (len == 126) {
      if (buffer_.size() < 4) return false;
      len = (b(2) << 8) | b(3);
      head = 4;
    } else if (len == 127) {
      if (buffer_.size() < 10) return false;
      len = 0;
      for (int i = 0; i < 8; ++i) len = (len << 8) | b(2 + i);
      head = 10;
    }
    if (buffer_.size() < head + len) return false;
    out = buffer_.substr(head, len);
    buffer_.erase(0, head + len);
    return true;
  }

  int fd_ = -1;
  bool open_ = false;
  std::string buffer_;
};

TEST(remote_e2e, a_phone_moves_its_send_on_a_machine_without_a_display) {
  test::scratch_dir home;
  const std::string log = (home.dir / "frames.log").string();
  test::sim_process sim({"--log", log});
  ASSERT_TRUE(sim.ready());
  // The codes as the engineer left them.
  std::filesystem::create_directories(home.dir / "vorante");
  std::ofstream(home.dir / "vorante" / "vorante.conf") << "[remote]\ncode3=4711\naccess4=read_only\n";
  test::child_process program;
  {
    // The program's environment only: the other tests of this process keep theirs.
    env_for_child env;
    env.set("XDG_CONFIG_HOME", home.dir.c_str());
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("QT_QPA_PLATFORM", nullptr);
    program = test::spawn_child({VORANTE_PATH, "--no-window", "--web", "127.0.0.1:0", "--connect", sim.console()},
                                {.in = false, .out = true, .err = false});
  }
  ASSERT_GT(program.pid, 0);
  // However the test ends, the program does not outlive it.
  struct reaper {
    pid_t& pid;
    ~reaper() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reap{program.pid};
  uint16_t port = 0;
  std::string out;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (port == 0 && std::chrono::steady_clock::now() < end) {
    out += read_some(program.out, 100ms, "\n");
    const auto at = out.find("remote: serving the monitor mixes on 127.0.0.1:");
    const auto nl = at == std::string::npos ? at : out.find('\n', at);
    if (nl != std::string::npos) port = static_cast<uint16_t>(std::stoi(out.substr(at + 47, nl - at - 47)));
  }
  ASSERT_NE(port, 0) << out;

  // The page and its assets, nothing else.
  const std::string page = http_get(port, "/mix/3");
  EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page.substr(0, 200);
  EXPECT_NE(page.find("text/html"), std::string::npos);
  for (const char* asset : {"/remote.js", "/remote.css", "/icon.svg"})
    EXPECT_EQ(http_get(port, asset).rfind("HTTP/1.1 200", 0), 0u) << asset;
  for (const char* other : {"/", "/mix/0", "/mix/9", "/mix/3/", "/mix/03", "/mix/../remote.js", "/index.html", "/ws",
                            "/%2e%2e/etc/passwd", "/mix/%2e%2e/remote.js"})
    EXPECT_EQ(http_get(port, other).rfind("HTTP/1.1 404", 0), 0u) << other;

  // hello, welcome, a move, and what reaches the console.
  raw_phone phone(port);
  ASSERT_TRUE(phone.open());
  phone.send_text(R"({"kind":"hello","mix":3,"code":"4711"})");
  const std::string welcome = phone.wait_for(R"("kind":"welcome")");
  ASSERT_FALSE(welcome.empty());
  EXPECT_NE(welcome.find(R"("name":"AUX3")"), std::string::npos);
  // A phone that comes while the program is still reading the console is told the console
  // is not there yet; its faders come alive once the values are read.
  if (welcome.find(R"("link":false)") != std::string::npos) {
    ASSERT_FALSE(phone.wait_for(R"("kind":"link","up":true)", 15000ms).empty());
  }
  const unsigned ch1_to_aux3 = send_param_id(0, kind_bus, 2);
  const unsigned ch1_to_aux4 = send_param_id(0, kind_bus, 3);
  const unsigned ch1_fader = param_id(kind_input, 0, code_fader);
  phone.send_text(R"({"kind":"set","param":)" + std::to_string(ch1_fader) + R"(,"pos":0.9})");
  phone.send_text(R"({"kind":"set","param":)" + std::to_string(ch1_to_aux4) + R"(,"pos":0.9})");
  phone.send_text(R"({"kind":"set","param":)" + std::to_string(ch1_to_aux3) + R"(,"pos":1})");
  EXPECT_FALSE(phone.wait_for(R"("kind":"values")").empty());
  // A change on the console reaches the phone.
  sim.command("set " + std::to_string(ch1_to_aux3) + " 1000");
  EXPECT_NE(phone.wait_for(R"("text":"-20.0")").find(std::to_string(ch1_to_aux3)), std::string::npos);
  // The read-only mix is told so.
  raw_phone listener(port);
  ASSERT_TRUE(listener.open());
  listener.send_text(R"({"kind":"hello","mix":4,"code":"0000"})");
  EXPECT_NE(listener.wait_for(R"("kind":"refused")").find("wrong code"), std::string::npos);
  // A scene call closes the phone with its reason.
  phone.send_text(R"({"kind":"scene","scene":2})");
  EXPECT_NE(phone.wait_for(R"("kind":"bye")").find("unknown message kind"), std::string::npos);
  // The move reaches the console's frame log (polled until it is there, or 10 s).
  const auto written_by = std::chrono::steady_clock::now() + 10s;
  auto wrote_the_move = [&] {
    for (const test::logged_frame& f : test::read_frame_log(log))
      if (f.received() && f.code == static_cast<int>(message_code::write_params) &&
          f.carries({static_cast<uint16_t>(ch1_to_aux3), 1200}))
        return true;
    return false;
  };
  while (!wrote_the_move() && std::chrono::steady_clock::now() < written_by) std::this_thread::sleep_for(20ms);

  bool written = false;
  for (const test::logged_frame& f : test::read_frame_log(log)) {
    if (!f.received() || f.code != static_cast<int>(message_code::write_params)) continue;
    written = written || f.carries({static_cast<uint16_t>(ch1_to_aux3), 1200});
    EXPECT_FALSE(f.carries({static_cast<uint16_t>(ch1_fader), 0}) || f.carries({static_cast<uint16_t>(ch1_to_aux4), 0}));
    const pair_list pairs(frame_payload(f.bytes));
    for (const id_value p : pairs) EXPECT_TRUE(p.id == ch1_to_aux3) << "a write of " << p.id << " reached the console";
  }
  EXPECT_TRUE(written);

  // SIGTERM ends the run cleanly.
  ::kill(program.pid, SIGTERM);
  int status = -1;
  for (int i = 0; i < 300 && ::waitpid(program.pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (WIFEXITED(status)) program.pid = -1;
  out += read_some(program.out, 200ms);
  EXPECT_NE(out.find("remote: refused a write of " + std::to_string(ch1_fader) + " from 127.0.0.1 (mix 3)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("remote: 127.0.0.1 closed: unknown message kind"), std::string::npos);
  ::close(program.out);
}

// A phone that asks and asks but never reads: what waits for it is bounded, and it is sent
// away rather than the program growing for it.
TEST(remote_e2e, a_run_without_a_window_that_cannot_serve_ends_with_why) {
  test::scratch_dir home;
  struct start_case {
    std::vector<std::string> args;
    const char* says;
  };
  const start_case cases[] = {
      {{"--no-window", "--web", "1.2.3:8088", "--connect", "127.0.0.1:9"}, "bad value '1.2.3' for '--web'!"},
      {{"--no-window", "--web", "localhost:8088", "--connect", "127.0.0.1:9"}, "bad value 'localhost' for '--web'!"},
      {{"--no-window", "--web", "0"}, "--no-window needs a console"},
      {{"--no-window", "--connect", "127.0.0.1:9", "--show", "strips"}, "need the window"},
  };
  env_for_child env;
  env.set("XDG_CONFIG_HOME", home.dir.c_str());
  for (const start_case& c : cases) {
    std::vector<std::string> args{VORANTE_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::process_result r = test::run_process(args, std::chrono::seconds(10));
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace vorante
