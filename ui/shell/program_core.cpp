/*
 * Builds the program's core in the order it starts: the link is opened, the services are made over
 * it, the link starts serving, and then the registry and the navigator are wired to the link's
 * port. Teardown runs the other way round: the link closes, then the navigator, registry and link
 * are released, and the services go last.
 */
#include "ui/shell/program_core.h"

#include <utility>

#include "app/core/steady_clock.h"
#include "remote/remote_server.h"
#include "ui/pages/page_registry.h"
#include "ui/shell/page_table.h"
#include "ui/shell/program.h"
#include "ui/shell/services.h"
#include "ui/shell/shell_navigator.h"

namespace vorante {

program_core::program_core(clock_fn clock)
    : clock_(clock ? std::move(clock) : clock_fn(steady_ms)), link_(std::make_unique<program_link>()) {}

program_core::~program_core() {
  if (link_) link_->close();
  end_pages_and_link();
}

void program_core::end_pages_and_link() {
  nav_.reset();
  registry_.reset();
  link_.reset();
}

bool program_core::open(const runtime_options& options, const launch_requests& requests, QWidget* window,
                        link_seams seams) {
  program_link& link = *link_;
  link.open(options, std::move(seams));
  services_ = std::make_unique<shell_services>(link.session(), window, clock_);
  // On false the services exist but no registry or navigator does, and the caller ends the start
  // there.
  if (!link.serve(services_->settings, requests)) return false;
  services_->remote = &link.remote();
  services_->osc = &link.osc_settings_admin();
  // Every slot of the registry named, the built pages in place of their placeholders; the
  // navigation owns the root host and the current bank.
  registry_ = std::make_unique<page_registry>(program_page_registry());
  nav_ = std::make_unique<shell_navigator>(link.session(), *registry_, services_->refs(), clock_);
  show_console_on_pages(link.port(), *nav_);
  take_console_input(link.port(), *nav_);
  return true;
}

void program_core::run() { link_->run(clock_); }

}  // namespace vorante
