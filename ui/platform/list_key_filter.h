// Hands the list keys (Up/Down, Page Up/Page Down, Home, End, Return) to the list they are
// meant for (see list_keys.h), before the window's other key roles see them. It follows
// the pointer over the window, since the list under it takes the keys first.
#pragma once

#include <QPoint>
#include <QPointer>
#include <optional>

#include "ui/platform/input.h"

namespace vorante {

class list_key_filter : public window_filter {
  Q_OBJECT

 public:
  // The window must have been created; install after the other key filters of the window,
  // so a key a list takes never reaches them.
  explicit list_key_filter(QWidget* window, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<QPoint> screen_pointer(QPointF window_pos) const;

  QPointer<QWidget> window_;
  std::optional<QPoint> pointer_;
};

}  // namespace vorante
