// The remote's listening socket, holding at most so many connections at once. Each one is
// a file descriptor of the program: a phone opening connections without end would
// otherwise take every descriptor, and with them the program's files and its own link.
// Connections over the cap are closed as they are accepted.
#pragma once

#include <QTcpServer>

#include <cstdint>
#include <functional>

namespace vorante {

// Phones open a few connections each (the page, its assets, the WebSocket), browsers keep
// some open for a while; 32 phones stay well below this.
constexpr int max_remote_connections = 256;

class capped_tcp_server : public QTcpServer {
  Q_OBJECT

 public:
  using refused_fn = std::function<void(uint64_t refused)>;

  capped_tcp_server(int cap, refused_fn on_refused, QObject* parent = nullptr)
      : QTcpServer(parent), cap_(cap), on_refused_(std::move(on_refused)) {}

  int open_connections() const { return open_; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  int cap_;
  refused_fn on_refused_;
  int open_ = 0;
  uint64_t refused_ = 0;
};

}  // namespace vorante
