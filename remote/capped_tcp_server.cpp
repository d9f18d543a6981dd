#include "remote/capped_tcp_server.h"

#include <QTcpSocket>

#include <unistd.h>

namespace vorante {

void capped_tcp_server::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    ::close(static_cast<int>(descriptor));
    return;
  }
  const QString address = socket->peerAddress().toString();
  int& from_there = by_address_[address];
  if (open_ >= cap_ || from_there >= per_address_) {
    if (from_there == 0) by_address_.remove(address);
    socket->abort();
    delete socket;
    ++refused_;
    if (on_refused_) on_refused_(address, refused_);
    return;
  }
  ++open_;
  ++from_there;
  // The HTTP server deletes a socket once it is closed, and a WebSocket takes its socket
  // with it: either way the counts follow the socket's end.
  connect(socket, &QObject::destroyed, this, [this, address] {
    --open_;
    const auto it = by_address_.find(address);
    if (it != by_address_.end() && --it.value() <= 0) by_address_.erase(it);
  });
  addPendingConnection(socket);
}

}  // namespace vorante
