// The mark of the selected cell on the editors: a bright rounded outline over the cell's
// edge, on top of the cell's own checked look, so the value the big fader drives is found
// at a glance. The outline rides on the cell as a child, so it moves, hides and shows with
// the cell wherever its tab or layout takes it.
#pragma once

#include <QObject>
#include <QPointer>

#include "ui/foundation/colour.h"

class QWidget;

namespace vorante {

class box_panel;

constexpr rgb565 selection_ring_colour = 0xFFFF;
constexpr int selection_ring_width = 2;

class selection_ring : public QObject {
  Q_OBJECT

 public:
  explicit selection_ring(QObject* owner);

  // Moves the outline onto `cell`; nullptr takes it away.
  void mark(QWidget* cell);
  QWidget* marked() const { return cell_; }
  // The outline itself (object name "selection_ring"), nullptr before the first mark.
  QWidget* outline() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> cell_;
  QPointer<box_panel> outline_;
};

}  // namespace vorante
