#include "ui/shell/services.h"

#include <utility>

#include "ui/platform/main_loop.h"

namespace vorante {

namespace {

shell_services::clock_fn or_steady(shell_services::clock_fn clock) {
  return clock ? std::move(clock) : shell_services::clock_fn(steady_ms);
}

}  // namespace

shell_services::shell_services(link_session& session, QWidget* window, clock_fn clock)
    : overlays(window, or_steady(clock)),
      scenes(session, overlays, or_steady(clock), settings),
      clipboard(session, overlays, or_steady(clock)),
      dialogs(session, overlays) {
  // The scene keys work whether the scene page was ever made or not.
  keys.scene = [this](int scene, bool store) {
    scenes.key_pressed((key_first_scene + scene - 1) | (store ? key_long_press : 0));
  };
  keys.keys_held = [this] { return scenes.blinking(); };
}

}  // namespace vorante
