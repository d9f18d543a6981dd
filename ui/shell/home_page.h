// `home`: the root host's one page. It shows the navigation bar's frame or the editors'
// frame, one at a time, and its open passes the argument on to the frame on screen.
#pragma once

#include "ui/pages/container_page.h"

namespace vorante {

class home_page : public container_page {
  Q_OBJECT

 public:
  home_page(QWidget* parent, page_env& env, int id);

  void open(int argument) override;
};

}  // namespace vorante
