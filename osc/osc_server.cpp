/*
 * Serves OSC show control on a non-blocking UDP socket watched by the Qt event loop: each readable
 * turn drains datagrams, splits them, rate-limits them per client, decodes each message, maps its
 * path to a target and hands it to a query, write, rename, scene, fade or subscription handler,
 * answering refusals with "/error". Changes reported through param_changed, name_changed and
 * scene_name_changed are gathered in pending lists and sent to value subscribers on a single-shot
 * timer; meters go out on a repeating timer and fades advance on a third. Subscriptions lapse
 * unless renewed, and drop_lapsed, run before each feedback or meter send, prunes them and stops
 * idle timers. send and tell do nothing until listen has bound a socket.
 */
#include "osc/osc_server.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/os/socket_util.h"
#include "app/params/names.h"
#include "app/params/store.h"
#include "app/protocol/engine.h"
#include "app/protocol/messages.h"
#include "osc/osc_values.h"

namespace vorante {

namespace {

// Dotted IPv4 and host-order port, used only in log lines.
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
  // Only the first 80 characters are kept, and any byte outside printable ASCII becomes '?'.
  for (const char c : text.substr(0, 80)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

constexpr const char* journal_origin = "OSC";

using out = osc_out_value;

// What a query of `t` is answered with, and a subscriber told: the value, its text as the
// program shows it, and its position (only the position with "/norm").
std::vector<osc_out_value> reading_of(link_session& session, const osc_target& t) {
  // A name answers with one text value, the display name built from the channel's stored name.
  if (t.action == osc_action::name) {
    const int logical = logical_of(t.channel.kind, t.channel.index);
    return {{out::kind::text, 0,
             channel_display_name(t.channel.kind, t.channel.index, session.engine.names().channel_name(logical))}};
  }
  const osc_reading r = osc_read(session.store, t);
  std::vector<osc_out_value> values;
  // With "/norm" the first value is the position, 0 when the reading has none; the text follows
  // either way, and a plain reading adds its position third when it has one.
  if (t.norm) {
    values.push_back({out::kind::number, r.position.value_or(0), {}});
  } else {
    values.push_back({r.integer ? out::kind::integer : out::kind::number, r.value, {}});
  }
  values.push_back({out::kind::text, 0, r.text});
  if (r.position && !t.norm) values.push_back({out::kind::number, *r.position, {}});
  return values;
}

// A number that names something 1..last, as an int or a whole float.
std::optional<int> whole_number(const osc_value& v, int last) {
  // Accepts 3 or 3.0 for last = 16; 3.5, 0, 17 or a string give nothing.
  if (v.type != osc_value::kind::integer && v.type != osc_value::kind::number) return std::nullopt;
  if (v.number != std::floor(v.number) || v.number < 1 || v.number > last) return std::nullopt;
  return static_cast<int>(v.number);
}

// Several messages in as few datagrams as a network frame holds: one alone as it is, more
// in bundles ("#bundle", a time tag of "now", then each message after its size).
std::vector<std::vector<uint8_t>> packed(const std::vector<std::vector<uint8_t>>& messages) {
  std::vector<std::vector<uint8_t>> datagrams;
  // "#bundle" with its NUL, then a time tag of seven zero bytes and a 1, which OSC reads as
  // "immediately".
  static constexpr uint8_t head[16] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::vector<uint8_t> bundle;
  std::size_t in_bundle = 0;
  const auto close = [&] {
    // A bundle holding one message is 16 head bytes, 4 size bytes and the message, so skipping 20
    // leaves the message bare.
    if (in_bundle == 1) {
      datagrams.emplace_back(bundle.begin() + 20, bundle.end());  // the one message, without the bundle
    } else if (in_bundle > 1) {
      datagrams.push_back(std::move(bundle));
    }
    bundle.clear();
    in_bundle = 0;
  };
  for (const auto& m : messages) {
    // The bundle is closed before a message that would push it past osc_feedback_datagram; with
    // 300-byte messages each takes 304 bytes, so four fit (16 + 4 × 304 = 1232) and the fifth
    // starts a new datagram. A message too large for the limit on its own still goes out, alone.
    if (!bundle.empty() && bundle.size() + 4 + m.size() > osc_feedback_datagram) close();
    if (bundle.empty()) bundle.assign(std::begin(head), std::end(head));
    const auto size = static_cast<uint32_t>(m.size());
    const uint8_t be[4] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                           static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    bundle.insert(bundle.end(), be, be + 4);
    bundle.insert(bundle.end(), m.begin(), m.end());
    ++in_bundle;
  }
  // Sends whatever the last bundle holds.
  close();
  return datagrams;
}

}  // namespace

// Without a clock the steady millisecond clock is used; rate_ becomes both the burst and the
// per-second rate of every client's bucket.
osc_server::osc_server(link_session& session, QObject* parent, clock_fn clock, int messages_per_second)
    : QObject(parent),
      session_(session),
      clock_(clock ? std::move(clock) : clock_fn(steady_ms)),
      rate_(messages_per_second) {
  // Single-shot, so the first gathered change opens one feedback window and later changes within
  // it do not extend it.
  feedback_timer_.setSingleShot(true);
  feedback_timer_.setInterval(osc_feedback_ms);
  connect(&feedback_timer_, &QTimer::timeout, this, &osc_server::flush_feedback);
  // Meters and fades repeat until drop_lapsed or the last fade stops them.
  meters_timer_.setInterval(osc_meters_ms);
  connect(&meters_timer_, &QTimer::timeout, this, &osc_server::send_meter_frame);
  fade_timer_.setInterval(static_cast<int>(pace_period_ms));
  connect(&fade_timer_, &QTimer::timeout, this, &osc_server::fade_step);
}

osc_server::~osc_server() { stop(); }

bool osc_server::listen(const std::string& address, uint16_t port) {
  // A second listen first releases the old socket and clears every client, subscriber, pending
  // change and fade.
  stop();
  uint32_t ip = 0;
  if (!parse_ipv4(address, ip)) {
    status_ = "not an IPv4 address: " + address;
    log_print("osc: %s\n", status_.c_str());
    return false;
  }
  // Non-blocking, so read_datagrams can read until the queue is empty without waiting.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    status_ = std::string("no socket: ") + std::strerror(errno);
    log_print("osc: %s\n", status_.c_str());
    return false;
  }
  // Room for bursts while the loop is busy drawing: a script writing a show, a deck's fader
  // sweep. The kernel keeps this bound (and may lower it to its own limit).
  const int room = osc_receive_buffer;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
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
  // The port actually bound is read back, so asking for port 0 reports the port the kernel chose.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  fd_ = fd;
  port_ = ntohs(a.sin_port);
  // Each time the socket turns readable, read_datagrams drains it.
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read_datagrams(); });
  status_ = "listening on " + address + ":" + std::to_string(port_);
  log_print("osc: show control on %s:%u (UDP)\n", address.c_str(), port_);
  return true;
}

void osc_server::stop() {
  // The notifier goes before the descriptor closes, so nothing watches a closed fd.
  notifier_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    log_print("osc: stopped\n");
    status_ = "off";
  }
  // Cleared whether or not a socket was open, so stop also serves as a reset.
  fd_ = -1;
  port_ = 0;
  clients_.clear();
  subscribers_.clear();
  pending_.clear();
  pending_ids_.clear();
  pending_names_.clear();
  pending_scenes_.clear();
  feedback_timer_.stop();
  meters_timer_.stop();
  // Fades stop where they stand.
  while (!fades_.empty()) end_fade(fades_.begin()->first);
}

// At most osc_datagrams_per_turn datagrams are read per call, so a flood cannot hold the event
// loop; the rest stay queued in the socket.
void osc_server::read_datagrams() {
  // One byte more than the largest packet taken: a datagram that fills it is oversized.
  std::array<uint8_t, osc_max_packet + 1> buffer;
  for (int i = 0; i < osc_datagrams_per_turn && fd_ >= 0; ++i) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return;  // nothing more waiting (or an error the next datagram clears)
    // Datagrams from anything but an IPv4 sender are skipped without being counted.
    if (len < sizeof from || from.sin_family != AF_INET) continue;
    ++counters_.packets;
    // MSG_TRUNC gives the datagram's whole size even where the buffer held less.
    const std::size_t size = static_cast<std::size_t>(n);
    // A 5000-byte datagram reports n = 5000 here and is dropped before any parsing.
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

// Every malformed packet or message is counted; only the log line is rate-limited.
void osc_server::count_malformed(const sockaddr_in& from, const char* what, const std::string& fault) {
  ++counters_.malformed;
  if (log_allowed(log_kind::faults))
    log_print("osc: %s sent a malformed %s: %s; %llu in all\n", address_text(from).c_str(), what, fault.c_str(),
              static_cast<unsigned long long>(counters_.malformed));
}

void osc_server::take_datagram(const sockaddr_in& from, std::span<const uint8_t> bytes) {
  // The client is looked up before parsing, so even a malformed packet refreshes its last_heard.
  client& c = client_of(from, clock_());
  const osc_split split = osc_messages_of(bytes);
  // A malformed packet gets no "/error" answer, only a count and perhaps a log line.
  if (!split.fault.empty()) {
    count_malformed(from, "packet", split.fault);
    return;
  }
  for (const auto& message : split.messages) {
    // Over its rate, a client's message is dropped before it is read: a flood costs little.
    if (!c.messages.take(clock_())) {
      // Counted per client, for its log line, and in the server's totals.
      ++c.dropped;
      ++counters_.dropped;
      if (log_allowed(log_kind::rate))
        log_print("osc: %s sends more than %d messages a second: %llu dropped\n", address_text(from).c_str(),
                  rate_, static_cast<unsigned long long>(c.dropped));
      continue;
    }
    // Decoding happens only after the token is taken; a value type the server cannot use is a
    // refusal, handled in take_message, not a fault.
    const osc_message m = osc_decode(message);
    if (!m.fault.empty()) {
      count_malformed(from, "message", m.fault);
      continue;
    }
    take_message(from, m);
  }
}

// Actions that take several values are dispatched first; everything after the switch takes at most
// one value. Subscriptions and meter subscriptions need no write permission, and scene_name checks
// it itself only when it renames.
void osc_server::take_message(const sockaddr_in& from, const osc_message& m) {
  if (!m.refusal.empty()) return refuse(from, m.path, m.refusal);
  const std::optional<osc_target> t = osc_target_of(m.path);
  if (!t) return refuse(from, m.path, "no such address");
  switch (t->action) {
    case osc_action::subscribe: return subscribe(from, m.path, m);
    case osc_action::meters: return subscribe_meters(from, m.path, m);
    case osc_action::scene_name: return scene_name(from, m.path, m);
    case osc_action::fade:
      if (!may_write(from, m.path)) return;
      return start_fade(from, m.path, *t, m);
    case osc_action::scene_call:
    case osc_action::scene_save:
    case osc_action::scene_next:
    case osc_action::scene_previous:
      if (!may_write(from, m.path)) return;
      return scene_action(from, m.path, *t, m.value);
    default: break;
  }
  // No value is a query, one value is a write.
  if (!m.more.empty()) return refuse(from, m.path, t->label + ": one value");
  if (m.value.type == osc_value::kind::none) return query(from, m.path, *t);
  if (!may_write(from, m.path)) return;
  if (t->action == osc_action::name) return rename(from, m.path, *t, m.value);
  write(from, m.path, *t, m.value);
}

void osc_server::query(const sockaddr_in& from, const std::string& path, const osc_target& t) {
  ++counters_.queries;
  send(from, path, reading_of(session_, t));
}

bool osc_server::may_write(const sockaddr_in& from, const std::string& path) {
  // The address is passed in host order; the refusal text depends on whether OSC as a whole is
  // read-only.
  if (osc_may_write(access_, ntohl(from.sin_addr.s_addr))) return true;
  refuse(from, path,
         access_.read_only ? "OSC is read-only: queries and subscriptions only"
                           : "this address may query and subscribe, not write");
  return false;
}

void osc_server::write(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v) {
  param_store& store = session_.store;
  // The word is checked and converted before anything is counted or written; a value that fails is
  // refused with the reason osc_word_of gives.
  const osc_word w = osc_word_of(store, t, v);
  if (!w) return refuse(from, path, w.reason);
  ++counters_.writes;
  // The write goes into a journal group tagged "OSC", so it undoes as one step.
  store.journal().begin_group(journal_origin);
  osc_write(store, t, *w.raw);
  store.journal().end_group();
  session_.engine.write_waiting();
}

void osc_server::rename(const sockaddr_in& from, const std::string& path, const osc_target& t, const osc_value& v) {
  // A name must be text of at most max_name_bytes bytes with no byte below 0x20; bytes of 0x80 and
  // above pass, so UTF-8 is accepted.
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
  // The window is told the name as the tables hold it after the set.
  session_.ui.on_name(logical, names.channel_name(logical));
}

void osc_server::scene_action(const sockaddr_in& from, const std::string& path, const osc_target& t,
                              const osc_value& v) {
  scene_requests& scenes = session_.engine.scenes();
  int scene = 0;
  if (t.action == osc_action::scene_call || t.action == osc_action::scene_save) {
    // Call and save need a whole number 1..osc_scene_count: 2.5 is refused as "scene 2.5 is not
    // 1..16".
    if (v.type != osc_value::kind::integer && v.type != osc_value::kind::number)
      return refuse(from, path, "a scene number 1.." + std::to_string(osc_scene_count));
    if (v.number != std::floor(v.number) || v.number < 1 || v.number > osc_scene_count) {
      char number[32];
      std::snprintf(number, sizeof number, "%g", v.number);
      return refuse(from, path, std::string("scene ") + number + " is not 1.." + std::to_string(osc_scene_count));
    }
    scene = static_cast<int>(v.number);
  } else {
    // Next and previous step from the console's current scene (or, while it names none,
    // the one last called here), and stay inside the scenes.
    const int step = t.action == osc_action::scene_next ? 1 : -1;
    // With the console on scene 16, next gives 17 and is refused; with no current scene and none
    // called here, next and previous both give scene 1.
    const int current = session_.store.get(scene_change_marker_id);
    const int from_scene = current >= 1 && current <= osc_scene_count ? current : last_scene_;
    scene = from_scene == 0 ? 1 : from_scene + step;
    if (scene < 1 || scene > osc_scene_count) return refuse(from, path, "no scene " + std::to_string(scene));
  }
  // Checked after the number so a wrong number is reported even while a scene is busy.
  if (scenes.busy()) return refuse(from, path, "a scene is being called or saved");
  ++counters_.writes;
  if (t.action == osc_action::scene_save) {
    scenes.request_save(scene);
  } else {
    scenes.request_call(scene);
    // Only calls move last_scene_; saving a scene does not change where next and previous step
    // from.
    last_scene_ = scene;
  }
}

// Every refusal is counted and answered with "/error" and the path and reason, even when its log
// line is held back; the answer goes to the sender's own address and port.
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

// When the table is full, the client with the largest now - last_heard is evicted; unsigned
// subtraction keeps this right across the clock's wrap, so clients heard 1000 and 4000 ms ago lose
// the 4000 one.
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
    // A new client starts with a full bucket, rate_ tokens, so its first second is never limited
    // below the steady rate.
    it = clients_.emplace(key, client{token_bucket{rate_, rate_}}).first;
  }
  // Refreshed on every datagram, so eviction picks the client silent the longest.
  it->second.last_heard = now;
  return it->second;
}

void osc_server::scene_name(const sockaddr_in& from, const std::string& path, const osc_message& m) {
  // The first value is the scene number; alone it is a query answered with the number and the
  // name, and with a second value it renames.
  const std::optional<int> n = whole_number(m.value, osc_scene_count);
  if (!n) return refuse(from, path, "a scene number 1.." + std::to_string(osc_scene_count));
  name_tables& names = session_.engine.names();
  if (m.more.empty()) {
    ++counters_.queries;
    return send(from, path, {{out::kind::integer, static_cast<double>(*n), {}},
                             {out::kind::text, 0, std::string(names.scene_name(*n))}});
  }
  if (!may_write(from, path)) return;
  const osc_value& text = m.more[0];
  const std::string label = "scene " + std::to_string(*n) + " name";
  // Exactly one text value may follow the number.
  if (m.more.size() > 1 || text.type != osc_value::kind::text) return refuse(from, path, label + ": a scene number and a name");
  if (text.text.size() > max_name_bytes)
    return refuse(from, path, label + ": longer than " + std::to_string(max_name_bytes) + " bytes");
  for (const char c : text.text)
    if (static_cast<unsigned char>(c) < 0x20) return refuse(from, path, label + ": holds a control character");
  ++counters_.writes;
  // An empty name restores the scene's default name.
  const std::string name = text.text.empty() ? default_scene_name(*n) : text.text;
  session_.store.journal().begin_group(journal_origin);
  names.set_scene_name(*n, name);
  session_.store.journal().end_group();
  session_.ui.on_scene_name(*n, names.scene_name(*n));
}

namespace {

bool is_number(const osc_value& v) {
  return v.type == osc_value::kind::integer || v.type == osc_value::kind::number;
}

// A port to be told at, on the sender's address: for clients that listen on another port
// than the one they send from.
std::optional<uint16_t> port_of(const osc_value& v) {
  // Only whole numbers from 1 to 65535 make a port.
  if (!is_number(v) || v.number != std::floor(v.number) || v.number < 1 || v.number > 65535) return std::nullopt;
  return static_cast<uint16_t>(v.number);
}

}  // namespace

// No value or 1 subscribes, 0 stops; an optional second value is the port to be told at.
void osc_server::subscribe(const sockaddr_in& from, const std::string& path, const osc_message& m) {
  const uint32_t now = clock_();
  drop_lapsed(now);
  constexpr const char* usage = "1 to subscribe, 0 to stop, then the port to be told at if not this one";
  bool on = true;
  // Subscribers are keyed by this address, so a client told at another port must name that port
  // again to renew or stop.
  sockaddr_in to = from;
  if (is_number(m.value)) {
    if (m.value.number != 0 && m.value.number != 1) return refuse(from, path, usage);
    on = m.value.number == 1;
  } else if (m.value.type != osc_value::kind::none) {
    return refuse(from, path, usage);
  }
  if (m.more.size() > 1) return refuse(from, path, usage);
  if (m.more.size() == 1) {
    const std::optional<uint16_t> port = port_of(m.more[0]);
    if (!port) return refuse(from, path, usage);
    to.sin_port = htons(*port);
  }
  // Stopping clears only the value half; a meter subscription of the same key stays, and
  // drop_lapsed removes the entry if nothing else is left.
  if (!on) {
    if (auto it = subscribers_.find(client_key(to)); it != subscribers_.end()) it->second.values = false;
    drop_lapsed(now);  // gone once nothing is left to tell it
    return send(from, path, {{out::kind::integer, 0, {}}});
  }
  // admit has already sent the refusal when it returns null.
  subscriber* s = admit(from, to, path);
  if (s == nullptr) return;
  s->values = true;
  s->values_renewed = now;
  // The answer says how long the subscription lasts without a renewal, in seconds.
  send(to, path, {{out::kind::integer, static_cast<double>(osc_subscription_ms / 1000), {}}});
}

// Arguments are taken in order as one list. "/meters/subscribe 9001 "/ch/3"" asks for CH3's meter
// at port 9001; "/meters/subscribe 0" stops meters for the sender's own port.
void osc_server::subscribe_meters(const sockaddr_in& from, const std::string& path, const osc_message& m) {
  const uint32_t now = clock_();
  drop_lapsed(now);
  std::vector<const osc_value*> args;
  if (m.value.type != osc_value::kind::none) args.push_back(&m.value);
  for (const osc_value& v : m.more) args.push_back(&v);
  // A number first: 0 stops (then perhaps the port it was told at), another is the port to
  // be told at.
  sockaddr_in to = from;
  bool stop = false;
  if (!args.empty() && is_number(*args.front())) {
    stop = args.front()->number == 0;
    args.erase(args.begin());
    if (stop && !args.empty()) {
      const std::optional<uint16_t> port = port_of(*args.front());
      if (!port || args.size() > 1) return refuse(from, path, "0 stops, then the port it was told at");
      to.sin_port = htons(*port);
      args.clear();
    } else if (!stop) {
      // A leading non-zero number was m.value itself, so it is read here as the port.
      const std::optional<uint16_t> port = port_of(m.value);
      if (!port) return refuse(from, path, "a port is 1..65535");
      to.sin_port = htons(*port);
    }
  }
  std::vector<osc_meter> meters;
  // No names means every meter; named lists are merged by path, so "all" plus "/ch/3" sends CH3
  // once.
  if (args.empty()) meters = osc_all_meters();
  for (const osc_value* v : args) {
    if (v->type != osc_value::kind::text) return refuse(from, path, "meters are named: \"/ch/3\", \"/main\" or \"all\"");
    const std::vector<osc_meter> named = osc_meters_named(v->text);
    // One unknown name refuses the whole request.
    if (named.empty()) return refuse(from, path, "no meter " + loggable(v->text));
    for (const osc_meter& n : named) {
      bool known = false;
      for (const osc_meter& have : meters) known = known || have.path == n.path;
      if (!known) meters.push_back(n);
    }
  }
  // Stopping clears only the meters; a value subscription of the same key stays.
  if (stop) {
    if (auto it = subscribers_.find(client_key(to)); it != subscribers_.end()) it->second.meters.clear();
    drop_lapsed(now);  // gone once nothing is left to tell it
    return send(from, path, {{out::kind::integer, 0, {}}});
  }
  subscriber* s = admit(from, to, path);
  if (s == nullptr) return;
  // Each renewal replaces the meter list rather than adding to it; the answer is the number of
  // meters now sent.
  s->meters = std::move(meters);
  s->meters_renewed = now;
  if (!meters_timer_.isActive()) meters_timer_.start();
  send(to, path, {{out::kind::integer, static_cast<double>(s->meters.size()), {}}});
}

// An existing subscriber is returned even when the table is full, so renewals always pass; only
// new keys count against osc_max_subscribers.
osc_server::subscriber* osc_server::admit(const sockaddr_in& from, const sockaddr_in& to, const std::string& path) {
  const uint64_t key = client_key(to);
  if (auto it = subscribers_.find(key); it != subscribers_.end()) return &it->second;
  if (subscribers_.size() >= static_cast<std::size_t>(osc_max_subscribers)) {
    refuse(from, path, std::to_string(osc_max_subscribers) + " clients subscribe already");
    return nullptr;
  }
  subscriber& s = subscribers_[key];
  s.to = to;
  log_print("osc: %s subscribes\n", address_text(to).c_str());
  return &s;
}

bool osc_server::tells_values() const {
  return std::any_of(subscribers_.begin(), subscribers_.end(), [](const auto& s) { return s.second.values; });
}

// Each half lapses on its own once more than osc_subscription_ms passes without renewal: renewed
// at 1000, it is still on at 11000 and lapses at 11001. The entry goes when neither half is left.
void osc_server::drop_lapsed(uint32_t now) {
  bool values = false, meters = false;
  for (auto it = subscribers_.begin(); it != subscribers_.end();) {
    subscriber& s = it->second;
    if (s.values && now - s.values_renewed > osc_subscription_ms) s.values = false;
    if (!s.meters.empty() && now - s.meters_renewed > osc_subscription_ms) s.meters.clear();
    if (!s.values && s.meters.empty()) {
      log_print("osc: %s no longer subscribes\n", address_text(s.to).c_str());
      it = subscribers_.erase(it);
      continue;
    }
    values = values || s.values;
    meters = meters || !s.meters.empty();
    ++it;
  }
  // Nobody left to tell: nothing gathers and no timer runs.
  if (!values) {
    // Each queued id's flag is reset so a later change can queue it again.
    for (const uint16_t id : pending_) pending_ids_[id] = false;
    pending_.clear();
    pending_names_.clear();
    pending_scenes_.clear();
    feedback_timer_.stop();
  }
  if (!meters) meters_timer_.stop();
}

void osc_server::param_changed(uint16_t id) {
  // fade_step sets last before its own writes, so a mismatch here means another writer moved the
  // level and the fade is dropped.
  if (auto f = fades_.find(id); f != fades_.end() && session_.store.get(id) != f->second.last) {
    // Someone else moved the level (the window, the console, a phone): the fade gives way.
    fades_.erase(f);
    if (fades_.empty()) fade_timer_.stop();
  }
  // Meter ids and invalid ids are never told, and nothing is gathered without a value subscriber.
  if (!is_valid_id(id) || is_meter_id(id) || !tells_values()) return;
  // The flags are sized once, one per parameter id, on the first change gathered.
  if (pending_ids_.empty()) pending_ids_.assign(last_param_id + 1, false);
  // An id that changes many times in one window is queued once and read at flush time, so
  // subscribers get its latest value.
  if (!pending_ids_[id]) {
    pending_ids_[id] = true;
    pending_.push_back(id);
  }
  // Started only when idle, so every change goes out at most osc_feedback_ms after the first one
  // of its window.
  if (!feedback_timer_.isActive()) feedback_timer_.start();
}

void osc_server::name_changed(int logical) {
  // Only channels with a name address are told; duplicates are found by a linear search.
  if (osc_name_path_of(logical).empty() || !tells_values()) return;
  if (std::find(pending_names_.begin(), pending_names_.end(), logical) == pending_names_.end())
    pending_names_.push_back(logical);
  if (!feedback_timer_.isActive()) feedback_timer_.start();
}

void osc_server::scene_name_changed(int scene) {
  if (scene < 1 || scene > osc_scene_count || !tells_values()) return;
  if (std::find(pending_scenes_.begin(), pending_scenes_.end(), scene) == pending_scenes_.end())
    pending_scenes_.push_back(scene);
  if (!feedback_timer_.isActive()) feedback_timer_.start();
}

// Readings are taken now, not when the changes happened; the same encoded messages go to every
// value subscriber, each packed into as few datagrams as fit.
void osc_server::flush_feedback() {
  drop_lapsed(clock_());
  std::vector<std::vector<uint8_t>> messages;
  for (const uint16_t id : pending_) {
    pending_ids_[id] = false;
    const osc_feedback& f = osc_feedback_of(id);
    messages.push_back(osc_encode(f.path, reading_of(session_, f.target)));
  }
  for (const int logical : pending_names_) {
    const std::optional<channel_ref> c = channel_of(logical);
    // A logical number without a channel is skipped.
    if (!c) continue;
    osc_target t;
    t.action = osc_action::name;
    t.channel = *c;
    messages.push_back(osc_encode(osc_name_path_of(logical), reading_of(session_, t)));
  }
  for (const int scene : pending_scenes_)
    messages.push_back(osc_encode("/scene/name", {{out::kind::integer, static_cast<double>(scene), {}},
                                                   {out::kind::text, 0, std::string(session_.engine.names().scene_name(scene))}}));
  pending_.clear();
  pending_names_.clear();
  pending_scenes_.clear();
  if (messages.empty()) return;
  for (const auto& [key, s] : subscribers_)
    if (s.values) tell(s.to, messages);
}

// Each subscriber gets its own list of meter messages, but the console is asked for each meter
// word at most once per frame.
void osc_server::send_meter_frame() {
  drop_lapsed(clock_());
  param_store& store = session_.store;
  const bool ask = session_.engine.link_alive();
  std::vector<bool> asked(last_meter_id + 1, false);
  for (const auto& [key, s] : subscribers_) {
    if (s.meters.empty()) continue;
    std::vector<std::vector<uint8_t>> messages;
    for (const osc_meter& m : s.meters) {
      const meter_ref r = meter_id(m.channel.kind, m.channel.index);
      if (r.id < 0) continue;
      const uint16_t word = store.get(static_cast<unsigned>(r.id));
      // A meter word holds two signed byte levels: for 0xF4EC, byte 0 is 0xEC = -20 and byte 1 is
      // 0xF4 = -12, so a fixed stereo pair reports -12.
      const auto byte = [word](int b) { return static_cast<int8_t>(b == 0 ? word & 0xFF : word >> 8); };
      // A fixed stereo pair has its two sides in one word: the louder one is its level.
      int level = byte(r.byte);
      if (m.channel.kind == kind_input && is_fixed_stereo_left(kind_input, m.channel.index))
        level = std::max<int>(byte(0), byte(1));
      messages.push_back(osc_encode(m.path + "/meter", {{out::kind::number, static_cast<double>(level), {}}}));
      // Meters are read from the console while someone looks at them, as the meter bridge does.
      if (ask && !asked[static_cast<std::size_t>(r.id)]) {
        asked[static_cast<std::size_t>(r.id)] = true;
        store.request(static_cast<unsigned>(r.id));
      }
    }
    tell(s.to, messages);
  }
}

// `told` counts messages, not datagrams.
void osc_server::tell(const sockaddr_in& to, const std::vector<std::vector<uint8_t>>& messages) {
  if (fd_ < 0) return;
  counters_.told += messages.size();
  for (const auto& datagram : packed(messages)) {
    // A subscriber that takes nothing in loses what it is told; the server never waits.
    [[maybe_unused]] const ssize_t n = ::sendto(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
}

void osc_server::start_fade(const sockaddr_in& from, const std::string& path, const osc_target& t,
                            const osc_message& m) {
  // A fade takes exactly two values: the target level and the time in seconds.
  if (m.more.size() != 1) return refuse(from, path, t.label + ": a target and a time in seconds");
  param_store& store = session_.store;
  const uint32_t now = clock_();
  osc_fade_plan plan = osc_plan_fade(store, t, m.value, m.more[0], now);
  if (!plan) return refuse(from, path, plan.reason);
  // A new fade of the same level starts from where the last one stands.
  if (fades_.contains(t.id)) {
    // The running fade is ended through end_fade, so its own journal step is kept, and the plan is
    // made again from where that fade left the level.
    end_fade(t.id);
    plan = osc_plan_fade(store, t, m.value, m.more[0], now);
  }
  // Checked after the old fade of this level ended, so replacing a fade never counts against the
  // limit.
  if (fades_.size() >= static_cast<std::size_t>(osc_max_fades))
    return refuse(from, path, std::to_string(osc_max_fades) + " fades run already");
  ++counters_.writes;
  fade f;
  f.target = t;
  f.plan = plan;
  f.from = from;
  f.last = store.get(t.id);
  // The levels linked_set may touch are recorded once each, so end_fade can journal the whole fade
  // as one step from these values.
  for (const uint16_t id : linked_set_reads(t.id)) {
    bool known = false;
    for (const auto& [have, value] : f.before) known = known || have == id;
    if (!known) f.before.emplace_back(id, store.get(id));
  }
  fades_[static_cast<uint16_t>(t.id)] = std::move(f);
  // The first step is taken at once, so a zero-length fade ends here without the timer.
  fade_step();
  if (!fades_.empty() && !fade_timer_.isActive()) fade_timer_.start();
}

void osc_server::fade_step() {
  param_store& store = session_.store;
  const uint32_t now = clock_();
  std::vector<uint16_t> over;
  for (auto& [id, f] : fades_) {
    const uint16_t word = osc_fade_word(store, id, f.plan, now);
    // Only changed words are written, through linked_set so linked levels move with it.
    if (word != store.get(id)) {
      f.last = word;  // before the write: the change it makes is the fade's own
      store.linked_set(id, word);
    }
    if (osc_fade_over(f.plan, now)) over.push_back(id);
  }
  // Ended after the loop because end_fade erases from fades_, which would invalidate the loop's
  // iterator.
  for (const uint16_t id : over) end_fade(id);
  if (fades_.empty()) fade_timer_.stop();
}

void osc_server::end_fade(uint16_t id) {
  const auto it = fades_.find(id);
  if (it == fades_.end()) return;
  // The whole fade is one step of the journal: from where the levels stood to where it
  // left them.
  edit_journal& journal = session_.store.journal();
  // Only levels whose word differs from the snapshot are recorded.
  journal.begin_group(journal_origin);
  for (const auto& [pid, before] : it->second.before) {
    const uint16_t now = session_.store.get(pid);
    if (now != before) journal.record_param(pid, before, now);
  }
  journal.end_group();
  fades_.erase(it);
  if (fades_.empty()) fade_timer_.stop();
}

// Each log kind has its own bucket; lines refused are counted, and the next allowed line is
// preceded by their number, such as "3 lines like the next were left out".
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
