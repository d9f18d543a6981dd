// What the console's keys do beyond the mixer's own: each screen family that owns some of
// the keys fills its action in when the program starts. One set per program, owned by the
// shell and reached through page_env; an empty action ignores its keys.
#pragma once

#include <functional>

namespace vorante {

struct surface_key_actions {
  std::function<void(int code)> media;                // previous, next, play, recorder
  std::function<void(int scene, bool store)> scene;   // 43..48 -> scene 1..6; held: store
  std::function<void()> lock;                         // 50: the lock dialog, locking
  // True while the scene-key lights blink after a recall or store: every key waits.
  std::function<bool()> keys_held;
};

}  // namespace vorante
