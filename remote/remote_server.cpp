#include "remote/remote_server.h"

#include <QRandomGenerator>
#include <QWebSocket>

#include <utility>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/os/adapters.h"
#include "app/os/socket_util.h"
#include "remote/mix_faders.h"
#include "remote/page_server.h"
#include "ui/foundation/channel_colours.h"

namespace vorante {

namespace {

// Large frames are refused by the socket itself before they are gathered whole; between
// this and the message limit the phone is told why it is closed.
constexpr qint64 socket_message_cap = 64 * 1024;
// A phone's refused writes are logged one by one up to here, then every hundredth, so a
// hostile phone cannot fill the log.
constexpr uint64_t refusals_logged_each = 5;
constexpr uint64_t refusals_logged_every = 100;
constexpr int close_grace_ms = 2000;

QString colour_text(uint16_t index) {
  const QRgb rgb = rgb565_to_rgb(channel_colour(index));
  return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString text(const std::string& s) { return QString::fromStdString(s); }

const char* access_name(mix_access a) {
  switch (a) {
    case mix_access::allowed: return "allowed";
    case mix_access::read_only: return "read-only";
    case mix_access::off: return "off";
  }
  return "off";
}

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
  std::unique_ptr<QWebSocket> socket;
  QString address;
  int mix = 0;  // 0 until welcomed
  QDateTime since;
  set_rate_limiter sets;
  set_rate_limiter hellos;
  bool closing = false;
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
  // Qt 6.4's server cannot stop listening; a new one is made for each start.
  http_ = std::make_unique<page_server>();
  connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this, &remote_server::take_connections);
  port_ = http_->listen(address, port);
  port_asked_ = port;
  if (port_ == 0) {
    http_.reset();
    status_ = QStringLiteral("cannot listen on %1:%2").arg(address.toString()).arg(port);
    log_print("remote: %s\n", status_.toUtf8().constData());
  } else {
    host_ = link_host(address);
    log_print("remote: serving the monitor mixes on %s:%u\n", address.toString().toUtf8().constData(), port_);
  }
  emit changed();
  return port_ != 0;
}

void remote_server::stop() {
  if (!http_) return;
  std::vector<phone*> all;
  for (auto& [id, p] : phones_)
    if (!p->closing) all.push_back(p.get());
  for (phone* p : all) close_phone(*p, QStringLiteral("the remote was turned off"), false);
  http_.reset();
  if (port_ != 0) log_print("remote: serving stopped\n");
  port_ = 0;
  status_ = QStringLiteral("turned off");
  emit changed();
}

bool remote_server::set_serving(bool on, QString* why) {
  if (on != settings_.on) {
    settings_.on = on;
    save();
  }
  if (!on) {
    stop();
    return true;
  }
  if (running()) return true;
  const bool ok = listen(address_, port_asked_ ? *port_asked_ : settings_.port);
  if (!ok && why) *why = status_;
  return ok;
}

void remote_server::set_link_host(const QString& host) {
  host_ = host;
  emit changed();
}

QString remote_server::status_text() const {
  if (!running()) return status_.isEmpty() ? QStringLiteral("not serving") : status_;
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

void remote_server::take_connections() {
  while (http_->hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
    if (!socket) continue;
    const QString address = socket->peerAddress().toString();
    // Every upgrade reaches here whatever its path; only /ws is the remote's.
    if (socket->requestUrl().path() != QLatin1String("/ws")) {
      ++counters_.turned_away;
      log_print("remote: %s asked for a WebSocket at '%s', closed\n", address.toUtf8().constData(),
                socket->requestUrl().path().toUtf8().constData());
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not here"));
      socket.release()->deleteLater();
      continue;
    }
    int open = 0;
    for (const auto& [id, p] : phones_) open += p->closing ? 0 : 1;
    if (open >= max_phones) {
      ++counters_.turned_away;
      log_print("remote: %s turned away: %d phones are connected already\n", address.toUtf8().constData(), max_phones);
      socket->sendTextMessage(QString::fromUtf8(bye_message(QStringLiteral("too many phones"))));
      socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("too many phones"));
      socket.release()->deleteLater();
      continue;
    }
    auto p = std::make_unique<phone>();
    p->id = next_id_++;
    p->address = address;
    p->socket = std::move(socket);
    p->socket->setParent(nullptr);
    p->socket->setMaxAllowedIncomingMessageSize(socket_message_cap);
    p->socket->setMaxAllowedIncomingFrameSize(socket_message_cap);
    const uint64_t id = p->id;
    QWebSocket* s = p->socket.get();
    connect(s, &QWebSocket::textMessageReceived, this, [this, id](const QString& t) {
      const auto it = phones_.find(id);
      if (it != phones_.end() && !it->second->closing) on_text(*it->second, t);
    });
    connect(s, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray&) {
      const auto it = phones_.find(id);
      if (it != phones_.end() && !it->second->closing)
        close_phone(*it->second, QStringLiteral("binary frames are not accepted"), true);
    });
    connect(s, &QWebSocket::disconnected, this, [this, id] { forget_phone(id); });
    phones_.emplace(id, std::move(p));
  }
}

void remote_server::forget_phone(uint64_t id) {
  const auto it = phones_.find(id);
  if (it == phones_.end()) return;
  phone& p = *it->second;
  if (p.refused != 0 || p.dropped != 0 || p.written != 0)
    log_print("remote: %s left (mix %d): %llu sets written, %llu refused, %llu dropped over the rate\n",
              p.address.toUtf8().constData(), p.mix, static_cast<unsigned long long>(p.written),
              static_cast<unsigned long long>(p.refused), static_cast<unsigned long long>(p.dropped));
  const bool welcomed = p.mix != 0;
  p.socket->disconnect(this);
  // This runs inside the socket's own signal: it goes once that has returned.
  p.socket.release()->deleteLater();
  phones_.erase(it);
  if (welcomed) emit changed();
  bool any = false;
  for (const auto& [other, q] : phones_) any = any || q->mix != 0;
  if (!any) meters_timer_.stop();
}

void remote_server::close_phone(phone& p, const QString& reason, bool fault) {
  if (p.closing) return;
  if (fault) {
    ++counters_.closed_for_faults;
    log_print("remote: %s closed: %s\n", p.address.toUtf8().constData(), reason.toUtf8().constData());
  }
  const bool welcomed = p.mix != 0;
  p.closing = true;
  send(p, bye_message(reason));
  QWebSocket* s = p.socket.get();
  // A peer that never answers the close is cut off; its slot is not held for it.
  QTimer::singleShot(close_grace_ms, s, [s] { s->abort(); });
  // Closing may forget the phone at once (a socket already gone): `p` is not used after.
  s->close(fault ? QWebSocketProtocol::CloseCodePolicyViolated : QWebSocketProtocol::CloseCodeNormal, reason);
  if (welcomed) emit changed();
}

void remote_server::send(phone& p, const QByteArray& message) {
  p.socket->sendTextMessage(QString::fromUtf8(message));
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

// ---- messages ----

void remote_server::on_text(phone& p, const QString& t) {
  const QByteArray utf8 = t.toUtf8();
  const phone_message m = read_phone_message(utf8);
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
  // Hellos share the rate of sets: a welcome is the largest thing a phone can ask for.
  if (!p.hellos.allow(now)) {
    ++p.dropped;
    ++counters_.dropped_sets;
    return;
  }
  const std::string address = p.address.toStdString();
  // A new hello ends the old welcome, whatever its answer.
  const bool was_welcomed = p.mix != 0;
  p.mix = 0;
  if (was_welcomed) emit changed();
  if (wrong_codes_.blocked(address, now)) {
    ++counters_.waited_hellos;
    send(p, refused_message(QStringLiteral("too many wrong codes, wait a minute")));
    return;
  }
  if (!is_mix_number(m.mix)) {
    send(p, refused_message(QStringLiteral("no such mix")));
    return;
  }
  if (m.code != code(m.mix)) {
    ++counters_.wrong_codes;
    const bool now_waits = wrong_codes_.wrong(address, now);
    log_print("remote: %s gave a wrong code for mix %d%s\n", p.address.toUtf8().constData(), m.mix,
              now_waits ? "; it waits a minute" : "");
    send(p, refused_message(now_waits ? QStringLiteral("too many wrong codes, wait a minute")
                                      : QStringLiteral("wrong code")));
    return;
  }
  if (access(m.mix) == mix_access::off) {
    send(p, refused_message(QStringLiteral("this mix is off")));
    return;
  }
  wrong_codes_.right(address);
  const mix_view view = view_of(m.mix);
  // The first phone of a mix starts what the mix's phones were told from what it is told.
  if (!mix_has_phones(m.mix)) told_[static_cast<std::size_t>(m.mix - 1)] = view;
  p.mix = m.mix;
  p.since = QDateTime::currentDateTime();
  send(p, welcome_message(view, access(m.mix), link_up_));
  log_print("remote: %s joined mix %d\n", p.address.toUtf8().constData(), m.mix);
  if (!meters_timer_.isActive()) meters_timer_.start();
  emit changed();
}

void remote_server::on_set(phone& p, const set_message& m) {
  if (!p.sets.allow(clock_())) {
    ++p.dropped;
    ++counters_.dropped_sets;
    if (p.dropped == 1 || p.dropped % refusals_logged_every == 0)
      log_print("remote: %s sends faster than %d sets a second: %llu dropped\n", p.address.toUtf8().constData(),
                sets_per_second, static_cast<unsigned long long>(p.dropped));
    return;
  }
  if (p.mix == 0) return refuse_write(p, "no welcome", m.param);
  if (access(p.mix) != mix_access::allowed) return refuse_write(p, "the mix is read-only", m.param);
  const std::optional<mix_fader> f = mix_fader_of(p.mix, m.param);
  if (!f) return refuse_write(p, "not a fader of its mix", m.param);
  ++p.written;
  ++counters_.writes;
  write_mix_fader(session_.store, p.mix, *f, m.pos);
}

void remote_server::refuse_write(phone& p, const char* why, unsigned param) {
  ++p.refused;
  ++counters_.refused_writes;
  if (p.refused <= refusals_logged_each || p.refused % refusals_logged_every == 0)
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
  if (up == link_up_) return;
  link_up_ = up;
  const QByteArray m = link_message(up);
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
      send_to_mix(mix, welcome_message(now, access(mix), link_up_));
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
