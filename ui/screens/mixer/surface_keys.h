// The console's keys as the mixer screens answer them: page keys, the headphone key, the
// strip select, solo and mute keys of the current layer, the layer keys and the global
// solo and mute keys, the lock key. Keys of the media module, the scenes and the lock dialog
// are passed to the actions their screens register; any other key goes to the page on screen.
#pragma once

#include <cstdint>
#include "ui/pages/surface_key_actions.h"

#include "app/protocol/console_keys.h"

namespace vorante {

class navigator;
class phones_toast;

// Acts on a key; false when the key is the page's to handle. The headphone key pins and
// hides `phones`; the keys other screens own go to their `actions`.
bool take_surface_key(navigator& nav, phones_toast& phones, const surface_key_actions& actions, int code);

}  // namespace vorante
