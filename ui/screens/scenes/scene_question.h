// The questions the scene page asks before SAVE replaces a scene that holds a show and
// before CALL drops changes of the live mix that no scene holds. They look like the
// phantom-power question (the orange box over the dimmed window, the question and a line
// under it, then the answers) and cover the whole window: nothing else takes a click while
// one is up. Return answers YES and Escape NO; DIFF, when it is offered, opens the scene's
// differences instead of calling it.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "ui/widgets/overlay_layer.h"

class QLabel;

namespace vorante {

class button;

enum class scene_answer { no, diff, yes };

class scene_question : public overlay_layer {
  Q_OBJECT

 public:
  using answer_fn = std::function<void(scene_answer)>;

  // A hidden question over `host`, the window it covers.
  explicit scene_question(QWidget* host);

  // Shows `question` with `detail` under it, DIFF among the answers when `with_diff`, and
  // calls `then` once with the answer. A question asked while another is up replaces it,
  // which is then answered by nobody.
  void ask(const QString& question, const QString& detail, bool with_diff, answer_fn then);
  // Takes the question away unanswered (the page it was about went off screen).
  void withdraw();

  QWidget* box() const { return box_; }
  QLabel* question() const { return question_; }
  QLabel* detail() const { return detail_; }
  button* no_button() const { return no_; }
  button* diff_button() const { return diff_; }
  button* yes_button() const { return yes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void answer(scene_answer a);

  QWidget* box_;
  QLabel* question_;
  QLabel* detail_;
  button* no_;
  button* diff_;
  button* yes_;
  answer_fn then_;
};

}  // namespace vorante
