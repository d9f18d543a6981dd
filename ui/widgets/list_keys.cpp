/*
 * Routes navigation keys to one list per window. A list is marked by a list_keys object parented
 * to it, found among its direct children, so the marker dies with the list. list_for_keys gathers
 * every marked list the user can reach, inside the topmost dialog if there is one. It then prefers
 * the list under the pointer, then the one used most recently, then the only list. answer_list_key
 * hands the key over and stamps the list as used only when it takes the key.
 */
#include "ui/widgets/list_keys.h"

#include <QWidget>
#include <algorithm>

#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/text_list.h"

namespace vorante {

namespace {

// Only the order matters: the list used last has the largest number.
uint64_t next_use() {
  // Incremented before it is returned, so the first stamp is 1 and a last_used of 0 means never
  // used, which list_for_keys relies on.
  static uint64_t counter = 0;
  return ++counter;
}

list_keys* keys_of(const QWidget* w) { return w->findChild<list_keys*>(QString(), Qt::FindDirectChildrenOnly); }

// A list counts while the user can reach it: shown, enabled, and nothing over its middle
// (a notice or a modal toast over the page keeps the keys from the list below).
bool on_screen(QWidget* window, QWidget* list) {
  if (!list->isVisible() || !list->isEnabled() || list->window() != window) return false;
  // The widget found at the list's centre must be the list or one of its descendants; any sibling
  // covering that point makes the list unreachable.
  const QPoint centre = list->mapTo(window, list->rect().center());
  if (!window->rect().contains(centre)) return false;
  const QWidget* hit = window->childAt(centre);
  return hit == list || list->isAncestorOf(hit);
}

void collect(QWidget* w, QWidget* window, QList<QWidget*>& out) {
  for (QObject* child : w->children()) {
    auto* c = qobject_cast<QWidget*>(child);
    // Hidden subtrees and separate windows are skipped whole. The recursion continues below a
    // marked list too, so lists nested inside lists are collected as well.
    if (c == nullptr || !c->isVisible() || c->isWindow()) continue;
    if (keys_of(c) != nullptr && on_screen(window, c)) out.push_back(c);
    collect(c, window, out);
  }
}

}  // namespace

list_keys::list_keys(QWidget* list, list_key_fn fn) : QObject(list), fn_(std::move(fn)) { setObjectName("list_keys"); }

void list_keys::attach(QWidget* list, list_key_fn fn) {
  if (list == nullptr) return;
  // Removing the old marker first leaves at most one per list, so keys_of always finds the current
  // function.
  delete keys_of(list);
  new list_keys(list, std::move(fn));
}

void list_keys::attach(text_list* list) {
  attach(list, [list](int key) { return list->key_step(key); });
}

void list_keys::mark_used() { last_used_ = next_use(); }

bool is_list_key(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
  }
}

std::optional<int> stepped_row(int qt_key, int at, int count, int page) {
  if (count <= 0) return std::nullopt;
  page = std::max(1, page);
  // With none selected and page 10, Page Down goes to row 9, and Down goes to row 0 (-1 + 1). From
  // row 5 of 8, Page Down gives 15, which is clamped to 7. Return and Enter fall to the default
  // case and yield nothing.
  const bool none = at < 0;
  int to = at;
  switch (qt_key) {
    case Qt::Key_Up: to = none ? 0 : at - 1; break;
    case Qt::Key_Down: to = at + 1; break;
    case Qt::Key_PageUp: to = none ? 0 : at - page; break;
    case Qt::Key_PageDown: to = none ? page - 1 : at + page; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count - 1; break;
    default: return std::nullopt;
  }
  return std::clamp(to, 0, count - 1);
}

QWidget* list_at(QWidget* w) {
  for (QWidget* at = w; at != nullptr; at = at->parentWidget()) {
    if (keys_of(at) != nullptr) return at;
    // Stops at the window, so a list in a parent window is never chosen.
    if (at->isWindow()) break;
  }
  return nullptr;
}

QWidget* list_for_keys(QWidget* window, std::optional<QPoint> pointer) {
  if (window == nullptr) return nullptr;
  // A dialog on top keeps the keys to itself: the lists it covers are out of reach.
  QWidget* scope = dialog_on_top(window);
  QList<QWidget*> lists;
  collect(scope ? scope : window, window, lists);
  if (lists.isEmpty()) return nullptr;
  if (pointer) {
    QWidget* under = list_at(window->childAt(*pointer));
    // The list under the pointer must also be among those collected, so one that is covered or
    // lies behind a dialog is passed over.
    if (under != nullptr && lists.contains(under)) return under;
  }
  QWidget* last = nullptr;
  for (QWidget* l : lists)
    if (keys_of(l)->last_used() > 0 && (!last || keys_of(l)->last_used() > keys_of(last)->last_used())) last = l;
  if (last) return last;
  return lists.size() == 1 ? lists.front() : nullptr;
}

bool answer_list_key(QWidget* window, int qt_key, std::optional<QPoint> pointer) {
  if (!is_list_key(qt_key)) return false;
  QWidget* list = list_for_keys(window, pointer);
  if (list == nullptr) return false;
  list_keys* keys = keys_of(list);
  // A key the list ignores does not stamp it, so ignored keys never steer later keys to it.
  if (!keys->take(qt_key)) return false;
  keys->mark_used();
  return true;
}

void note_pointer_use(QWidget* window, QPoint pointer) {
  if (window == nullptr) return;
  if (QWidget* list = list_at(window->childAt(pointer))) keys_of(list)->mark_used();
}

}  // namespace vorante
