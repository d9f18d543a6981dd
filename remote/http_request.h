// The HTTP side of the remote without sockets: finding the end of a request's head in
// what has arrived, reading it, and judging it. The server reads a head of a few KiB at
// most and never a body: nothing it serves takes one, so anything but a GET or HEAD of the
// page's files (or the upgrade to the WebSocket) is answered and the connection closed
// before another byte of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorante {

// Request line and headers together, the blank line included. Browsers send well under
// 2 KiB to a page like this one.
constexpr std::size_t max_request_head_bytes = 8192;
constexpr std::size_t max_request_headers = 64;

enum class head_scan_state { incomplete, complete, too_large };
struct head_scan {
  head_scan_state state = head_scan_state::incomplete;
  std::size_t length = 0;  // of the head with its blank line, when complete
};
// Looks for the blank line that ends a head in the bytes received so far.
head_scan scan_request_head(std::string_view received);

struct request_head {
  std::string method;
  std::string target;   // as sent: never decoded
  std::string version;  // "HTTP/1.1", "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, values trimmed

  // The first header of that (lower-case) name; empty when there is none.
  std::string_view header(std::string_view name) const;
  bool has(std::string_view name) const;
  // Whether a comma-separated header holds the token (case-insensitive): "Connection: keep-alive, Upgrade".
  bool header_has_token(std::string_view name, std::string_view token) const;
};

// Reads a complete head (as scan_request_head measured it); nothing when it is not one.
std::optional<request_head> parse_request_head(std::string_view head);

// What the server does with a request.
enum class request_action {
  serve,    // answer with a page file (or only its headers, for HEAD)
  upgrade,  // the WebSocket at /ws
  refuse,   // answer with the status and close
};

struct request_verdict {
  request_action action = request_action::refuse;
  int status = 400;
  std::string why;         // for the log and the body of a refusal
  std::string path;        // the page file, for serve
  bool head_only = false;  // HEAD: the headers without the body
  bool keep_alive = false; // the connection takes another request after this one
  bool foreign_origin = false;  // upgrade: the socket is opened by another site's page
};

// Where the server is reached: the hosts a page of its own can have been loaded from
// (the addresses it listens on and hands out in its links) and its port. A browser's
// Origin is held against these, never against what the request itself names as its Host.
struct own_place {
  std::vector<std::string> hosts;
  uint16_t port = 0;
};

// Whether an Origin header names one of the server's own places: "http://HOST:PORT"
// exactly, HOST one of `place.hosts` (case-insensitive), the port the server's own.
bool origin_is_own(std::string_view origin, const own_place& place);

// The mix a page path names ("/mix/3": 3); 0 when it names none.
int mix_of_path(std::string_view path);
// Whether the path is one the server serves as a file: a mix's page and the assets.
bool is_page_path(std::string_view path);

request_verdict judge_request(const request_head& head, const own_place& place);

// The status line's text for the statuses the server answers with.
const char* status_text(int status);

}  // namespace vorante
