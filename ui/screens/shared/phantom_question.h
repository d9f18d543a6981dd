// The question asked before phantom power goes on, wherever a "48v" button asks it: an
// orange box centred in the area it covers, 70 % of its width and half its height, the
// question and the channel it is about above "NO" and "YES". Switching phantom power off
// needs no question; switching it on does, since 48 V on the wrong source can damage it.
// Return answers YES and Escape NO.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

#include "ui/widgets/box_panel.h"

class QLabel;

namespace vorante {

class button;

// The look the program's questions share, this one's and those of the scene page: an
// orange, rounded box with a thin darker edge, the question in black, and answers of one
// size set well apart.
inline constexpr panel_look question_box_look{.fill = 0xFCC0, .border = 0x8200, .border_alpha = 255, .radius = 4};
inline constexpr int question_gap = 48;
inline constexpr QSize question_answer_size{120, 60};
inline constexpr int question_text_px = 24;
inline constexpr int question_line_px = 20;

// Where the box sits in an area of `area`.
QRect phantom_box_rect(QSize area);

class phantom_question : public QWidget {
  Q_OBJECT

 public:
  explicit phantom_question(QWidget* parent = nullptr);

  QWidget* box() const { return box_; }
  QLabel* question() const { return question_; }
  // The line under the question that names the channel.
  QLabel* channel_line() const { return channel_; }
  button* no_button() const { return no_; }
  button* yes_button() const { return yes_; }

  // The question is about input `input` from now on.
  void name_channel(int input);
  // The same for several inputs at once ("CH1, CH2"), as an undo that powers a pair asks.
  void name_channels(const std::vector<int>& inputs);

 signals:
  void answered(bool yes);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* box_;
  QLabel* question_;
  QLabel* channel_;
  button* no_;
  button* yes_;
};

}  // namespace vorante
