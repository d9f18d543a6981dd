// The computer keyboard's way to the pages and to undo and redo, and the gestures that make
// one journal step each: a press to its release, a key, a wheel notch.
#pragma once

#include <QPointer>
#include <QTimer>

#include "ui/platform/input.h"

class QKeyEvent;
class QWidget;

namespace vorante {

class navigator;

// Watches the window before its widgets do and groups every edit made while a pointer is
// down, or while a key or wheel event is handled, into one journal step. Writes from
// anything else (timers, the console's own surface) are not the engineer's edits.
// Return and Escape go to the question or dialog on top first; with none open, Escape
// closes an editor back to the strips. Up and Down step the selected cell of the page on
// screen, Page Up and Page Down in coarse steps (see page::step_selected); a key held down
// is one journal step from its press to its release.
class edit_gestures : public window_filter {
  Q_OBJECT

 public:
  // The window must have been created; install after the input router so the step is open
  // when the arrow keys turn the encoder.
  edit_gestures(QWidget* window, navigator& nav, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void close_after_event();
  bool dialog_key(const QKeyEvent* key);
  static bool button_key(const QKeyEvent* key);
  bool escape();
  bool step_key(const QKeyEvent* key);
  void end_held_key();

  QPointer<QWidget> window_;
  navigator& nav_;
  bool pointer_down_ = false;
  int held_key_ = 0;  // the step key held down, whose journal step is open
  // A release of the held key that may be half of a repeat (see eventFilter): its time
  // stamp, and the wait for the press that would come with it.
  quint64 release_time_ = 0;
  QTimer release_wait_;
};

// Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+1..Ctrl+5 the fader banks, Ctrl+F the
// fader overview, Ctrl+M the media page, Ctrl+comma the settings, Ctrl+Q closes the window
// (which ends the program).
void install_shortcuts(QWidget& window, navigator& nav);

// The same operations, for the shortcuts and for tests. A step that would switch phantom
// power on asks the phantom question over `window` first and is made only on YES; with no
// window (a test without one) it is made at once.
void undo_last_edit(navigator& nav, QWidget* window = nullptr);
void redo_last_edit(navigator& nav, QWidget* window = nullptr);

}  // namespace vorante
