#include "ui/screens/shared/phantom_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "ui/pages/named_button.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

constexpr rgb565 box_colour = 0xFCC0;
constexpr rgb565 box_border = 0x8200;  // the box's own orange, darker
constexpr int box_width_percent = 70;
constexpr int box_height_percent = 50;
constexpr int box_radius = 4;
constexpr int box_gap = 48;
constexpr QSize answer_size{120, 60};
constexpr int question_px = 24;

// The box the question sits in: orange, rounded, with a thin darker edge.
constexpr panel_look question_box{.fill = box_colour, .border = box_border, .border_alpha = 255, .radius = box_radius};

}  // namespace

QRect phantom_box_rect(QSize area) {
  const QSize s(area.width() * box_width_percent / 100, area.height() * box_height_percent / 100);
  return QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

phantom_question::phantom_question(QWidget* parent) : QWidget(parent) {
  box_ = new box_panel(question_box, this);
  box_->setObjectName("phantom_box");
  auto* column = new QVBoxLayout(box_);
  column->setContentsMargins(box_gap / 2, box_gap / 2, box_gap / 2, box_gap / 2);
  column->setSpacing(box_gap);
  column->addStretch(1);

  question_ = new QLabel(tr_text("Are you sure to turn on the phantom power?"), box_);
  question_->setFont(ui_font(question_px));
  question_->setAlignment(Qt::AlignCenter);
  question_->setWordWrap(true);
  set_text_colour(question_, theme::black);
  column->addWidget(question_);

  auto* answers = new QHBoxLayout;
  answers->setSpacing(box_gap);
  answers->addStretch(1);
  no_ = named_button(box_, "phantom_no", tr_text("NO"));
  yes_ = named_button(box_, "phantom_yes", tr_text("YES"));
  for (button* b : {no_, yes_}) {
    b->setFixedSize(answer_size);
    answers->addWidget(b);
  }
  answers->addStretch(1);
  column->addLayout(answers);
  column->addStretch(1);

  connect(no_, &QAbstractButton::clicked, this, [this] { emit answered(false); });
  connect(yes_, &QAbstractButton::clicked, this, [this] { emit answered(true); });
}

void phantom_question::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  box_->setGeometry(phantom_box_rect(size()));
}

}  // namespace vorante
