#include "ui/shell/control_gestures.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/undo.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/param_tag.h"

namespace vorante {

step_size wheel_step_size(Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::ShiftModifier)) return step_size::fine;
  if (modifiers.testFlag(Qt::ControlModifier)) return step_size::coarse;
  return step_size::normal;
}

control_gestures::control_gestures(QWidget* window, navigator& nav, QObject* parent)
    : window_filter(window, parent), window_(window), nav_(nav) {}

QWidget* control_gestures::widget_at(QPointF window_pos) const {
  const std::optional<QPointF> p = on_screen(window_pos);
  if (!window_ || !p) return nullptr;
  return window_->childAt(p->toPoint());
}

QWidget* control_gestures::control_at(QPointF window_pos) const {
  return tagged_at(widget_at(window_pos), param_role::control);
}

// The fader of an editor's universal strip, when `w` is (a part of) it.
QWidget* control_gestures::universal_fader_at(QWidget* w) const {
  for (QWidget* at = w; at != nullptr && at != window_; at = at->parentWidget()) {
    if (qobject_cast<fader*>(at) == nullptr) continue;
    const QWidget* strip = at->parentWidget();
    while (strip != nullptr && strip != window_ && strip->objectName() != "universal_fader") strip = strip->parentWidget();
    return strip != nullptr && strip != window_ && at->isEnabled() ? at : nullptr;
  }
  return nullptr;
}

bool control_gestures::wheel(const QWheelEvent* e) {
  QWidget* under = widget_at(e->position());
  QWidget* control = tagged_at(under, param_role::control);
  unsigned id = control != nullptr ? tag_of(control).id : no_param_id;
  // The universal fader drives the page's selected cell (with none, the channel fader).
  if (control == nullptr) {
    control = universal_fader_at(under);
    const page* shown = control != nullptr ? nav_.page_on_screen() : nullptr;
    id = shown != nullptr ? shown->selected_param() : no_param_id;
  }
  if (control == nullptr || id == no_param_id || !is_valid_id(id)) return false;
  if (control != wheel_control_) {
    wheel_control_ = control;
    wheel_steps_ = {};
  }
  // Some systems turn a wheel with Shift held into a sideways one.
  const QPoint delta = e->angleDelta();
  const int units = delta.y() != 0 ? delta.y() : delta.x();
  // The encoder's convention counts a turn away from the user as down; on a control it is up.
  const int steps = -wheel_steps_.feed(units);
  if (steps == 0) return true;
  param_store& store = nav_.session().store;
  store.journal().begin_group();
  sized_step_param(store, id, steps, wheel_step_size(e->modifiers()));
  store.journal().end_group();
  return true;
}

// The first click of a double-click on a control that follows a tap (the pan bar) has
// moved it, and that click is a journal step of its own once its release has been handled.
// Taken back quietly, the reset's step holds the value from before the double-click, so
// one Ctrl+Z restores it. (A double-click quick enough to come before the first step closed
// is one step already.)
void control_gestures::take_back_tap(QWidget* control, const press_mark& first_click) {
  param_store& store = nav_.session().store;
  edit_journal& journal = store.journal();
  if (control != first_click.control || journal.undo_count() != first_click.steps + 1) return;
  const unsigned id = tag_of(control).id;
  const journal_step& tap = journal.undo_steps().back();
  const bool on_this_control = std::ranges::any_of(
      tap.entries, [id](const journal_entry& e) { return e.item == journal_item::param && e.key == id; });
  if (!on_this_control) return;
  session_journal_target target(store, nav_.session().engine.names(), nav_.session().ui);
  journal.undo(target);
}

bool control_gestures::to_default(const QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const bool ctrl_click = e->type() == QEvent::MouseButtonPress && e->modifiers().testFlag(Qt::ControlModifier);
  QWidget* control = control_at(e->position());
  if (e->type() == QEvent::MouseButtonPress && !ctrl_click) {
    press_before_ = last_press_;
    last_press_ = {control, nav_.session().store.journal().undo_count()};
    return false;
  }
  // Ctrl+click works on a value's readout too (an editor cell, a fader's level text): a
  // double-click there is for typing the value.
  if (control == nullptr && ctrl_click && window_)
    control = tagged_at(widget_at(e->position()), param_role::readout);
  if (control == nullptr) return false;
  param_store& store = nav_.session().store;
  // The second click reaches the window as a press before the double-click does.
  if (!ctrl_click) take_back_tap(control, control == last_press_.control ? press_before_ : last_press_);
  store.journal().begin_group();
  write_default(store, tag_of(control).id);
  store.journal().end_group();
  // The control never sees the press: a fader must not start a drag from it.
  return true;
}

bool control_gestures::eventFilter(QObject* watched, QEvent* event) {
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::Wheel: return wheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return to_default(static_cast<QMouseEvent*>(event));
    default: return false;
  }
}

}  // namespace vorante
