// Scene memories 1..16: call and save, scene and channel names, and the transfer of one
// whole scene in small request/answer steps.
#include <algorithm>

#include "tools/sim/console_model.h"

namespace vorante::sim {

namespace {

// Scene numbers run 1..scene_memories, 1-based. Every array lookup in this file subtracts one only
// after this check has passed.
bool is_scene_number(int n) { return n >= 1 && n <= scene_memories; }

// Name bytes of a payload tail: up to a zero byte, at most the 31 bytes a name slot keeps.
std::string name_of(std::span<const uint8_t> bytes) {
  // With no zero byte the whole tail counts. "Kick" followed by a zero gives 4 bytes, and 40 bytes
  // with no zero are cut to the slot limit.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - bytes.begin()), max_name_bytes);
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

}  // namespace

// The caller must have checked n already, since this only indexes.
void console_model::load_scene(int n) {
  const scene_memory& s = scenes_[static_cast<std::size_t>(n - 1)];
  // The program reads everything after a recall, so the values change quietly here.
  for (unsigned id = 0; id < values_.size(); ++id)
    if (is_scene_param(id)) values_[id] = s.values[id];
  // The channel texts come back with the values. The scene's own name is left as it is.
  channel_names_ = s.texts;
}

// A call from the console's own keys sends no done answer. The marker pushed at the next tick is
// the program's only sign of it.
bool console_model::call_scene(int n) {
  if (!is_scene_number(n)) return false;
  load_scene(n);
  // Forced, so calling the scene the marker already names still pushes it.
  change(scene_change_marker_id, static_cast<uint16_t>(n), true);
  return true;
}

// Every value is stored, including the IDs is_scene_param excludes, but load_scene puts back only
// the scene ones.
bool console_model::save_scene(int n) {
  if (!is_scene_number(n)) return false;
  scene_memory& s = scenes_[static_cast<std::size_t>(n - 1)];
  s.values = values_;
  s.texts = channel_names_;
  // Not forced: saving into the scene the marker already names pushes nothing, because the value
  // stays the same.
  change(scene_change_marker_id, static_cast<uint16_t>(n));
  return true;
}

// Only unfinished uploads are dropped. Live values, stored scenes and channel names survive the
// power cycle.
void console_model::restart() {
  for (auto& staged : staged_) staged.reset();
}

void console_model::on_call_scene(std::span<const uint8_t> payload, frame_list& out) {
  // A refused, empty or out-of-range call gets no answer at all, so the program sees silence
  // rather than an error.
  if (refuse_scenes_ || payload.empty() || !is_scene_number(payload[0])) return;
  const int n = payload[0];
  load_scene(n);
  // The done answer goes out with this frame's answers. The marker follows at the next tick.
  out.push_back(make_call_scene_done(static_cast<uint8_t>(n)));
  // Pushed even when the number stays: the marker tells the program the values moved.
  change(scene_change_marker_id, static_cast<uint16_t>(n), true);
}

void console_model::on_save_scene(std::span<const uint8_t> payload, frame_list& out) {
  if (refuse_scenes_ || payload.empty() || !is_scene_number(payload[0])) return;
  save_scene(payload[0]);
  out.push_back(make_save_scene_done(payload[0]));
}

void console_model::on_scene_name(message_code code, std::span<const uint8_t> payload, frame_list& out) {
  // Scene names are read and renamed even while scenes are refused.
  if (payload.empty() || !is_scene_number(payload[0])) return;
  const uint8_t n = payload[0];
  std::string& name = scenes_[n - 1u].name;
  if (code == message_code::scene_name) {
    out.push_back(make_scene_name(n, name));
    return;
  }
  // The name is whatever follows the number, so a payload of the number alone renames the scene to
  // an empty name.
  name = name_of(payload.subspan(1));
  out.push_back(make_set_scene_name_done(n));
}

void console_model::on_channel_name(message_code code, std::span<const uint8_t> payload, frame_list& out) {
  // Channel numbers are 0-based (0..59), unlike scene numbers.
  if (payload.empty() || payload[0] >= channel_names) return;
  const uint8_t logical = payload[0];
  if (code == message_code::channel_name) {
    out.push_back(make_channel_name(logical, channel_names_[logical]));
    return;
  }
  channel_names_[logical] = name_of(payload.subspan(1));
  out.push_back(make_set_channel_name_done(logical));
}

// Reads answer from the stored scene and writes go into a staged copy. The stage lambda copies the
// stored scene on the first write, so values the upload never touches keep their stored contents.
// Later writes for the same scene land in that copy until the finish message or a restart.
void console_model::on_transfer(message_code code, std::span<const uint8_t> payload, frame_list& out) {
  if (payload.empty() || !is_scene_number(payload[0])) return;
  const uint8_t n = payload[0];
  const scene_memory& stored = scenes_[n - 1u];
  std::unique_ptr<scene_memory>& staged = staged_[n - 1u];
  auto stage = [&]() -> scene_memory& {
    if (!staged) staged = std::make_unique<scene_memory>(stored);
    return *staged;
  };

  switch (code) {
    case message_code::scene_values_read: {
      if (payload.size() < 4) return;
      // Both the protocol cap and the scene_values_limit setting shorten the answer. A request for
      // 20 values with a limit of 8 answers 8, and the answer's count byte says 8. IDs past the
      // end of the scene read as 0.
      std::size_t count = std::min<std::size_t>(payload[1], max_scene_values);
      if (settings_.scene_values_limit > 0)
        count = std::min<std::size_t>(count, static_cast<std::size_t>(settings_.scene_values_limit));
      const uint16_t first = get_be16(payload.data() + 2);
      std::array<uint16_t, max_scene_values> values{};
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t id = first + i;
        values[i] = id < stored.values.size() ? stored.values[id] : 0;
      }
      out.push_back(make_scene_values(n, first, {values.data(), count}));
      return;
    }
    case message_code::scene_values_write: {
      if (payload.size() < 4) return;
      // The count is not capped here; only the payload length bounds it. A count of 3 needs 4 + 6
      // = 10 bytes.
      const std::size_t count = payload[1];
      const uint16_t first = get_be16(payload.data() + 2);
      // A write that carries fewer values than it announces is not taken at all.
      if (payload.size() < 4 + 2 * count) return;
      scene_memory& s = stage();
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t id = first + i;
        // Values aimed past the last ID are dropped, yet the answer still echoes the count as
        // announced.
        if (id < s.values.size()) s.values[id] = get_be16(payload.data() + 4 + 2 * i);
      }
      out.push_back(make_scene_values_written(n, payload[1], first));
      return;
    }
    case message_code::scene_write_finish:
      // A finish with nothing staged is still confirmed and leaves the stored scene unchanged.
      if (staged) {
        scenes_[n - 1u] = std::move(*staged);
        staged.reset();
      }
      out.push_back(make_scene_write_finished(n));
      return;
    case message_code::scene_text_read:
      if (payload.size() < 2 || payload[1] >= channel_names) return;
      // During an upload the reads see the stored scene, not the staged changes, until the finish
      // message.
      out.push_back(make_scene_text(n, payload[1], stored.texts[payload[1]]));
      return;
    case message_code::scene_text_write:
      if (payload.size() < 2 || payload[1] >= channel_names) return;
      stage().texts[payload[1]] = name_of(payload.subspan(2));
      out.push_back(make_scene_text_written(n, payload[1]));
      return;
    case message_code::scene_name_read:
      out.push_back(make_scene_name_reply(n, stored.name));
      return;
    case message_code::scene_name_write:
      stage().name = name_of(payload.subspan(1));
      out.push_back(make_scene_name_written(n));
      return;
    default: return;
  }
}

}  // namespace vorante::sim
