// The phantom question an undo or a redo asks before it switches phantom power on: the
// same box as the "48v" buttons', over the whole window, naming every input the step would
// power. YES (or Return) makes the step; NO (or Escape) leaves everything as it was, the
// step still waiting in the journal.
#pragma once

#include <functional>
#include <vector>

#include "ui/screens/shared/phantom_question.h"

namespace vorante {

class undo_phantom_question : public phantom_question {
  Q_OBJECT

 public:
  // The question over `window`, made on first use and kept as its child.
  static undo_phantom_question& of(QWidget& window);

  // Shows the question for `inputs`; `make_step` runs on YES.
  void ask(const std::vector<int>& inputs, std::function<void()> make_step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit undo_phantom_question(QWidget& window);

  std::function<void()> make_step_;
};

}  // namespace vorante
