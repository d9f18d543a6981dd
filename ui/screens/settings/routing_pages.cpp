/*
 * Creates the four routing pages for the settings screen, each a new page built under the given
 * parent with the given id.
 */
#include "ui/screens/settings/routing_pages.h"

namespace vorante {

// Input and output share one page type; the last argument is the only difference between their two
// factories.
page* create_set_input_page(QWidget* parent, page_env& env, int id) { return new channel_mapping_page(parent, env, id, false); }
page* create_set_output_page(QWidget* parent, page_env& env, int id) { return new channel_mapping_page(parent, env, id, true); }
page* create_set_phones_page(QWidget* parent, page_env& env, int id) { return new phones_page(parent, env, id); }
page* create_set_record_page(QWidget* parent, page_env& env, int id) { return new record_page(parent, env, id); }

}  // namespace vorante
