/*
 * Registers the settings family's pages in a page_registry, one page_row per page. Each row gives
 * the page ID, its name, the page it sits under, an editor kind and a factory; rows that are menu
 * entries also carry a place and the texts shown for them. set_monitor and set_demo have a parent
 * of 0 and a null factory. The remote and OSC rows have an ID of 0 and use make_page with their
 * page class, while the others use named create functions. Registration goes row by row in array
 * order and stops at the first row the registry refuses.
 */
#include "ui/screens/settings/register_settings_pages.h"

#include "ui/pages/page_registry.h"
#include "ui/screens/settings/group_page.h"
#include "ui/screens/settings/network_page.h"
#include "ui/screens/settings/osc_page.h"
#include "ui/screens/settings/remote_page.h"
#include "ui/screens/settings/routing_pages.h"
#include "ui/screens/settings/set_copy_page.h"
#include "ui/screens/settings/set_sys_page.h"
#include "ui/screens/settings/setting_page.h"
#include "ui/screens/settings/signal_page.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

// The menu places run from 10 to 90, while the array order differs: SYSTEM has place 10 but sits
// after SIGNAL (60).
bool register_settings_pages(page_registry& registry) {
  // The menu's rows (the scenes family adds SCENE at place 20): the console's in their fixed
  // order, then the program's own.
  const page_row rows[] = {
      {page_setting, "setting", page_brief_cont, no_editor_kind, make_page<setting_page>},
      {page_set_copy, "set_copy", page_setting, no_editor_kind, create_set_copy_page, {30, "COPY"}},
      {page_set_mute_group, "set_mute_group", page_setting, no_editor_kind, create_group_page,
       {40, "MUTE GROUP", "MUTE GROUP"}},
      {page_set_phantom_group, "set_phantom_group", page_setting, no_editor_kind, create_group_page,
       {50, "PHANTOM GROUP", "PHANTOM GROUP"}},
      {page_set_record, "set_record", page_set_sys, no_editor_kind, create_set_record_page},
      {page_set_phones, "set_phones", page_set_sys, no_editor_kind, create_set_phones_page},
      {page_set_monitor, "set_monitor", 0, no_editor_kind, nullptr},
      {page_network, "network", page_set_sys, no_editor_kind, create_network_page},
      {page_signal, "signal", page_setting, no_editor_kind, create_signal_page, {60, "SIGNAL", "SIGNAL"}},
      {page_set_input, "set_input", page_set_sys, no_editor_kind, create_set_input_page},
      {page_set_output, "set_output", page_set_sys, no_editor_kind, create_set_output_page},
      {page_set_demo, "set_demo", 0, no_editor_kind, nullptr},
      {page_set_sys, "set_sys", page_setting, no_editor_kind, create_set_sys_page, {10, "SYSTEM"}},
      {page_factory_mode, "factory_mode", page_setting, no_editor_kind, create_factory_mode_page,
       {70, "工厂模式", "工厂模式", true}},
      {0, "remote", page_setting, no_editor_kind, make_page<remote_page>, {80, "REMOTE", "REMOTE"}},
      {0, "osc", page_setting, no_editor_kind, make_page<osc_page>, {90, "OSC", "OSC"}},
  };
  // Rows are added in array order. On the first refusal the function returns false; the rows
  // before it stay registered and the rows after it are not added.
  for (const page_row& r : rows)
    if (!registry.add(r)) return false;
  // Reached only when every row was accepted.
  return true;
}

}  // namespace vorante
