#include "remote/capped_tcp_server.h"

#include <QTcpSocket>

#include <unistd.h>

namespace vorante {

void capped_tcp_server::incomingConnection(qintptr descriptor) {
  if (open_ >= cap_) {
    ::close(static_cast<int>(descriptor));
    ++refused_;
    if (on_refused_) on_refused_(refused_);
    return;
  }
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    ::close(static_cast<int>(descriptor));
    return;
  }
  ++open_;
  // The HTTP server deletes a socket once it is closed, and a WebSocket takes its socket
  // with it: either way the count follows the socket's end.
  connect(socket, &QObject::destroyed, this, [this] { --open_; });
  addPendingConnection(socket);
}

}  // namespace vorante
