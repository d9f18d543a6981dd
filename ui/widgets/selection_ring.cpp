/*
 * Moves one outline widget from cell to cell as a child of the marked cell and watches that cell's
 * resize events to keep the outline covering it. The outline is built on the first mark and kept
 * afterwards, only hidden when the mark is cleared.
 */
#include "ui/widgets/selection_ring.h"

#include <QEvent>
#include <QWidget>

#include "ui/widgets/box_panel.h"

namespace vorante {

namespace {

// The cells' own corners are rounded by 4 px.
constexpr panel_look ring_look{.filled = false,
                               .border = selection_ring_colour,
                               .border_alpha = 255,
                               .border_width = selection_ring_width,
                               .radius = 4};

}  // namespace

selection_ring::selection_ring(QObject* owner) : QObject(owner) {}

QWidget* selection_ring::outline() const { return outline_; }

void selection_ring::mark(QWidget* cell) {
  // Marking the same cell again changes nothing.
  if (cell == cell_) return;
  // The old cell is no longer watched, so its resizes stop moving the outline.
  if (cell_) cell_->removeEventFilter(this);
  cell_ = cell;
  if (!cell) {
    // The outline stays on its last cell, hidden, for reuse by the next mark.
    if (outline_) outline_->hide();
    return;
  }
  if (!outline_) {
    outline_ = new box_panel(ring_look, cell);
    outline_->setObjectName("selection_ring");
    // A mark, not a control: the cell under it takes the pointer.
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
  } else {
    // Reparenting to the new cell makes the outline follow that cell's moves and visibility.
    outline_->setParent(cell);
  }
  outline_->setGeometry(cell->rect());
  // Raised above the cell's other children so nothing covers the ring.
  outline_->raise();
  // setParent leaves a widget hidden, so the outline is shown again here.
  outline_->show();
  cell->installEventFilter(this);
}

bool selection_ring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cell_ && outline_ && event->type() == QEvent::Resize) outline_->setGeometry(cell_->rect());
  // The filter only watches and never consumes the event.
  return false;
}

}  // namespace vorante
