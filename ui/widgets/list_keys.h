// Lists that answer the keyboard: Up/Down, Page Up/Page Down, Home and End (and Return,
// where a list has something to choose). A list says once what the keys do to it; the
// window's key filter hands each key to the one list it is meant for:
//
// - with a question or dialog on top, only a list inside it (the connect dialog's);
// - the list under the pointer;
// - else the list the user last clicked, scrolled or moved through, while it is on screen;
// - else the only list on screen.
//
// With none of these the keys keep whatever other role they have.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace vorante {

class text_list;

// Takes a key for the list; true when it did something with it.
using list_key_fn = std::function<bool(int qt_key)>;

class list_keys : public QObject {
  Q_OBJECT

 public:
  // The keys of `list` go to `fn` from now on. Lives as long as the list.
  static void attach(QWidget* list, list_key_fn fn);
  // A text list moves its own selection or view (text_list::key_step).
  static void attach(text_list* list);

  bool take(int qt_key) const { return fn_ && fn_(qt_key); }
  uint64_t last_used() const { return last_used_; }
  void mark_used();

 private:
  list_keys(QWidget* list, list_key_fn fn);

  list_key_fn fn_;
  uint64_t last_used_ = 0;
};

// Whether `qt_key` is one the lists take.
bool is_list_key(int qt_key);

// The list at or above `w` (up to its window); nullptr for none.
QWidget* list_at(QWidget* w);

// The list of `window` the keys go to, by the rules above; `pointer` in window coordinates
// (nothing when the pointer is not over the window).
QWidget* list_for_keys(QWidget* window, std::optional<QPoint> pointer);

// Where Up/Down, Page Up/Page Down, Home and End move the selection of a list of `count`
// rows from row `at` (-1: none selected yet, the keys start at the top) with `page` rows
// to a page; kept inside the list. Nothing for other keys or an empty list.
std::optional<int> stepped_row(int qt_key, int at, int count, int page);

// Hands the key to that list; true when the list took it.
bool answer_list_key(QWidget* window, int qt_key, std::optional<QPoint> pointer);

// The user pressed or turned the wheel at `pointer`: a list there is the last one used.
void note_pointer_use(QWidget* window, QPoint pointer);

}  // namespace vorante
