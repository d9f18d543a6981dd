/*
 * A hand-drawn, scrollable list of text rows with at most one selected row, driven by touch drags,
 * the wheel and keys. Scrolling is one pixel offset_, zero at the top and negative as the content
 * moves up; painting, hit tests and every scroll method place rows from it and row_height_. A drag
 * moves the offset directly. On release, one shared animation either springs the offset back into
 * range or coasts on with the last drag speed, and motion_ tells the value handler which of the
 * two it is running. Each direct scroll stops that animation first.
 */
#include "ui/widgets/text_list.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "ui/foundation/assign.h"
#include "ui/foundation/colour.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/param_tag.h"

namespace vorante {

namespace {

// The selected row: the nearest to the described 0x5C7C (#5A8EE7) under which white rows
// read at 4.5:1 (on 0x5C7C itself they read at 3.3:1).
constexpr rgb565 selected_fill = 0x4BB8;
constexpr QRgb separator_grey = 0xFF9E9E9E;
// Alpha out of 255, applied to the separator grey at paint time.
constexpr int separator_opacity = 102;

// At most n characters (code points), never half a surrogate pair.
QString cut_characters(const QString& text, int n) {
  // Counts UTF-16 units. A high surrogate with a unit after it takes two, so three emoji cut to 2
  // characters keep 4 units; a lone high surrogate at the end counts as one.
  int units = 0;
  for (int chars = 0; units < text.size() && chars < n; ++chars)
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  return text.left(units);
}

// A row's text: at most n characters. A text that had to be cut shows where with "…"
// within them, at its end or, cut in the middle, between its start and its end, so a name
// that lost characters never reads as if it were whole.
QString row_text(const QString& text, int n, Qt::TextElideMode mode) {
  const QList<uint> chars = text.toUcs4();
  if (chars.size() <= n) return text;
  // Example with n = 10, cut in the middle: tail = 9 / 2 = 4 and head = 5, which gives 5
  // characters, the ellipsis, then the last 4. Any other mode gives 9 characters and then the
  // ellipsis.
  const int tail = mode == Qt::ElideMiddle ? (n - 1) / 2 : 0;
  const int head = n - 1 - tail;
  return QString::fromUcs4(chars.data(), head) + QChar(0x2026) + QString::fromUcs4(chars.data() + chars.size() - tail, tail);
}

}  // namespace

// The row height starts as one line of the widget's font; set_row_height can change it later.
text_list::text_list(QWidget* parent) : QWidget(parent), row_height_(fontMetrics().height()) {
  anim_.setEasingCurve(QEasingCurve::OutCubic);
  // The animated value means different things by mode. Under spring it is the offset itself. Under
  // inertia it is a step added to the current offset on each change, clamped so that coasting
  // stops at either end. For example, with content 500 and visible 200, the step stops at -300 or
  // at 0.
  connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    if (motion_ == motion::spring) {
      set_offset(v.toInt());
    } else if (motion_ == motion::inertia) {
      const int low = std::min(0, visible_height_ - content_height());
      set_offset(std::clamp(offset_ + v.toInt(), low, 0));
    }
  });
  // Clears the mode once the animation ends, so a later value change is not read as spring or
  // inertia.
  connect(&anim_, &QVariantAnimation::finished, this, [this] { motion_ = motion::none; });
  set_takes_wheel(this);
}

QRect text_list::content_rect() const { return contentsRect(); }

void text_list::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QMargins m = contentsMargins();
  // This is the height every scroll limit uses: the contents height less one pixel.
  visible_height_ = std::max(0, height() - m.top() - m.bottom() - 1);
}

void text_list::set_colours(QColor background, QColor text) {
  background_ = background;
  text_colour_ = text;
  update();
}

void text_list::set_offset(int offset) {
  if (assign_changed(offset_, offset)) update();
}

int text_list::insert(int index, const QString& text, const void* user) {
  // The text is stored already cut to text_list_text_max characters, with an ellipsis where it was
  // cut.
  row r{row_text(text, text_list_text_max, elide_mode_), {}, user};
  // An index that is negative or past the end appends the row.
  if (index < 0 || index >= count()) {
    rows_.push_back(std::move(r));
    index = count() - 1;
  } else {
    rows_.insert(rows_.begin() + index, std::move(r));
    // Inserting at or before the selected row shifts the selection, so the same row stays
    // selected.
    if (selected_ >= index) ++selected_;
  }
  // A list that was empty starts unscrolled.
  if (count() == 1) offset_ = 0;
  update();
  return index;
}

void text_list::set_suffix(int index, const QString& suffix) {
  if (index < 0 || index >= count()) return;
  rows_[static_cast<std::size_t>(index)].suffix = cut_characters(suffix, text_list_suffix_max);
  update();
}

const text_list::row* text_list::row_at(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &rows_[static_cast<std::size_t>(index)];
}

void text_list::clear() {
  anim_.stop();
  motion_ = motion::none;
  rows_.clear();
  selected_ = -1;
  offset_ = 0;
  emit value_changed();
  update();
}

void text_list::select(int index) {
  if (index < 0 || index >= count()) return;
  selected_ = index;
  emit value_changed();
  update();
}

void text_list::set_row_height(int px) {
  row_height_ = std::max(1, px);
  update();
}

int text_list::first_visible_row() const {
  // With offset -250 and 20 px rows, -offset / row height = 12, and row 12 (y -10 to 10) is partly
  // shown. When scrolled down past the top (offset >= 0), the result is 0. The min keeps an
  // overscroll past the end on the last row.
  if (rows_.empty() || offset_ >= 0) return 0;
  return std::min(count() - 1, -offset_ / row_height_);
}

// --- scrolling ------------------------------------------------------------------------

void text_list::show_row(int index) {
  if (index < 0 || index >= count()) return;
  const int top = index * row_height_;
  const int y = top + offset_;
  // A row cut off at the top, or starting inside the view, counts as shown and the list does not
  // move.
  const bool partly_at_top = y < 0 && y + row_height_ > 0;
  const bool inside = y >= 0 && y < visible_height_;
  if (partly_at_top || inside) return;
  int offset = -top;
  // Putting the row at the top must not leave space below the last row. For example, 10 rows of 20
  // px in a 120 px view: row 8 would need -160, which leaves a gap, so the offset becomes 120 -
  // 200 = -80.
  if (offset < 0 && offset + content_height() < visible_height_) offset = visible_height_ - content_height();
  anim_.stop();
  set_offset(offset);
}

void text_list::page_up() {
  anim_.stop();
  // Moves back one page but never above the top; content that fits always sits at 0.
  set_offset(content_height() > visible_height_ ? std::min(0, offset_ + visible_height_) : 0);
}

void text_list::page_down() {
  anim_.stop();
  if (content_height() <= visible_height_) {
    set_offset(0);
    return;
  }
  int offset = offset_ - visible_height_;
  // Stops where the last row reaches the bottom edge instead of scrolling past it.
  if (offset < 0 && offset + content_height() < visible_height_) offset = visible_height_ - content_height();
  set_offset(offset);
}

int text_list::clamped(int offset) const {
  // The allowed range is from min(0, visible - content) to 0. Content 500 in a view of 200 gives
  // -300 to 0; content that fits allows only 0.
  return std::clamp(offset, std::min(0, visible_height_ - content_height()), 0);
}

// At least 1, so paging still moves when a row is taller than the view.
int text_list::rows_per_page() const { return std::max(1, visible_height_ / row_height_); }

void text_list::keep_in_view(int index) {
  if (index < 0 || index >= count()) return;
  const int top = index * row_height_;
  int offset = offset_;
  // Moves the least it can: a row below the view comes to the bottom edge, a row above comes to
  // the top. The top check runs second, so it wins for a row taller than the view.
  if (top + row_height_ + offset > visible_height_) offset = visible_height_ - top - row_height_;
  if (top + offset < 0) offset = -top;
  anim_.stop();
  motion_ = motion::none;
  set_offset(clamped(offset));
}

// --- desktop input ----------------------------------------------------------------------

void text_list::wheelEvent(QWheelEvent* event) {
  // A notch scrolls as many rows as the desktop's setting says; finer wheels and touchpads
  // add up until they make a whole pixel.
  wheel_rest_ += event->angleDelta().y() * QApplication::wheelScrollLines() * row_height_;
  // angleDelta counts 120 per standard notch. So one notch, 3 lines and 20 px rows give 120 * 3 *
  // 20 / 120 = 60 px upward. Division rounds toward zero, and the remainder keeps its sign for the
  // next event.
  const int px = wheel_rest_ / 120;
  wheel_rest_ -= px * 120;
  event->accept();
  // The event is accepted even when nothing moves, so the wheel does not go on to a parent.
  if (px == 0 || rows_.empty()) return;
  anim_.stop();
  motion_ = motion::none;
  set_offset(clamped(offset_ + px));
  emit touched();
}

bool text_list::key_step(int qt_key) {
  if (rows_.empty()) return false;
  const bool choose = qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter;
  // In view mode, keys only scroll and no row gets selected. Return and Enter reach the default
  // case and are reported as not used.
  if (key_mode_ == key_mode::view) {
    const int end = std::min(0, visible_height_ - content_height());
    int offset = offset_;
    switch (qt_key) {
      case Qt::Key_Up: offset += row_height_; break;
      case Qt::Key_Down: offset -= row_height_; break;
      case Qt::Key_PageUp: offset += rows_per_page() * row_height_; break;
      case Qt::Key_PageDown: offset -= rows_per_page() * row_height_; break;
      case Qt::Key_Home: offset = 0; break;
      case Qt::Key_End: offset = end; break;
      default: return false;
    }
    anim_.stop();
    motion_ = motion::none;
    set_offset(clamped(offset));
    emit touched();
    return true;
  }
  if (choose) {
    if (selected_ < 0) return false;
    emit touched();
    emit row_clicked(selected_);
    return true;
  }
  // Without a selection the first key starts from the rows in view.
  const int from = selected_ >= 0 ? selected_ : first_visible_row();
  // The first Up or Down with no selection selects the first visible row without moving past it;
  // Page keys still move a page from it.
  const bool fresh = selected_ < 0;
  int to = from;
  switch (qt_key) {
    case Qt::Key_Up: to = fresh ? from : from - 1; break;
    case Qt::Key_Down: to = fresh ? from : from + 1; break;
    case Qt::Key_PageUp: to = from - rows_per_page(); break;
    case Qt::Key_PageDown: to = from + rows_per_page(); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: return false;
  }
  to = std::clamp(to, 0, count() - 1);
  // The signals fire only when the selection changes, but the target row is always scrolled into
  // view.
  if (to != selected_) {
    select(to);
    emit selection_moved(to);
  }
  keep_in_view(to);
  emit touched();
  return true;
}

// --- touch ------------------------------------------------------------------------------

void text_list::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  anim_.stop();
  motion_ = motion::none;
  pressed_ = true;
  dragging_ = false;
  // These values restart with every press; whether it becomes a drag is decided later by the
  // moves.
  drag_threshold_ = 0;
  press_y_ = last_y_ = event->position().toPoint().y();
  last_speed_ = 0;
  press_offset_ = offset_;
  emit touched();
}

void text_list::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || rows_.empty()) return;
  const int y = event->position().toPoint().y();
  const int m = y - press_y_;
  if (!dragging_) {
    // A drag starts only after the finger has moved text_list_scroll_limit pixels. Taking that
    // threshold off keeps the list from jumping. For example, with a limit of 10 and a move of
    // +25, the offset becomes press_offset_ + 15.
    if (m >= text_list_scroll_limit)
      drag_threshold_ = text_list_scroll_limit;
    else if (m <= -text_list_scroll_limit)
      drag_threshold_ = -text_list_scroll_limit;
    else
      return;
    dragging_ = true;
  }
  // The pixels moved since the last move event; on release this becomes the coasting step.
  last_speed_ = y - last_y_;
  last_y_ = y;
  // The offset is not clamped while dragging, so the list can be pulled past its ends; the release
  // springs it back.
  set_offset(press_offset_ + (m - drag_threshold_));
  emit touched();
}

void text_list::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  release(event->position().toPoint().y());
  emit touched();
}

void text_list::hideEvent(QHideEvent* event) {
  // A press that loses its list ends as a drag would, without choosing a row.
  if (pressed_ && dragging_) release(0);
  // A press that had not yet become a drag is dropped without choosing a row.
  pressed_ = false;
  QWidget::hideEvent(event);
}

void text_list::release(int y) {
  pressed_ = false;
  if (!dragging_) {
    const int in_content = y - content_rect().top();
    if (in_content >= offset_) {
      // The row is (y - offset) / row height. For example, offset -30, 20 px rows and a tap at 45
      // give 75 / 20 = row 3. A tap above the first row or below the last chooses nothing.
      const int index = (in_content - offset_) / row_height_;
      if (index < count()) {
        selected_ = index;
        emit value_changed();
        emit row_clicked(index);
        update();
      }
    }
    return;
  }
  const int content = content_height();
  // Past the top, or scrolled up while the content fits: spring to 0. Still covering the view:
  // coast. Scrolled past the end: spring so the last row meets the bottom edge. An offset of
  // exactly 0 stays put.
  if (offset_ > 0)
    spring_to(0);
  else if (offset_ < 0 && content <= visible_height_)
    spring_to(0);
  else if (offset_ < 0 && offset_ + content >= visible_height_)
    coast(last_speed_);
  else if (offset_ < 0)
    spring_to(visible_height_ - content);
  dragging_ = false;
}

void text_list::spring_to(int target) {
  anim_.stop();
  motion_ = motion::spring;
  anim_.setDuration(text_list_spring_ms);
  anim_.setStartValue(offset_);
  anim_.setEndValue(target);
  anim_.start();
}

void text_list::coast(int speed) {
  anim_.stop();
  // A finger that was still at the last move leaves the list where it was released.
  if (speed == 0) return;
  motion_ = motion::inertia;
  anim_.setDuration(text_list_inertia_ms);
  // The step eases from the release speed down to zero, and each frame adds the current step, so
  // the list slows to a stop.
  anim_.setStartValue(speed);
  anim_.setEndValue(0);
  anim_.start();
}

// --- drawing ------------------------------------------------------------------------------

// A row too long for the list keeps the start of its text and its whole suffix (a folder's
// count): the text is shortened at its end, or in its middle for a list that keeps ends.
QString text_list::shown_text(int index) const {
  const row* r = row_at(index);
  if (!r) return {};
  const QFontMetrics metrics(font());
  // The suffix is always kept whole, and the text gets only the width left after the indent and
  // the suffix.
  const int room = std::max(0, content_rect().width() - text_list_text_indent - metrics.horizontalAdvance(r->suffix));
  return metrics.elidedText(r->text, elide_mode_, room) + r->suffix;
}

void text_list::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An invalid background colour fills nothing, so whatever is behind the widget shows through.
  if (background_.isValid()) p.fillRect(rect(), background_);
  const QRect content = content_rect();
  p.setClipRect(content);
  p.setFont(font());
  // Recounted on every paint, with only rows at least partly inside the content counted.
  rows_drawn_ = 0;
  if (rows_.empty()) return;
  const int first = first_visible_row();
  QColor separator = QColor::fromRgb(separator_grey);
  separator.setAlpha(separator_opacity);
  const QColor fill = to_qcolor(selected_fill);
  // Tracks the last row reached, for the separators. It stays at first - 1 when no row is reached.
  int last = first - 1;
  for (int k = first; k < count(); ++k) {
    const int top = content.top() + offset_ + k * row_height_;
    if (top >= content.bottom() + 1) break;
    last = k;
    // Rows wholly above the content still set last, so the separator under them can be drawn.
    if (top + row_height_ <= content.top()) continue;
    ++rows_drawn_;
    const int bottom = top + row_height_ - 1;
    if (k == selected_) {
      // The fill height is bottom - from, so the fill stops one pixel short and leaves each row's
      // last pixel to the separator. Row 0 also starts one pixel lower.
      const int from = k == 0 ? top + 1 : top;
      p.fillRect(QRect(content.left(), from, content.width(), bottom - from), fill);
    }
    p.setPen(text_colour_);
    p.drawText(QRect(content.left() + text_list_text_indent, top, content.width() - text_list_text_indent, row_height_),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_text(k));
  }
  // The lines between the rows last, over the selected row's fill: scaled, the window's
  // pixel row of a line can be the first of the row below it.
  for (int k = first; k <= last && k + 1 < count(); ++k) {
    // Each separator lies on the last pixel of row k, between it and row k + 1; none is drawn
    // below the final row.
    const int bottom = content.top() + offset_ + (k + 1) * row_height_ - 1;
    fill_line(p, QRect(QPoint(content.left(), bottom), QPoint(content.right(), bottom)), separator);
  }
}

}  // namespace vorante
