// vorante: the control surface on the desktop. The start runs in a fixed order (--help,
// --version, a check of the whole command line, --home, factory key, default image, first
// command-line pass, debug launcher, splash, window, identity, names, language, local-device
// probe, second pass, UI and link), then the Qt event loop runs everything until the window
// is closed.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>

#include "app/core/identity.h"
#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/core/native_config.h"
#include "app/core/translate.h"
#include "app/core/version.h"
#include "app/settings/start_splash.h"
#include "app/link/session.h"
#include "app/link/startup.h"
#include "app/protocol/engine.h"
#include "app/protocol/ticks.h"
#include "app/os/probe.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/foundation/user_settings.h"
#include "ui/platform/debug_launcher.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/main_window.h"
#include "ui/platform/splash.h"
#include "ui/shell/headless.h"
#include "ui/shell/program.h"

namespace vorante {
namespace {

bool option_given(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

// A capture run skips the splash so that the picture comes as soon as the window stands.
bool capture_requested(int argc, char** argv) { return option_given(argc, argv, "--screenshot"); }

// The splash unless the user turned it off (the SYSTEM page's switch or "--no-splash").
bool splash_wanted(int argc, char** argv) {
  if (parse_number(splash_switch_text()) == 0 || capture_requested(argc, argv)) return false;
  if (option_given(argc, argv, "--no-splash")) return false;
  return start_splash_from(user_settings().value(QString::fromLatin1(start_splash_key)).toString().toStdString());
}

void save_capture(QWidget& window, const screenshot_request& request) {
  if (window.grab().save(QString::fromStdString(request.file), "PNG")) {
    QCoreApplication::exit(0);
    return;
  }
  log_print("cannot save screenshot '%s'\n", request.file.c_str());
  QCoreApplication::exit(1);
}

// "--screenshot FILE@read": the picture once the engine has finished its first full read of
// the console (or, when it never does, once the read limit has passed), after the request's
// delay for the pages to draw what they were told.
void capture_after_read(QWidget& window, link_session& session, const screenshot_request& request) {
  auto* poll = new QTimer(&window);
  const uint32_t limit = steady_ms() + screenshot_read_limit_ms;
  QObject::connect(poll, &QTimer::timeout, &window, [poll, &window, &session, request, limit] {
    const bool read = session.engine.read_finished();
    if (!read && !due(steady_ms(), limit)) return;
    if (!read) log_print("screenshot: the console was not read in %d s\n", screenshot_read_limit_ms / 1000);
    poll->stop();
    poll->deleteLater();
    QTimer::singleShot(request.delay_ms, &window, [&window, request] { save_capture(window, request); });
  });
  poll->start(pace_period_ms);
}

}  // namespace
}  // namespace vorante

int main(int argc, char** argv) {
  using namespace vorante;

  if (const auto status = answer_early_options(argc, argv)) return *status;
  // Without a window no display is opened at all.
  if (no_window_requested(argc, argv)) return run_headless(argc, argv);

  // A machine without any display still checks the default image ("-mkdef") and serves
  // capture runs: Qt then draws offscreen instead of giving up.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // Nothing here draws with OpenGL: the X platform is not to load the GL libraries for it
  // (a megabyte of memory, and time at start). A user's own setting stays.
  ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);

  // Qt sees only the program name: every option on our command line is ours to judge.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(product_name()));
  // Lets the desktop match the window with the menu entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop_app_id));
  // The installed theme's icon when there is one (it may be sharper at some sizes), else
  // the same artwork compiled in, so a run from the build tree shows it too.
  QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(desktop_app_id),
                                               QIcon(QPixmap::fromImage(builtin_desktop_icon()))));
  // The splash and the launcher come and go before the main window; only closing the
  // main window ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  runtime_options options;
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) options.factory_mode = true;

  if (const auto status = begin_process(argc, argv, [] { return datacenter_wait(); })) return *status;

  // The probe waits up to 300 ms for an answer from this machine and changes nothing
  // until its result is read below, so it runs while the window is being built.
  auto probe = std::async(std::launch::async, [] { return local_probe(); });

  if (debug_launcher_wanted() && run_debug_launcher(options) == 0) return 0;

  const bool capture = capture_requested(argc, argv);
  // The splash fades in while the program is built and its link comes up behind it, so the
  // console's values are there when the window appears.
  std::optional<splash_window> splash;
  if (splash_wanted(argc, argv)) {
    splash.emplace();
    splash->begin();
  }

  resource_volume_mount();
  std::srand(steady_ms());
  program prog;
  main_window& window = prog.window();
  QObject::connect(&window, &main_window::closed, &app, &QCoreApplication::quit);

  read_identity(options);
  load_names_if_printing(options);
  // An unknown language leaves the texts in English.
  select_language(configured_language().c_str());

  options.local_device = probe.get();
  log_print("local device: %s\r\n", options.local_device ? "true" : "false");

  launch_requests requests;
  if (!parse_cmdline(argc, argv, options, requests)) return 1;

  use_screen_fonts();

  if (const auto status = prog.start(options, requests, capture, !splash)) return *status;
  if (splash) {
    splash->wait();
    splash.reset();
    prog.show();
  }

  if (requests.screenshot && requests.screenshot->after_read)
    capture_after_read(window, prog.session(), *requests.screenshot);
  else if (requests.screenshot)
    QTimer::singleShot(requests.screenshot->delay_ms, &window,
                       [&window, shot = *requests.screenshot] { save_capture(window, shot); });

  return QApplication::exec();
}
