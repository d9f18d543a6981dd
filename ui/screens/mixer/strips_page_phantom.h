// The strips page's phantom power question: a dimmed cover over the strips, the question in
// its middle. It remembers which input asked; "YES" switches that input's phantom power on.
#pragma once

#include <optional>

#include "ui/screens/shared/phantom_question.h"

namespace vorante {

class param_store;

class phantom_confirm : public phantom_question {
  Q_OBJECT

 public:
  // Covers `parent` whole, hidden until asked.
  phantom_confirm(param_store& store, QWidget* parent);

  // Shows the question for input `input`, which becomes the pending one.
  void ask(int input);
  // Hides the question and forgets the pending input.
  void dismiss();
  std::optional<int> pending() const { return pending_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void confirm();

  param_store& store_;
  std::optional<int> pending_;
};

}  // namespace vorante
