// The console's page numbers. Every family names its own pages by them and the pages of
// other families it shows or is shown in; the numbers are fixed, so they live once, here.
#pragma once

namespace vorante {

enum page_id : int {
  page_home = 1,
  page_brief_cont = 2,
  page_brief_channel = 3,
  page_brief_fader = 4,
  page_edit_cont = 5,
  page_edit_input = 6,
  page_edit_efx = 7,
  page_edit_output = 8,
  page_edit_dca = 9,
  page_player = 14,
  page_setting = 15,
  page_set_scene = 16,
  page_set_copy = 17,
  page_set_mute_group = 19,
  page_set_phantom_group = 20,
  page_set_record = 21,
  page_set_phones = 22,
  page_set_monitor = 23,
  page_network = 24,
  page_signal = 25,
  page_set_input = 27,
  page_set_output = 28,
  page_set_demo = 29,
  page_set_sys = 30,
  page_factory_mode = 32,
  // The program's own pages are registered without a number: the registry hands them
  // theirs, past the console's, and others find them by name.
};

}  // namespace vorante
