// The program's pages: `home` at the root and the rows every screen family registers for
// its own pages. Adding a page is its class in the family's folder and one row in that
// family's register_<family>_pages; a new family adds one call here.
#pragma once

#include "ui/pages/page_registry.h"

namespace vorante {

// False when a row was refused (an ID, name or editor kind taken twice).
bool register_program_pages(page_registry& registry);

// A registry holding every page of the program, as the program starts with it.
page_registry program_page_registry();

}  // namespace vorante
