/*
 * Adapts the store and the name tables to the journal's target interface and wraps the journal's
 * undo and redo with a toast. run builds a fresh target per call, asks the journal to undo or
 * redo, and shows a green toast when the step was done and a yellow one otherwise.
 * phantom_switched_on inspects the step the next call would take without running it.
 */
#include "app/protocol/undo.h"

#include "app/core/translate.h"

#include <algorithm>

#include "app/params/ids.h"

namespace vorante {

void session_journal_target::write_param(uint16_t id, uint16_t value) {
  store_.set_and_send(id, value);
  store_.refresh(id);
}

std::string session_journal_target::name(journal_item item, uint16_t key) const {
  // Item kinds other than scene and channel names have no name and give an empty string.
  if (item == journal_item::scene_name) return std::string(names_.scene_name(key));
  if (item == journal_item::channel_name) return std::string(names_.channel_name(key));
  return {};
}

void session_journal_target::write_name(journal_item item, uint16_t key, std::string_view text) {
  if (item == journal_item::scene_name) {
    names_.set_scene_name(key, text);
    // The screen is told the name as the table holds it after the set, not the text passed in.
    ui_.on_scene_name(key, names_.scene_name(key));
  } else if (item == journal_item::channel_name) {
    names_.set_channel_name(key, text);
    ui_.on_name(key, names_.channel_name(key));
  }
}

std::string undo_toast_text(const journal_result& result, bool redo) {
  switch (result.outcome) {
    case journal_outcome::nothing: return translate_text(redo ? "Nothing to redo" : "Nothing to undo");
    case journal_outcome::done:
      return std::string(translate_text(redo ? "Redo" : "Undo")) + ": " + result.label;
    case journal_outcome::skipped:
      return std::string(translate_text(redo ? "Not redone, changed on the console" : "Not undone, changed on the console")) +
             ": " + result.label;
  }
  // Reached only for an outcome outside the three above; the toast text is then empty.
  return {};
}

std::vector<int> phantom_switched_on(const param_store& store, bool redo) {
  std::vector<int> inputs;
  const auto& steps = redo ? store.journal().redo_steps() : store.journal().undo_steps();
  // back() is the step the next undo or redo takes; a step marked console_changed would not run,
  // so nothing is listed.
  if (steps.empty() || steps.back().console_changed) return inputs;
  for (const journal_entry& e : steps.back().entries) {
    if (e.item != journal_item::param || !is_valid_id(e.key)) continue;
    const param_info p = info_of(e.key);
    if (p.kind != kind_input || p.code != code_input_phantom) continue;
    // Undo moves after to before and redo before to after: a step that switched phantom 0 to 1
    // lists the input only on redo.
    const uint16_t from = redo ? e.before : e.after;
    const uint16_t to = redo ? e.after : e.before;
    // A step the console has changed since is skipped, not replayed.
    if (store.get(e.key) != from) return {};
    // An input appearing in several entries is listed once.
    if (from == 0 && to != 0 && std::find(inputs.begin(), inputs.end(), p.index) == inputs.end())
      inputs.push_back(p.index);
  }
  return inputs;
}

namespace {

journal_result run(param_store& store, name_tables& names, ui_port& ui, bool redo) {
  session_journal_target target(store, names, ui);
  const journal_result result = redo ? store.journal().redo(target) : store.journal().undo(target);
  // Skipped and nothing-to-do results both get the yellow toast.
  const uint16_t colour = result.outcome == journal_outcome::done ? toast_green : toast_yellow;
  ui.show_toast(undo_toast_text(result, redo), colour, undo_toast_ms);
  return result;
}

}  // namespace

journal_result undo_edit(param_store& store, name_tables& names, ui_port& ui) { return run(store, names, ui, false); }

journal_result redo_edit(param_store& store, name_tables& names, ui_port& ui) { return run(store, names, ui, true); }

}  // namespace vorante
