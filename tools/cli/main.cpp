// vorante-cli: the link side of the control surface on the command line, for scripts and
// tests. It talks to a console (or the simulator) with the same store and engine as the
// desktop program.
#include <csignal>

#include "app/core/log.h"
#include "tools/cli/args.h"
#include "tools/cli/client.h"
#include "tools/cli/commands.h"

namespace vorante::cli {
namespace {

void on_signal(int) { interrupted = true; }

}  // namespace
}  // namespace vorante::cli

int main(int argc, char** argv) {
  using namespace vorante;
  using namespace vorante::cli;
  // Standard output carries the data; the link's log lines go to standard error.
  set_log_stream(stderr);
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::signal(SIGPIPE, SIG_IGN);

  cli_args args;
  if (const int status = parse_args(argc, argv, args); status >= 0) return status;
  const command_entry& command = *find_command(args.command);
  if (command.prepare)
    if (const int status = command.prepare(args); status >= 0) return status;
  if (!command.run) return run_discover(args);
  client c(args);
  if (c.link_failed()) return c.failure(args.command.c_str());
  return command.run(c, args);
}
