// The mixer family's pages: the navigation bar, the strips page and the fader overview.
#pragma once

namespace vorante {

class page_registry;

// False when the registry refused a row (an ID, name or editor kind already taken).
bool register_mixer_pages(page_registry& registry);

}  // namespace vorante
