// The services of one program, owned in one place: what used to be process-wide state of
// the screens (the key actions, the scene operation, ...). The program makes one set over
// its link; a test rig makes its own, so no test has to reset what another left behind.
// Pages reach them through page_env.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/native_config.h"
#include "app/params/bus_editors.h"

#include "ui/foundation/user_settings.h"
#include "ui/pages/page.h"
#include "ui/pages/surface_key_actions.h"
#include "ui/screens/editors/editor_copy.h"
#include "ui/screens/scenes/scene_service.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/widgets/overlays.h"

namespace vorante {

class link_session;

class shell_services {
 public:
  using clock_fn = std::function<uint32_t()>;

  // `clock` is the engine's, as the navigator reads it (the steady clock when empty);
  // `window` is the widget the overlays cover (their toast keeps the steady clock: it
  // measures what the user sees, not the link).
  shell_services(link_session& session, QWidget* window, clock_fn clock = {});
  shell_services(const shell_services&) = delete;
  shell_services& operator=(const shell_services&) = delete;

  page_services refs() { return {keys, scenes, clipboard, dialogs, overlays, taps, native_config, remote, &settings, osc}; }

  // The user's own settings; before the services that keep choices in them.
  user_settings settings;
  surface_key_actions keys;
  // Before the services that show through them.
  vorante::overlays overlays;
  scene_service scenes;
  editor_clipboard clipboard;
  security_dialogs dialogs;
  tap_clock taps;
  // nativecfg.ini in the working directory; a test rig names a file of its own.
  std::string native_config = native_config_file;
  // The program's remote, set before the pages are made.
  remote_admin* remote = nullptr;
  // The program's show control over OSC, set before the pages are made.
  osc_admin* osc = nullptr;
};

}  // namespace vorante
