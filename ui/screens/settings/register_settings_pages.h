// The settings family's pages: the menu and everything it opens; set_monitor and set_demo are registered (the console numbers them) but no host shows them.
#pragma once

namespace vorante {

class page_registry;

// False when the registry refused a row (an ID, name or editor kind already taken).
bool register_settings_pages(page_registry& registry);

}  // namespace vorante
