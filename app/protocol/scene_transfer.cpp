/*
 * Each send records the scene it asks about (and, for values and texts, the expected first ID or
 * index), clears the matching reply flag and sends one request through the device link. handle
 * then checks an incoming reply against those recorded values and sets the flag only on a match,
 * so a late reply to an earlier request changes nothing. Values read and text or name read replies
 * also fill the transfer image, and write sends take their data from whatever the image holds at
 * the time. A new send of one kind clears that kind's flag again.
 */
#include "app/protocol/scene_transfer.h"

#include <algorithm>
#include <vector>

namespace vorante {

namespace {

// A values reply: scene, count, first ID (BE16), then the values.
constexpr std::size_t values_reply_head = 4;
// A text reply: scene, index, then the text.
constexpr std::size_t text_reply_head = 2;

}  // namespace

scene_transfer::scene_transfer(device_link& device)
    : device_(device), image_(std::make_unique<transfer_image>()) {}

void scene_transfer::send_values_read(int scene, int count, uint16_t first_id) {
  scene_ = static_cast<uint8_t>(scene);
  expected_read_first_ = first_id;
  // A negative count is kept as 0 here, so no reply to this request can yield a value (n below is
  // then 0).
  expected_read_count_ = std::max(count, 0);
  // Reset so values_received never reports a count left over from an earlier block.
  values_received_ = 0;
  replies_.values_read = false;
  device_.send(make_scene_values_read(scene_, static_cast<uint8_t>(count), first_id));
}

void scene_transfer::send_values_write(int scene, int count, uint16_t first_id) {
  scene_ = static_cast<uint8_t>(scene);
  expected_write_first_ = first_id;
  replies_.values_written = false;
  std::vector<uint16_t> values(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // IDs past the store send 0, e.g. first_id = param_count - 2 with count 4 sends two stored
    // values and then two zeros.
    const std::size_t id = first_id + i;
    values[i] = id < param_count ? image_->values[id] : 0;
  }
  device_.send(make_scene_values_write(scene_, first_id, values));
}

void scene_transfer::send_text_read(int scene, int index) {
  scene_ = static_cast<uint8_t>(scene);
  text_ = static_cast<uint8_t>(index);
  replies_.text_read = false;
  device_.send(make_scene_text_read(scene_, text_));
}

void scene_transfer::send_text_write(int scene, int index) {
  // An index outside the text table returns before any state changes: no request goes out and
  // text_written keeps its old value.
  if (index < 0 || index >= channel_name_count) return;
  scene_ = static_cast<uint8_t>(scene);
  expected_text_write_ = index;
  replies_.text_written = false;
  device_.send(make_scene_text_write(scene_, static_cast<uint8_t>(index), name_of(image_->texts[index])));
}

void scene_transfer::send_name_read(int scene) {
  scene_ = static_cast<uint8_t>(scene);
  replies_.name_read = false;
  device_.send(make_scene_name_read(scene_));
}

void scene_transfer::send_name_write(int scene) {
  scene_ = static_cast<uint8_t>(scene);
  replies_.name_written = false;
  device_.send(make_scene_name_write(scene_, name_of(image_->name)));
}

void scene_transfer::send_write_finish(int scene) {
  scene_ = static_cast<uint8_t>(scene);
  replies_.write_finished = false;
  device_.send(make_scene_write_finish(scene_));
}

void scene_transfer::handle(message_code code, std::span<const uint8_t> payload) {
  // An empty payload is never ours, and every case below requires ours, so it changes nothing.
  const bool ours = !payload.empty() && payload[0] == scene_;
  switch (code) {
    case message_code::scene_values_read:
      // Bytes 2 and 3 hold the reply's first ID big-endian; it must equal the ID of the last read
      // request.
      if (ours && payload.size() >= values_reply_head && get_be16(&payload[2]) == expected_read_first_) {
        // What the reply holds, as far as its count says and no further than was asked: a
        // reply without a value is no progress, and the request goes out again.
        const std::size_t n = std::min({std::size_t{payload[1]}, (payload.size() - values_reply_head) / 2,
                                        static_cast<std::size_t>(expected_read_count_)});
        if (n == 0) break;
        // For example, a count byte of 10 with a 16-byte payload (6 whole values) while 8 were
        // asked gives n = 6: IDs first to first + 5 are stored and values_received becomes 6.
        for (std::size_t i = 0; i < n; ++i) {
          const std::size_t id = expected_read_first_ + i;
          // An ID at or past param_count is skipped but still counted in n.
          if (id < param_count) image_->values[id] = get_be16(&payload[values_reply_head + 2 * i]);
        }
        values_received_ = static_cast<int>(n);
        replies_.values_read = true;
      }
      break;
    case message_code::scene_values_write:
      // Only the scene and the first ID are checked, not how many values the reply names.
      if (ours && payload.size() >= values_reply_head && get_be16(&payload[2]) == expected_write_first_)
        replies_.values_written = true;
      break;
    case message_code::scene_write_finish:
      if (ours) replies_.write_finished = true;
      break;
    case message_code::scene_text_read:
      // The index must fit the text table and be the one last asked for.
      if (ours && payload.size() >= text_reply_head && payload[1] < channel_name_count && payload[1] == text_) {
        store_name(image_->texts[payload[1]], payload.subspan(text_reply_head));
        replies_.text_read = true;
      }
      break;
    case message_code::scene_text_write:
      // expected_text_write_ stays -1 until a valid text write, and a byte can never equal -1, so
      // no reply counts before one.
      if (ours && payload.size() >= text_reply_head && payload[1] == expected_text_write_) replies_.text_written = true;
      break;
    case message_code::scene_name_read:
      if (ours) {
        // ours guarantees at least the scene byte, so everything after it is the name, possibly
        // empty.
        store_name(image_->name, payload.subspan(1));
        replies_.name_read = true;
      }
      break;
    case message_code::scene_name_write:
      if (ours) replies_.name_written = true;
      break;
    default:
      break;
  }
}

}  // namespace vorante
