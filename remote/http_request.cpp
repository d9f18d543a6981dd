#include "remote/http_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "remote/mixes.h"

namespace vorante {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A header name's characters (RFC 9110 token).
bool token_char(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Printable ASCII and tab, as a header value may hold; anything else (a bare CR, a NUL,
// bytes above 127) makes the head malformed rather than being passed on.
bool value_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return c == '\t' || (u >= 0x20 && u < 0x7F);
}

// A request target: the path's characters and a query, printable, no spaces. It is not
// decoded: "/mix/1%0a" is its own (unserved) path, never "/mix/1".
bool target_ok(std::string_view t) {
  if (t.empty() || t.front() != '/') return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
  });
}

std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

bool valid_websocket_key(std::string_view key) {
  // Base64 of 16 bytes: 22 characters and "==".
  if (key.size() != 24 || key.substr(22) != "==") return false;
  return std::all_of(key.begin(), key.begin() + 22,
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'; });
}

request_verdict refusal(int status, std::string why) {
  request_verdict v;
  v.action = request_action::refuse;
  v.status = status;
  v.why = std::move(why);
  return v;
}

}  // namespace

head_scan scan_request_head(std::string_view received) {
  const std::size_t end = received.find("\r\n\r\n");
  if (end != std::string_view::npos && end + 4 <= max_request_head_bytes) return {head_scan_state::complete, end + 4};
  if (end != std::string_view::npos || received.size() >= max_request_head_bytes) return {head_scan_state::too_large, 0};
  return {head_scan_state::incomplete, 0};
}

std::string_view request_head::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return {};
}

bool request_head::has(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
}

bool request_head::header_has_token(std::string_view name, std::string_view token) const {
  for (const auto& [n, v] : headers) {
    if (n != name) continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      if (same_text(trimmed(rest.substr(0, comma)), token)) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return false;
}

std::optional<request_head> parse_request_head(std::string_view head) {
  if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return std::nullopt;
  head.remove_suffix(2);  // every line, the last included, now ends in CRLF
  request_head r;
  bool first = true;
  while (!head.empty()) {
    const std::size_t eol = head.find("\r\n");
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = head.substr(0, eol);
    head.remove_prefix(eol + 2);
    if (!std::all_of(line.begin(), line.end(), value_char)) return std::nullopt;
    if (first) {
      first = false;
      const std::size_t a = line.find(' ');
      const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
      if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) return std::nullopt;
      r.method = std::string(line.substr(0, a));
      r.target = std::string(line.substr(a + 1, b - a - 1));
      r.version = std::string(line.substr(b + 1));
      if (r.method.empty() || !std::all_of(r.method.begin(), r.method.end(), token_char)) return std::nullopt;
      if (r.version.rfind("HTTP/", 0) != 0) return std::nullopt;
      continue;
    }
    // Folded lines (a leading space) are obsolete and refused, as is a header without a name.
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    if (!std::all_of(name.begin(), name.end(), token_char)) return std::nullopt;
    if (r.headers.size() >= max_request_headers) return std::nullopt;
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), lower);
    r.headers.emplace_back(std::move(n), std::string(trimmed(line.substr(colon + 1))));
  }
  if (first) return std::nullopt;
  return r;
}

bool origin_is_own(std::string_view origin, const own_place& place) {
  constexpr std::string_view scheme = "http://";
  if (origin.size() <= scheme.size() || !same_text(origin.substr(0, scheme.size()), scheme)) return false;
  origin.remove_prefix(scheme.size());
  const std::size_t colon = origin.rfind(':');
  // The page is served on its own port, never 80: a browser names it in the Origin.
  if (colon == std::string_view::npos) return false;
  const std::string_view host = origin.substr(0, colon);
  const std::string_view port = origin.substr(colon + 1);
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (std::stoul(std::string(port)) != place.port) return false;
  return std::any_of(place.hosts.begin(), place.hosts.end(), [&](const std::string& h) { return same_text(h, host); });
}

int mix_of_path(std::string_view path) {
  constexpr std::string_view prefix = "/mix/";
  if (!path.starts_with(prefix)) return 0;
  const std::string_view digits = path.substr(prefix.size());
  // Written as its link writes it: no sign, no leading zero, nothing after.
  if (digits.empty() || digits.front() == '0') return 0;
  int mix = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), mix);
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return is_mix_number(mix) ? mix : 0;
}

bool is_page_path(std::string_view path) {
  if (mix_of_path(path) != 0) return true;
  return path == "/remote.js" || path == "/pacing.js" || path == "/limits.js" || path == "/remote.css" ||
         path == "/icon.svg";
}

request_verdict judge_request(const request_head& head, const own_place& place) {
  const bool http11 = head.version == "HTTP/1.1";
  if (!http11 && head.version != "HTTP/1.0") return refusal(505, "not HTTP/1.0 or 1.1");
  const bool get = head.method == "GET";
  if (!get && head.method != "HEAD") return refusal(405, "method " + head.method + " is not served");
  // Nothing here takes a body, and a body is never read: one announced closes the connection.
  if (head.has("transfer-encoding")) return refusal(400, "a request with a body");
  if (head.has("content-length") && head.header("content-length") != "0") return refusal(400, "a request with a body");
  if (!target_ok(head.target)) return refusal(400, "a malformed target");
  // HTTP/1.1 requires a Host; its value is not trusted for anything.
  if (http11 && !head.has("host")) return refusal(400, "no Host");
  const std::string_view path = path_of(head.target);

  if (head.has("upgrade")) {
    if (path != "/ws" || !get) return refusal(404, "no WebSocket at " + std::string(path));
    if (!head.header_has_token("upgrade", "websocket") || !head.header_has_token("connection", "upgrade") || !http11)
      return refusal(400, "a malformed WebSocket request");
    if (head.header("sec-websocket-version") != "13") return refusal(426, "a WebSocket version other than 13");
    if (!valid_websocket_key(head.header("sec-websocket-key"))) return refusal(400, "a malformed WebSocket key");
    request_verdict v;
    v.action = request_action::upgrade;
    v.status = 101;
    v.path = std::string(path);
    // No Origin is a program, not a browser page; a browser's must be one of the server's own.
    v.foreign_origin = head.has("origin") && !origin_is_own(head.header("origin"), place);
    return v;
  }
  if (!is_page_path(path)) return refusal(404, "not found");
  request_verdict v;
  v.action = request_action::serve;
  v.status = 200;
  v.path = std::string(path);
  v.head_only = !get;
  // An HTTP/1.0 client is answered once and closed, as it expects.
  v.keep_alive = http11 && !head.header_has_token("connection", "close");
  return v;
}

const char* status_text(int status) {
  switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
  }
  return "Error";
}

}  // namespace vorante
