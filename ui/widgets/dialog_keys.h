// Return and Escape for the questions and dialogs drawn inside the window (they are layers
// of the window, not windows of their own, so nothing of Qt's gives them a default button).
// Each names its confirming and its cancelling button once; the window's key filter hands
// the keys to the one on top.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vorante {

class dialog_keys : public QObject {
  Q_OBJECT

 public:
  // Return then presses `confirm` and Escape `cancel` while `dialog` is on screen and on top.
  // Either may be nullptr (a question with no way out). Lives as long as `dialog`.
  static void attach(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel);
  // A layer that a click beside it dismisses, with no cancelling button of its own (the
  // colour picker): Escape calls `dismiss`; Return is the layer's and does nothing.
  static void attach_dismiss(QWidget* dialog, std::function<void()> dismiss);

  QAbstractButton* confirm() const { return confirm_.data(); }
  QAbstractButton* cancel() const { return cancel_.data(); }
  const std::function<void()>& dismiss() const { return dismiss_; }

 private:
  dialog_keys(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel);

  QPointer<QAbstractButton> confirm_;
  QPointer<QAbstractButton> cancel_;
  std::function<void()> dismiss_;
};

// The dialog on screen in `window` that is drawn over every other one; nullptr for none.
QWidget* dialog_on_top(QWidget* window);

// Whether something that swallows touches and is no dialog (a modal toast, the busy
// overlay, a notice) is drawn over the dialog on top: the dialog is out of reach until it
// goes.
bool dialog_covered(QWidget* window);

// Return (or Enter) presses the confirming button and Escape the cancelling one of the
// dialog on top, when that button is shown and enabled. True when a dialog took the key,
// also when it had no button for it or is covered: a key meant for a dialog never falls
// through to the page it covers, nor reaches it through a toast shown over it.
bool answer_dialog_key(QWidget* window, int qt_key);

// Whether `qt_key` is one the dialogs take.
bool is_dialog_key(int qt_key);

}  // namespace vorante
