/*
 * Registers brief_cont under home, then the strips page and the fader page under brief_cont. The
 * && chain stops at the first row the registry refuses, leaving any later rows unadded and
 * returning false.
 */
#include "ui/screens/mixer/register_mixer_pages.h"

#include "ui/pages/page_registry.h"
#include "ui/screens/mixer/brief_cont.h"
#include "ui/screens/mixer/brief_fader.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

bool register_mixer_pages(page_registry& registry) {
  return registry.add({page_brief_cont, "brief_cont", page_home, no_editor_kind, create_brief_cont}) &&
         registry.add({page_brief_channel, "brief_channel", page_brief_cont, no_editor_kind, create_strips_page}) &&
         registry.add({page_brief_fader, "brief_fader", page_brief_cont, no_editor_kind, create_brief_fader});
}

}  // namespace vorante
