// Finding the channel strips a journey acts on, by what the user reads on them.
#pragma once

#include <QString>
#include <QWidget>

#include "tests/support/journey_user.h"
#include "ui/widgets/channel_strip.h"

namespace vorante::journey {

// The channel strip on screen whose name button shows `name`; none when no strip shows it.
inline channel_strip* strip_named(QWidget* window, const QString& name) {
  for (QWidget* w : widgets_showing(window, name))
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<channel_strip*>(p)) return s;
  return nullptr;
}

}  // namespace vorante::journey
