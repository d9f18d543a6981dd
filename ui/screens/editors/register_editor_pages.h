// The editor family's pages: the editor frame and the editor of each channel kind.
#pragma once

namespace vorante {

class page_registry;

// False when the registry refused a row (an ID, name or editor kind already taken).
bool register_editor_pages(page_registry& registry);

}  // namespace vorante
