/*
 * Adds the editor pages to the page registry. edit_cont hangs under home, and the input, FX, bus
 * and DCA editors each hang under edit_cont with their channel kind.
 */
#include "ui/screens/editors/register_editor_pages.h"

#include "app/params/ids.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/editors/edit_cont.h"
#include "ui/screens/editors/edit_dca.h"
#include "ui/screens/editors/edit_efx.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/editors/edit_output.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

// The && chain stops at the first refused row and returns false. Later rows are then never added,
// while rows already added stay in the registry.
bool register_editor_pages(page_registry& registry) {
  return registry.add({page_edit_cont, "edit_cont", page_home, no_editor_kind, create_edit_cont}) &&
         registry.add({page_edit_input, "edit_input", page_edit_cont, kind_input, create_edit_input}) &&
         registry.add({page_edit_efx, "edit_efx", page_edit_cont, kind_fx, create_edit_efx}) &&
         registry.add({page_edit_output, "edit_output", page_edit_cont, kind_bus, create_edit_output}) &&
         registry.add({page_edit_dca, "edit_dca", page_edit_cont, kind_dca, create_edit_dca});
}

}  // namespace vorante
