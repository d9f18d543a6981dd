/*
 * Shows a modal phantom-power question over a whole window before an undo or redo step runs. The
 * window holds at most one, a direct child found by its object name. ask stores the pending step
 * and shows the box, and the answered handler runs that step only on YES. The window's event
 * filter keeps the box covering the window as the window is resized.
 */
#include "ui/shell/undo_question.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorante {

namespace {

constexpr int backdrop_alpha = 153;  // black at 60 %, as over the strips

}  // namespace

undo_phantom_question::undo_phantom_question(QWidget& window) : phantom_question(&window) {
  setObjectName("undo_phantom_question");
  connect(this, &phantom_question::answered, this, [this](bool yes) {
    // The step is taken out and cleared before it runs, so a later answer cannot run it twice. A
    // step that asks again can store its own new step without it being wiped.
    const std::function<void()> step = std::move(make_step_);
    make_step_ = nullptr;
    hide();
    if (yes && step) step();
  });
  window.installEventFilter(this);
  setGeometry(window.rect());
  hide();
}

undo_phantom_question& undo_phantom_question::of(QWidget& window) {
  if (auto* q = window.findChild<undo_phantom_question*>("undo_phantom_question", Qt::FindDirectChildrenOnly))
    return *q;
  // The window owns it as a Qt child. Later calls find it by its object name instead of making
  // another.
  return *new undo_phantom_question(window);
}

void undo_phantom_question::ask(const std::vector<int>& inputs, std::function<void()> make_step) {
  make_step_ = std::move(make_step);
  name_channels(inputs);
  // The box is sized to the window again on each ask, in case the window changed while the box was
  // hidden.
  setGeometry(parentWidget()->rect());
  show();
  raise();
}

void undo_phantom_question::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, backdrop_alpha));
}

// Modal: a touch beside the box answers nothing and reaches nothing below.
void undo_phantom_question::mousePressEvent(QMouseEvent* e) { e->accept(); }

bool undo_phantom_question::eventFilter(QObject* watched, QEvent* e) {
  // Resizes are only read and then passed on. The event still reaches the window.
  if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return phantom_question::eventFilter(watched, e);
}

}  // namespace vorante
