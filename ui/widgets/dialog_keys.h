// Return and Escape for the questions and dialogs drawn inside the window (they are layers
// of the window, not windows of their own, so nothing of Qt's gives them a default button).
// Each names its confirming and its cancelling button once; the window's key filter hands
// the keys to the one on top.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vorante {

class dialog_keys : public QObject {
  Q_OBJECT

 public:
  // Return then presses `confirm` and Escape `cancel` while `dialog` is on screen and on top.
  // Either may be nullptr (a question with no way out). Lives as long as `dialog`.
  static void attach(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel);

  QAbstractButton* confirm() const { return confirm_.data(); }
  QAbstractButton* cancel() const { return cancel_.data(); }

 private:
  dialog_keys(QWidget* dialog, QAbstractButton* confirm, QAbstractButton* cancel);

  QPointer<QAbstractButton> confirm_;
  QPointer<QAbstractButton> cancel_;
};

// The dialog on screen in `window` that is drawn over every other one; nullptr for none.
QWidget* dialog_on_top(QWidget* window);

// Return (or Enter) presses the confirming button and Escape the cancelling one of the
// dialog on top, when that button is shown and enabled. True when a dialog took the key,
// also when it had no button for it: a key meant for a dialog never falls through to the
// page it covers.
bool answer_dialog_key(QWidget* window, int qt_key);

// Whether `qt_key` is one the dialogs take.
bool is_dialog_key(int qt_key);

}  // namespace vorante
