#include "ui/shell/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <string>
#include <utility>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "remote/remote_server.h"
#include "ui/foundation/fonts.h"
#include "ui/pages/page_registry.h"
#include "ui/platform/input.h"
#include "ui/platform/list_key_filter.h"
#include "ui/platform/main_frame.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/page_stack.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/media/media_keys.h"
#include "ui/screens/media/player.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/screens/mixer/group_bar.h"
#include "ui/shell/control_gestures.h"
#include "ui/shell/page_table.h"
#include "ui/shell/services.h"
#include "ui/shell/settings_link.h"
#include "ui/shell/shell_navigator.h"
#include "ui/shell/shortcuts.h"
#include "ui/shell/start_pages.h"
#include "ui/shell/value_typing.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int exit_bad_option = 1;
constexpr int exit_unknown_page = 2;

}  // namespace

void use_screen_fonts() {
  fonts_init();
  QApplication::setFont(font_20());
}

void show_console_on_pages(qt_ui_port& port, shell_navigator& nav) {
  QObject::connect(&port, &qt_ui_port::param_changed, &nav, &shell_navigator::on_param);
  QObject::connect(&port, &qt_ui_port::channel_name_changed, &nav, &shell_navigator::on_name);
  QObject::connect(&port, &qt_ui_port::scene_name_changed, &nav, &shell_navigator::on_scene_name);
  QObject::connect(&port, &qt_ui_port::link_state, &nav, &shell_navigator::show_link_state);
}

void take_console_input(qt_ui_port& port, shell_navigator& nav) {
  port.set_surface_state_source([&nav] { return nav.surface_state(); });
  QObject::connect(&port, &qt_ui_port::surface_key, &nav, [&nav](uint16_t code) { nav.console_key(code); });
  QObject::connect(&port, &qt_ui_port::surface_encoder, &nav, &shell_navigator::console_encoder);
  scene_service& scenes = nav.env().services.scenes;
  QObject::connect(&port, &qt_ui_port::scene_key_lock, &nav, [&scenes](bool locked) { scenes.set_key_lock(locked); });
  listen_to_settings(port, nav);
}

program::program(clock_fn clock) : core_(std::move(clock)) {}

// The pages and the dialog see the link: it closes before they go. What sees the pages goes
// first, then the navigator and the link, then the window with the pages; the services last.
program::~program() {
  core_.close();
  view_.reset();
  controls_.reset();
  list_keys_.reset();
  typing_.reset();
  gestures_.reset();
  input_.reset();
  dialog_.reset();
  core_.end_pages_and_link();
}

std::optional<int> program::start(const runtime_options& options, const launch_requests& requests, bool full_size,
                                  bool show_window) {
  full_size_ = full_size;
  // The window was made before main() chose the screen font, and Qt hands a new application
  // font to the widgets that exist only once the event loop runs. The window takes it now,
  // before a page is built in it: a page opened by name at start is built before the window
  // first shows, and its labels with a style sheet would keep the old font for good.
  QEvent font_change(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(&window_, &font_change);
  core_.options() = options;
  // "--connect ADDR[:PORT]": the console to talk to, without the connect dialog.
  if (requests.connect && !aim_at_console(requests.connect->address, requests.connect->port, core_.console()))
    return exit_bad_option;

  if (!core_.open(options, requests, &window_)) return exit_bad_option;
  build_pages();
  if (requests.show)
    if (const auto status = show_requested_page(*requests.show)) return status;
  window_.listen_to(core_.port(), core_.services().overlays);
  build_connect_dialog(requests);

  // The console reports its name after every full read: another console (or the same name
  // at another address) makes the journal's steps meaningless.
  QObject::connect(&core_.port(), &qt_ui_port::device_name, &window_, [this](const QString& name) {
    const console_target& console = core_.console();
    core_.session().store.journal().console_is(std::to_string(console.address()) + ":" +
                                               std::to_string(console.port()) + " " + name.toStdString());
  });

  core_.run();
  if (show_window) show();
  return std::nullopt;
}

void program::build_pages() {
  qt_ui_port& port = core_.port();
  shell_navigator& nav = core_.nav();
  if (core_.options().group_bar) {
    auto* bar = new group_bar(nav);
    window_.frame()->set_group_bar(bar);
    port.set_group_bar_present(true);
    QObject::connect(&port, &qt_ui_port::group_bar_level_changed, bar, &group_bar::set_level);
    QObject::connect(&nav, &shell_navigator::link_state_shown, bar, &group_bar::set_link);
  }

  page_stack& pages = *window_.frame()->pages();
  add_start_pages(pages, nav);
  pages.show_page(QString::fromLatin1(mixer_root_name));
  // The media keys work before the player page is first opened (the page is made then).
  install_media_keys(nav, core_.services().keys);
  nav.go_to_strips(0);
}

void program::build_connect_dialog(const launch_requests& requests) {
  link_session& session = core_.session();
  qt_ui_port& port = core_.port();
  console_target& console = core_.console();
  // A console given on the command line skips the dialog, and so does a page asked for by
  // name: that run is for looking at the page.
  connect_links links{.store = session.store,
                      .engine = session.engine,
                      .console = console,
                      .console_port = console.port(),
                      .open_changed = [&port](bool open) { port.set_connect_dialog_open(open); },
                      .console_name = [&session] { return session.config.device_name(); },
                      .host = &window_,
                      .settings = &core_.services().settings};
  links.clock = core_.clock();
  dialog_ = std::make_unique<connect_dialog>(std::move(links));
  core_.nav().set_connect_dialog_opener([this] { dialog_->open(); });
  core_.nav().set_link_health_opener([this] { dialog_->show_health(); });
  // A console named on the command line is the last used once it has answered, as one
  // chosen in the dialog is: an address where nothing answers is not offered first next time.
  if (requests.connect) {
    const uint32_t address = console.address();
    const uint16_t console_port = console.port();
    QObject::connect(&port, &qt_ui_port::link_state, dialog_.get(), [this, address, console_port](bool up) {
      if (up && !kept_connect_) {
        kept_connect_ = true;
        dialog_->keep_as_last_used(address, console_port);
      }
    });
  }
  if (!requests.connect && !requests.show) dialog_->open();
}

void program::show() {
  if (shown_) return;
  shown_ = true;
  shell_navigator& nav = core_.nav();
  shell_services& services = core_.services();
  if (full_size_) {
    window_.show_full_size();
  } else {
    view_ = std::make_unique<screen_view>(window_, services.settings);
    // The scene page's file dialogs open over this window, the one the desktop shows.
    services.overlays.set_desktop_window(view_.get());
    view_->show_at_start();
  }
  input_ = std::make_unique<input_router>(&window_);
  // The arrow keys turn the console's first encoder, which the page on screen takes.
  QObject::connect(input_.get(), &input_router::surface_encoder, &nav, &shell_navigator::console_encoder);
  // After the router, so an arrow key's encoder step is journaled as one edit.
  gestures_ = std::make_unique<edit_gestures>(&window_, nav);
  // The wheel, Ctrl+click and double-click on a tagged control.
  controls_ = std::make_unique<control_gestures>(&window_, nav);
  // After the gestures: the Return that opens a value for typing is not also an edit.
  typing_ = std::make_unique<value_typing>(&window_, nav, services.overlays);
  // Last, so it sees a key first: a list that takes it leaves nothing for the others.
  list_keys_ = std::make_unique<list_key_filter>(&window_);
  install_shortcuts(window_, nav);
}

std::optional<int> program::show_requested_page(const show_request& show) {
  page_stack& pages = *window_.frame()->pages();
  const QString name = QString::fromStdString(show.page);
  if (!show_start_page(pages, core_.nav(), name, show.argument)) {
    const QStringList known = start_page_names(pages, core_.nav());
    if (known.contains(name)) {
      log_print("page '%s' has no %d to show\n", show.page.c_str(), show.argument);
    } else {
      log_print("unknown page '%s' (known: %s)\n", show.page.c_str(),
                known.isEmpty() ? "none" : known.join(", ").toUtf8().constData());
    }
    core_.close();
    return exit_unknown_page;
  }
  if (!show.part.empty() && !show_start_part(core_.nav(), name, show.part)) {
    core_.close();
    return exit_unknown_page;
  }
  return std::nullopt;
}

}  // namespace vorante
