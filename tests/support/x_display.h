// A real X server for the journeys: Xvfb on a display number it picks itself (-displayfd),
// the pointer and keyboard through xdotool, and pictures of the screen through xwd. The
// server is stopped by its own PID; nothing else is touched.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace vorante::test {

constexpr const char* xvfb_path = "/usr/bin/Xvfb";
constexpr const char* xdotool_path = "/usr/bin/xdotool";
constexpr const char* xwd_path = "/usr/bin/xwd";
constexpr const char* xprop_path = "/usr/bin/xprop";

class x_server {
 public:
  // A screen of `width` x `height` at 24 bits; ready() tells whether it came up.
  x_server(int width, int height) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // The server writes its display number to its descriptor 3, the write end of the pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {xvfb_path, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server's own chatter would only clutter the test's output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, xvfb_path, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    // The number, then a newline, once the server accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    while (number.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  ~x_server() { stop(); }
  x_server(const x_server&) = delete;
  x_server& operator=(const x_server&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + stop_limit;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }

 private:
  static constexpr auto start_limit = std::chrono::seconds(20);
  static constexpr auto stop_limit = std::chrono::seconds(5);
  pid_t pid_ = -1;
  std::string display_;
};

// xdotool on the display in DISPLAY; each call is bounded and reports success.
inline bool xdotool(const std::vector<std::string>& args, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::vector<std::string> all = {xdotool_path};
  all.insert(all.end(), args.begin(), args.end());
  return run_process(all, limit).status == 0;
}

// The first visible window whose name is exactly `name`, once it is mapped; empty when none
// came within `limit`.
inline std::string wait_for_window(const std::string& name, std::chrono::milliseconds limit) {
  const process_result r =
      run_process({xdotool_path, "search", "--sync", "--onlyvisible", "--name", "^" + name + "$"}, limit);
  if (r.status != 0) return {};
  return r.out.substr(0, r.out.find('\n'));
}

// A click of the left button at (x, y) of `window`.
inline bool click_at(const std::string& window, int x, int y) {
  return xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

// A press at (x, y0), the pointer carried to (x, y1) in `steps` moves `pause` seconds
// apart (as xdotool's sleep takes it), then let go.
inline bool drag_at(const std::string& window, int x, int y0, int y1, int steps, const std::string& pause = "0.03") {
  std::vector<std::string> args = {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y0),
                                   "mousedown", "1"};
  for (int n = 1; n <= steps; ++n) {
    const int y = y0 + (y1 - y0) * n / steps;
    // The program sees each move as its own motion event.
    for (const std::string a : {"sleep", pause.c_str(), "mousemove", "--window", window.c_str()}) args.push_back(a);
    args.push_back(std::to_string(x));
    args.push_back(std::to_string(y));
  }
  args.push_back("mouseup");
  args.push_back("1");
  return xdotool(args);
}

// Two clicks of the left button at (x, y) of `window`, close enough for a double-click.
inline bool double_click_at(const std::string& window, int x, int y) {
  return xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click", "--repeat",
                  "2", "--delay", "80", "1"});
}

// Wheel notches over (x, y) of `window`: up (away from the user) when `notches` > 0.
inline bool wheel_at(const std::string& window, int x, int y, int notches) {
  return xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click", "--repeat",
                  std::to_string(notches > 0 ? notches : -notches), "--delay", "60", notches > 0 ? "4" : "5"});
}

// Where a window is on the screen and how large, as X has it now.
struct window_geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const window_geometry&) const = default;
};

inline std::optional<window_geometry> geometry_of(const std::string& window) {
  const process_result r = run_process({xdotool_path, "getwindowgeometry", "--shell", window}, std::chrono::seconds(10));
  if (r.status != 0) return std::nullopt;
  window_geometry g;
  auto field = [&r](const std::string& name) {
    const auto at = r.out.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + name.size() + 1);
  };
  g.x = field("X");
  g.y = field("Y");
  g.width = field("WIDTH");
  g.height = field("HEIGHT");
  if (g.width <= 0 || g.height <= 0) return std::nullopt;
  return g;
}

// A window moved and resized as a user's hand (or a window manager) would.
inline bool place_window(const std::string& window, const window_geometry& g) {
  return xdotool({"windowmove", "--sync", window, std::to_string(g.x), std::to_string(g.y)}) &&
         xdotool({"windowsize", "--sync", window, std::to_string(g.width), std::to_string(g.height)});
}

// Keys as xdotool names them ("ctrl+2"), to the window that has the focus.
inline bool press_keys(const std::string& window, const std::string& keys) {
  return xdotool({"windowfocus", "--sync", window}) && xdotool({"key", "--clearmodifiers", keys});
}

// Several keys one after the other ("minus", "6", "Return"), to the window that has the focus.
inline bool press_keys(const std::string& window, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"key", "--clearmodifiers", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  return xdotool({"windowfocus", "--sync", window}) && xdotool(args);
}

// The screen as X draws it: 32-bit pixels 0xRRGGBB, row by row.
struct screen_picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool valid() const { return width > 0 && height > 0; }
};

// Reads an xwd dump of a 24- or 32-bit TrueColor screen; nothing for any other form.
inline std::optional<screen_picture> read_xwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t header_words = 25;
  if (d.size() < header_words * 4) return std::nullopt;
  auto word = [&](std::size_t i) {
    const uint8_t* b = d.data() + 4 * i;
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  };
  const uint32_t header_size = word(0), format = word(2), width = word(4), height = word(5), byte_order = word(7),
                 bits_per_pixel = word(11), bytes_per_line = word(12), colours = word(19);
  constexpr uint32_t z_pixmap = 2;
  if (format != z_pixmap || bits_per_pixel != 32 || width == 0 || height == 0) return std::nullopt;
  const std::size_t start = header_size + std::size_t{colours} * 12;
  if (d.size() < start + std::size_t{bytes_per_line} * height) return std::nullopt;
  screen_picture pic;
  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  pic.pixels.resize(std::size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* b = d.data() + start + std::size_t{y} * bytes_per_line + 4 * x;
      const uint32_t v = byte_order == 0 ? uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16
                                         : uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16;
      pic.pixels[std::size_t{y} * width + x] = v;
    }
  return pic;
}

// The whole screen, through an xwd file at `path`.
inline std::optional<screen_picture> grab_screen(const std::string& path) {
  if (run_process({xwd_path, "-root", "-silent", "-out", path}, std::chrono::seconds(10)).status != 0) return std::nullopt;
  return read_xwd(path);
}

}  // namespace vorante::test
