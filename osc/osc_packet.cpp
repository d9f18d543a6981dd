/*
 * Splits a datagram into per-message byte ranges by walking nested bundles under bounds on size,
 * depth and message count, then decodes each message through liblo into a path, a first value and
 * the values after it; outgoing messages are serialised through liblo too. osc_messages_of checks
 * framing only, so each span it returns must still go through osc_decode. The spans point into the
 * caller's packet and stay valid only while that buffer lives.
 */
#include "osc/osc_packet.h"

#include "osc/lo_args.h"

#include <cstring>

#include <lo/lo.h>

namespace vorante {

namespace {

constexpr char bundle_tag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
// Eight bytes of "#bundle" with its NUL, then an eight-byte time tag; elements start right after.
constexpr std::size_t bundle_head = 16;  // the tag and the time tag

// The caller makes sure four bytes remain at `at`; bytes {0,0,1,0} read as 256.
uint32_t big_endian_at(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

bool is_bundle(std::span<const uint8_t> b) {
  // The tag's NUL is compared too, so "#bundles" is not a bundle.
  return b.size() >= sizeof bundle_tag && std::memcmp(b.data(), bundle_tag, sizeof bundle_tag) == 0;
}

// Adds the messages of one element (a message or a bundle) to `out`; false with the fault.
bool take_element(std::span<const uint8_t> b, int depth, osc_split& out) {
  // OSC pads every element to four bytes, so an empty or unaligned element cannot be read; a
  // bundle element whose size word is 0 fails here and refuses the packet.
  if (b.empty() || b.size() % 4 != 0) {
    out.fault = "truncated (not a multiple of 4 bytes)";
    return false;
  }
  if (!is_bundle(b)) {
    // A message starts with its address, and an address starts with '/'.
    if (b[0] != '/') {
      out.fault = "not a message: no address";
      return false;
    }
    // `out` is shared by every level of recursion, so the limit counts messages across all bundles
    // of the packet.
    if (out.messages.size() >= osc_max_messages) {
      out.fault = "more than " + std::to_string(osc_max_messages) + " messages";
      return false;
    }
    out.messages.push_back(b);
    return true;
  }
  // The packet itself is passed at depth 0, so an outer bundle is checked at 0 and its nested
  // bundles at 1, 2 and 3; a bundle at depth 4, the fifth level, is refused.
  if (depth >= osc_max_bundle_depth) {
    out.fault = "bundles nested deeper than " + std::to_string(osc_max_bundle_depth);
    return false;
  }
  if (b.size() < bundle_head) {
    out.fault = "truncated bundle";
    return false;
  }
  std::size_t at = bundle_head;
  // Each element is a four-byte big-endian size and then that many bytes; the loop must end
  // exactly at the bundle's end.
  while (at < b.size()) {
    if (b.size() - at < 4) {
      out.fault = "truncated bundle element";
      return false;
    }
    const uint32_t size = big_endian_at(b, at);
    at += 4;
    // Compared with the bytes left rather than computing at + size, so a huge size word cannot
    // wrap past the end.
    if (size > b.size() - at) {
      out.fault = "bundle element longer than its bundle";
      return false;
    }
    if (!take_element(b.subspan(at, size), depth + 1, out)) return false;
    at += size;
  }
  return true;
}

}  // namespace

osc_split osc_messages_of(std::span<const uint8_t> packet) {
  osc_split out;
  if (packet.size() > osc_max_packet) {
    out.fault = "oversized (" + std::to_string(packet.size()) + " bytes)";
    return out;
  }
  // Any fault leaves no messages at all, so nothing from a half-read packet is acted on.
  if (!take_element(packet, 0, out)) out.messages.clear();
  return out;
}

osc_message osc_decode(std::span<const uint8_t> bytes) {
  osc_message m;
  // liblo reads from a buffer it may not keep; a copy keeps the packet's own bytes const.
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  int result = 0;
  lo_message msg = lo_message_deserialise(copy.data(), copy.size(), &result);
  if (!msg) {
    m.fault = "bad message (liblo error " + std::to_string(result) + ")";
    return m;
  }
  // The path is the first string of a message liblo has read whole.
  m.path.assign(reinterpret_cast<const char*>(copy.data()), strnlen(reinterpret_cast<const char*>(copy.data()), copy.size()));
  // argc, types and argv come from liblo's parsed message; types[i] is the OSC type letter of
  // argument i.
  const int argc = lo_message_get_argc(msg);
  const char* types = lo_message_get_types(msg);
  lo_arg** argv = lo_message_get_argv(msg);
  // Over the limit, no value is read and the message carries only the fault.
  if (argc > osc_max_values) {
    m.fault = "more than " + std::to_string(osc_max_values) + " values";
  } else {
    for (int i = 0; i < argc && m.refusal.empty(); ++i) {
      const lo_arg* a = argv[i];
      osc_value v;
      switch (types[i]) {
        // Floats and doubles are numbers; 32- and 64-bit ints are integers, held as doubles in
        // both cases.
        case LO_FLOAT: v = {osc_value::kind::number, osc_arg<float>(a), {}}; break;
        case LO_DOUBLE: v = {osc_value::kind::number, osc_arg<double>(a), {}}; break;
        case LO_INT32: v = {osc_value::kind::integer, static_cast<double>(osc_arg<int32_t>(a)), {}}; break;
        case LO_INT64: v = {osc_value::kind::integer, static_cast<double>(osc_arg<int64_t>(a)), {}}; break;
        // OSC's T and F arguments act as the integers 1 and 0.
        case LO_TRUE: v = {osc_value::kind::integer, 1, {}}; break;
        case LO_FALSE: v = {osc_value::kind::integer, 0, {}}; break;
        case LO_STRING:
        case LO_SYMBOL: v = {osc_value::kind::text, 0, std::string(osc_arg_text(a))}; break;
        // Any other type refuses the whole message; the loop stops at the first such value.
        default: m.refusal = std::string("a value of type '") + types[i] + "' is no value here"; break;
      }
      if (!m.refusal.empty()) break;
      // The first value goes to `value`, the rest to `more`; with no arguments `value` keeps its
      // default, which the header calls a query.
      if (i == 0) m.value = std::move(v);
      else m.more.push_back(std::move(v));
    }
  }
  // Both the fault and the value branches reach this line, so the liblo message is freed either
  // way.
  lo_message_free(msg);
  return m;
}

std::vector<uint8_t> osc_encode(const std::string& path, const std::vector<osc_out_value>& values) {
  lo_message msg = lo_message_new();
  for (const osc_out_value& v : values) {
    switch (v.type) {
      // Numbers go out as 32-bit floats and integers as int32, whatever double the caller held.
      case osc_out_value::kind::number: lo_message_add_float(msg, static_cast<float>(v.number)); break;
      case osc_out_value::kind::integer: lo_message_add_int32(msg, static_cast<int32_t>(v.number)); break;
      case osc_out_value::kind::text: lo_message_add_string(msg, v.text.c_str()); break;
    }
  }
  // The buffer is sized by liblo's length for this path, then trimmed to what serialising wrote.
  std::vector<uint8_t> out(lo_message_length(msg, path.c_str()));
  std::size_t size = out.size();
  lo_message_serialise(msg, path.c_str(), out.data(), &size);
  out.resize(size);
  lo_message_free(msg);
  return out;
}

}  // namespace vorante
