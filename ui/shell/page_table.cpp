/*
 * Fills a page registry with the home page's row and then each screen family's rows, joined by &&
 * so that a family returning false skips the families after it.
 */
#include "ui/shell/page_table.h"

#include "ui/screens/editors/register_editor_pages.h"
#include "ui/screens/media/register_media_pages.h"
#include "ui/screens/mixer/register_mixer_pages.h"
#include "ui/screens/scenes/register_scene_pages.h"
#include "ui/screens/settings/register_settings_pages.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/home_page.h"

namespace vorante {

bool register_program_pages(page_registry& registry) {
  return registry.add({page_home, "home", 0, no_editor_kind, make_page<home_page>}) &&
         register_mixer_pages(registry) && register_editor_pages(registry) && register_media_pages(registry) &&
         register_scene_pages(registry) && register_settings_pages(registry);
}

page_registry program_page_registry() {
  page_registry registry;
  // The result is dropped here, so a refused row leaves the registry with only what was added
  // before it.
  register_program_pages(registry);
  return registry;
}

}  // namespace vorante
