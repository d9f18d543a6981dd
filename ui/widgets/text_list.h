// A touch-scrolled list of one-line rows with one selected row: the folder and file lists
// of the media player. It draws only the rows inside its content area, so a list of
// thousands of rows costs no more to paint than a screenful. A press that moves less than
// the scroll threshold is a click; a drag scrolls, and on release the list springs back
// into range or coasts on with the finger's last speed. On a desktop the wheel scrolls it
// (it is marked as taking the wheel, so the wheel over it is not the console's encoder) and
// the keyboard moves through it (key_step).
#pragma once

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <vector>

namespace vorante {

constexpr int text_list_text_max = 63;      // characters of a row's text, "…" included when cut
constexpr int text_list_suffix_max = 11;
constexpr int text_list_scroll_limit = 10;  // pixels a press moves before it scrolls
constexpr int text_list_spring_ms = 200;
constexpr int text_list_inertia_ms = 1000;
constexpr int text_list_text_indent = 4;

class text_list : public QWidget {
  Q_OBJECT

 public:
  // What the arrow keys move: the selected row (a list to choose from) or only the view
  // (a list that is read, where a selection means nothing).
  enum class key_mode { selection, view };

  struct row {
    QString text;
    QString suffix;
    const void* user = nullptr;  // for the owner, e.g. the file the row stands for
  };

  explicit text_list(QWidget* parent = nullptr);

  // Before the row at index, or at the end when index is negative or past it. Returns
  // the row's index.
  int insert(int index, const QString& text, const void* user = nullptr);
  void set_suffix(int index, const QString& suffix);
  void clear();
  // Ignored outside 0..count - 1; the click signal is not sent.
  void select(int index);
  void show_row(int index);
  void page_up();
  void page_down();
  void set_row_height(int px);

  const row* row_at(int index) const;
  // The row's text and suffix as the list draws them at its width (empty outside the rows).
  QString shown_text(int index) const;
  int count() const { return static_cast<int>(rows_.size()); }
  int selected() const { return selected_; }
  int offset() const { return offset_; }
  int row_height() const { return row_height_; }
  bool dragging() const { return dragging_; }
  bool animating() const { return anim_.state() == QAbstractAnimation::Running; }
  int content_height() const { return row_height_ * count(); }
  int visible_height() const { return visible_height_; }
  // The rows the last paint drew.
  int rows_drawn() const { return rows_drawn_; }
  // The first row inside the content area at the current offset.
  int first_visible_row() const;

  void set_colours(QColor background, QColor text);
  void set_key_mode(key_mode mode) { key_mode_ = mode; }
  // Where a text too long for its row loses characters: at its end (the default), or in
  // its middle, for names whose end tells them apart ("... Part 3.mp3"). Set it before
  // the rows are inserted: a text past text_list_text_max is cut the same way.
  void set_elide_mode(Qt::TextElideMode mode) { elide_mode_ = mode; }

  // The keyboard: Up/Down a row, Page Up/Page Down a page, Home/End to the ends; the
  // selected row (or, in view mode, the rows in view) moves and stays in view. Return and
  // Enter choose the selected row as a click on it does. False for a key the list does
  // not take, or with nothing to move.
  bool key_step(int qt_key);
  // Scrolls the least that shows the whole row (the top of it when it is taller than the
  // view).
  void keep_in_view(int index);
  // Sets the offset directly (tests and owners that restore a position).
  void set_offset(int offset);

 signals:
  // The selection changed or the list was cleared.
  void value_changed();
  // A click chose the row (select() does not send this).
  void row_clicked(int index);
  // The keyboard moved the selection to the row (select() does not send this).
  void selection_moved(int index);
  // Any press, drag or release on the list, a turn of the wheel over it or a key it took.
  void touched();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  enum class motion { none, spring, inertia };
  QRect content_rect() const;
  void release(int y);
  void spring_to(int target);
  void coast(int speed);
  // The offset kept inside the scroll range: the top row at the top at most, the last
  // row at the bottom at least.
  int clamped(int offset) const;
  int rows_per_page() const;

  std::vector<row> rows_;
  int selected_ = -1;
  int offset_ = 0;
  int row_height_;
  int visible_height_ = 0;
  QColor background_;
  QColor text_colour_{Qt::white};
  Qt::TextElideMode elide_mode_ = Qt::ElideRight;

  bool pressed_ = false;
  int press_y_ = 0;
  int press_offset_ = 0;
  bool dragging_ = false;
  int drag_threshold_ = 0;
  int last_y_ = 0;
  int last_speed_ = 0;

  QVariantAnimation anim_;
  motion motion_ = motion::none;
  int rows_drawn_ = 0;
  key_mode key_mode_ = key_mode::selection;
  int wheel_rest_ = 0;  // wheel angle not yet turned into whole pixels
};

}  // namespace vorante
