#include "remote/remote_server.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <utility>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/os/adapters.h"
#include "app/os/socket_util.h"
#include "app/params/channel_colours.h"
#include "remote/http_request.h"
#include "remote/mix_faders.h"
#include "remote/page_files.h"
#include "remote/ws_codec.h"

namespace vorante {

namespace {

// What Qt takes in from the system for one connection before it is read.
constexpr qint64 read_buffer_bytes = 16 * 1024;
// An answer to a page request waiting this long holds the connection's next request back.
constexpr qint64 max_pending_answer_bytes = 64 * 1024;
// A phone's refused writes are logged one by one up to here, then every hundredth, so a
// hostile phone cannot fill the log.
constexpr uint64_t refusals_logged_each = 5;
constexpr uint64_t refusals_logged_every = 100;
constexpr int close_grace_ms = 2000;
// What may wait to be sent to one phone: a welcome is a few KiB, meters a few hundred bytes.
constexpr qint64 max_pending_bytes = 256 * 1024;

QString colour_text(uint16_t index) {
  return QStringLiteral("#%1").arg(rgb565_to_rgb24(channel_colour(index)), 6, 16, QLatin1Char('0')).toUpper();
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// The links name the address listened on when it is a single one, else the first
// adapter's (VORANTE_ADAPTERS where set): the one a phone on the same network reaches.
QString link_host(const QHostAddress& listened) {
  if (listened != QHostAddress::AnyIPv4 && listened != QHostAddress::Any) return listened.toString();
  const std::vector<adapter> list = local_adapters();
  if (list.empty()) return QStringLiteral("127.0.0.1");
  return QString::fromStdString(ipv4_text(list.front().address));
}

bool same_faders(const mix_view& a, const mix_view& b) {
  if (a.faders.size() != b.faders.size() || a.name != b.name) return false;
  const auto same = [](const fader_view& x, const fader_view& y) {
    return x.param == y.param && x.name == y.name && x.colour == y.colour;
  };
  for (std::size_t i = 0; i < a.faders.size(); ++i)
    if (!same(a.faders[i], b.faders[i])) return false;
  return same(a.master, b.master);
}

}  // namespace

struct remote_server::phone {
  uint64_t id = 0;
  std::unique_ptr<QTcpSocket> socket;
  QString address;
  std::string address_key;
  // A connection reads a request first, and is a phone once upgraded to the WebSocket.
  bool upgraded = false;
  std::string inbox;  // request bytes received and not yet answered (a head at most)
  std::unique_ptr<ws_reader> reader;
  QTimer deadline;    // the request not finished, or no hello, by then: closed
  int mix = 0;        // 0 until welcomed
  QDateTime since;
  set_rate_limiter frames;  // every text frame, before it is read
  bool closing = false;
  bool half_closed = false; // nothing more is sent; what comes in is thrown away
  bool lagging = false;     // sent away for taking nothing in
  uint64_t refused = 0;
  uint64_t dropped = 0;
  uint64_t written = 0;
};

remote_server::remote_server(link_session& session, remote_settings settings, save_fn saver, QObject* parent,
                             clock_fn clock)
    : remote_admin(parent),
      session_(session),
      settings_(std::move(settings)),
      save_(std::move(saver)),
      clock_(clock ? std::move(clock) : clock_fn(steady_ms)),
      link_up_(session.engine.link_alive()) {
  bool made = false;
  for (QString& c : settings_.codes)
    if (!valid_access_code(c.toStdString())) {
      c = random_code();
      made = true;
    }
  if (made) save();
  live_ = link_up_ && session_.engine.read_finished();
  values_timer_.setSingleShot(true);
  values_timer_.setInterval(values_delay_ms);
  connect(&values_timer_, &QTimer::timeout, this, &remote_server::flush_values);
  meters_timer_.setInterval(meters_period_ms);
  connect(&meters_timer_, &QTimer::timeout, this, &remote_server::send_meters);
}

remote_server::~remote_server() {
  // The sockets go before the server that made them, without telling anyone.
  for (auto& [id, p] : phones_) {
    p->socket->disconnect(this);
    p->socket->abort();
  }
  phones_.clear();
}

bool remote_server::listen(const QHostAddress& address, uint16_t port) {
  stop();
  address_ = address;
  tcp_ = std::make_unique<QTcpServer>();
  // A crowd of phones opening their pages at once waits in the system's queue rather than
  // being dropped there: the server takes every connection as it comes and judges it.
  tcp_->setListenBacklogSize(max_remote_connections);
  connect(tcp_.get(), &QTcpServer::newConnection, this, &remote_server::take_connections);
  port_ = tcp_->listen(address, port) ? tcp_->serverPort() : 0;
  const QString error = tcp_->errorString();
  port_asked_ = port;
  if (port_ == 0) {
    tcp_.reset();
    status_ = QString::fromUtf8(translate_text("cannot listen on %1:%2 (%3)")).arg(address.toString()).arg(port).arg(error);
    log_print("remote: %s\n", status_.toUtf8().constData());
  } else {
    host_ = link_host(address);
    log_print("remote: serving the monitor mixes on %s:%u\n", address.toString().toUtf8().constData(), port_);
  }
  emit changed();
  return port_ != 0;
}

void remote_server::stop() {
  if (!tcp_) return;
  tcp_.reset();
  std::vector<phone*> all;
  for (auto& [id, p] : phones_) all.push_back(p.get());
  for (phone* p : all) {
    if (p->upgraded && !p->closing) {
      close_phone(*p, QStringLiteral("the remote was turned off"), false);
    } else {
      end_connection(*p);
    }
  }
  if (port_ != 0) log_print("remote: serving stopped\n");
  port_ = 0;
  status_ = QString::fromUtf8(translate_text("turned off"));
  emit changed();
}

bool remote_server::set_serving(bool on, QString* why) {
  if (on && !running() && !listen(address_, port_asked_ ? *port_asked_ : settings_.port)) {
    // Not serving is not remembered as on: the next start would only fail the same way
    // without anyone having seen the switch on.
    if (why) *why = status_;
    return false;
  }
  if (!on) stop();
  if (on != settings_.on) {
    settings_.on = on;
    save();
  }
  return true;
}

void remote_server::set_link_host(const QString& host) {
  host_ = host;
  emit changed();
}

QString remote_server::status_text() const {
  if (!running()) return status_.isEmpty() ? QString::fromUtf8(translate_text("not serving")) : status_;
  return QStringLiteral("http://%1:%2").arg(host_).arg(port_);
}

QString remote_server::mix_url(int mix) const {
  if (!running() || !is_mix_number(mix)) return {};
  return QStringLiteral("http://%1:%2/mix/%3").arg(host_).arg(port_).arg(mix);
}

QString remote_server::code(int mix) const {
  return is_mix_number(mix) ? settings_.codes[static_cast<std::size_t>(mix - 1)] : QString();
}

bool remote_server::set_code(int mix, const QString& code) {
  if (!is_mix_number(mix) || !valid_access_code(code.toStdString())) return false;
  QString& held = settings_.codes[static_cast<std::size_t>(mix - 1)];
  if (held == code) return true;
  held = code;
  save();
  hellos_.forget_mix(mix);
  close_mix(mix, QStringLiteral("the code of this mix changed"));
  emit changed();
  return true;
}

QString remote_server::new_code(int mix) {
  if (!is_mix_number(mix)) return {};
  QString c;
  // A new code is never the old one, so the phones holding it are always sent away.
  do c = random_code();
  while (c == code(mix));
  set_code(mix, c);
  return c;
}

QString remote_server::random_code() const {
  const quint32 n = QRandomGenerator::system()->bounded(1000000u);
  return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

mix_access remote_server::access(int mix) const {
  return is_mix_number(mix) ? settings_.access[static_cast<std::size_t>(mix - 1)] : mix_access::off;
}

void remote_server::set_access(int mix, mix_access a) {
  if (!is_mix_number(mix)) return;
  mix_access& held = settings_.access[static_cast<std::size_t>(mix - 1)];
  if (held == a) return;
  held = a;
  save();
  log_print("remote: mix %d is %s\n", mix, access_name(a));
  if (a == mix_access::off)
    close_mix(mix, QStringLiteral("this mix is off"));
  else
    send_to_mix(mix, access_message(a));
  emit changed();
}

std::vector<remote_phone> remote_server::phones() const {
  std::vector<remote_phone> out;
  for (const auto& [id, p] : phones_)
    if (p->mix != 0 && !p->closing) out.push_back({id, p->mix, p->address, p->since});
  return out;
}

void remote_server::disconnect_phone(uint64_t id) {
  const auto it = phones_.find(id);
  if (it == phones_.end() || it->second->closing) return;
  close_phone(*it->second, QStringLiteral("disconnected by the engineer"), false);
}

void remote_server::save() {
  if (save_) save_(settings_);
}

// ---- connections ----

int remote_server::open_connections() const { return places_.open(); }

void remote_server::take_connections() {
  while (tcp_ && tcp_->hasPendingConnections()) {
    QTcpSocket* raw = tcp_->nextPendingConnection();
    if (!raw) break;
    std::unique_ptr<QTcpSocket> socket(raw);
    socket->setParent(nullptr);
    ++counters_.connections;
    const QString address = socket->peerAddress().toString();
    const std::string key = address.toStdString();
    const admission a = places_.admit(key);
    if (a != admission::admitted) {
      ++counters_.refused_connections;
      if (log_allowed(log_kind::connections))
        log_print("remote: a connection from %s refused: too many open (%d in all, %d from one address); %llu refused\n",
                  address.toUtf8().constData(), max_remote_connections, max_connections_per_address,
                  static_cast<unsigned long long>(counters_.refused_connections));
      socket->abort();
      continue;
    }
    auto p = std::make_unique<phone>();
    p->id = next_id_++;
    p->address = address;
    p->address_key = key;
    p->socket = std::move(socket);
    // Qt takes in no more than this from the system before it is read: the rest waits in
    // the system's own buffers and holds the sender back.
    p->socket->setReadBufferSize(read_buffer_bytes);
    const uint64_t id = p->id;
    QTcpSocket* s = p->socket.get();
    connect(s, &QTcpSocket::readyRead, this, [this, id] { on_readable(id); });
    // A request held back while its answer could not be sent goes on once it is.
    connect(s, &QTcpSocket::bytesWritten, this, [this, id] {
      const auto it = phones_.find(id);
      if (it == phones_.end()) return;
      if (it->second->closing) return finish_sending(*it->second);
      if (!it->second->upgraded && !it->second->inbox.empty()) on_readable(id);
    });
    connect(s, &QTcpSocket::disconnected, this, [this, id] { forget_phone(id); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, id] {
      const auto it = phones_.find(id);
      if (it != phones_.end() && it->second->socket->state() != QAbstractSocket::ConnectedState) forget_phone(id);
    });
    p->deadline.setSingleShot(true);
    connect(&p->deadline, &QTimer::timeout, this, [this, id] { on_deadline(id); });
    p->deadline.start(request_timeout_ms);
    phones_.emplace(id, std::move(p));
    // The data may have come with the connection.
    if (s->bytesAvailable() > 0) on_readable(id);
  }
}

void remote_server::on_readable(uint64_t id) {
  const auto it = phones_.find(id);
  if (it == phones_.end()) return;
  phone& p = *it->second;
  if (p.closing) {
    p.socket->skip(p.socket->bytesAvailable());
    return;
  }
  if (p.upgraded)
    read_frames(p);
  else
    read_request(p);
}

void remote_server::read_request(phone& p) {
  const uint64_t id = p.id;
  for (;;) {
    // An answer the client has not taken yet holds the next request back.
    if (p.socket->bytesToWrite() > max_pending_answer_bytes) return;
    if (p.inbox.size() < max_request_head_bytes && p.socket->bytesAvailable() > 0) {
      const QByteArray more = p.socket->read(static_cast<qint64>(max_request_head_bytes - p.inbox.size()));
      p.inbox.append(more.constData(), static_cast<std::size_t>(more.size()));
    }
    const head_scan scan = scan_request_head(p.inbox);
    if (scan.state == head_scan_state::too_large) return refuse_request(p, 431, "a request head over 8 KiB");
    if (scan.state == head_scan_state::incomplete) return;
    const std::optional<request_head> head = parse_request_head(std::string_view(p.inbox).substr(0, scan.length));
    if (!head) return refuse_request(p, 400, "a malformed request");
    const own_place place = own_places(p);
    const request_verdict v = judge_request(*head, place);
    if (v.action == request_action::refuse) return refuse_request(p, v.status, v.why);
    p.inbox.erase(0, scan.length);
    if (v.action == request_action::upgrade) return upgrade(p, std::string(head->header("sec-websocket-key")), v.foreign_origin);
    const std::optional<served_file> file = page_file(v.path);
    if (!file) return refuse_request(p, 404, "not found");
    answer(p, 200, file->body, file->mime, v.head_only, v.keep_alive);
    if (phones_.find(id) == phones_.end() || p.closing) return;
    // The next request of a connection kept open must come in time too.
    p.deadline.start(p.inbox.empty() ? idle_timeout_ms : request_timeout_ms);
  }
}

own_place remote_server::own_places(const phone& p) const {
  // The page can have been loaded from any address this server answers on: the one this
  // connection reached, the one the links name, the one listened on.
  own_place place;
  place.port = port_;
  const auto add = [&](const QString& h) {
    if (!h.isEmpty()) place.hosts.push_back(h.toStdString());
  };
  QHostAddress local = p.socket->localAddress();
  bool ok = false;
  const quint32 v4 = local.toIPv4Address(&ok);
  add(ok ? QHostAddress(v4).toString() : local.toString());
  add(host_);
  if (address_ != QHostAddress::AnyIPv4 && address_ != QHostAddress::Any) add(address_.toString());
  return place;
}

void remote_server::answer(phone& p, int status, const QByteArray& body, const QByteArray& mime, bool head_only,
                           bool keep_alive) {
  QByteArray out;
  out.reserve(256 + (head_only ? 0 : body.size()));
  out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + vorante::status_text(status) + "\r\n";
  out += "Content-Type: " + mime + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  // The page changes with the program; a phone must not keep an old one.
  out += "Cache-Control: no-cache\r\n";
  out += "X-Content-Type-Options: nosniff\r\n";
  out += "Referrer-Policy: no-referrer\r\n";
  out += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!head_only) out += body;
  p.socket->write(out);
  if (!keep_alive) end_connection(p);
}

void remote_server::refuse_request(phone& p, int status, const std::string& why) {
  ++counters_.refused_requests;
  if (log_allowed(log_kind::requests))
    log_print("remote: %s refused (%d): %s\n", p.address.toUtf8().constData(), status, why.c_str());
  // Nothing more of this connection is read: whatever it sends next, a body included.
  p.inbox.clear();
  answer(p, status, QByteArray::fromStdString(why + "\n"), "text/plain; charset=utf-8", false, false);
}

void remote_server::end_connection(phone& p) {
  if (p.closing) return;
  p.closing = true;
  p.deadline.stop();
  // What was written goes out first, then the sending side is closed; whatever the peer
  // still sends (the rest of a body) is read and thrown away, so the system does not answer
  // it with a reset that could lose the answer. A peer that does not close in time is cut
  // off, and its place given back.
  QTimer::singleShot(close_grace_ms, p.socket.get(), [this, id = p.id] { forget_phone(id); });
  finish_sending(p);
}

void remote_server::finish_sending(phone& p) {
  if (!p.closing || p.half_closed || p.socket->bytesToWrite() > 0) return;
  p.half_closed = true;
  ::shutdown(static_cast<int>(p.socket->socketDescriptor()), SHUT_WR);
}

void remote_server::upgrade(phone& p, const std::string& key, bool foreign_origin) {
  QByteArray out = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
  out += "Sec-WebSocket-Accept: " + QByteArray::fromStdString(ws_accept_key(key)) + "\r\n\r\n";
  p.socket->write(out);
  p.upgraded = true;
  p.reader = std::make_unique<ws_reader>(static_cast<std::size_t>(max_phone_message_bytes));
  // A browser names the page that opened the socket: only the remote's own page may, so a
  // page from elsewhere a phone happens to show (or one that renamed itself to this
  // address) cannot talk to the console.
  switch (judge_socket(foreign_origin, phone_count())) {
    case socket_verdict::keep:
      break;
    case socket_verdict::foreign_page:
      ++counters_.turned_away;
      if (log_allowed(log_kind::faults))
        log_print("remote: %s turned away: a WebSocket from another site's page\n", p.address.toUtf8().constData());
      return close_phone(p, QStringLiteral("not from the remote's page"), false, ws_close_policy);
    case socket_verdict::too_many_phones:
      ++counters_.turned_away;
      if (log_allowed(log_kind::faults))
        log_print("remote: %s turned away: %d phones are connected already\n", p.address.toUtf8().constData(), max_phones);
      return close_phone(p, QStringLiteral("too many phones"), false, ws_close_going_away);
  }
  p.deadline.start(hello_timeout_ms);
  // Frames that came with the request.
  if (!p.inbox.empty() || p.socket->bytesAvailable() > 0) read_frames(p);
}

int remote_server::phone_count() const {
  int n = 0;
  for (const auto& [id, p] : phones_) n += p->upgraded && !p->closing ? 1 : 0;
  return n;
}

void remote_server::read_frames(phone& p) {
  const uint64_t id = p.id;
  std::vector<ws_event> events;
  if (!p.inbox.empty()) {
    p.reader->feed(p.inbox, events);
    p.inbox.clear();
    p.inbox.shrink_to_fit();
  }
  const QByteArray bytes = p.socket->read(read_buffer_bytes);
  p.reader->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), events);
  for (ws_event& e : events) {
    // Each event may close the phone, and closing may forget it.
    const auto it = phones_.find(id);
    if (it == phones_.end() || it->second->closing) return;
    switch (e.kind) {
      case ws_event_kind::text:
        // Over the rate, a frame is dropped before it is read: a flood costs little more
        // than its bytes.
        if (!p.frames.allow(clock_())) {
          ++p.dropped;
          ++counters_.dropped_sets;
          if ((p.dropped == 1 || p.dropped % refusals_logged_every == 0) && log_allowed(log_kind::rate))
            log_print("remote: %s sends faster than %d sets a second: %llu dropped\n", p.address.toUtf8().constData(),
                      sets_per_second, static_cast<unsigned long long>(p.dropped));
          break;
        }
        on_text(p, std::move(e.data));
        break;
      case ws_event_kind::binary:
        close_phone(p, QStringLiteral("binary frames are not accepted"), true);
        break;
      case ws_event_kind::ping:
        if (p.frames.allow(clock_())) write_raw(p, ws_frame(0xA, e.data));
        break;
      case ws_event_kind::pong:
        break;
      case ws_event_kind::close:
        // The phone leaves: its close is answered and the connection ends.
        write_raw(p, ws_close_frame(e.code == 1005 ? ws_close_normal : e.code, {}));
        end_connection(p);
        break;
      case ws_event_kind::fault:
        close_phone(p, QString::fromStdString(e.data), true, e.code);
        break;
    }
  }
  // More may wait in the system's buffers than one read took in.
  const auto it = phones_.find(id);
  if (it != phones_.end() && !it->second->closing && it->second->socket->bytesAvailable() > 0)
    QTimer::singleShot(0, this, [this, id] { on_readable(id); });
}

void remote_server::on_deadline(uint64_t id) {
  const auto it = phones_.find(id);
  if (it == phones_.end() || it->second->closing) return;
  phone& p = *it->second;
  if (p.upgraded) {
    // Only a phone without its welcome has a deadline.
    if (p.mix != 0) return;
    ++counters_.timed_out;
    if (log_allowed(log_kind::connections))
      log_print("remote: %s closed: no hello within %d s\n", p.address.toUtf8().constData(), hello_timeout_ms / 1000);
    return close_phone(p, QStringLiteral("no hello"), false, ws_close_policy);
  }
  // A connection kept open between requests ends quietly; a request still arriving is told.
  if (p.inbox.empty() && p.socket->bytesAvailable() == 0) return end_connection(p);
  ++counters_.timed_out;
  if (log_allowed(log_kind::connections))
    log_print("remote: %s closed: its request was not finished within %d s\n", p.address.toUtf8().constData(),
              request_timeout_ms / 1000);
  p.inbox.clear();
  answer(p, 408, QByteArrayLiteral("request not finished in time\n"), "text/plain; charset=utf-8", false, false);
}

void remote_server::forget_phone(uint64_t id) {
  const auto it = phones_.find(id);
  if (it == phones_.end()) return;
  phone& p = *it->second;
  if (p.refused != 0 || p.dropped != 0 || p.written != 0)
    if (log_allowed(log_kind::joins))
      log_print("remote: %s left (mix %d): %llu sets written, %llu refused, %llu dropped over the rate\n",
                p.address.toUtf8().constData(), p.mix, static_cast<unsigned long long>(p.written),
                static_cast<unsigned long long>(p.refused), static_cast<unsigned long long>(p.dropped));
  const bool welcomed = p.mix != 0;
  places_.release(p.address_key);
  p.deadline.stop();
  for (auto m = movers_.begin(); m != movers_.end();) m = m->second == id ? movers_.erase(m) : std::next(m);
  p.socket->disconnect(this);
  // This may run inside the socket's own signal: it goes once that has returned.
  p.socket->abort();
  p.socket.release()->deleteLater();
  phones_.erase(it);
  if (welcomed) emit changed();
  bool any = false;
  for (const auto& [other, q] : phones_) any = any || q->mix != 0;
  if (!any) meters_timer_.stop();
}

void remote_server::close_phone(phone& p, const QString& reason, bool fault, uint16_t code) {
  if (p.closing) return;
  if (fault) {
    ++counters_.closed_for_faults;
    if (log_allowed(log_kind::faults))
      log_print("remote: %s closed: %s\n", p.address.toUtf8().constData(), reason.toUtf8().constData());
  }
  const bool welcomed = p.mix != 0;
  send(p, bye_message(reason));
  if (code == 0) code = fault ? ws_close_policy : ws_close_normal;
  write_raw(p, ws_close_frame(code, reason.toStdString()));
  // The phone's answer to the close is not waited for: its place is given back as soon
  // as what was written has gone out.
  end_connection(p);
  if (welcomed) emit changed();
}

void remote_server::write_raw(phone& p, const std::string& bytes) {
  if (p.lagging) return;
  p.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  // A phone that takes nothing in would gather meters here without end: it is sent away
  // once this much waits for it. Later, not now: this may run inside a walk over the phones.
  if (p.socket->bytesToWrite() <= max_pending_bytes) return;
  p.lagging = true;
  QTimer::singleShot(0, this, [this, id = p.id] {
    const auto it = phones_.find(id);
    if (it == phones_.end()) return;
    ++counters_.closed_for_faults;
    if (log_allowed(log_kind::faults))
      log_print("remote: %s closed: it takes in nothing\n", it->second->address.toUtf8().constData());
    forget_phone(id);
  });
}

void remote_server::send(phone& p, const QByteArray& message) {
  write_raw(p, ws_text_frame(std::string_view(message.constData(), static_cast<std::size_t>(message.size()))));
}

void remote_server::send_to_mix(int mix, const QByteArray& message) {
  for (auto& [id, p] : phones_)
    if (p->mix == mix && !p->closing) send(*p, message);
}

void remote_server::close_mix(int mix, const QString& reason) {
  std::vector<phone*> leaving;
  for (auto& [id, p] : phones_)
    if (p->mix == mix && !p->closing) leaving.push_back(p.get());
  for (phone* p : leaving) close_phone(*p, reason, false);
}

bool remote_server::mix_has_phones(int mix) const {
  for (const auto& [id, p] : phones_)
    if (p->mix == mix && !p->closing) return true;
  return false;
}

bool remote_server::log_allowed(log_kind kind) {
  log_budget& b = logs_[static_cast<std::size_t>(kind)];
  if (!b.allow(clock_())) return false;
  if (const uint64_t held = b.take_held())
    log_print("remote: %llu lines like the next were left out\n", static_cast<unsigned long long>(held));
  return true;
}

// ---- messages ----

void remote_server::on_text(phone& p, std::string&& text) {
  const phone_message m = read_phone_message(QByteArray::fromStdString(text));
  if (const auto* fault = std::get_if<message_fault>(&m)) {
    close_phone(p, fault->reason, true);
  } else if (const auto* hello = std::get_if<hello_message>(&m)) {
    on_hello(p, *hello);
  } else if (const auto* set = std::get_if<set_message>(&m)) {
    on_set(p, *set);
  }
}

void remote_server::on_hello(phone& p, const hello_message& m) {
  const uint32_t now = clock_();
  // A new hello ends the old welcome, whatever its answer.
  const bool was_welcomed = p.mix != 0;
  p.mix = 0;
  if (was_welcomed) emit changed();
  mix_locks locks;
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    const auto i = static_cast<std::size_t>(mix - 1);
    locks.codes[i] = settings_.codes[i].toStdString();
    locks.off[i] = settings_.access[i] == mix_access::off;
  }
  const uint64_t wrong_before = hellos_.wrong_codes();
  const hello_verdict v = hellos_.judge(p.address_key, m.mix, m.code.toStdString(), locks, now);
  const bool wrong = hellos_.wrong_codes() > wrong_before;
  counters_.wrong_codes = hellos_.wrong_codes();
  if (const std::optional<hello_refusal> refusal = refusal_of(v)) {
    send(p, refused_message(QLatin1String(refusal->code), QLatin1String(refusal->reason)));
    // Refused, it must say a hello that is welcomed in time like any new phone.
    p.deadline.start(hello_timeout_ms);
  }
  switch (v) {
    case hello_verdict::wait:
      if (wrong) {
        if (log_allowed(log_kind::codes))
          log_print("remote: %s gave a wrong code for mix %d; it waits a minute\n", p.address.toUtf8().constData(), m.mix);
      } else {
        ++counters_.waited_hellos;
      }
      if (hellos_.last_wait_was_global()) {
        ++counters_.waited_hellos_in_all;
        if (log_allowed(log_kind::codes))
          log_print("remote: %s waits: more than %d wrong codes a minute from all addresses\n",
                    p.address.toUtf8().constData(), wrong_codes_per_minute);
      }
      return;
    case hello_verdict::wrong_code:
      if (log_allowed(log_kind::codes))
        log_print("remote: %s gave a wrong code for mix %d\n", p.address.toUtf8().constData(), m.mix);
      return;
    case hello_verdict::no_such_mix:
    case hello_verdict::mix_off:
      return;
    case hello_verdict::welcome:
      break;
  }
  p.deadline.stop();
  const mix_view view = view_of(m.mix);
  // The first phone of a mix starts what the mix's phones were told from what it is told.
  if (!mix_has_phones(m.mix)) told_[static_cast<std::size_t>(m.mix - 1)] = view;
  // Looked at before this phone counts among the welcomed: its welcome says it already.
  update_live();
  p.mix = m.mix;
  p.since = QDateTime::currentDateTime();
  send(p, welcome_message(view, access(m.mix), live_));
  if (log_allowed(log_kind::joins)) log_print("remote: %s joined mix %d\n", p.address.toUtf8().constData(), m.mix);
  if (!meters_timer_.isActive()) meters_timer_.start();
  emit changed();
}

void remote_server::on_set(phone& p, const set_message& m) {
  const set_judgement j = judge_set(p.mix, access(p.mix), live_, m.param);
  if (j.verdict != set_verdict::write) return refuse_write(p, set_refusal_text(j.verdict), m.param);
  const mix_fader& f = *j.fader;
  ++p.written;
  ++counters_.writes;
  movers_[static_cast<uint16_t>(f.param)] = p.id;
  write_mix_fader(session_.store, p.mix, f, m.pos);
}

void remote_server::refuse_write(phone& p, const char* why, unsigned param) {
  ++p.refused;
  ++counters_.refused_writes;
  if ((p.refused <= refusals_logged_each || p.refused % refusals_logged_every == 0) && log_allowed(log_kind::writes))
    log_print("remote: refused a write of %u from %s (mix %d): %s; %llu refused from it\n", param,
              p.address.toUtf8().constData(), p.mix, why, static_cast<unsigned long long>(p.refused));
}

// ---- what the phones are told ----

mix_view remote_server::view_of(int mix) const {
  const param_store& store = session_.store;
  const auto fader_of = [&](const mix_fader& f) {
    const int logical = logical_of(f.source.kind, f.source.index);
    const uint16_t raw = shown_raw(store, mix, f);
    return fader_view{f.param,
                      text(channel_shown_name(f.source.kind, f.source.index, session_.engine.names().channel_name(logical))),
                      colour_text(store.get(colour_base_id + static_cast<unsigned>(logical))),
                      fader_position(f, raw), text(fader_text(f, raw))};
  };
  mix_view v;
  v.mix = mix;
  for (const mix_fader& f : mix_faders(mix)) {
    if (f.master)
      v.master = fader_of(f);
    else
      v.faders.push_back(fader_of(f));
  }
  v.name = v.master.name;
  return v;
}

void remote_server::param_changed(uint16_t id) {
  // Meters go out on their own clock.
  if (is_meter_id(id)) return;
  schedule_values();
}

void remote_server::name_changed() { schedule_values(); }

void remote_server::schedule_values() {
  if (!values_timer_.isActive()) values_timer_.start();
}

void remote_server::link_changed(bool up) {
  link_up_ = up;
  update_live();
}

void remote_server::edits_lost(const std::vector<unapplied_edit>& edits) {
  std::map<uint64_t, std::vector<uint16_t>> by_phone;
  for (const unapplied_edit& e : edits) {
    const auto it = movers_.find(e.id);
    if (it == movers_.end()) continue;
    by_phone[it->second].push_back(e.id);
    movers_.erase(it);
  }
  for (const auto& [id, params] : by_phone) {
    const auto it = phones_.find(id);
    if (it == phones_.end() || it->second->closing || it->second->mix == 0) continue;
    phone& p = *it->second;
    const mix_view view = view_of(p.mix);
    std::vector<lost_move> moves;
    for (const uint16_t param : params) {
      const auto told = [&](const fader_view& f) {
        if (f.param == param) moves.push_back({f.param, f.name, f.pos, f.text});
      };
      for (const fader_view& f : view.faders) told(f);
      told(view.master);
    }
    if (moves.empty()) continue;
    send(p, lost_message(moves));
    if (log_allowed(log_kind::joins))
      log_print("remote: %s told that %zu of its moves did not reach the console\n", p.address.toUtf8().constData(),
                moves.size());
  }
}

void remote_server::update_live() {
  const sync_engine& e = session_.engine;
  const uint32_t silent = e.last_step_tick() - e.supervision().last_values_tick();
  // While the link has a gap the copy may be wrong, until the console has been read again.
  const bool live = link_up_ && e.link_alive() && e.read_finished() && !e.healing().gap_open() &&
                    silent < console_silence_ms;
  if (live == live_) return;
  live_ = live;
  if (log_allowed(log_kind::joins))
    log_print("remote: the phones are told the console is %s\n", live ? "reachable" : "not reachable");
  const QByteArray m = link_message(live);
  for (auto& [id, p] : phones_)
    if (p->mix != 0 && !p->closing) send(*p, m);
}

void remote_server::flush_values() {
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    if (!mix_has_phones(mix)) continue;
    mix_view& told = told_[static_cast<std::size_t>(mix - 1)];
    const mix_view now = view_of(mix);
    if (now == told) continue;
    if (!same_faders(now, told)) {
      // Sources, names or colours changed: the page builds itself again from a welcome.
      send_to_mix(mix, welcome_message(now, access(mix), live_));
    } else {
      std::vector<fader_value> changed;
      const auto compare = [&](const fader_view& a, const fader_view& b) {
        if (a.pos != b.pos || a.text != b.text) changed.push_back({a.param, a.pos, a.text});
      };
      for (std::size_t i = 0; i < now.faders.size(); ++i) compare(now.faders[i], told.faders[i]);
      compare(now.master, told.master);
      if (!changed.empty()) send_to_mix(mix, values_message(changed));
    }
    told = now;
  }
}

void remote_server::send_meters() {
  // The console's state is looked at as often as the meters go out: a console that falls
  // silent turns the phones' faders off within moments, not at the link's own verdict.
  update_live();
  param_store& store = session_.store;
  const bool ask = session_.engine.link_alive();
  for (int mix = first_mix; mix <= last_mix; ++mix) {
    if (!mix_has_phones(mix)) continue;
    std::vector<int> levels;
    for (const mix_fader& f : mix_faders(mix)) {
      levels.push_back(fader_meter(store, f));
      // Meters are read while someone looks at them, as the meter bridge does.
      const meter_ref m = meter_id(f.source.kind, f.source.index);
      if (ask && m.id >= 0) store.request(static_cast<unsigned>(m.id));
    }
    send_to_mix(mix, meters_message(levels));
  }
}

}  // namespace vorante
