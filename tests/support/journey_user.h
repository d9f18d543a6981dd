// What a user does to the program, and what the user sees of it. Every action is an event
// delivered to the main window's native window at a point in window coordinates, so it
// takes the way real input takes: the window's filters (encoder keys, edit gestures), the
// widget under the point, the implicit grab of a pressed button. Nothing here calls a
// widget's own methods to act.
//
//   journey::user u(prog.window());
//   QVERIFY(u.click_text("ST-FX"));
//   QVERIFY(u.drag(fader, {0, -60}));
#pragma once

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <optional>

#include "ui/platform/input.h"
#include "ui/widgets/channel_button.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/tile.h"

namespace vorante::journey {

// The text a widget shows: the main text of a channel button (its second line is
// channel_button::sub_text()), the label of a painted button, the title of a tile (its
// value is tile::value()), a button's or a label's text.
inline QString shown_text(const QWidget* w) {
  if (auto* c = qobject_cast<const channel_button*>(w)) return c->main_text();
  if (auto* f = qobject_cast<const face_button*>(w)) return f->label_shown() ? f->label_text() : QString();
  if (auto* t = qobject_cast<const tile*>(w)) return t->title();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  return {};
}

// The centre of `w` in the coordinates of `window`.
inline QPoint centre_in(const QWidget* window, const QWidget* w) { return w->mapTo(window, w->rect().center()); }

// Whether `w` is part of the screen `window` (its own window, or a plain child of the
// desktop window at 100 %), not of a window of its own.
inline bool part_of(const QWidget* window, const QWidget* w) { return w == window || window->isAncestorOf(w); }

// Whether a pointer at the centre of `w` lands on it (or on a part of it, or on what holds
// it when it lets the pointer through): shown, inside the window and covered by nothing.
inline bool reachable(QWidget* window, const QWidget* w) {
  if (w == nullptr || !w->isVisible() || !part_of(window, w)) return false;
  const QPoint p = centre_in(window, w);
  if (!window->rect().contains(p)) return false;
  const QWidget* hit = window->childAt(p);
  if (hit == nullptr) return false;
  if (hit == w || w->isAncestorOf(hit)) return true;
  // A label that lets the pointer through is reached through the widget that holds it
  // (the text of a tile, say).
  return w->testAttribute(Qt::WA_TransparentForMouseEvents) && hit != window && hit->isAncestorOf(w);
}

// Whether `w` is on screen in `window`, whether or not it takes the pointer (a toast lets
// clicks through to what is under it).
inline bool on_screen(QWidget* window, const QWidget* w) {
  if (w == nullptr || !w->isVisible() || !part_of(window, w)) return false;
  return QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(window->rect());
}

// Whether some widget on screen shows exactly `text` (reachable or not).
inline bool text_on_screen(QWidget* window, const QString& text) {
  for (const QWidget* w : window->findChildren<QWidget*>())
    if (shown_text(w) == text && on_screen(window, w)) return true;
  return false;
}

// The colour most of `w`'s place in the window shows, as drawn: the ground its texts are
// read on.
inline QColor ground_on_screen(QWidget* window, const QWidget* w) {
  const QImage shot = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
  QHash<QRgb, int> counts;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  QRgb most = 0;
  int seen = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > seen) {
      seen = it.value();
      most = it.key();
    }
  return QColor::fromRgb(most);
}

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
inline double contrast_ratio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every widget of type W inside `within` that a user can reach, in the order of the
// widget tree.
template <class W = QWidget>
QList<W*> reachable_widgets(QWidget* window, QWidget* within = nullptr) {
  QList<W*> out;
  for (W* w : (within ? within : window)->findChildren<W*>())
    if (reachable(window, w)) out.push_back(w);
  return out;
}

// The reachable widget of type W with this object name (pages made earlier and hidden
// now keep theirs); nullptr when none is.
template <class W = QWidget>
W* reachable_named(QWidget* window, const QString& name) {
  for (W* w : window->findChildren<W*>(name))
    if (reachable(window, w)) return w;
  return nullptr;
}

// The reachable widgets that show exactly `text`, in the order of the widget tree.
inline QList<QWidget*> widgets_showing(QWidget* window, const QString& text, QWidget* within = nullptr) {
  QList<QWidget*> out;
  for (QWidget* w : reachable_widgets(window, within))
    if (shown_text(w) == text) out.push_back(w);
  return out;
}

// The texts of every reachable widget of type W inside `within`, in tree order.
template <class W = QWidget>
QStringList texts_within(QWidget* window, QWidget* within) {
  QStringList out;
  for (W* w : reachable_widgets<W>(window, within))
    if (const QString t = shown_text(w); !t.isEmpty()) out << t;
  return out;
}

// Where a row and a column of a grid meet: the point in `window` across from the
// reachable label `row` and below the label `column` of the same grid (the cell a user
// finds by its headings). Nothing when no grid has both.
inline std::optional<QPoint> grid_point(QWidget* window, const QString& column, const QString& row) {
  for (QWidget* c : widgets_showing(window, column))
    for (QWidget* r : widgets_showing(window, row))
      if (c->parentWidget() == r->parentWidget()) return QPoint(centre_in(window, c).x(), centre_in(window, r).y());
  return std::nullopt;
}

class user {
 public:
  explicit user(QWidget& window) : window_(window) {}

  QWidget& window() const { return window_; }

  void press(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(handle(), Qt::LeftButton, mods, native(p)); }
  // With the button held when pressed before.
  void move(QPoint p) { QTest::mouseMove(handle(), native(p)); }
  // The same with keys held (Shift for a fine drag): a modifier pressed or let go in the
  // middle of a drag reaches the widget with the next move.
  void move(QPoint p, Qt::KeyboardModifiers mods) {
    QTest::mouseEvent(QTest::MouseMove, handle(), Qt::NoButton, mods, native(p));
  }
  // Two clicks close enough together to make a double-click.
  void double_click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseDClick(handle(), Qt::LeftButton, mods, native(p));
  }
  void release(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mouseRelease(handle(), Qt::LeftButton, mods, native(p)); }
  void click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    press(p, mods);
    release(p, mods);
  }

  // A click at the centre of `w`; false (and nothing done) when the user cannot reach it.
  [[nodiscard]] bool click(const QWidget* w) {
    if (!reachable(&window_, w)) return false;
    click(centre_in(&window_, w));
    return true;
  }

  // A click on the n-th reachable widget that shows `text`; false when there is none.
  [[nodiscard]] bool click_text(const QString& text, int nth = 0, QWidget* within = nullptr) {
    const QList<QWidget*> found = widgets_showing(&window_, text, within);
    if (nth >= found.size()) return false;
    return click(found[nth]);
  }

  // Press at `from`, move in even steps by `by`, release there: a drag as a hand makes it.
  void drag(QPoint from, QPoint by, int steps = 8) {
    press(from);
    for (int i = 1; i <= steps; ++i) move(from + by * i / steps);
    release(from + by);
  }
  // The same, starting at the centre of `w`; false when it cannot be reached.
  [[nodiscard]] bool drag(const QWidget* w, QPoint by, int steps = 8) {
    if (!reachable(&window_, w)) return false;
    drag(centre_in(&window_, w), by, steps);
    return true;
  }

  // Wheel notches over `p`: positive turns away from the user.
  void wheel(QPoint p, int notches, Qt::KeyboardModifiers mods = {}) {
    const QPointF at(native(p));
    const QPointF global = handle()->mapToGlobal(at);
    QWheelEvent e(at, global, QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(handle(), &e);
  }

  void press_key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(handle(), key, mods); }
  // Types into whatever has the keyboard focus, as a keyboard does.
  void type(const QString& text) {
    for (const QChar c : text) {
      const QString s(c);
      QTest::sendKeyEvent(QTest::Press, handle(), Qt::Key_unknown, s, {});
      QTest::sendKeyEvent(QTest::Release, handle(), Qt::Key_unknown, s, {});
    }
  }

 private:
  // The native window the events go to: the screen's own, or the window of the view that
  // shows it scaled, as the program on a desktop has it.
  QWindow* handle() const { return native_window_of(&window_); }
  // A point of the screen where the window draws it (the same point without a view).
  QPoint native(QPoint p) const {
    const QGraphicsProxyWidget* proxy = window_.graphicsProxyWidget();
    // At 100 % the screen is a plain child of the window, centred between the bars.
    if (proxy == nullptr) return window_.isWindow() ? p : window_.mapTo(window_.window(), p);
    if (proxy->scene() == nullptr || proxy->scene()->views().isEmpty()) return p;
    const QGraphicsView* view = proxy->scene()->views().first();
    const QPoint in_viewport = view->mapFromScene(proxy->mapToScene(QPointF(p) + QPointF(0.5, 0.5)));
    return view->viewport()->mapTo(view->window(), in_viewport);
  }

  QWidget& window_;
};

}  // namespace vorante::journey
