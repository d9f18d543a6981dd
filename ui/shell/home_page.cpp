/*
 * The home page holds a container whose host opens on the brief container page and passes each
 * open to whichever page the host shows.
 */
#include "ui/shell/home_page.h"

#include <QVBoxLayout>

#include "ui/screens/shared/page_ids.h"

namespace vorante {

home_page::home_page(QWidget* parent, page_env& env, int id) : container_page(parent, id, env) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(host());
  host()->show_page(page_brief_cont, 0);
}

void home_page::open(int argument) {
  // When the host shows no page, the argument is dropped.
  if (page* p = host()->current()) p->open(argument);
}

}  // namespace vorante
