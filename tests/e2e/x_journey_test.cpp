// Smoke journeys through a real X server: `vorante` opens its own window on Xvfb, the
// console simulator runs beside it on loopback, and xdotool moves the pointer and types as
// a user would. Each journey waits for what it caused (the window mapped, frames in the
// simulator's log, lines the program prints, what the screen shows) with bounded time-outs,
// and keeps pictures of the screen (PNG beside the test's temporary files) for a person to
// look at.
//
// Discovery asks port 8086 of the broadcast address of each adapter, so the simulator
// listens on 8086 of a loopback /24 of its own (127.X.Y.1) and the program's adapter list
// names that address: journeys running side by side never meet.
#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "app/protocol/frame.h"
#include "app/protocol/messages.h"
#include "tests/support/frame_log.h"
#include "tests/support/process.h"
#include "tests/support/sim_process.h"
#include "tests/support/x_display.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's screen, which its window draws scaled to the window's size.
constexpr int screen_width = 1280;
constexpr int screen_height = 800;
constexpr auto window_limit = 30s;
constexpr auto read_limit = 30s;
constexpr auto change_limit = 10s;
constexpr auto poll_period = 50ms;
constexpr const char* window_name = "VORANTE9M";

// Where the journeys press, in coordinates of the 1280 x 800 screen (see in_window).
struct point {
  int x, y;
};
constexpr point dialog_first_entry{640, 158};  // the first console the connect dialog lists
constexpr point dialog_list_empty{445, 300};   // a place in its list that no entry reaches
constexpr point dialog_entry_edge{445, 174};   // inside the first entry, clear of any text
constexpr point dialog_connect{581, 367};
constexpr int strip_fader_x = 28;              // the first strip's fader, dragged upwards
constexpr int strip_fader_y0 = 250;
constexpr int strip_fader_y1 = 120;
constexpr point bank_ch9_16{178, 27};          // "CH9-16" on the navigation bar
constexpr point strip2_readout{366, 302};      // the second strip's level under its pan
constexpr point strip3_fader{573, 200};        // the third strip's fader, above its knob
constexpr point settings_scene_row{120, 210};  // "SCENE" in the settings menu
constexpr point scene_row_3{670, 243};
constexpr point scene_save{1006, 282};
// The input editor's OVERVIEW of CH1: the recorder's playback switch and level cell, and
// the universal fader on the right.
constexpr point playback_switch{464, 218};
constexpr point playback_switch_face{400, 200};  // clear of its text
constexpr point playback_level{646, 207};
constexpr point playback_level_face{600, 200};
constexpr int universal_x = 1090;
constexpr int universal_y0 = 500;
constexpr int universal_y1 = 420;
// The link symbol at the right end of the navigation bar: green while the console answers.
constexpr point link_symbol_from{1228, 8};
constexpr point link_symbol_to{1276, 48};

unsigned fader_id(int input) { return param_id(kind_input, input, code_input_fader); }

// A checked button is blue, the selected cell orange.
bool blue(uint32_t c) { return (c & 0xFF) > 200 && (c >> 16 & 0xFF) < 100; }
bool orange(uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c & 0xFF) < 60; }

// Whether the link symbol, drawn between `from` and `to` of the X screen, is green, as it is
// while the console answers (red otherwise).
bool link_shown_up(const test::screen_picture& pic, point from, point to) {
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x) {
      const uint32_t c = pic.at(x, y);
      const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF);
      if (g > 150 && g > 2 * r) return true;
    }
  return false;
}

// Runs `check` every poll period until it holds or `limit` passes.
bool wait_until(const std::function<bool()>& check, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll_period);
  }
}

// The program as a child process with its standard output on a pipe; ended by its PID.
class program_run {
 public:
  explicit program_run(const std::vector<std::string>& args) {
    child_ = test::spawn_child(args, {.in = false, .out = true, .err = false});
    if (child_.out >= 0) ::fcntl(child_.out, F_SETFL, O_NONBLOCK);
  }
  ~program_run() {
    if (child_.pid > 0) {
      ::kill(child_.pid, SIGTERM);
      int status = 0;
      if (!wait_until([&] { return ::waitpid(child_.pid, &status, WNOHANG) == child_.pid; }, 5s)) {
        ::kill(child_.pid, SIGKILL);
        ::waitpid(child_.pid, &status, 0);
      }
    }
    if (child_.out >= 0) ::close(child_.out);
  }
  bool started() const { return child_.pid > 0; }
  // Whether it ended by itself within `limit`.
  bool exited(std::chrono::milliseconds limit) {
    int status = 0;
    if (!wait_until([&] { return ::waitpid(child_.pid, &status, WNOHANG) == child_.pid; }, limit)) return false;
    child_.pid = -1;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
  // Its exit status once exited() saw it end; -1 when a signal ended it.
  int exit_status() const { return exit_status_; }
  // What it printed so far.
  const std::string& output() {
    char buf[4096];
    for (ssize_t n; (n = ::read(child_.out, buf, sizeof buf)) > 0;) out_.append(buf, static_cast<std::size_t>(n));
    return out_;
  }
  // `text` printed after the first `from` bytes of output.
  bool printed(const std::string& text, std::chrono::milliseconds limit, std::size_t from = 0) {
    return wait_until([&] { return output().find(text, from) != std::string::npos; }, limit);
  }

 private:
  test::child_process child_;
  std::string out_;
  int exit_status_ = -1;
};

class x_journey : public ::testing::Test {
 protected:
  void SetUp() override {
    // A simulator that could not bind ends at once; telling it to quit must not end us.
    ::signal(SIGPIPE, SIG_IGN);
    x_ = std::make_unique<test::x_server>(x_width_, x_height_);
    ASSERT_TRUE(x_->ready()) << "Xvfb did not start";
    ::setenv("DISPLAY", x_->display().c_str(), 1);
    // The program draws into the X server, not offscreen.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("vorante-x-journey-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = (dir_ / "frames.log").string();
    // Settings of its own, empty: a console remembered by an earlier journey would be listed
    // first in the connect dialog.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    // The program keeps its files in the folder it runs in.
    previous_cwd_ = fs::current_path();
    fs::current_path(dir_);

    // A loopback /24 of this process's own; another try on the next one if 8086 is taken.
    for (int attempt = 0; attempt < 8 && !(sim_ && sim_->ready()); ++attempt) {
      const int n = (::getpid() + attempt * 7919) % 50000;
      address_ = "127." + std::to_string(100 + n % 100) + "." + std::to_string(1 + n / 100 % 250) + ".1";
      sim_ = std::make_unique<test::sim_process>(
          std::vector<std::string>{"--bind", address_, "--port", "8086", "--name", "JOURNEY", "--log", log_});
    }
    ASSERT_TRUE(sim_->ready()) << "the simulator did not start";
    ::setenv("VORANTE_ADAPTERS", address_.c_str(), 1);
  }

  void TearDown() override {
    program_.reset();
    if (sim_) sim_->stop();
    if (x_) x_->stop();
    ::setenv("VORANTE_ADAPTERS", "127.0.0.1", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!previous_cwd_.empty()) fs::current_path(previous_cwd_);
  }

  // Starts the program and waits for its window. The splash has a journey of its own
  // (starts_behind_the_splash_unless_it_is_turned_off); the others start without it.
  void start(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--no-splash") == args.end()) args.push_back("--no-splash");
    args.insert(args.begin(), VORANTE_PATH);
    program_ = std::make_unique<program_run>(args);
    ASSERT_TRUE(program_->started());
    window_ = test::wait_for_window(window_name, window_limit);
    ASSERT_FALSE(window_.empty()) << "no window named " << window_name << "\n" << program_->output();
  }
  void start_connected() {
    start({"--connect", address_});
    ASSERT_TRUE(program_->printed("read finished!", read_limit)) << program_->output();
  }

  // Where a point of the program's screen is drawn in its window now: the screen scaled to
  // the window's size, its proportions kept, centred between the bars.
  point in_window(point design) {
    const auto g = test::geometry_of(window_);
    if (!g) return design;
    const double s = std::min(static_cast<double>(g->width) / screen_width, static_cast<double>(g->height) / screen_height);
    const double left = (g->width - screen_width * s) / 2, top = (g->height - screen_height * s) / 2;
    return {static_cast<int>(std::lround(left + design.x * s)), static_cast<int>(std::lround(top + design.y * s))};
  }
  // The same point on the X screen, for pictures.
  point on_root(point design) {
    const point p = in_window(design);
    const auto g = test::geometry_of(window_);
    return g ? point{g->x + p.x, g->y + p.y} : p;
  }
  bool click(point design) {
    const point p = in_window(design);
    return test::click_at(window_, p.x, p.y);
  }
  bool wheel(point design, int notches) {
    const point p = in_window(design);
    return test::wheel_at(window_, p.x, p.y, notches);
  }
  bool double_click(point design) {
    const point p = in_window(design);
    return test::double_click_at(window_, p.x, p.y);
  }
  // A drag from (x, y0) to (x, y1) of the screen.
  bool drag(int x, int y0, int y1, int steps, const std::string& pause = "0.03") {
    const point from = in_window({x, y0}), to = in_window({x, y1});
    return test::drag_at(window_, from.x, from.y, to.y, steps, pause);
  }
  bool link_up_in(const test::screen_picture& pic) {
    return link_shown_up(pic, on_root(link_symbol_from), on_root(link_symbol_to));
  }

  // Frames the simulator received with message code `code` for which `match` holds.
  bool received(message_code code, const std::function<bool(const test::logged_frame&)>& match = {}) {
    for (const test::logged_frame& f : test::read_frame_log(log_))
      if (f.received() && f.code == code_byte(code) && (!match || match(f))) return true;
    return false;
  }
  // A parameter write of `id` (with `value`, when given) has reached the simulator.
  bool written(unsigned id, std::optional<uint16_t> value = {}) {
    return !writes_of(id).empty() && (!value || writes_of(id).back() == *value);
  }
  // The values written to `id`, in order.
  std::vector<uint16_t> writes_of(unsigned id) {
    std::vector<uint16_t> values;
    for (const test::logged_frame& f : test::read_frame_log(log_)) {
      if (!f.received() || f.code != code_byte(message_code::write_params)) continue;
      for (const id_value p : pair_list(frame_payload(f.bytes)))
        if (p.id == id) values.push_back(p.value);
    }
    return values;
  }
  // Waits for the screen to show `check` at `at`; the picture is kept as `name`.
  bool screen_shows(const std::string& name, point at, bool (*check)(uint32_t)) {
    const point p = on_root(at);
    return wait_until(
        [&] {
          const auto pic = shot(name);
          return pic && check(pic->at(p.x, p.y));
        },
        change_limit);
  }
  int sim_value(unsigned id) {
    const std::string answer = sim_->command("get " + std::to_string(id));
    return std::atoi(answer.substr(answer.find(' ') + 1).c_str());
  }

  // The screen now, kept as `name`.png in the journey's folder.
  std::optional<test::screen_picture> shot(const std::string& name) {
    const std::string xwd = (dir_ / (name + ".xwd")).string();
    auto pic = test::grab_screen(xwd);
    fs::remove(xwd);
    if (!pic) return pic;
    QImage image(pic->width, pic->height, QImage::Format_RGB32);
    for (int y = 0; y < pic->height; ++y)
      for (int x = 0; x < pic->width; ++x) image.setPixel(x, y, 0xFF000000u | pic->at(x, y));
    image.save(QString::fromStdString((dir_ / (name + ".png")).string()), "PNG");
    return pic;
  }

  // The X screen's size; a journey on another screen sets it in its constructor.
  int x_width_ = screen_width;
  int x_height_ = screen_height;
  std::unique_ptr<test::x_server> x_;
  std::unique_ptr<test::sim_process> sim_;
  std::unique_ptr<program_run> program_;
  std::string window_;
  std::string address_;
  std::string log_;
  fs::path dir_;
  fs::path previous_cwd_;
};

TEST_F(x_journey, connects_through_the_dialog_and_moves_a_fader) {
  start({});
  // Discovery has asked the simulator, and the dialog lists it a moment later.
  ASSERT_TRUE(wait_until([&] { return received(message_code::identify); }, change_limit));
  ASSERT_TRUE(wait_until(
      [&] {
        const auto pic = shot("dialog");
        const point edge = on_root(dialog_entry_edge), empty = on_root(dialog_list_empty);
        return pic && pic->at(edge.x, edge.y) != pic->at(empty.x, empty.y);
      },
      change_limit))
      << "the simulator's console is not listed";
  ASSERT_FALSE(received(message_code::read_params)) << "asked the console before it was chosen";
  const std::size_t before_connect = program_->output().size();
  ASSERT_TRUE(click(dialog_first_entry));
  ASSERT_TRUE(click(dialog_connect));
  ASSERT_TRUE(program_->printed("read finished!", read_limit, before_connect)) << program_->output();
  // The dialog is gone and the strips page shows the console answering.
  ASSERT_TRUE(wait_until(
      [&] {
        const auto pic = shot("strips");
        return pic && link_up_in(*pic);
      },
      change_limit))
      << "the link is not shown up";

  const int before = sim_value(fader_id(0));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(0)); }, change_limit)) << "CH1's fader was not written";
  EXPECT_TRUE(wait_until([&] { return sim_value(fader_id(0)) > before; }, change_limit));
  shot("fader_moved");
}

TEST_F(x_journey, switches_banks_and_moves_that_bank_s_fader) {
  ASSERT_NO_FATAL_FAILURE(start_connected());
  ASSERT_TRUE(click(bank_ch9_16));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(8)); }, change_limit)) << "CH9's fader was not written";
  EXPECT_FALSE(written(fader_id(0)));
  shot("bank_ch9_16");

  // Back to CH1-8 from the keyboard.
  ASSERT_TRUE(test::press_keys(window_, "ctrl+1"));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(0)); }, change_limit)) << "CH1's fader was not written";
  shot("bank_ch1_8");
}

TEST_F(x_journey, saves_a_scene_from_the_scene_page) {
  ASSERT_NO_FATAL_FAILURE(start_connected());
  ASSERT_TRUE(test::press_keys(window_, "ctrl+comma"));
  ASSERT_TRUE(click(settings_scene_row));
  ASSERT_TRUE(click(scene_row_3));
  shot("scene_chosen");
  ASSERT_TRUE(click(scene_save));
  ASSERT_TRUE(wait_until([&] { return received(message_code::save_scene); }, change_limit)) << "no scene save";
  ASSERT_TRUE(program_->printed("save scene success!", change_limit)) << program_->output();
  EXPECT_EQ(sim_value(scene_change_marker_id), 3);
  shot("scene_saved");
}

// The recorder's playback level of CH1, chosen on the editor's OVERVIEW with playback off,
// takes a whole drag of the universal fader: the channel fader is never written.
TEST_F(x_journey, drags_the_playback_level_and_only_that) {
  start({"--connect", address_, "--show", "edit_input:0:OVERVIEW"});
  ASSERT_TRUE(program_->printed("read finished!", read_limit)) << program_->output();
  ASSERT_TRUE(screen_shows("editor", playback_switch_face, blue)) << "track 1 does not play into CH1";
  const unsigned switch_id = 2847, level_id = 2831;

  // Playback off: the switch lets go and the level cell stands for the input.
  ASSERT_TRUE(click(playback_switch));
  ASSERT_TRUE(wait_until([&] { return written(switch_id, 0); }, change_limit));
  ASSERT_TRUE(screen_shows("playback_off", playback_switch_face, [](uint32_t c) { return !blue(c); }));
  ASSERT_TRUE(click(playback_level));
  ASSERT_TRUE(screen_shows("level_chosen", playback_level_face, orange)) << "the level cell is not selected";

  // A hand's pace: the editor redraws the recorder paths between the moves.
  ASSERT_TRUE(drag(universal_x, universal_y0, universal_y1, 4, "0.12"));
  ASSERT_TRUE(wait_until([&] { return written(level_id); }, change_limit)) << "the level was not written";
  const auto after = shot("level_dragged");
  ASSERT_TRUE(after);
  const point face = on_root(playback_level_face);
  EXPECT_TRUE(orange(after->at(face.x, face.y))) << "the drag let go of the level cell";

  // Playback on again: once that write is in, anything the drag queued before it is too.
  ASSERT_TRUE(click(playback_switch));
  ASSERT_TRUE(wait_until([&] { return written(switch_id, 1); }, change_limit));
  EXPECT_TRUE(writes_of(fader_id(0)).empty()) << "the channel fader was written";
  for (const uint16_t v : writes_of(level_id)) EXPECT_LE(v, 100) << "a level above 100%";
}

// The desktop finds the menu entry of the window by its class, and shows the window's icon
// in its dock or task bar: the window carries both, also run from the build tree.
TEST_F(x_journey, the_window_carries_the_menu_entry_s_class_and_the_icon) {
  std::ifstream entry(VORANTE_DESKTOP_ENTRY);
  std::string line, wm_class;
  while (std::getline(entry, line))
    if (line.starts_with("StartupWMClass=")) wm_class = line.substr(line.find('=') + 1);
  ASSERT_FALSE(wm_class.empty()) << "the menu entry names no window class";

  ASSERT_NO_FATAL_FAILURE(start({}));
  // Read whole, xprop names the icon's size and leaves its pixels out; the compiled-in icon
  // is 256 x 256.
  const auto props =
      test::run_process({test::xprop_path, "-len", "100000000", "-id", window_, "WM_CLASS", "_NET_WM_ICON"});
  ASSERT_EQ(props.status, 0) << props.out;
  EXPECT_NE(props.out.find("WM_CLASS(STRING) = \"vorante\", \"" + wm_class + "\""), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("Icon (256 x 256)"), std::string::npos) << props.out.substr(0, 300);
}

// The program on screens of other sizes: the window opens as large as the screen's free area
// holds at the screen's proportions, and every click, drag and double-click lands on what
// is drawn there.
class x_journey_sized : public x_journey, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  x_journey_sized() {
    x_width_ = GetParam().first;
    x_height_ = GetParam().second;
  }
};

TEST_P(x_journey_sized, clicks_drags_and_typing_land_in_the_scaled_window) {
  ASSERT_NO_FATAL_FAILURE(start_connected());
  const std::string size = std::to_string(x_width_) + "x" + std::to_string(x_height_);
  const auto g = test::geometry_of(window_);
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (test::window_geometry{0, 0, x_width_, x_height_})) << "the window does not fill the 16:10 screen";

  ASSERT_TRUE(click(bank_ch9_16));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(8)); }, change_limit)) << "CH9's fader was not written";
  EXPECT_FALSE(written(fader_id(0))) << "the drag landed on CH1's fader: the bank button was missed";
  shot("ch9_moved_" + size);

  // The wheel over CH11's fader steps it.
  ASSERT_TRUE(wheel(strip3_fader, 2));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(10)); }, change_limit)) << "the wheel missed CH11's fader";

  // Escape leaves a value being typed alone.
  ASSERT_TRUE(double_click(strip2_readout));
  ASSERT_TRUE(wait_until([&] { return shot("typing_" + size).has_value(); }, change_limit));
  ASSERT_TRUE(test::press_keys(window_, std::vector<std::string>{"minus", "6", "Escape"}));

  // CH10's level, typed: the field opens over the readout with the value chosen. (A little
  // aside from the last double-click: xdotool waits for the pointer to move.)
  ASSERT_TRUE(double_click({strip2_readout.x + 6, strip2_readout.y + 2}));
  ASSERT_TRUE(wait_until([&] { return shot("typing_" + size).has_value(); }, change_limit));
  ASSERT_TRUE(test::press_keys(window_, std::vector<std::string>{"minus", "6", "Return"}));
  // -6 dB is 1140 on the fader's scale (the flag above it is the console's own).
  const auto level = [&] {
    const std::vector<uint16_t> w = writes_of(fader_id(9));
    return w.empty() ? -1 : w.back() & (level_flag_14 - 1);
  };
  ASSERT_TRUE(wait_until([&] { return level() == 1140; }, change_limit))
      << "-6 dB typed over CH10's level did not reach the console: "
      << ::testing::PrintToString(writes_of(fader_id(9)));
  EXPECT_EQ(writes_of(fader_id(9)).size(), 1u) << "Escape wrote the value typed";
  shot("typed_" + size);
}

INSTANTIATE_TEST_SUITE_P(screens, x_journey_sized, ::testing::Values(std::pair{1024, 640}, std::pair{1920, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A laptop's screen, of other proportions than the program's: the window keeps them.
class x_journey_laptop : public x_journey {
 protected:
  x_journey_laptop() {
    x_width_ = 1366;
    x_height_ = 768;
  }
};

TEST_F(x_journey_laptop, f11_covers_the_screen_with_bars_and_gives_it_back) {
  ASSERT_NO_FATAL_FAILURE(start_connected());
  const auto fit = test::geometry_of(window_);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->height, 768);
  EXPECT_NEAR(fit->width, 1229, 1);
  EXPECT_NEAR(fit->x, (1366 - fit->width) / 2, 1);
  shot("laptop_fit");

  ASSERT_TRUE(test::press_keys(window_, "F11"));
  ASSERT_TRUE(wait_until([&] { return test::geometry_of(window_) == test::window_geometry{0, 0, 1366, 768}; },
                         change_limit))
      << "the window does not cover the screen";
  // The picture keeps its proportions: black bars of even width left and right.
  ASSERT_TRUE(wait_until(
      [&] {
        const auto pic = shot("laptop_full_screen");
        return pic && pic->at(30, 400) == 0 && pic->at(1335, 400) == 0 && pic->at(683, 400) != 0;
      },
      change_limit))
      << "no bars beside the picture";
  // Still hit where drawn.
  ASSERT_TRUE(click(bank_ch9_16));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(8)); }, change_limit)) << "CH9's fader was not written";

  ASSERT_TRUE(test::press_keys(window_, "F11"));
  ASSERT_TRUE(wait_until([&] { return test::geometry_of(window_) == fit; }, change_limit))
      << "F11 did not give the window its place back";
}

// The program's visible windows on the journey's own X server: the splash (640 x 360, its
// name is not always one X search finds) and the main window.
struct shown_windows {
  bool splash = false;
  std::string main;
};
shown_windows windows_shown() {
  shown_windows shown;
  const test::process_result r = test::run_process({test::xdotool_path, "search", "--onlyvisible", "--name", ".*"});
  std::istringstream ids(r.out);
  for (std::string w; ids >> w;) {
    const auto g = test::geometry_of(w);
    if (g && g->width == 640 && g->height == 360) shown.splash = true;
  }
  const test::process_result named =
      test::run_process({test::xdotool_path, "search", "--onlyvisible", "--name", std::string("^") + window_name + "$"});
  std::istringstream main_ids(named.out);
  for (std::string w; main_ids >> w;) {
    const auto g = test::geometry_of(w);
    if (g && !(g->width == 640 && g->height == 360)) shown.main = w;
  }
  return shown;
}

// The program starts behind its splash while the link comes up; SPLASH AT START turned off
// in the user's settings, or --no-splash, starts it without. Each start is read whole and
// ends with Ctrl+Q.
TEST_F(x_journey, starts_behind_the_splash_unless_it_is_turned_off) {
  struct start_case {
    const char* name;
    const char* settings;  // the user's settings file; null for none
    bool option;           // --no-splash
    bool splash;
  };
  const fs::path settings = dir_ / "config" / "vorante" / "vorante.conf";
  for (const start_case& c : {start_case{"default", nullptr, false, true},
                              start_case{"turned off", "[start]\nsplash=no\n", false, false},
                              start_case{"option", nullptr, true, false},
                              start_case{"option over on", "[start]\nsplash=yes\n", true, false}}) {
    SCOPED_TRACE(c.name);
    fs::remove(settings);
    if (c.settings) {
      fs::create_directories(settings.parent_path());
      std::ofstream(settings) << c.settings;
    }
    std::vector<std::string> args = {VORANTE_PATH, "--connect", address_};
    if (c.option) args.push_back("--no-splash");
    program_ = std::make_unique<program_run>(args);
    ASSERT_TRUE(program_->started());
    bool splash_seen = false;
    ASSERT_TRUE(wait_until(
        [&] {
          const shown_windows shown = windows_shown();
          splash_seen = splash_seen || shown.splash;
          window_ = shown.main;
          return !window_.empty();
        },
        window_limit))
        << program_->output();
    EXPECT_EQ(splash_seen, c.splash);
    ASSERT_TRUE(program_->printed("read finished!", read_limit)) << program_->output();
    ASSERT_TRUE(test::press_keys(window_, "ctrl+q"));
    ASSERT_TRUE(program_->exited(window_limit)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program_->exit_status(), 0);
  }
}

// Ctrl+Q ends the program by itself with status 0, keeping the window's place and the
// user's choices (the console used last) for the next start, also while the link is busy
// with the simulator's meters and the remote serves phones' pages.
TEST_F(x_journey, ctrl_q_keeps_the_place_and_the_settings_and_ends_cleanly) {
  ASSERT_NO_FATAL_FAILURE(start({"--connect", address_, "--web", address_ + ":0"}));
  ASSERT_TRUE(program_->printed("read finished!", read_limit)) << program_->output();
  const test::window_geometry placed{40, 30, 1024, 640};
  ASSERT_TRUE(test::place_window(window_, placed));
  ASSERT_TRUE(wait_until([&] { return test::geometry_of(window_) == placed; }, change_limit));
  ASSERT_TRUE(test::press_keys(window_, "ctrl+q"));
  ASSERT_TRUE(program_->exited(window_limit)) << "Ctrl+Q did not end the program";
  EXPECT_EQ(program_->exit_status(), 0) << program_->output();

  std::ifstream in(dir_ / "config" / "vorante" / "vorante.conf");
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("geometry="), std::string::npos) << kept;
  EXPECT_NE(kept.find(address_), std::string::npos) << "the console used last was not kept\n" << kept;
  // The next start opens there.
  ASSERT_NO_FATAL_FAILURE(start({"--connect", address_}));
  EXPECT_EQ(test::geometry_of(window_), placed);
}

class x_journey_large : public x_journey {
 protected:
  x_journey_large() {
    x_width_ = 1920;
    x_height_ = 1200;
  }
};

// Ctrl+0 brings the screen back to 100 %, and the window opens where it was left.
TEST_F(x_journey_large, returns_to_100_percent_and_opens_where_it_was_left) {
  ASSERT_NO_FATAL_FAILURE(start_connected());
  ASSERT_TRUE(test::press_keys(window_, "ctrl+0"));
  ASSERT_TRUE(wait_until([&] { return test::geometry_of(window_) == test::window_geometry{320, 200, 1280, 800}; },
                         change_limit))
      << "Ctrl+0 did not give 1280 x 800";
  shot("actual_size");
  // At 100 % a drag lands as it does at any other scale.
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(0)); }, change_limit)) << "CH1's fader was not written at 100 %";

  const test::window_geometry placed{150, 90, 1120, 700};
  ASSERT_TRUE(test::place_window(window_, placed));
  ASSERT_TRUE(wait_until([&] { return test::geometry_of(window_) == placed; }, change_limit));
  ASSERT_TRUE(test::press_keys(window_, "ctrl+q"));
  ASSERT_TRUE(program_->exited(window_limit)) << "Ctrl+Q did not end the program";

  ASSERT_NO_FATAL_FAILURE(start_connected());
  EXPECT_EQ(test::geometry_of(window_), placed) << "the window did not come back where it was left";
  // And its clicks land there.
  ASSERT_TRUE(click(bank_ch9_16));
  ASSERT_TRUE(drag(strip_fader_x, strip_fader_y0, strip_fader_y1, 6));
  ASSERT_TRUE(wait_until([&] { return written(fader_id(8)); }, change_limit)) << "CH9's fader was not written";
  shot("restored");
}

}  // namespace
}  // namespace vorante
