#include "ui/shell/headless.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/identity.h"
#include "app/core/log.h"
#include "app/core/version.h"
#include "app/link/session.h"
#include "app/link/startup.h"
#include "app/os/probe.h"
#include "app/os/socket_util.h"
#include "app/os/transport_factory.h"
#include "app/os/udp_transport.h"
#include "osc/osc_server.h"
#include "remote/remote_server.h"
#include "ui/foundation/last_console.h"
#include "ui/foundation/user_settings.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/shell/osc_link.h"
#include "ui/shell/remote_link.h"

namespace vorante {

namespace {

// The signal handler only writes a byte; the event loop reads it and quits.
int quit_pipe[2] = {-1, -1};

void on_quit_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(quit_pipe[1], &byte, 1);
}

void quit_on_signals(QCoreApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quit_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    log_print("stopping\n");
    QCoreApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

// --connect's console, else the one the connect dialog kept last.
bool choose_console(const launch_requests& requests, const user_settings& settings, console_target& console) {
  std::string text;
  std::optional<uint16_t> port;
  if (requests.connect) {
    text = requests.connect->address;
    port = requests.connect->port;
  } else {
    const std::optional<last_console> kept = read_last_console(settings);
    if (!kept) {
      log_print("--no-window needs a console: --connect ADDR[:PORT] (no console was used before)\n");
      return false;
    }
    text = ipv4_text(kept->address);
    port = kept->port;
  }
  uint32_t address = 0;
  if (!parse_ipv4(text, address) || address == 0) {
    log_print("bad value '%s' for '%s'!\n", text.c_str(), "--connect");
    return false;
  }
  console.set_address(address);
  console.set_port(port.value_or(default_console_port));
  log_print("console %s:%u\n", text.c_str(), console.port());
  return true;
}

}  // namespace

bool no_window_requested(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--no-window") == 0) return true;
  return false;
}

int run_headless(int argc, char** argv) {
  int qt_argc = 1;
  QCoreApplication app(qt_argc, argv);
  QCoreApplication::setApplicationName(QString::fromUtf8(product_name()));

  runtime_options options;
  if (const auto status = begin_process(argc, argv, [] { return datacenter_wait(); })) return *status;
  read_identity(options);
  launch_requests requests;
  if (!parse_cmdline(argc, argv, options, requests)) return 1;
  if (requests.show || requests.screenshot) {
    log_print("--show and --screenshot need the window; not with --no-window\n");
    return 1;
  }

  user_settings settings;
  console_target console;
  if (!choose_console(requests, settings, console)) return 1;

  qt_ui_port port;
  link_session session(options, port);
  link_endpoints endpoints;
  endpoints.console = &console;
  const loop_waker waker;
  session.engine.set_transport_factory([&options, endpoints, waker] { return make_transport(options, waker, endpoints); });
  session.engine.set_wake(waker);
  session.engine.open_link();
  log_print("%s\n", startup_summary(session.store, options).c_str());

  std::unique_ptr<remote_server> remote = make_remote(session, port, settings, requests.web);
  if (!remote) {
    session.engine.close_link();
    return 1;
  }
  if (!remote->running()) log_print("the remote is not serving: %s\n", remote->status_text().toUtf8().constData());
  std::unique_ptr<osc_server> osc = make_osc(session, port, settings, requests.osc);

  main_loop loop([&session](uint32_t now) { session.engine.step(now); }, steady_ms, waker);
  session.engine.enable();
  loop.start();
  quit_on_signals(app);
  const int status = QCoreApplication::exec();
  osc.reset();
  remote.reset();
  // The receive thread wakes the loop until it has stopped.
  session.engine.close_link();
  return status;
}

}  // namespace vorante
