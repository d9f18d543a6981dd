#include "ui/shell/services.h"

#include <utility>

#include "ui/platform/main_loop.h"

namespace vorante {

shell_services::shell_services(link_session& session, clock_fn clock)
    : scenes(session, clock ? std::move(clock) : clock_fn(steady_ms)) {
  // The scene keys work whether the scene page was ever made or not.
  keys.scene = [this](int scene, bool store) {
    scenes.key_pressed((scene_key_first + scene - 1) | (store ? scene_key_held : 0));
  };
  keys.keys_held = [this] { return scenes.blinking(); };
}

}  // namespace vorante
