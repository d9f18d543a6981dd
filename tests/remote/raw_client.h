// A client of the remote at the level of bytes, as an attacker writes one: a TCP socket
// bound to a loopback address of its choice (127.0.0.N), plain HTTP requests, a WebSocket
// handshake and frames written by hand, masked or not, and the server's frames read back.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/remote/remote_rig.h"

namespace vorante::test {

struct server_frame {
  uint8_t opcode = 0;
  std::string payload;
};

class raw_client {
 public:
  explicit raw_client(const QString& from = QStringLiteral("127.0.0.1")) : from_(from) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
  }

  bool connect_to(uint16_t port) {
    socket_.bind(QHostAddress(from_));
    socket_.connectToHost(QHostAddress::LocalHost, port);
    return turn_until([this] { return socket_.state() == QAbstractSocket::ConnectedState || closed(); }) &&
           socket_.state() == QAbstractSocket::ConnectedState;
  }
  void write(const QByteArray& bytes) { socket_.write(bytes); }
  // Sends `n` bytes of `c` past Qt's buffer, as much as the system takes now.
  void send_now(std::size_t n, char c) {
    socket_.flush();
    const std::string bytes(n, c);
    ::send(static_cast<int>(socket_.socketDescriptor()), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  bool closed() const {
    return socket_.state() == QAbstractSocket::UnconnectedState || socket_.state() == QAbstractSocket::ClosingState;
  }
  bool wait_closed(int ms = 3000) {
    return turn_until([this] { return closed(); }, ms);
  }
  void abort() { socket_.abort(); }
  const QByteArray& received() const { return received_; }
  QTcpSocket& socket() { return socket_; }

  // Answers to HEAD have a length and no body: the answers read next are of such.
  void expect_heads_only(bool on) { heads_only_ = on; }
  // Takes the head of an answer the client did not ask for through upgrade().
  bool take_head(int ms = 3000) {
    turn_until([this] { return received_.contains("\r\n\r\n") || closed(); }, ms);
    const qsizetype end = received_.indexOf("\r\n\r\n");
    if (end < 0) return false;
    received_.remove(0, end + 4);
    return true;
  }

  // Waits for a whole answer (head and Content-Length body) and returns its status line;
  // empty when none came.
  std::string wait_status(int ms = 3000) {
    turn_until([this] { return answer_length() > 0 || closed(); }, ms);
    const int end = received_.indexOf("\r\n");
    return end < 0 ? std::string() : received_.left(end).toStdString();
  }
  // The length of the first whole answer in what was received (0: not yet whole).
  qsizetype answer_length() const {
    const qsizetype head = received_.indexOf("\r\n\r\n");
    if (head < 0) return 0;
    const QByteArray h = received_.left(head).toLower();
    qsizetype body = 0;
    const qsizetype at = h.indexOf("content-length:");
    if (at >= 0 && !heads_only_) body = h.mid(at + 15, h.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    return received_.size() >= head + 4 + body ? head + 4 + body : 0;
  }
  // Takes the first whole answer out of what was received.
  QByteArray take_answer() {
    const qsizetype n = answer_length();
    const QByteArray a = received_.left(n);
    received_.remove(0, n);
    return a;
  }

  // The WebSocket handshake; true when the server switched protocols.
  bool upgrade(uint16_t port, const QByteArray& extra_headers = {}) {
    write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
          extra_headers + "\r\n");
    turn_until([this] { return received_.contains("\r\n\r\n") || closed(); });
    const qsizetype end = received_.indexOf("\r\n\r\n");
    if (end < 0 || !received_.startsWith("HTTP/1.1 101")) return false;
    received_.remove(0, end + 4);
    return true;
  }
  void send_frame(uint8_t first, const QByteArray& payload, bool masked = true) {
    QByteArray f;
    f.append(static_cast<char>(first));
    const qsizetype n = payload.size();
    const char bit = masked ? static_cast<char>(0x80) : 0;
    if (n < 126) {
      f.append(static_cast<char>(bit | static_cast<char>(n)));
    } else {
      f.append(static_cast<char>(bit | 126));
      f.append(static_cast<char>(n >> 8));
      f.append(static_cast<char>(n & 0xFF));
    }
    if (masked) {
      const char key[4] = {0x11, 0x22, 0x33, 0x44};
      f.append(key, 4);
      for (qsizetype i = 0; i < n; ++i) f.append(static_cast<char>(payload[i] ^ key[i % 4]));
    } else {
      f.append(payload);
    }
    write(f);
  }
  void send_text(const QByteArray& text, bool masked = true) { send_frame(0x81, text, masked); }
  void hello(int mix, const QString& code) {
    send_text(QStringLiteral(R"({"kind":"hello","mix":%1,"code":"%2"})").arg(mix).arg(code).toUtf8());
  }

  // The server's frames received so far (taken out of what was received).
  std::vector<server_frame> frames() {
    for (;;) {
      if (received_.size() < 2) break;
      const auto b1 = static_cast<uint8_t>(received_[1]) & 0x7F;
      qsizetype at = 2;
      uint64_t n = b1;
      if (b1 == 126) {
        if (received_.size() < 4) break;
        n = (static_cast<uint8_t>(received_[2]) << 8) | static_cast<uint8_t>(received_[3]);
        at = 4;
      } else if (b1 == 127) {
        if (received_.size() < 10) break;
        n = 0;
        for (int i = 0; i < 8; ++i) n = (n << 8) | static_cast<uint8_t>(received_[2 + i]);
        at = 10;
      }
      if (received_.size() < at + static_cast<qsizetype>(n)) break;
      frames_.push_back({static_cast<uint8_t>(received_[0] & 0x0F), received_.mid(at, static_cast<qsizetype>(n)).toStdString()});
      received_.remove(0, at + static_cast<qsizetype>(n));
    }
    return frames_;
  }
  // Waits for a frame of that opcode (1 text, 8 close); its payload, or nothing.
  std::optional<std::string> wait_frame(uint8_t opcode, const std::string& containing = {}, int ms = 3000) {
    std::optional<std::string> found;
    turn_until(
        [&] {
          for (const server_frame& f : frames())
            if (f.opcode == opcode && f.payload.find(containing) != std::string::npos) {
              found = f.payload;
              return true;
            }
          return false;
        },
        ms);
    return found;
  }

 private:
  QString from_;
  bool heads_only_ = false;
  QTcpSocket socket_;
  QByteArray received_;
  std::vector<server_frame> frames_;
};

// The close code of a close frame's payload.
inline int close_code(const std::string& payload) {
  return payload.size() < 2 ? -1 : (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]);
}

// The program's resident memory in KiB, as the system counts it.
inline long resident_kib() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * 4 : 0;
}

}  // namespace vorante::test
