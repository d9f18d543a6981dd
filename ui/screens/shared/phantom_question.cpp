/*
 * Builds the phantom-power question widget. The constructor lays out a box panel as a column: a
 * stretch, the question, a row holding NO and YES, and another stretch. The channel line is not in
 * that layout; it is a child of the question label and sits in room the label reserves below its
 * own text. An event filter moves that line whenever the question is resized, and resizeEvent
 * re-centres the box. name_channels fills the channel line, and either answer emits answered.
 */
#include "ui/screens/shared/phantom_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/params/ids.h"
#include "app/params/names.h"
#include "ui/pages/named_button.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

constexpr int box_width_percent = 70;
constexpr int box_height_percent = 50;
constexpr int box_gap = question_gap;
constexpr QSize answer_size = question_answer_size;
constexpr int question_px = question_text_px;
constexpr int channel_line_px = question_line_px;
constexpr int channel_line_gap = 8;
constexpr const char* channel_line_text = "Turn on the phantom power of %s?";

// The question with room under it for the line that names the channel: the two read as one
// text, and the answers keep their place below it.
class question_label : public QLabel {
 public:
  question_label(const QString& text, QWidget* parent) : QLabel(text, parent) {}
  // Adds `below` pixels to every size hint; updateGeometry makes the layout ask for the hints
  // again, so the reserved room takes effect at once.
  void reserve(int below) {
    below_ = below;
    updateGeometry();
  }

  QSize sizeHint() const override { return QLabel::sizeHint() + QSize(0, below_); }
  QSize minimumSizeHint() const override { return QLabel::minimumSizeHint() + QSize(0, below_); }
  // With word wrap on, the layout asks for height by width, so the reserved room has to be added
  // here as well as in the fixed hints.
  int heightForWidth(int w) const override { return QLabel::heightForWidth(w) + below_; }

 private:
  int below_ = 0;
};

}  // namespace

QRect phantom_box_rect(QSize area) {
  // For an 800x480 area the box is 560x240, with its top-left corner at (120,120).
  const QSize s(area.width() * box_width_percent / 100, area.height() * box_height_percent / 100);
  return QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

phantom_question::phantom_question(QWidget* parent) : QWidget(parent) {
  box_ = new box_panel(question_box_look, this);
  box_->setObjectName("phantom_box");
  auto* column = new QVBoxLayout(box_);
  column->setContentsMargins(box_gap / 2, box_gap / 2, box_gap / 2, box_gap / 2);
  column->setSpacing(box_gap);
  column->addStretch(1);

  auto* question = new question_label(tr_text("Are you sure to turn on the phantom power?"), box_);
  question_ = question;
  question_->setFont(ui_font(question_px));
  question_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  question_->setWordWrap(true);
  set_text_colour(question_, theme::black);
  column->addWidget(question_);

  // The question alone does not say which input asked; the line just under it does.
  channel_ = new QLabel(question_);
  channel_->setObjectName("phantom_channel");
  channel_->setFont(ui_font(channel_line_px));
  channel_->setAlignment(Qt::AlignCenter);
  set_text_colour(channel_, theme::black);
  // The reserve is read from the font's metrics, so it must come after setFont; the label then
  // grows by one text line plus the gap.
  question->reserve(channel_->fontMetrics().height() + channel_line_gap);
  // Without this filter the channel line would keep its first position when the question wraps
  // onto more or fewer lines.
  question_->installEventFilter(this);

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
  dialog_keys::attach(this, yes_, no_);
}

void phantom_question::name_channel(int input) { name_channels({input}); }

void phantom_question::name_channels(const std::vector<int>& inputs) {
  QStringList names;
  for (const int input : inputs)
    if (const std::string name = default_channel_name(kind_input, input); !name.empty())
      names << QString::fromStdString(name);
  // Inputs with an empty default name are skipped, and if none is left the line is cleared. "%s"
  // is replaced after translation, so the translated text must keep that marker.
  channel_->setText(names.isEmpty() ? QString() : tr_text(channel_line_text).replace("%s", names.join(", ")));
}

bool phantom_question::eventFilter(QObject* watched, QEvent* e) {
  if (watched == question_ && e->type() == QEvent::Resize) {
    const int line = channel_->fontMetrics().height();
    // Pins the line to the bottom of the label, across its full width and one text line high,
    // inside the reserved room.
    channel_->setGeometry(0, question_->height() - line, question_->width(), line);
  }
  return QWidget::eventFilter(watched, e);
}

void phantom_question::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The box is not managed by a layout of this widget, so it is placed again on every resize.
  box_->setGeometry(phantom_box_rect(size()));
}

}  // namespace vorante
