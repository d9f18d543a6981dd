#include "ui/shell/osc_link.h"

#include "app/core/log.h"
#include "osc/osc_server.h"

namespace vorante {

std::unique_ptr<osc_server> make_osc(link_session& session, const std::optional<osc_request>& request) {
  if (!request) return nullptr;
  auto server = std::make_unique<osc_server>(session);
  if (!server->listen(request->address, request->port))
    log_print("OSC is off: %s\n", server->status_text().c_str());
  return server;
}

}  // namespace vorante
