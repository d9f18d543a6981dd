// The system page's routing views: which hardware input feeds each logical input and which
// bus feeds each hardware output (`set_input`, `set_output`), whether the headphones hear
// each channel before or after its fader (`set_phones`), and what the recorder records and
// plays back where (`set_record`). Each only writes ordinary parameters.
#pragma once

#include "ui/screens/settings/channel_mapping_page.h"
#include "ui/screens/settings/phones_page.h"
#include "ui/screens/settings/record_page.h"

namespace vorante {

page* create_set_input_page(QWidget* parent, page_env& env, int id);
page* create_set_output_page(QWidget* parent, page_env& env, int id);
page* create_set_phones_page(QWidget* parent, page_env& env, int id);
page* create_set_record_page(QWidget* parent, page_env& env, int id);

}  // namespace vorante
