// The remote's listening socket, holding at most so many connections at once, and at most
// so many from one address. Each connection is a file descriptor of the program: a phone
// opening connections without end would otherwise take every descriptor (and with them the
// program's files and its own link), or at least every place the other phones need.
// Connections over either cap are closed as they are accepted.
#pragma once

#include <QHash>
#include <QTcpServer>

#include <cstdint>
#include <functional>

namespace vorante {

// Phones open a few connections each (the page, its assets, the WebSocket), browsers keep
// some open for a while; 32 phones stay well below the first, one phone below the second.
constexpr int max_remote_connections = 256;
constexpr int max_connections_per_address = 64;

class capped_tcp_server : public QTcpServer {
  Q_OBJECT

 public:
  // Told of each connection refused, with the address and how many were refused in all.
  using refused_fn = std::function<void(const QString& address, uint64_t refused)>;

  capped_tcp_server(int cap, int per_address, refused_fn on_refused, QObject* parent = nullptr)
      : QTcpServer(parent), cap_(cap), per_address_(per_address), on_refused_(std::move(on_refused)) {}

  int open_connections() const { return open_; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  int cap_;
  int per_address_;
  refused_fn on_refused_;
  int open_ = 0;
  QHash<QString, int> by_address_;
  uint64_t refused_ = 0;
};

}  // namespace vorante
