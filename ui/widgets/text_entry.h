// The in-place text entry: an edit box laid over a label so the user types where the text is
// shown. Enter commits, Escape cancels; a touch anywhere else commits or cancels as the
// request's flags say. One request at a time: opening another replaces it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>


namespace vorante {

// Flag bits of a request; the low byte is the caller's and comes back unchanged.
constexpr std::uint16_t entry_touch_commits = 0x8000;  // a touch outside commits (else cancels)
constexpr std::uint16_t entry_empty_commits = 0x4000;  // an empty text is reported too

// Called on commit with the request's target, id, flags & 0xFF, user and the text (UTF-8).
using entry_callback = std::function<void(QWidget* target, std::uint16_t id, std::uint16_t flags,
                                          void* user, const std::string& text)>;

struct text_entry_request {
  entry_callback callback;  // none: nothing is reported
  QWidget* target = nullptr;
  std::optional<QRect> area;  // in overlay-host coordinates; the target's rectangle when none
  std::uint16_t id = 0;
  std::uint16_t flags = 0;
  void* user = nullptr;
  QString initial_text;
  int text_px = 0;  // the edit's text size; 0: the entry's own
};

// Room the edit box takes beside its text: border and inner padding on both sides, and
// the line edit's own margin.
constexpr int entry_text_room = 2 * (2 + 4) + 4;

class touch_catcher;

// The text entry of one window.
class text_entry {
 public:
  explicit text_entry(QWidget* host);
  ~text_entry();
  text_entry(const text_entry&) = delete;
  text_entry& operator=(const text_entry&) = delete;

  // Shows the edit box over the area, filled with the initial text, all selected and
  // focused. Does nothing once the host is gone.
  void open(const text_entry_request& request);
  // Closes an open entry; with `commit` it reports the text as Enter would.
  void close(bool commit = false);
  bool is_open() const;
  // Whether a touch outside commits the open entry.
  bool touch_commits() const { return (flags_ & entry_touch_commits) != 0; }

 private:
  void give_back_focus(QWidget* edit);

  QPointer<QWidget> host_;
  QPointer<touch_catcher> catcher_;
  bool open_ = false;
  entry_callback callback_;
  QPointer<QWidget> target_;
  // What had the keyboard before the edit box took it: it gets it back when the box closes.
  QPointer<QWidget> focus_before_;
  std::uint16_t id_ = 0;
  std::uint16_t flags_ = 0;
  void* user_ = nullptr;
};

// Where the top left corner of `w` is on `host`. Through the widgets when both are in one
// window: the screen may be drawn scaled, and a round trip through desktop pixels would
// move it by a pixel.
QPoint top_left_on(const QWidget* w, const QWidget* host);

// The text a commit reports: UTF-8 without line breaks, cut to 255 bytes on a whole character.
std::string entry_commit_text(const QString& text);

// The edit box's place: the area, at least `min_height` tall, kept inside `bounds`.
QRect entry_box_rect(QRect area, int min_height, QRect bounds);

}  // namespace vorante
