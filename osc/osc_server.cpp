#include "osc/osc_server.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/os/socket_util.h"
#include "app/params/names.h"
#include "app/protocol/messages.h"
#include "osc/osc_values.h"

namespace vorante {

namespace {

std::string address_text(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

uint64_t client_key(const sockaddr_in& a) {
  return static_cast<uint64_t>(ntohl(a.sin_addr.s_addr)) << 16 | ntohs(a.sin_port);
}

// Printable text for the log: a path or reason a stranger made up stays one short line.
std::string loggable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 80)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

constexpr const char* journal_origin = "OSC";

}  // namespace

osc_server::osc_server(link_session& session, QObject* parent, clock_fn clock, int messages_per_second)
    : QObject(parent),
      session_(session),
      clock_(clock ? std::move(clock) : clock_fn(steady_ms)),
      rate_(messages_per_second) {}

osc_server::~osc_server() { stop(); }

bool osc_server::listen(const std::string& address, uint16_t port) {
  stop();
  uint32_t ip = 0;
  if (!parse_ipv4(address, ip)) {
    status_ = "not an IPv4 address: " + address;
    log_print("osc: %s\n", status_.c_str());
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    status_ = std::string("no socket: ") + std::strerror(errno);
    log_print("osc: %s\n", status_.c_str());
    return false;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    status_ = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    log_print("osc: %s\n", status_.c_str());
    ::close(fd);
    return false;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  fd_ = fd;
  port_ = ntohs(a.sin_port);
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read_datagrams(); });
  status_ = "listening on " + address + ":" + std::to_string(port_);
  log_print("osc: show control on %s:%u (UDP)\n", address.c_str(), port_);
  return true;
}

void osc_server::stop() {
  notifier_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    log_print("osc: stopped\n");
  }
  fd_ = -1;
  port_ = 0;
  clients_.clear();
}

void osc_server::read_datagrams() {
  // One byte more than the largest packet taken: a datagram that fills it is oversized.
  std::array<uint8_t, osc_max_packet + 1> buffer;
  for (int i = 0; i < osc_datagrams_per_turn && fd_ >= 0; ++i) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return;  // nothing more waiting (or an error the next datagram clears)
    if (len < sizeof from || from.sin_family != AF_INET) continue;
    ++counters_.packets;
    // MSG_TRUNC gives the datagram's whole size even where the buffer held less.
    const std::size_t size = static_cast<std::size_t>(n);
    if (size > osc_max_packet) {
      ++counters_.malformed;
      if (log_allowed(log_kind::faults))
        log_print("osc: %s sent a packet of %zu bytes (at most %zu): dropped\n", address_text(from).c_str(), size,
                  osc_max_packet);
      continue;
    }
    take_datagram(from, std::span<const uint8_t>(buffer.data(), size));
  }
}

void osc_server::count_malformed(const sockaddr_in& from, const char* what, const std::string& fault) {
  ++counters_.malformed;
  if (log_allowed(log_kind::faults))
    log_print("osc: %s sent a malformed %s: %s; %llu in all\n", address_text(from).c_str(), what, fault.c_str(),
              static_cast<unsigned long long>(counters_.malformed));
}

void osc_server::take_datagram(const sockaddr_in& from, std::span<const uint8_t> bytes) {
  client& c = client_of(from, clock_());
  const osc_split split = osc_messages_of(bytes);
  if (!split.fault.empty()) {
    count_malformed(from, "packet", split.fault);
    return;
  }
  for (const auto& message : split.messages) {
    // Over its rate, a client's message is dropped before it is read: a flood costs little.
    if (!c.messages.take(clock_())) {
      ++c.dropped;
      ++counters_.dropped;
      if (log_allowed(log_kind::rate))
        log_print("osc: %s sends more than %d messages a second: %llu dropped\n", address_text(from).c_str(),
                  rate_, static_cast<unsigned long long>(c.dropped));
      continue;
    }
    const osc_message m = osc_decode(message);
    if (!m.fault.empty()) {
      count_malformed(from, "message", m.fault);
      continue;
    }
    take_message(from, m);
  }
}

void osc_server::take_message(const sockaddr_in& from, const osc_message& m) {
  if (!m.refusal.empty()) return refuse(from, m.path, m.refusal);
  const std::optional<osc_target> t = osc_target_of(m.path);
  if (!t) return refuse(from, m.path, "no such address");
  switch (t->action) {
    case osc_action::scene_call:
    case osc_action::scene_save:
    case osc_action::scene_next:
    case osc_action::scene_previous: return scene_action(from, m.path, *t, m.value);
    default: break;
  }
  if (m.value.type == osc_value::kind::none) return query(from, m.path, *t);
  if (t->action == osc_action::name) return rename(from, m.path, *t, m.value);
  write(from, m.path, *t, m.value);
}

void osc_server::query(const sockaddr_in& from, const std::string& path, const osc_target& t) {
  ++counters_.queries;
  if (t.action == osc_action::name) {
    const int logical = logical_of(t.channel.kind, t.channel.index);
    const std::string name = channel_display_name(t.channel.kind, t.channel.index,
                                                  session_.engine.names().channel_name(logical));
    return send(from, path, {{osc_out_value::kind::text, 0, name}});
  }
  const osc_reading r = osc_read(session_.store, t);
  std::vector<osc_out_value> values;
  if (t.norm) {
    values.push_back({osc_out_value::kind::number, r.position.value_or(0), {}});
  } else {
    values.push_back({r.integer ? osc_out_value::kind::integer : osc_out_value::kind::number, r.value, {}});
  }
  values.push_back({osc_out_value::kind::text, 0, r.text});
  if (r.position && !t.norm) values.push_back({osc_out_value::kind::number, *r.position, {}});
  send(from, path, values);
}

void osc_server::write(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v) {
  param_store& store = session_.store;
  const osc_word w = osc_word_of(store, t, v);
  if (!w) return refuse(from, path, w.reason);
  ++counters_.writes;
  store.journal().begin_group(journal_origin);
  osc_write(store, t, *w.raw);
  store.journal().end_group();
}

void osc_server::rename(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v) {
  if (v.type != osc_value::kind::text) return refuse(from, path, t.label + ": a name is a string");
  if (v.text.size() > max_name_bytes)
    return refuse(from, path, t.label + ": longer than " + std::to_string(max_name_bytes) + " bytes");
  for (const char c : v.text)
    if (static_cast<unsigned char>(c) < 0x20) return refuse(from, path, t.label + ": holds a control character");
  ++counters_.writes;
  const int logical = logical_of(t.channel.kind, t.channel.index);
  // An empty name is the channel's own again, as in the rename field.
  const std::string name = v.text.empty() ? default_channel_name(t.channel.kind, t.channel.index) : v.text;
  name_tables& names = session_.engine.names();
  session_.store.journal().begin_group(journal_origin);
  names.set_channel_name(logical, name);
  session_.store.journal().end_group();
  session_.ui.on_name(logical, names.channel_name(logical));
}

void osc_server::scene_action(const sockaddr_in& from, const std::string& path, const osc_target& t,
                              const osc_value& v) {
  scene_requests& scenes = session_.engine.scenes();
  int scene = 0;
  if (t.action == osc_action::scene_call || t.action == osc_action::scene_save) {
    if (v.type != osc_value::kind::integer && v.type != osc_value::kind::number)
      return refuse(from, path, "a scene number 1.." + std::to_string(osc_scene_count));
    if (v.number != std::floor(v.number) || v.number < 1 || v.number > osc_scene_count) {
      char number[32];
      std::snprintf(number, sizeof number, "%g", v.number);
      return refuse(from, path, std::string("scene ") + number + " is not 1.." + std::to_string(osc_scene_count));
    }
    scene = static_cast<int>(v.number);
  } else {
    // Next and previous step from the scene last called here, and stay inside the scenes.
    const int step = t.action == osc_action::scene_next ? 1 : -1;
    scene = last_scene_ == 0 ? 1 : last_scene_ + step;
    if (scene < 1 || scene > osc_scene_count) return refuse(from, path, "no scene " + std::to_string(scene));
  }
  if (scenes.busy()) return refuse(from, path, "a scene is being called or saved");
  ++counters_.writes;
  if (t.action == osc_action::scene_save) {
    scenes.request_save(scene);
  } else {
    scenes.request_call(scene);
    last_scene_ = scene;
  }
}

void osc_server::refuse(const sockaddr_in& from, const std::string& path, const std::string& reason) {
  ++counters_.refused;
  if (log_allowed(log_kind::refusals))
    log_print("osc: %s: %s refused: %s\n", address_text(from).c_str(), loggable(path).c_str(), loggable(reason).c_str());
  send(from, "/error", {{osc_out_value::kind::text, 0, path}, {osc_out_value::kind::text, 0, reason}});
}

void osc_server::send(const sockaddr_in& to, const std::string& path, const std::vector<osc_out_value>& values) {
  if (fd_ < 0) return;
  const std::vector<uint8_t> bytes = osc_encode(path, values);
  // A client that takes in nothing loses its answers; the server never waits for it.
  [[maybe_unused]] const ssize_t n =
      ::sendto(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

osc_server::client& osc_server::client_of(const sockaddr_in& from, uint32_t now) {
  const uint64_t key = client_key(from);
  auto it = clients_.find(key);
  if (it == clients_.end()) {
    if (clients_.size() >= static_cast<std::size_t>(osc_max_clients)) {
      auto oldest = clients_.begin();
      for (auto i = clients_.begin(); i != clients_.end(); ++i)
        if (now - i->second.last_heard > now - oldest->second.last_heard) oldest = i;
      clients_.erase(oldest);
    }
    it = clients_.emplace(key, client{token_bucket{rate_, rate_}}).first;
  }
  it->second.last_heard = now;
  return it->second;
}

bool osc_server::log_allowed(log_kind kind) {
  const auto k = static_cast<std::size_t>(kind);
  if (!logs_[k].take(clock_())) {
    ++held_[k];
    return false;
  }
  if (held_[k] > 0) log_print("osc: %llu lines like the next were left out\n", static_cast<unsigned long long>(held_[k]));
  held_[k] = 0;
  return true;
}

}  // namespace vorante
