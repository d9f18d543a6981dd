/*
 * Decodes client WebSocket frames as bytes arrive, and builds the server's own frames and the
 * handshake accept value. feed alternates between two states. Header bytes go one by one into
 * header_ until header_complete can check them. Payload bytes are then unmasked into control_ or
 * message_ until remaining_ reaches zero, and frame_complete turns the frame into an event.
 * message_opcode_ carries across frames, so continuations join the message a text or binary frame
 * began, and control frames may arrive between the fragments. A close or any fault sets ended_,
 * after which feed takes nothing.
 */
#include "remote/ws_codec.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>

namespace vorante {

namespace {

// Opcodes come from a frame's low four bits; 0x3 to 0x7 and 0xB to 0xF are not listed here and are
// faulted in header_complete.
constexpr uint8_t op_continuation = 0x0;
constexpr uint8_t op_text = 0x1;
constexpr uint8_t op_binary = 0x2;
constexpr uint8_t op_close = 0x8;
constexpr uint8_t op_ping = 0x9;
constexpr uint8_t op_pong = 0xA;
// A control payload must fit the seven-bit length without extended length bytes, so it is at most
// 125 bytes.
constexpr std::size_t max_control_payload = 125;

// Opcodes 0x8 to 0xF have the top bit of the nibble set; of these only close, ping and pong are
// accepted.
bool is_control(uint8_t op) { return (op & 0x8) != 0; }

// Close codes a peer may send (RFC 6455, 7.4).
bool valid_close_code(uint16_t c) {
  // 1004 to 1006 and 1015 are left out, so a peer that sends them gets a protocol-error fault.
  return (c >= 1000 && c <= 1003) || (c >= 1007 && c <= 1014) || (c >= 3000 && c <= 4999);
}

}  // namespace

// Ends the reader for good and empties every buffer, with shrink_to_fit giving back the message's
// memory, so after a fault held_bytes is zero.
void ws_reader::fault(std::vector<ws_event>& out, uint16_t code, std::string why) {
  ended_ = true;
  header_.clear();
  message_.clear();
  message_.shrink_to_fit();
  control_.clear();
  out.push_back({ws_event_kind::fault, std::move(why), code});
}

// Reads the header gathered in header_ when it is whole; false while more is needed.
bool ws_reader::header_complete(std::vector<ws_event>& out) {
  if (header_.size() < 2) return false;
  const auto b0 = static_cast<uint8_t>(header_[0]);
  const auto b1 = static_cast<uint8_t>(header_[1]);
  const uint8_t len7 = b1 & 0x7F;
  // The seven-bit length 126 means two more length bytes and 127 means eight; with the four mask
  // bytes, b1 = 0xFE needs 2 + 2 + 4 = 8 header bytes before anything is checked.
  const std::size_t length_bytes = len7 == 126 ? 2 : len7 == 127 ? 8 : 0;
  const std::size_t need = 2 + length_bytes + 4;
  if (header_.size() < need) return false;

  if ((b0 & 0x70) != 0) return fault(out, ws_close_protocol_error, "extension bits set"), false;
  if ((b1 & 0x80) == 0) return fault(out, ws_close_protocol_error, "an unmasked frame"), false;
  fin_ = (b0 & 0x80) != 0;
  opcode_ = b0 & 0x0F;
  uint64_t length = len7;
  if (length_bytes != 0) {
    length = 0;
    // The length is big-endian: bytes 0x01 0x2C give 300.
    for (std::size_t i = 0; i < length_bytes; ++i) length = (length << 8) | static_cast<uint8_t>(header_[2 + i]);
    // An eight-byte length must have its top bit clear.
    if (length_bytes == 8 && (length >> 63) != 0) return fault(out, ws_close_protocol_error, "a malformed frame length"), false;
  }
  // The mask key follows the length bytes, so it starts at offset 2, 4 or 10.
  for (int i = 0; i < 4; ++i) mask_[i] = static_cast<uint8_t>(header_[2 + length_bytes + static_cast<std::size_t>(i)]);

  if (is_control(opcode_)) {
    if (opcode_ != op_close && opcode_ != op_ping && opcode_ != op_pong)
      return fault(out, ws_close_protocol_error, "an unknown frame type"), false;
    if (!fin_ || length > max_control_payload) return fault(out, ws_close_protocol_error, "a malformed control frame"), false;
  } else if (opcode_ == op_continuation) {
    // message_opcode_ stays set across fragments, so a continuation is taken only while a text or
    // binary message is open.
    if (message_opcode_ == 0) return fault(out, ws_close_protocol_error, "a continuation without a message"), false;
  } else if (opcode_ == op_text || opcode_ == op_binary) {
    if (message_opcode_ != 0) return fault(out, ws_close_protocol_error, "a new message inside another"), false;
    message_opcode_ = opcode_;
  } else {
    return fault(out, ws_close_protocol_error, "an unknown frame type"), false;
  }
  // The length is known before any payload is taken in: an over-large message costs nothing.
  if (!is_control(opcode_) && length > max_message_ - std::min<uint64_t>(message_.size(), max_message_))
    return fault(out, ws_close_too_big, "message too large"), false;
  // This point is reached only when the frame fits. The check above uses min so the subtraction
  // cannot wrap: with max_message_ 1000 and 900 bytes held, a 200-byte fragment fails because 200
  // > 100.
  header_.clear();
  in_payload_ = true;
  remaining_ = length;
  taken_ = 0;
  // control_ is emptied so a control frame's payload starts fresh, even between a data message's
  // fragments.
  control_.clear();
  return true;
}

// Turns a finished frame into an event. A data frame without FIN gives no event and leaves its
// payload in message_ for the next continuation.
void ws_reader::frame_complete(std::vector<ws_event>& out) {
  in_payload_ = false;
  if (opcode_ == op_ping) {
    out.push_back({ws_event_kind::ping, std::move(control_), 0});
  } else if (opcode_ == op_pong) {
    out.push_back({ws_event_kind::pong, std::move(control_), 0});
  } else if (opcode_ == op_close) {
    // A close frame ends the reader whether or not it is well formed.
    ended_ = true;
    if (control_.size() == 1) return fault(out, ws_close_protocol_error, "a malformed close frame");
    // 1005 stands for a close frame with an empty payload.
    uint16_t code = 1005;
    std::string reason;
    if (control_.size() >= 2) {
      code = static_cast<uint16_t>((static_cast<uint8_t>(control_[0]) << 8) | static_cast<uint8_t>(control_[1]));
      reason = control_.substr(2);
      if (!valid_close_code(code)) return fault(out, ws_close_protocol_error, "a malformed close frame");
      if (!valid_utf8(reason)) return fault(out, ws_close_invalid_data, "a malformed close frame");
    }
    out.push_back({ws_event_kind::close, std::move(reason), code});
  } else if (fin_) {
    const bool text = message_opcode_ == op_text;
    // Cleared before the UTF-8 check, so the next text or binary frame may begin a new message.
    message_opcode_ = 0;
    if (text && !valid_utf8(message_)) return fault(out, ws_close_invalid_data, "malformed message");
    out.push_back({text ? ws_event_kind::text : ws_event_kind::binary, std::move(message_), 0});
    // Cleared after the move, so the next message starts empty.
    message_.clear();
  }
  control_.clear();
}

// Events are appended in the order their frames complete; one call may finish several frames or
// none.
void ws_reader::feed(std::string_view bytes, std::vector<ws_event>& out) {
  while (!bytes.empty() && !ended_) {
    if (!in_payload_) {
      // Take header bytes one at a time up to what the first two say the header holds.
      header_.push_back(bytes.front());
      bytes.remove_prefix(1);
      if (!header_complete(out)) continue;
      // A zero-length payload never enters the payload branch, so its frame completes here.
      if (remaining_ == 0) frame_complete(out);
      continue;
    }
    // Taking at most remaining_ leaves the next frame's bytes in `bytes` for the header branch.
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(remaining_, bytes.size()));
    std::string& into = is_control(opcode_) ? control_ : message_;
    const std::size_t at = into.size();
    into.append(bytes.data(), n);
    // The mask index counts from the frame's start, not from this chunk: if 3 payload bytes came
    // in an earlier call, the next byte uses mask_[3].
    for (std::size_t i = 0; i < n; ++i) into[at + i] = static_cast<char>(into[at + i] ^ mask_[(taken_ + i) & 3]);
    taken_ += n;
    remaining_ -= n;
    bytes.remove_prefix(n);
    if (remaining_ == 0) frame_complete(out);
  }
}

// Walks sequences by their lead byte: the 0xC0, 0xE0 and 0xF0 patterns give 1, 2 or 3 continuation
// bytes, and any other byte above 0x7F, a lone continuation byte included, fails.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    // min rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
    if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07, min = 0x10000;
    else return false;
    // The sequence needs bytes i through i+n inside s.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<uint8_t>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// FIN is always set and the mask bit never, so the second byte is the length itself. A 300-byte
// payload gets 126 and then 0x01 0x2C. The reserve covers the longest header, 10 bytes.
std::string ws_frame(uint8_t opcode, std::string_view payload) {
  std::string f;
  f.reserve(payload.size() + 10);
  f.push_back(static_cast<char>(0x80 | (opcode & 0x0F)));
  const uint64_t n = payload.size();
  if (n < 126) {
    f.push_back(static_cast<char>(n));
  } else if (n <= 0xFFFF) {
    f.push_back(static_cast<char>(126));
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n & 0xFF));
  } else {
    f.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) f.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  f.append(payload);
  return f;
}

std::string ws_text_frame(std::string_view text) { return ws_frame(op_text, text); }

std::string ws_close_frame(uint16_t code, std::string_view reason) {
  std::string payload;
  // The code goes first, big-endian.
  payload.push_back(static_cast<char>(code >> 8));
  payload.push_back(static_cast<char>(code & 0xFF));
  // A control frame holds 125 bytes; a reason is cut at a character's start.
  std::size_t n = std::min<std::size_t>(reason.size(), max_control_payload - 2);
  while (n > 0 && n < reason.size() && (static_cast<uint8_t>(reason[n]) & 0xC0) == 0x80) --n;
  payload.append(reason.substr(0, n));
  return ws_frame(op_close, payload);
}

std::string ws_accept_key(std::string_view key) {
  // The accept value is the SHA-1 of the key with the protocol's fixed string appended, encoded in
  // Base64.
  QByteArray k(key.data(), static_cast<qsizetype>(key.size()));
  k.append("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
  return QCryptographicHash::hash(k, QCryptographicHash::Sha1).toBase64().toStdString();
}

}  // namespace vorante
