#include "ui/widgets/dialog_keys.h"

#include <QAbstractButton>
#include <QWidget>

namespace vorante {

namespace {

dialog_keys* keys_of(const QWidget* w) { return w->findChild<dialog_keys*>(QString(), Qt::FindDirectChildrenOnly); }

// Children are painted in their stacking order (raise() moves one to the end), so the last
// dialog met in this walk is the one drawn over the others.
void find_top(QWidget* w, QWidget*& top) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (c == nullptr || !c->isVisible() || c->isWindow()) continue;
    if (keys_of(c) != nullptr) top = c;
    find_top(c, top);
  }
}

bool pressable(const QWidget* dialog, QAbstractButton* b) { return b && b->isEnabled() && b->isVisibleTo(dialog); }

}  // namespace

dialog_keys::dialog_keys(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel)
    : QObject(dialog), confirm_(confirm), cancel_(cancel) {
  setObjectName("dialog_keys");
}

void dialog_keys::attach(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel) {
  if (dialog == nullptr) return;
  delete keys_of(dialog);
  new dialog_keys(dialog, confirm, cancel);
}

QWidget* dialog_on_top(QWidget* window) {
  QWidget* top = nullptr;
  if (window) find_top(window, top);
  return top;
}

bool is_dialog_key(int qt_key) {
  return qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter || qt_key == Qt::Key_Escape;
}

bool answer_dialog_key(QWidget* window, int qt_key) {
  if (!is_dialog_key(qt_key)) return false;
  QWidget* dialog = dialog_on_top(window);
  if (dialog == nullptr) return false;
  const dialog_keys* keys = keys_of(dialog);
  QAbstractButton* b = qt_key == Qt::Key_Escape ? keys->cancel() : keys->confirm();
  if (pressable(dialog, b)) b->click();
  return true;
}

}  // namespace vorante
