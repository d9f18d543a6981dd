// The copy clipboard of the channel editors, shared by the input and output editors, and
// what shows that a copy is pending: the copy key's light blinking on the console and a
// blinking badge at the top of the screen with the copied channel's name.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/params/input_editor.h"
#include "app/protocol/console_keys.h"

namespace vorante {

class link_session;
class overlays;

constexpr int copy_light_blink_ms = 200;
constexpr int copy_badge_blink_ms = 500;
constexpr int paste_light_ms = 1000;
constexpr int copy_badge_top = 8;

// The clipboard with its indicators. One per program, owned by the shell and reached
// through page_env, so the input and output editors share it.
class editor_clipboard : public QObject {
  Q_OBJECT

 public:
  using clock_fn = std::function<uint32_t()>;

  // The lights go to the link's surface, timed on the engine's clock; the badge and the
  // toasts to `on_screen`.
  editor_clipboard(link_session& session, overlays& on_screen, clock_fn clock);
  ~editor_clipboard() override;

  copy_clipboard& clip() { return clip_; }

  // The clipboard now holds (kind, index): both blinkers start.
  void indicator_start(int kind, int index);
  // The clipboard was emptied: blinkers stop, the copy light goes off, the badge goes.
  void indicator_stop();
  // A paste was made: the paste key lights for a second.
  void paste_flash();
  // What the COPY and PASTE buttons of an editor show for an outcome: the blinkers, the
  // paste light and the toasts.
  void show_copy_outcome(int kind, int index, copy_outcome outcome);
  void show_paste_outcome(paste_outcome outcome);
  // For tests: whether the badge is up.
  bool badge_shown() const { return !badge_.isNull(); }

 private:
  void set_light(int key, bool on);
  void show_refused();

  link_session& session_;
  overlays& overlays_;
  clock_fn clock_;
  copy_clipboard clip_;
  QTimer light_timer_;
  QTimer badge_timer_;
  QPointer<QWidget> badge_;
  bool light_on_ = false;
  bool started_ = false;
};

}  // namespace vorante
