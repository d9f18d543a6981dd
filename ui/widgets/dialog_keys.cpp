#include "ui/widgets/dialog_keys.h"

#include <QAbstractButton>
#include <QWidget>

#include "ui/widgets/overlay_layer.h"

namespace vorante {

namespace {

dialog_keys* keys_of(const QWidget* w) { return w->findChild<dialog_keys*>(QString(), Qt::FindDirectChildrenOnly); }

struct top_layers {
  QWidget* dialog = nullptr;
  // A layer that takes the pointer and is drawn over that dialog.
  QWidget* cover = nullptr;
};

// Children are painted in their stacking order (raise() moves one to the end), so the last
// dialog met in this walk is the one drawn over the others, and a layer met after it is
// drawn over it.
void find_top(QWidget* w, top_layers& top) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    if (c == nullptr || !c->isVisible() || c->isWindow()) continue;
    if (keys_of(c) != nullptr) {
      top.dialog = c;
      top.cover = nullptr;
    } else if (top.dialog && qobject_cast<overlay_layer*>(c) && !c->testAttribute(Qt::WA_TransparentForMouseEvents)) {
      top.cover = c;
    }
    find_top(c, top);
  }
}

top_layers layers_of(QWidget* window) {
  top_layers top;
  if (window) find_top(window, top);
  return top;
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

void dialog_keys::attach_dismiss(QWidget* dialog, std::function<void()> dismiss) {
  if (dialog == nullptr) return;
  delete keys_of(dialog);
  (new dialog_keys(dialog, nullptr, nullptr))->dismiss_ = std::move(dismiss);
}

QWidget* dialog_on_top(QWidget* window) { return layers_of(window).dialog; }

bool dialog_covered(QWidget* window) { return layers_of(window).cover != nullptr; }

bool is_dialog_key(int qt_key) {
  return qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter || qt_key == Qt::Key_Escape;
}

bool answer_dialog_key(QWidget* window, int qt_key) {
  if (!is_dialog_key(qt_key)) return false;
  const top_layers top = layers_of(window);
  QWidget* dialog = top.dialog;
  if (dialog == nullptr) return false;
  // The toast over it is on top: the key answers nothing.
  if (top.cover != nullptr) return true;
  const dialog_keys* keys = keys_of(dialog);
  QAbstractButton* b = qt_key == Qt::Key_Escape ? keys->cancel() : keys->confirm();
  if (pressable(dialog, b))
    b->click();
  else if (qt_key == Qt::Key_Escape && keys->dismiss())
    keys->dismiss()();
  return true;
}

}  // namespace vorante
