/*
 * Collects the engineer's edits into steps, keeps them on an undo and a redo deque, replays them
 * through a journal_target, and names them for toasts. Writes are recorded only between
 * begin_group and the outermost end_group, and repeated writes to one key merge into a single
 * entry. end_group then files the step on the undo deque and clears redo. mark flags every held
 * step that the console has since changed, and replay drops such steps instead of writing them.
 * Each replayed step moves to the other deque, and each deque is capped at journal_capacity.
 */
#include "app/params/journal.h"

#include <algorithm>
#include <iterator>

#include "app/core/translate.h"
#include "app/params/ids.h"
#include "app/params/names.h"
#include "app/params/param_label.h"

namespace vorante {

namespace {

// A step that only renames scenes is no mix edit, so it leaves mix_edited_ as it is.
bool touches_mix(const journal_step& step) {
  return std::any_of(step.entries.begin(), step.entries.end(),
                     [](const journal_entry& e) { return e.item != journal_item::scene_name; });
}

}  // namespace

void edit_journal::end_group() {
  // An end_group with no open group is ignored, so depth_ never goes below zero.
  if (depth_ == 0) return;
  // Inner groups only count down; just the outermost one files the step.
  if (--depth_ != 0) return;
  auto& entries = open_.entries;
  // A drag that ends where it began changed nothing.
  std::erase_if(entries, [](const journal_entry& e) {
    // Parameter entries compare their numbers and name entries their texts, since each kind fills
    // only one pair of fields.
    return e.item == journal_item::param ? e.before == e.after : e.before_text == e.after_text;
  });
  // A step left empty is discarded whole, and the redo deque survives it.
  if (entries.empty()) {
    open_ = {};
    return;
  }
  if (touches_mix(open_)) mix_edited_ = true;
  undo_.push_back(std::move(open_));
  open_ = {};
  while (undo_.size() > journal_capacity) undo_.pop_front();
  // A new edit makes every redo step stale.
  redo_.clear();
}

journal_entry* edit_journal::open_entry(journal_item item, uint16_t key) {
  for (auto& e : open_.entries)
    if (e.item == item && e.key == key) return &e;
  return nullptr;
}

void edit_journal::record_param(uint16_t id, uint16_t before, uint16_t after) {
  // Outside a group, and while replay writes through the target, nothing is recorded, so undo and
  // redo never create steps of their own.
  if (!recording()) return;
  // Every move of a drag writes the same parameter again: the step keeps the first value
  // before and the last after.
  if (journal_entry* e = open_entry(journal_item::param, id)) {
    e->after = after;
    return;
  }
  journal_entry e;
  e.item = journal_item::param;
  e.key = id;
  e.before = before;
  e.after = after;
  open_.entries.push_back(std::move(e));
}

void edit_journal::record_name(journal_item item, uint16_t key, std::string_view before, std::string_view after) {
  // Parameters go through record_param; this records scene and channel names only.
  if (!recording() || item == journal_item::param) return;
  if (journal_entry* e = open_entry(item, key)) {
    e->after_text = after;
    return;
  }
  journal_entry e;
  e.item = item;
  e.key = key;
  e.before_text = before;
  e.after_text = after;
  open_.entries.push_back(std::move(e));
}

// Every held step with an entry for this item and key is flagged: the undo and redo deques as well
// as the still open step.
void edit_journal::mark(journal_item item, uint16_t key) {
  auto touches = [&](const journal_step& s) {
    return std::any_of(s.entries.begin(), s.entries.end(),
                       [&](const journal_entry& e) { return e.item == item && e.key == key; });
  };
  for (auto* steps : {&undo_, &redo_})
    for (auto& s : *steps)
      if (!s.console_changed && touches(s)) s.console_changed = true;
  if (touches(open_)) open_.console_changed = true;
}

void edit_journal::console_changed_param(uint16_t id) { mark(journal_item::param, id); }

void edit_journal::console_changed_name(journal_item item, uint16_t key) { mark(item, key); }

void edit_journal::console_is(std::string_view identity) {
  // An empty identity, or the one already known, changes nothing. The first identity is only
  // stored because console_ is still empty.
  if (identity.empty() || identity == console_) return;
  if (!console_.empty()) forget();
  console_ = identity;
}

void edit_journal::forget() {
  undo_.clear();
  redo_.clear();
  open_ = {};
  // What was changed was another console's mix.
  mix_edited_ = false;
}

namespace {

bool holds(const journal_target& target, const journal_entry& e, bool after) {
  // replay asks for the after values on undo and the before values on redo, that is, what the step
  // itself last wrote.
  if (e.item == journal_item::param) return target.param(e.key) == (after ? e.after : e.before);
  return target.name(e.item, e.key) == (after ? e.after_text : e.before_text);
}

}  // namespace

journal_result edit_journal::replay(journal_target& target, std::deque<journal_step>& from,
                                    std::deque<journal_step>& to, bool backwards) {
  // An empty deque gives outcome nothing with an empty label.
  if (from.empty()) return {};
  journal_step step = std::move(from.back());
  from.pop_back();
  journal_result result{journal_outcome::done, journal_label(step)};
  // The console's own change wins: the step goes, untouched. Comparing the values as well
  // catches writes that were not ours and not pushed (a surface fader, a scene recall).
  const bool intact = !step.console_changed && std::all_of(step.entries.begin(), step.entries.end(), [&](const journal_entry& e) {
    return holds(target, e, backwards);
  });
  // A skipped step was already popped and is not pushed anywhere, so it is gone from both deques.
  if (!intact) {
    result.outcome = journal_outcome::skipped;
    return result;
  }
  // replaying_ turns recording() off for the writes below.
  replaying_ = true;
  auto apply = [&](const journal_entry& e) {
    if (e.item == journal_item::param)
      target.write_param(e.key, backwards ? e.before : e.after);
    else
      target.write_name(e.item, e.key, backwards ? e.before_text : e.after_text);
  };
  // Undo writes the entries last to first, and redo in the order they were recorded.
  if (backwards)
    std::for_each(step.entries.rbegin(), step.entries.rend(), apply);
  else
    std::for_each(step.entries.begin(), step.entries.end(), apply);
  replaying_ = false;
  // Undoing or redoing a mix change counts as a mix edit, just like making it.
  if (touches_mix(step)) mix_edited_ = true;
  to.push_back(std::move(step));
  while (to.size() > journal_capacity) to.pop_front();
  return result;
}

journal_result edit_journal::undo(journal_target& target) { return replay(target, undo_, redo_, true); }

journal_result edit_journal::redo(journal_target& target) { return replay(target, redo_, undo_, false); }

// --- labels ------------------------------------------------------------------------------

namespace {

// `format` with each "%s" filled with the next of `parts` in order.
std::string filled(std::string_view format, std::initializer_list<std::string_view> parts) {
  std::string out;
  auto part = parts.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Each "%s" takes the next part, and "++i" skips the 's'. Once the parts run out, further "%s"
    // are copied as they stand. Example: "%s and %s more" with {"CH1 mute", "2"} gives "CH1 mute
    // and 2 more".
    if (format.substr(i, 2) == "%s" && part != parts.end()) {
      out += *part++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// An empty parameter text makes label_channel_text produce only the channel's name.
std::string channel_text(int kind, int index) { return label_channel_text({kind, index, {}}); }

// "CH5 AUX3 send", as the scene diff names it; the console's own settings by their name alone.
std::string step_param_text(uint16_t id) {
  const param_label l = label_of(id);
  // A solo writes both of its sides in one step: the toast names it once.
  const param_address a = address_of(id);
  // The L and R solo codes of inputs, buses and effects all count as one solo.
  const bool solo_side = (a.kind == kind_input && (a.code == code_input_solo_l || a.code == code_input_solo_r)) ||
                         (a.kind == kind_bus && (a.code == code_bus_solo_l || a.code == code_bus_solo_r)) ||
                         (a.kind == kind_fx && (a.code == code_fx_solo_l || a.code == code_fx_solo_r));
  // Both sides yield the same text, so journal_label's de-duplication keeps a single one.
  if (solo_side) return label_channel_text(l) + " " + translate_text("solo");
  return param_text(id);
}

}  // namespace

std::string journal_entry_label(const journal_entry& e) {
  switch (e.item) {
    case journal_item::scene_name: return filled(translate_text("scene %s name"), {std::to_string(e.key)});
    case journal_item::channel_name: {
      // A key with no logical channel is named by its number.
      const auto ch = channel_of(e.key);
      const std::string channel =
          ch ? channel_text(ch->kind, ch->index) : filled(translate_text("channel %s"), {std::to_string(e.key)});
      return filled(translate_text("%s name"), {channel});
    }
    // Parameters leave the switch and are named below.
    case journal_item::param: break;
  }
  return step_param_text(e.key);
}

std::string journal_label(const journal_step& step) {
  // A stereo pair writes both members: the toast names the member that was touched.
  auto partners = [](const journal_entry& a, const journal_entry& b) {
    // Partners are parameters of the same input, effect or bus kind whose indexes differ only in
    // the lowest bit (2 and 3, not 3 and 4). They share a code, or for buses one is solo L and the
    // other solo R.
    if (a.item != journal_item::param || b.item != journal_item::param) return false;
    const param_info pa = info_of(a.key), pb = info_of(b.key);
    const bool paired_kind = pa.kind == kind_input || pa.kind == kind_fx || pa.kind == kind_bus;
    const bool same_code = pa.code == pb.code || (pa.kind == kind_bus && pa.code + pb.code == code_bus_solo_l + code_bus_solo_r);
    return paired_kind && pa.kind == pb.kind && (pa.index ^ 1) == pb.index && same_code;
  };
  std::vector<std::string> labels;
  const auto& entries = step.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // An entry whose partner was recorded earlier is left out. For CH3 and CH4 faders written
    // together, only CH3's entry gives a label.
    const bool pair_member = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                                         [&](const journal_entry& earlier) { return partners(earlier, entries[i]); });
    if (pair_member) continue;
    std::string label = journal_entry_label(entries[i]);
    // Equal labels are kept once, in the order they first appear.
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(std::move(label));
  }
  if (labels.empty()) return {};
  // Three distinct labels read as the first one followed by "and 2 more".
  const std::string text =
      labels.size() == 1 ? labels.front()
                         : filled(translate_text("%s and %s more"), {labels.front(), std::to_string(labels.size() - 1)});
  // A step from outside the window is prefixed with its origin and a colon.
  return step.origin.empty() ? text : step.origin + ": " + text;
}

}  // namespace vorante
