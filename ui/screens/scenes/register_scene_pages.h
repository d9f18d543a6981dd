// The scene family's page.
#pragma once

namespace vorante {

class page_registry;

// False when the registry refused a row (an ID, name or editor kind already taken).
bool register_scene_pages(page_registry& registry);

}  // namespace vorante
