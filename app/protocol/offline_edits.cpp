#include "app/protocol/offline_edits.h"

#include <cstdio>

#include "app/core/translate.h"
#include "app/params/param_label.h"
#include "app/params/store.h"

namespace vorante {

void offline_edits::written(uint16_t id, uint16_t value, bool link_alive, uint32_t now) {
  if (!is_valid_id(id)) return;
  slot& s = slots_[id];
  if (!s.used || s.value != value) {
    s.since = now;
    s.overruled = false;
  }
  if (!s.used) ++size_;
  s.used = true;
  s.value = value;
  // An edit made offline stays offline until the console answers it, even when the link
  // comes up while its sends are still going out.
  s.offline = s.offline || !link_alive;
}

void offline_edits::answered(uint16_t id, uint16_t value) {
  if (!is_valid_id(id) || !slots_[id].used) return;
  slot& s = slots_[id];
  if (s.value == value)
    drop(id);
  else if (s.offline)
    s.overruled = true;
}

void offline_edits::failed(uint16_t id) {
  if (!is_valid_id(id) || !slots_[id].used || slots_[id].offline) return;
  if (heard_ && static_cast<int32_t>(last_heard_ - slots_[id].since) > 0) drop(id);
}

void offline_edits::link_lost() {
  if (size_ == 0) return;
  // What the console said before it went away decides nothing.
  for (slot& s : slots_)
    if (s.used) {
      s.offline = true;
      s.overruled = false;
    }
}

std::vector<unapplied_edit> offline_edits::settle(const param_store& store) {
  std::vector<unapplied_edit> out;
  if (size_ == 0) return out;
  for (unsigned id = 0; id < param_count; ++id) {
    slot& s = slots_[id];
    if (!s.used || !s.offline || !s.overruled) continue;
    // The store shows the console's value unless a newer write of ours is on its way.
    if (store.get(id) != s.value) out.push_back({static_cast<uint16_t>(id), s.value, store.get(id)});
    drop(static_cast<uint16_t>(id));
  }
  return out;
}

std::size_t offline_edits::offline_count() const {
  std::size_t n = 0;
  for (const slot& s : slots_) n += s.used && s.offline;
  return n;
}

void offline_edits::drop(uint16_t id) {
  slots_[id] = slot{};
  --size_;
}

std::string unapplied_toast_text(const std::vector<unapplied_edit>& edits) {
  if (edits.empty()) return {};
  // "and 1 more" would take the room of the name it hides.
  const std::size_t named = edits.size() <= offline_toast_names + 1 ? edits.size() : offline_toast_names;
  std::string names;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) names += ", ";
    names += param_text(edits[i].id);
  }
  char text[320];
  if (named < edits.size()) {
    std::snprintf(text, sizeof text, translate_text("%s and %d more"), names.c_str(),
                  static_cast<int>(edits.size() - named));
    names = text;
  }
  if (edits.size() == 1)
    std::snprintf(text, sizeof text, translate_text("1 change made offline was not applied: %s"), names.c_str());
  else
    std::snprintf(text, sizeof text, translate_text("%d changes made offline were not applied: %s"),
                  static_cast<int>(edits.size()), names.c_str());
  return text;
}

std::string unapplied_line(const param_store& store, const unapplied_edit& edit) {
  const param_label label = label_of(edit.id);
  const std::string channel = label.kind == kind_global ? "-" : label_channel_text(label);
  // Values read as the pages read them, effect parameters by the effect type they belong to.
  auto values = store.values();
  values[edit.id] = edit.written;
  const std::string written = scene_value_text(values, edit.id);
  values[edit.id] = edit.console;
  const std::string console = scene_value_text(values, edit.id);
  return channel + "  " + label.parameter + "  " + written + "  (console " + console + ")";
}

}  // namespace vorante
