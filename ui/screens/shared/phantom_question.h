// The question asked before phantom power goes on, wherever a "48v" button asks it: an
// orange box centred in the area it covers, 70 % of its width and half its height, the
// question and the channel it is about above "NO" and "YES". Switching phantom power off
// needs no question; switching it on does, since 48 V on the wrong source can damage it.
// Return answers YES and Escape NO.
#pragma once

#include <QRect>
#include <QWidget>

class QLabel;

namespace vorante {

class button;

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
