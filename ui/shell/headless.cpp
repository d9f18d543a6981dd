/*
 * Runs the program without a window, on a core application. It checks options, picks a console
 * from --connect or the last one used, opens and serves the link, and then runs the event loop.
 * SIGINT and SIGTERM reach the loop through a socket pair: the handler writes one byte, and a
 * notifier on the read end quits.
 */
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
#include "app/core/steady_clock.h"
#include "app/link/startup.h"
#include "app/os/probe.h"
#include "remote/remote_server.h"
#include "ui/foundation/last_console.h"
#include "ui/foundation/user_settings.h"
#include "ui/shell/program_link.h"

namespace vorante {

namespace {

// The signal handler only writes a byte; the event loop reads it and quits.
int quit_pipe[2] = {-1, -1};

// Writing is all the handler does, since it runs at any moment in the signal's context. The
// write's result is deliberately ignored.
void on_quit_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(quit_pipe[1], &byte, 1);
}

void quit_on_signals(QCoreApplication& app) {
  // If the pair cannot be made, no handler is installed and the two signals keep their default
  // action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quit_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    log_print("stopping\n");
    QCoreApplication::quit();
  });
  // The handler is installed only after the notifier exists, so a byte is never written before its
  // reader is in place.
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
  // A text that aim_at_console rejects ends the run, just as having no console does.
  if (!aim_at_console(text, port, console)) return false;
  log_print("console %s:%u\n", text.c_str(), console.port());
  return true;
}

}  // namespace

bool no_window_requested(int argc, const char* const* argv) {
  // The count starts at one, skipping the program's own name.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--no-window") == 0) return true;
  return false;
}

int run_headless(int argc, char** argv) {
  // Qt sees only the program name; parse_cmdline reads all the options.
  int qt_argc = 1;
  QCoreApplication app(qt_argc, argv);
  QCoreApplication::setApplicationName(QString::fromUtf8(product_name()));

  runtime_options options;
  // A status from begin_process ends the run with that status.
  if (const auto status = begin_process(argc, argv, [] { return datacenter_wait(); })) return *status;
  read_identity(options);
  launch_requests requests;
  if (!parse_cmdline(argc, argv, options, requests)) return 1;
  if (requests.show || requests.screenshot) {
    log_print("--show and --screenshot need the window; not with --no-window\n");
    return 1;
  }

  user_settings settings;
  program_link link;
  if (!choose_console(requests, settings, link.console())) return 1;
  link.open(options);
  if (!link.serve(settings, requests)) return 1;
  if (!link.remote().running()) log_print("the remote is not serving: %s\n", link.remote().status_text().toUtf8().constData());
  link.run(steady_ms);
  // Signals are hooked only after the link runs, so a signal before this point still has its
  // default action.
  quit_on_signals(app);
  // The link closes as it goes, before the remote and OSC server that read it.
  return QCoreApplication::exec();
}

}  // namespace vorante
