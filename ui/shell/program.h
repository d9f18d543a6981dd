// The whole program as main() runs it, put together in one place: the main window, the
// link to the console, the page registry and the navigator over it, the keys, the input and
// the connect dialog. main() only does what has to happen before there is a window (early
// options, the splash, the identity and the command line) and then runs the event loop;
// the journeys build one the same way, to drive the program as its user does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/cmdline.h"
#include "app/core/options.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/main_window.h"
#include "ui/platform/screen_view.h"
#include "ui/shell/program_core.h"
#include "ui/shell/program_link.h"

namespace vorante {

class connect_dialog;
class edit_gestures;
class value_typing;
class input_router;
class list_key_filter;
class control_gestures;
class link_session;
class page_registry;
class qt_ui_port;
class osc_server;
class remote_server;
class shell_navigator;
class shell_services;

// The screen's fonts from the resource volume (mounted before), and its text font as every
// widget's: once, before the first page is built, by main() and the journeys alike.
void use_screen_fonts();

// What the program connects between the link's reports and the pages, used by start() and
// by the tests that put the link and the pages together without the window.
// The console's values, channel names, scene names and the link's state reach the pages.
void show_console_on_pages(qt_ui_port& port, shell_navigator& nav);
// The console's keys, encoders, scene key lock and settings reports reach the pages, and the
// link asks the navigator what the surface shows.
void take_console_input(qt_ui_port& port, shell_navigator& nav);

class program {
 public:
  using clock_fn = std::function<uint32_t()>;

  // The main window only, so that it exists as early as before; its overlays come with the
  // services in start(). `clock` is the one the link steps with and the pages and the
  // connect dialog time themselves on: the steady clock when empty, a clock a test moves by
  // hand otherwise.
  explicit program(clock_fn clock = {});
  // The receive thread wakes the loop until it has stopped, so the link closes first.
  ~program();
  program(const program&) = delete;
  program& operator=(const program&) = delete;

  // Everything else, then the link is opened and the window shown. `full_size` shows the
  // screen as a window of its own at its full logical size (captures want the whole
  // picture, the journeys drive it directly); otherwise a screen_view shows it scaled.
  // Returns the exit status when the start ends here: a bad console address or a page
  // that cannot be shown.
  // With `show_window` false the link runs but the window stays hidden until show() (the
  // splash is on screen meanwhile).
  [[nodiscard]] std::optional<int> start(const runtime_options& options, const launch_requests& requests,
                                         bool full_size, bool show_window = true);
  // Shows the window and hooks up its input; once, after start().
  void show();

  // The screen (the main window); on the desktop view() shows it scaled.
  main_window& window() { return window_; }
  // Null with `full_size`.
  screen_view* view() { return view_.get(); }
  runtime_options& options() { return core_.options(); }
  console_target& console() { return core_.console(); }
  // These exist once start() has run.
  qt_ui_port& port() { return core_.port(); }
  link_session& session() { return core_.session(); }
  shell_navigator& nav() { return core_.nav(); }
  shell_services& services() { return core_.services(); }
  connect_dialog& dialog() { return *dialog_; }
  // The window's input beyond the widgets: the keypad codes and the wheel as the encoder.
  input_router& input() { return *input_; }
  // The monitor-mix remote (serving or not).
  remote_server& remote() { return core_.link().remote(); }
  // The OSC server; null unless --osc asked for it.
  osc_server* osc() { return core_.link().osc(); }
  // How many steps the link has taken.
  uint64_t loop_steps() const { return core_.link().loop_steps(); }
  // Asks the loop for a step now, as the receive thread does when a frame comes in.
  void wake_loop() const { core_.link().wake_loop(); }

 private:
  std::optional<int> show_requested_page(const show_request& show);

  // The pages' parts on the window: the group bar, the start pages, the media keys.
  void build_pages();
  // The dialog that chooses the console, and the console --connect named kept once it answers.
  void build_connect_dialog(const launch_requests& requests);

  // Before the window: the services (the window's overlays among them) outlive the pages in
  // it. The link and the navigator go before the window (see ~program).
  program_core core_;
  main_window window_;
  std::unique_ptr<connect_dialog> dialog_;
  // The console named by --connect has answered and is kept as the last used.
  bool kept_connect_ = false;
  bool full_size_ = false;
  bool shown_ = false;
  std::unique_ptr<input_router> input_;
  std::unique_ptr<edit_gestures> gestures_;
  std::unique_ptr<value_typing> typing_;
  std::unique_ptr<list_key_filter> list_keys_;
  std::unique_ptr<control_gestures> controls_;
  // Last: it gives the screen back to the program before anything else goes.
  std::unique_ptr<screen_view> view_;
};

}  // namespace vorante
