#include "ui/shell/shortcuts.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "app/link/session.h"
#include "app/protocol/undo.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/shell/undo_question.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlay_layer.h"

namespace vorante {

namespace {

edit_journal& journal_of(navigator& nav) { return nav.session().store.journal(); }

// The keys that step a selected value, and by how many of its steps.
int key_steps(int key) {
  switch (key) {
    case Qt::Key_Up: return 1;
    case Qt::Key_Down: return -1;
    case Qt::Key_PageUp: return key_coarse_steps;
    case Qt::Key_PageDown: return -key_coarse_steps;
    default: return 0;
  }
}

// A layer over the pages that keeps the pointer from them (the colour picker, the busy
// overlay, a toast that blocks touches) keeps the keys that edit them as well.
bool pages_covered(QWidget* window) {
  if (window == nullptr) return false;
  for (const overlay_layer* layer : window->findChildren<overlay_layer*>())
    if (layer->isVisible() && !layer->testAttribute(Qt::WA_TransparentForMouseEvents)) return true;
  return false;
}

}  // namespace

edit_gestures::edit_gestures(QWidget* window, navigator& nav, QObject* parent)
    : window_filter(window, parent), window_(window), nav_(nav) {
  release_wait_.setSingleShot(true);
  // The press of a repeat comes with its release; one that has not come within a repeat's
  // time never will.
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
  release_wait_.setInterval(rate > 0 ? std::max(1, 1000 / rate) : 40);
  connect(&release_wait_, &QTimer::timeout, this, [this] { end_held_key(); });
}

void edit_gestures::close_after_event() {
  // The widget acts on the event after this filter: the step closes once it has.
  QTimer::singleShot(0, this, [this] { journal_of(nav_).end_group(); });
}

bool edit_gestures::dialog_key(const QKeyEvent* key) {
  // The text entry keeps Return and Escape for its own commit and cancel.
  if (!is_dialog_key(key->key()) || typing_into_text_field()) return false;
  if (dialog_on_top(window_) == nullptr) return false;
  // A held key answers one question, never the one that comes up after it.
  if (key->isAutoRepeat()) return true;
  // What the answer writes (phantom power on) is one step, as a click on the button is.
  journal_of(nav_).begin_group();
  answer_dialog_key(window_, key->key());
  close_after_event();
  return true;
}

// Space (and Select) would press the button that has the keyboard's focus: the last one
// clicked, which may sit on a page no longer shown, or stand for another channel since the
// bank changed, with nothing on screen to tell. The screen's buttons are the pointer's; the
// keys table gives these keys nothing to do.
bool edit_gestures::button_key(const QKeyEvent* key) {
  if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select) return false;
  return qobject_cast<const QAbstractButton*>(screen_focus_widget()) != nullptr;
}

bool edit_gestures::escape() {
  if (typing_into_text_field()) return false;
  const auto editor = nav_.editor_on_screen();
  if (!editor) return false;
  nav_.go_to_strips(logical_of(editor->kind, editor->index));
  return true;
}

bool edit_gestures::step_key(const QKeyEvent* key) {
  const int steps = key_steps(key->key());
  // With a modifier the key is someone else's shortcut; the keypad's own arrows count.
  if (steps == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  // A field being typed into keeps its arrows, a question or a layer on top keeps the keys,
  // and a locked console takes no edits from the keyboard, as it takes none from the arrows.
  if (typing_into_text_field() || dialog_on_top(window_) != nullptr || pages_covered(window_) ||
      nav_.session().engine.console_locked())
    return false;
  page* shown = nav_.page_on_screen();
  if (!shown) return false;
  // A press and the repeats of the key held down are one step of the journal, as a drag
  // is: the step opens with the press and closes when the key comes up. A repeat is marked
  // as one, or comes as a press at the time stamp of the release just before it.
  const bool repeat = held_key_ == key->key() &&
                      (key->isAutoRepeat() || (release_wait_.isActive() && key->timestamp() == release_time_));
  release_wait_.stop();
  if (!repeat) {
    end_held_key();
    held_key_ = key->key();
    journal_of(nav_).begin_group();
  }
  return shown->step_selected(steps);
}

void edit_gestures::end_held_key() {
  release_wait_.stop();
  if (held_key_ == 0) return;
  held_key_ = 0;
  // Every press of the hold has been handled by now: the step closes at once, so what comes
  // next (a shortcut acts before the loop runs anything it was given) finds it closed.
  journal_of(nav_).end_group();
}

bool edit_gestures::eventFilter(QObject* watched, QEvent* event) {
  if (!watches(watched)) return false;
  switch (event->type()) {
    case QEvent::KeyRelease: {
      // A held key sends releases with its repeats; only the last, real one ends the hold.
      // An X server sends each repeat as a release and a press with one time stamp, and the
      // toolkit marks the pair as a repeat only when both had come when it read the
      // release: a release not marked ends the hold unless that press follows.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat() && key->key() == held_key_) {
        release_time_ = key->timestamp();
        release_wait_.start();
      }
      return button_key(key);
    }
    case QEvent::ShortcutOverride:
      // A shortcut (Ctrl+Z) acts at once, before anything the loop runs later: the hold
      // is over before it does.
      if (held_key_ != 0 && static_cast<QKeyEvent*>(event)->key() != held_key_) end_held_key();
      return false;
    case QEvent::FocusOut:
    case QEvent::FocusIn:
      end_held_key();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      end_held_key();
      if (!pointer_down_) {
        pointer_down_ = true;
        journal_of(nav_).begin_group();
      }
      return false;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (pointer_down_) {
        pointer_down_ = false;
        close_after_event();
      }
      return false;
    case QEvent::KeyPress:
      if (held_key_ != 0 && static_cast<QKeyEvent*>(event)->key() != held_key_) end_held_key();
      if (button_key(static_cast<QKeyEvent*>(event))) return true;
      if (dialog_key(static_cast<QKeyEvent*>(event))) return true;
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escape()) return true;
      if (step_key(static_cast<QKeyEvent*>(event))) return true;
      [[fallthrough]];
    case QEvent::Wheel:
      journal_of(nav_).begin_group();
      close_after_event();
      return false;
    default:
      return false;
  }
}

namespace {

void replay_edit(navigator& nav, QWidget* window, bool redo) {
  auto step = [&nav, redo] {
    auto& s = nav.session();
    if (redo)
      redo_edit(s.store, s.engine.names(), s.ui);
    else
      undo_edit(s.store, s.engine.names(), s.ui);
  };
  const std::vector<int> powered = phantom_switched_on(nav.session().store, redo);
  if (powered.empty() || window == nullptr) {
    step();
    return;
  }
  undo_phantom_question::of(*window).ask(powered, step);
}

}  // namespace

void undo_last_edit(navigator& nav, QWidget* window) { replay_edit(nav, window, false); }

void redo_last_edit(navigator& nav, QWidget* window) { replay_edit(nav, window, true); }

void install_shortcuts(QWidget& window, navigator& nav) {
  auto add = [&window](QKeySequence keys, auto fn) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, fn);
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_Z), [&nav, &window] { undo_last_edit(nav, &window); });
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [&nav, &window] { redo_last_edit(nav, &window); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Y), [&nav, &window] { redo_last_edit(nav, &window); });
  for (int bank = 0; bank < 5; ++bank)
    add(QKeySequence(Qt::CTRL | (Qt::Key_1 + bank)), [&nav, bank] { nav.select_bank(bank); });
  add(QKeySequence(Qt::CTRL | Qt::Key_F), [&nav] { nav.show_by_name("brief_fader", 0); });
  add(QKeySequence(Qt::CTRL | Qt::Key_M), [&nav] { nav.show_player(0); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Comma), [&nav] { nav.show_settings(); });
  // As the window's close button: the program ends when its window closes.
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), [&window] { window.close(); });
}

}  // namespace vorante
