/*
 * Builds a cover over the whole host window: a dimming backdrop with a box on it holding the
 * question, an optional detail line, and the NO, DIFF and YES buttons in a centred row. ask fills
 * the labels, keeps the callback, fits the cover to the host and shows it on top. Each button goes
 * through answer, which hides the cover and then calls the kept callback once. withdraw drops the
 * callback and hides the cover, so the question ends unanswered.
 */
#include "ui/screens/scenes/scene_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/pages/named_button.h"
#include "ui/screens/shared/phantom_question.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int backdrop_alpha = 153;  // black at 60 %, as under the phantom-power question
constexpr int detail_gap = 8;

}  // namespace

scene_question::scene_question(QWidget* host) : overlay_layer(host) {
  setObjectName("scene_question");
  box_ = new box_panel(question_box_look, this);
  box_->setObjectName("scene_question_box");
  auto* column = new QVBoxLayout(box_);
  // Half a gap of margin all round; the stretches before the question and after the answers centre
  // the content vertically in the box.
  column->setContentsMargins(question_gap / 2, question_gap / 2, question_gap / 2, question_gap / 2);
  column->setSpacing(0);
  column->addStretch(1);

  question_ = new QLabel(box_);
  question_->setObjectName("scene_question_text");
  question_->setFont(ui_font(question_text_px));
  detail_ = new QLabel(box_);
  detail_->setObjectName("scene_question_detail");
  detail_->setFont(ui_font(question_line_px));
  for (QLabel* l : {question_, detail_}) {
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    set_text_colour(l, theme::black);
  }
  column->addWidget(question_);
  column->addSpacing(detail_gap);
  column->addWidget(detail_);
  column->addSpacing(question_gap);

  auto* answers = new QHBoxLayout;
  answers->setSpacing(question_gap);
  answers->addStretch(1);
  no_ = named_button(box_, "scene_question_no", tr_text("NO"));
  diff_ = named_button(box_, "scene_question_diff", tr_text("DIFF"));
  yes_ = named_button(box_, "scene_question_yes", tr_text("YES"));
  // Fixed sizes with stretches on both sides keep the row centred, so NO and YES stay in the
  // middle when DIFF is hidden.
  for (button* b : {no_, diff_, yes_}) {
    b->setFixedSize(question_answer_size);
    answers->addWidget(b);
  }
  answers->addStretch(1);
  column->addLayout(answers);
  column->addStretch(1);

  connect(no_, &QAbstractButton::clicked, this, [this] { answer(scene_answer::no); });
  connect(diff_, &QAbstractButton::clicked, this, [this] { answer(scene_answer::diff); });
  connect(yes_, &QAbstractButton::clicked, this, [this] { answer(scene_answer::yes); });
  dialog_keys::attach(this, yes_, no_);
}

void scene_question::ask(const QString& question, const QString& detail, bool with_diff, answer_fn then) {
  question_->setText(question);
  detail_->setText(detail);
  detail_->setVisible(!detail.isEmpty());
  diff_->setVisible(with_diff);
  then_ = std::move(then);
  // Refitted on every ask because the host may have changed size while the cover was hidden; the
  // resize then places the box.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
}

void scene_question::withdraw() {
  then_ = nullptr;
  hide();
}

void scene_question::answer(scene_answer a) {
  // Hidden first: what the answer starts (a busy overlay, a toast, the DIFF list) is then
  // on top, and a second click on the way out answers nothing.
  answer_fn then = std::move(then_);
  // A moved-from std::function is not promised to be empty, so it is cleared outright.
  then_ = nullptr;
  hide();
  // The callback runs from the local copy, so a callback that asks again can set a new then_
  // without destroying itself while it runs.
  if (then) then(a);
}

void scene_question::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, backdrop_alpha));
}

// The cover is modal: a click beside the box answers nothing and reaches nothing below.
void scene_question::mousePressEvent(QMouseEvent* e) { e->accept(); }

void scene_question::resizeEvent(QResizeEvent* e) {
  overlay_layer::resizeEvent(e);
  box_->setGeometry(phantom_box_rect(size()));
}

}  // namespace vorante
