/*
 * Implements the whole-window phantom question. One instance per window is found or made by of().
 * ask() stores the YES and NO steps, names the inputs and shows the question over the window. The
 * answered handler runs whichever step was chosen. A filter on the window keeps the question the
 * window's size, and the dark backdrop and swallowed presses block the page beneath.
 */
#include "ui/screens/shared/window_phantom_question.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorante {

namespace {

constexpr int backdrop_alpha = 153;  // black at 60 %, as over the strips

}  // namespace

window_phantom_question::window_phantom_question(QWidget& window) : phantom_question(&window) {
  setObjectName("window_phantom_question");
  connect(this, &phantom_question::answered, this, [this](bool yes) {
    // Both steps are taken out and cleared before the chosen one runs, so a step that calls ask()
    // again keeps the new steps it sets.
    const std::function<void()> step = std::move(yes ? make_step_ : on_no_);
    make_step_ = nullptr;
    on_no_ = nullptr;
    hide();
    if (step) step();
  });
  // The question follows the window's size through this filter as long as it lives.
  window.installEventFilter(this);
  setGeometry(window.rect());
  hide();
}

window_phantom_question& window_phantom_question::of(QWidget& window) {
  // The object name plus the direct-children-only search finds this window's own question and not
  // one further down.
  if (auto* q = window.findChild<window_phantom_question*>("window_phantom_question", Qt::FindDirectChildrenOnly))
    return *q;
  return *new window_phantom_question(window);
}

void window_phantom_question::ask(const std::vector<int>& inputs, std::function<void()> make_step,
                                  std::function<void()> on_no) {
  make_step_ = std::move(make_step);
  on_no_ = std::move(on_no);
  name_channels(inputs);
  setGeometry(parentWidget()->rect());
  show();
  // The question is raised so that it sits above children added to the window after it.
  raise();
}

void window_phantom_question::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, backdrop_alpha));
}

// Modal: a touch beside the box answers nothing and reaches nothing below.
void window_phantom_question::mousePressEvent(QMouseEvent* e) { e->accept(); }

bool window_phantom_question::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return phantom_question::eventFilter(watched, e);
}

}  // namespace vorante
