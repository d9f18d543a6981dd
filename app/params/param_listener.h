// What the parameter store tells whoever shows its values: a changed value, and the group
// bar's levels. The screens hear of it through the UI port, which extends this; every
// operation defaults to nothing, so the store works without anyone listening.
#pragma once

#include <cstdint>

namespace vorante {

class param_listener {
 public:
  virtual ~param_listener() = default;

  // A parameter changed; pushed when the console sent the change by itself, not when it
  // answered a read or the change was made here.
  virtual void on_param(uint16_t id, uint16_t value, bool pushed) { (void)id, (void)value, (void)pushed; }

  // --- the group bar at the top of the main frame; absent unless the UI created it ---
  virtual bool group_bar_exists() const { return false; }
  virtual void group_bar_level(int kind, int index, double db) { (void)kind, (void)index, (void)db; }
};

// The listener that ignores everything.
param_listener& null_param_listener();

}  // namespace vorante
