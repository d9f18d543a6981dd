/*
 * Registers the player page under the name "player", hosted by the brief_cont container page.
 */
#include "ui/screens/media/register_media_pages.h"

#include "ui/pages/page_registry.h"
#include "ui/screens/media/player.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

bool register_media_pages(page_registry& registry) {
  // add's result is passed straight back, so the caller learns whether the registry took the page.
  return registry.add({page_player, "player", page_brief_cont, no_editor_kind, create_player});
}

}  // namespace vorante
