// The phantom question asked over the whole window before something other than a "48v"
// button switches phantom power on (an undo or a redo, a copy onto other channels): the
// same box as the buttons', naming every input that would be powered. YES (or Return)
// runs the step that powers them; NO (or Escape) runs the one given for it, if any (an
// undo leaves everything as it was, its step still waiting in the journal).
#pragma once

#include <functional>
#include <vector>

#include "ui/screens/shared/phantom_question.h"

namespace vorante {

class window_phantom_question : public phantom_question {
  Q_OBJECT

 public:
  // The question over `window`, made on first use and kept as its child.
  static window_phantom_question& of(QWidget& window);

  // Shows the question for `inputs`; `make_step` runs on YES, `on_no` on NO.
  void ask(const std::vector<int>& inputs, std::function<void()> make_step, std::function<void()> on_no = {});

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit window_phantom_question(QWidget& window);

  std::function<void()> make_step_;
  std::function<void()> on_no_;
};

}  // namespace vorante
