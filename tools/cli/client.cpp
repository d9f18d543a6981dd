#include "tools/cli/client.h"

#include <cstdio>

#include "app/core/identity.h"
#include "app/os/serial_transport.h"
#include "app/os/tcp_transport.h"
#include "app/os/transport_factory.h"

namespace vorante::cli {

std::atomic<bool> interrupted{false};

client::client(const cli_args& a) : args_(a), session_(options_) {
  if (a.serial) {
    options_.link_mode = link_serial;
    options_.serial_port = *a.serial;
    options_.baud_rate = a.baud;
  } else if (a.tcp) {
    options_.link_mode = link_tcp;
  } else {
    options_.link_mode = link_udp;
  }
  // A tool has no lock screen and no meter bridge to feed.
  options_.online_lock_poll_disabled = true;
  // A command is over in a moment: the whole read after the link-up, which drops writes
  // still on their way, waits its second rather than following the identification.
  options_.resync_at_identification = false;
  options_.heal_gaps = false;
  target_.set_address(a.console_address.value_or(0));
  target_.set_port(a.console_port);
  link_endpoints endpoints;
  endpoints.console = &target_;
  endpoints.datacenter_port = a.tcp_port;
  endpoints.udp_receive_thread = false;  // run_until waits on the socket itself
  session_.engine.set_transport_factory([this, endpoints] {
    auto link = make_transport(options_, [this] { waker_.wake(); }, endpoints);
    // A port that cannot be opened stays that way: say so now rather than at the time-out.
    if (options_.link_mode == link_serial && dynamic_cast<serial_transport*>(link.get()) == nullptr)
      link_failure_ = "cannot open " + link_text();
    return link;
  });
  session_.engine.set_wake([this] { waker_.wake(); });
  session_.engine.messages().set_value_observer([this](uint16_t id, uint16_t) {
    // Counted as they come, so the step need not look at every ID for the end.
    if (wanted_.test(id) && !received_.test(id)) --missing_;
    received_.set(id);
  });
  session_.engine.open_link();
  session_.engine.enable();
  deadline_ = steady::now() + std::chrono::milliseconds(static_cast<long>(a.timeout_s * 1000));
}

bool client::read(const std::vector<uint16_t>& ids) {
  wanted_.reset();
  for (uint16_t id : ids) wanted_.set(id);
  received_ &= ~wanted_;
  missing_ = wanted_.count();
  for (uint16_t id : ids) session_.store.request(id);
  return run_until([&] {
    if (missing_ != 0 && !session_.store.requests().pending())
      for (uint16_t id : ids)
        if (!received_.test(id)) session_.store.request(id);
    return missing_ == 0;
  });
}

int client::failure(const char* what) {
  if (session_.engine.supervision().incompatible()) {
    std::fprintf(stderr,
                 "vorante-cli: incompatible console: product code 0x%04X, model code 0x%02X "
                 "(a VORANTE9M answers 0x%04X, 0x%02X)\n",
                 session_.engine.supervision().identified_product(),
                 session_.engine.supervision().identified_model(), identity().product,
                 identity().model);
    return exit_incompatible;
  }
  if (interrupted) return exit_no_answer;
  if (!link_failure_.empty()) {
    std::fprintf(stderr, "vorante-cli: %s: %s\n", what, link_failure_.c_str());
    return exit_no_answer;
  }
  std::fprintf(stderr, "vorante-cli: %s: no answer from %s within %g s\n", what, link_text().c_str(),
               args_.timeout_s);
  return exit_no_answer;
}

std::string client::link_text() const {
  if (args_.serial) return "serial port " + *args_.serial;
  if (args_.tcp) return "the parameter service on 127.0.0.1:" + std::to_string(args_.tcp_port);
  return "console " + ipv4_text(target_.address()) + ":" + std::to_string(target_.port());
}

// The first connection to the parameter service was refused: nothing listens there. A
// connection lost later is tried again, as the service may come back.
bool client::tcp_refused() {
  const auto* tcp = dynamic_cast<const tcp_transport*>(session_.engine.device().current());
  if (tcp == nullptr || tcp_connected_once_) return false;
  if (tcp->state() == tcp_transport::link_state::connected) tcp_connected_once_ = true;
  if (tcp->state() != tcp_transport::link_state::closed) return false;
  link_failure_ = "cannot connect to " + link_text();
  return true;
}

}  // namespace vorante::cli
