/*
 * Drives the strips page's phantom question: the base question's answer calls confirm or dismiss,
 * and a filter on the parent keeps the cover the parent's size. ask records a valid input and
 * raises the cover; confirm switches phantom on only for the pending input, then dismiss clears it
 * and hides.
 */
#include "ui/screens/mixer/strips_page_phantom.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/params/ids.h"
#include "app/params/store.h"

namespace vorante {

namespace {

constexpr int phantom_backdrop_alpha = 153;  // black at 60 %

}  // namespace

phantom_confirm::phantom_confirm(param_store& store, QWidget* parent) : phantom_question(parent), store_(store) {
  setObjectName("phantom_confirm");
  connect(this, &phantom_question::answered, this, [this](bool yes) {
    if (yes) confirm();
    else dismiss();
  });

  parent->installEventFilter(this);
  setGeometry(parent->rect());
  hide();
}

void phantom_confirm::ask(int input) {
  // Inputs outside 0..input_count-1 are ignored and leave any pending question as it was.
  if (input < 0 || input >= input_count) return;
  pending_ = input;
  name_channel(input);
  setGeometry(parentWidget()->rect());
  show();
  raise();
}

void phantom_confirm::dismiss() {
  pending_.reset();
  hide();
}

void phantom_confirm::confirm() {
  if (pending_) store_.linked_set(param_id(kind_input, *pending_, code_input_phantom), 1);
  dismiss();
}

void phantom_confirm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, phantom_backdrop_alpha));
}

// The cover is modal: a touch beside the box answers nothing and reaches nothing below.
void phantom_confirm::mousePressEvent(QMouseEvent* e) { e->accept(); }

bool phantom_confirm::eventFilter(QObject* watched, QEvent* e) {
  // Resizes of the parent are followed, so the cover keeps covering it whole.
  if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return phantom_question::eventFilter(watched, e);
}

}  // namespace vorante
