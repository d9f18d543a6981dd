/*
 * Adds the scene page to the registry, made by create_set_scene, and returns whether the registry
 * took that row.
 */
#include "ui/screens/scenes/register_scene_pages.h"

#include "ui/pages/page_registry.h"
#include "ui/screens/scenes/set_scene.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

bool register_scene_pages(page_registry& registry) {
  return registry.add({page_set_scene, "set_scene", page_setting, no_editor_kind, create_set_scene, {20, "SCENE"}});
}

}  // namespace vorante
