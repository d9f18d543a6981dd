// The WebSocket frames between a phone and the server, without sockets: a reader that
// takes bytes as they arrive and gives whole messages (holding at most one message of a
// bounded size), and the frames the server writes. A client's frames must be masked, use
// no extension bits, keep control frames short and whole, and send text as UTF-8; a
// breach is a fault with the close code the protocol gives for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorante {

// Close codes the server sends.
constexpr uint16_t ws_close_normal = 1000;
constexpr uint16_t ws_close_going_away = 1001;
constexpr uint16_t ws_close_protocol_error = 1002;
constexpr uint16_t ws_close_invalid_data = 1007;
constexpr uint16_t ws_close_policy = 1008;
constexpr uint16_t ws_close_too_big = 1009;

enum class ws_event_kind { text, binary, ping, pong, close, fault };

struct ws_event {
  ws_event_kind kind = ws_event_kind::text;
  std::string data;   // the message, ping or pong payload, the close or fault reason
  uint16_t code = 0;  // close: the peer's code (1005 when it gave none); fault: the code to close with
};

class ws_reader {
 public:
  // Messages (all fragments together) over `max_message` bytes are a fault, noticed from
  // the frame's length before its payload is taken in.
  explicit ws_reader(std::size_t max_message) : max_message_(max_message) {}

  // Takes in the bytes and appends what they complete to `out`. After a fault or a close
  // the reader takes nothing more.
  void feed(std::string_view bytes, std::vector<ws_event>& out);
  bool ended() const { return ended_; }
  // What the reader holds now: never more than a frame header and one message.
  std::size_t held_bytes() const { return header_.size() + message_.size(); }

 private:
  void fault(std::vector<ws_event>& out, uint16_t code, std::string why);
  bool header_complete(std::vector<ws_event>& out);
  void frame_complete(std::vector<ws_event>& out);

  std::size_t max_message_;
  std::string header_;     // the current frame's header while it arrives
  bool in_payload_ = false;
  uint8_t opcode_ = 0;
  bool fin_ = false;
  uint8_t mask_[4]{};
  uint64_t remaining_ = 0;  // payload bytes of the current frame still to come
  uint64_t taken_ = 0;      // payload bytes of the current frame taken so far
  std::string control_;     // a control frame's payload
  std::string message_;     // the data message being gathered
  uint8_t message_opcode_ = 0;  // 1 text, 2 binary, 0 none in progress
  bool ended_ = false;
};

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool valid_utf8(std::string_view s);

// A whole frame from the server (never masked): text, binary, ping, pong or close.
std::string ws_frame(uint8_t opcode, std::string_view payload);
std::string ws_text_frame(std::string_view text);
// A close frame with its code and a reason (cut to what a control frame holds).
std::string ws_close_frame(uint16_t code, std::string_view reason);

// Sec-WebSocket-Accept for the client's Sec-WebSocket-Key.
std::string ws_accept_key(std::string_view key);

}  // namespace vorante
