// The frames a console receives while a link comes up, told apart by what they ask: the
// supervision's heartbeat, identify, the layer query and the first frame of a whole read.
// The simulator's frame log and the console in memory both give frames as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/params/ids.h"
#include "app/protocol/frame.h"
#include "app/protocol/messages.h"

namespace vorante::test {

enum class frame_kind { heartbeat, identify, layer_query, read_from_start, other };

// Whether a read request asks for `id`: its payload is the IDs, two bytes each.
inline bool frame_reads(const std::vector<uint8_t>& frame, unsigned id) {
  const auto payload = frame_payload(frame);
  for (std::size_t i = 0; i + 2 <= payload.size(); i += 2)
    if (get_be16(&payload[i]) == id) return true;
  return false;
}

inline frame_kind kind_of(const std::vector<uint8_t>& frame) {
  if (frame.size() < min_frame_size) return frame_kind::other;
  const uint8_t code = frame[2];
  if (code == code_byte(message_code::identify)) return frame_kind::identify;
  if (code == code_byte(message_code::config_query)) {
    const auto payload = frame_payload(frame);
    return std::string(payload.begin(), payload.end()).find("LAYER=") != std::string::npos ? frame_kind::layer_query
                                                                                          : frame_kind::other;
  }
  if (code != code_byte(message_code::read_params)) return frame_kind::other;
  // A whole read starts with the first ID; the heartbeat asks for the status words (a whole
  // read asks for them too, but never in its first frame).
  if (frame_reads(frame, 0)) return frame_kind::read_from_start;
  if (frame_reads(frame, first_status_word_id)) return frame_kind::heartbeat;
  return frame_kind::other;
}

// The first `k` at or after `from`; kinds.size() when there is none.
inline std::size_t index_of(const std::vector<frame_kind>& kinds, frame_kind k, std::size_t from = 0) {
  for (std::size_t i = from; i < kinds.size(); ++i)
    if (kinds[i] == k) return i;
  return kinds.size();
}

// How many `k` there are in [from, to).
inline std::size_t count_between(const std::vector<frame_kind>& kinds, frame_kind k, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to && i < kinds.size(); ++i) n += kinds[i] == k;
  return n;
}

}  // namespace vorante::test
