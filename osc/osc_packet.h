// Reading an OSC datagram before anything acts on it: the messages of a packet (bundles
// opened to a bounded depth) and each message's path and single value, decoded by liblo.
// Whatever the bytes are, the result is messages or a fault with a short reason, never more
// work than the packet's size allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "osc/osc_values.h"

namespace vorante {

// A datagram larger than this is refused whole (a message with one value is far smaller).
constexpr std::size_t osc_max_packet = 4096;
// Bundles inside bundles: the outer one is depth 1.
constexpr int osc_max_bundle_depth = 4;
// Messages one packet may carry in all its bundles.
constexpr std::size_t osc_max_messages = 64;
// Values one message may carry (a fade takes two, a meter subscription names some).
constexpr int osc_max_values = 8;

struct osc_split {
  std::vector<std::span<const uint8_t>> messages;
  std::string fault;  // empty when the packet is sound
};
// The messages of a packet in order. A fault anywhere refuses the whole packet.
osc_split osc_messages_of(std::span<const uint8_t> packet);

struct osc_message {
  std::string path;
  osc_value value;               // the first value; kind::none: a query
  std::vector<osc_value> more;   // the values after the first
  std::string fault;   // a message liblo cannot read, or with more than osc_max_values values
  std::string refusal; // a value of a type that names no value here (a blob, a MIDI message)
};
osc_message osc_decode(std::span<const uint8_t> message);

// Messages to send: "/ch/3/fader" with its values, as bytes.
struct osc_out_value {
  enum class kind : uint8_t { number, integer, text } type = kind::text;
  double number = 0;
  std::string text;
};
std::vector<uint8_t> osc_encode(const std::string& path, const std::vector<osc_out_value>& values);

}  // namespace vorante
