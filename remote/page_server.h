// The HTTP side of the remote: the phone page at /mix/1../mix/8, its three assets, and
// nothing else (404). The files are compiled into the program, so a phone at a venue
// without the internet loads everything from here. WebSocket upgrades are handed over by
// the base class (newWebSocketConnection); the remote server checks their path.
#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>

#include <optional>

namespace vorante {

struct served_file {
  QByteArray body;
  QByteArray mime;
};

// What a GET of `path` answers; nothing for every path that is not served.
std::optional<served_file> page_file(const QString& path);

class page_server : public QAbstractHttpServer {
  Q_OBJECT

 public:
  using QAbstractHttpServer::QAbstractHttpServer;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;
};

}  // namespace vorante
