// The program without its window's own parts: the link (with the remote and OSC), the user's
// services and the pages over them, wired to each other in the order the program starts them.
// program::start builds it over its main window and adds the frame, the start pages, the
// connect dialog and the input; the test rigs that drive pages against a console build it over
// a window of their own, so the program's start steps are the ones they run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/cmdline.h"
#include "app/core/options.h"
#include "ui/shell/program_link.h"

class QWidget;

namespace vorante {

class link_session;
class page_registry;
class qt_ui_port;
class shell_navigator;
class shell_services;

class program_core {
 public:
  using clock_fn = std::function<uint32_t()>;

  // `clock` is the one the link steps with and the pages time themselves on: the steady
  // clock when empty.
  explicit program_core(clock_fn clock = {});
  // The link closes before the pages and the services go.
  ~program_core();
  program_core(const program_core&) = delete;
  program_core& operator=(const program_core&) = delete;

  // The link opened on `options` (aimed at console() before, or at what `seams` attaches),
  // the services with their overlays over `window`, the remote and OSC as `requests` and the
  // settings ask, then the registry and the navigator, with the console shown on the pages
  // and taking their input. False when --web names an address that is none.
  [[nodiscard]] bool open(const runtime_options& options, const launch_requests& requests, QWidget* window,
                          link_seams seams = {});
  // The link runs from now on: stepped by the loop on the clock, or by whoever attached it.
  void run();
  void close() {
    if (link_) link_->close();
  }
  // The navigator, the registry and the link, in that order, while the window that shows the
  // pages still exists; the services stay until the core goes.
  void end_pages_and_link();

  clock_fn clock() const { return clock_; }
  program_link& link() { return *link_; }
  const program_link& link() const { return *link_; }
  runtime_options& options() { return link_->options(); }
  console_target& console() { return link_->console(); }
  // These exist once open() has run.
  qt_ui_port& port() { return link_->port(); }
  link_session& session() { return link_->session(); }
  shell_services& services() { return *services_; }
  page_registry& registry() { return *registry_; }
  shell_navigator& nav() { return *nav_; }

 private:
  clock_fn clock_;
  // First, so they go last: the pages keep references to them (the window's overlays among
  // them) until they go.
  std::unique_ptr<shell_services> services_;
  std::unique_ptr<program_link> link_;
  std::unique_ptr<page_registry> registry_;
  std::unique_ptr<shell_navigator> nav_;
};

}  // namespace vorante
