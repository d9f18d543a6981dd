/*
 * Builds a mixer strip as a vertical column: a name button with click and long-press signals, a
 * fixed-height row of M and S buttons, and a fader area that takes the rest. A level label and,
 * once asked for, an L/R pair float inside the fader area outside any layout. place_floating
 * positions them and runs again whenever the fader area or the fader resizes, the readout's text
 * changes, or L/R is shown or hidden. resizeEvent gives the name and the button row fixed shares
 * of the height before the layout divides it.
 */
#include "ui/widgets/name_button_fader_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/strip_parts.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/level_text.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {
constexpr QSize default_size{76, 274};
constexpr int padding = 4;
constexpr int gap = 4;
constexpr int name_height_percent = 13;
constexpr int row_height_percent = 12;
constexpr int name_px = 16;
constexpr int button_px = 12;
constexpr int button_gap = 2;
constexpr int scale_px = 10;
constexpr int lr_width = 24;
constexpr int lr_button_height = 22;
constexpr int lr_gap = 2;
constexpr int fader_pad = 2;

}  // namespace

name_button_fader_strip::name_button_fader_strip(QWidget* parent) : fader_strip_base(parent, default_size) {
  setFont(ui_font(name_px));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(padding, padding, padding, padding);
  column->setSpacing(gap);

  // Name and buttons get their share of the height in resizeEvent().
  name_ = strip_name_button(this);
  name_->setFont(ui_font(name_px));
  connect(name_, &QAbstractButton::clicked, this, &name_button_fader_strip::name_clicked);
  connect(new long_press(name_), &long_press::long_pressed, this, &name_button_fader_strip::name_long_pressed);

  QBoxLayout* row;
  button_row_ = bare_row(this, row, true, button_gap);
  button_row_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_ = strip_button(button_row_, "M", button_type::mute, true);
  s_ = strip_button(button_row_, "S", button_type::green, true);
  add_row_buttons(row, button_px, {m_, s_});
  connect(m_, &QAbstractButton::clicked, this, &name_button_fader_strip::m_clicked);
  connect(s_, &QAbstractButton::clicked, this, &name_button_fader_strip::s_clicked);

  add_fader_area(4, 4);
  fader_->set_track_offset(4);
  connect(fader_, &fader::clicked, this, &name_button_fader_strip::fader_clicked);

  // The level sits in the fader area's top-right corner, over the fader.
  readout_ = new level_label("0.0", fader_area_);
  readout_->setFont(ui_font(scale_px));
  // As wide as its text from the start: a level of 0.0 dB, the text it starts with, changes
  // nothing later, and a label of the default width would sit partly left of the area.
  readout_->adjustSize();
  set_text_colour(readout_, theme::white);
  readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Filtering the area's own resizes keeps the readout pinned to its right edge as the strip
  // widens or narrows.
  fader_area_->installEventFilter(this);
  fader_->installEventFilter(this);  // the L/R row follows the track

  column->addWidget(name_);
  column->addWidget(button_row_);
  column->addWidget(fader_area_, 1);
}

void name_button_fader_strip::set_name(const QString& text) { name_->set_text(text); }
void name_button_fader_strip::set_mute(bool on) { m_->setChecked(on); }
void name_button_fader_strip::set_solo(bool on) { s_->setChecked(on); }

// Equal text returns without any relayout. Otherwise the label is resized to the new text and
// placed again, so its right edge stays on the area's right edge.
void name_button_fader_strip::show_level_text(double db) {
  const QString text = fader_level_text(db, unit_display::hidden);
  if (text == readout_->text()) return;
  readout_->setText(text);
  readout_->adjustSize();
  place_floating();
}

// L and R side by side under the fader's travel: beside the track they would sit on the
// scale's numbers, and above it on the level readout.
void name_button_fader_strip::show_lr(bool show) {
  // The box is built only on the first call that shows it; hiding it before then creates nothing.
  // Later calls only toggle its visibility.
  if (!lr_box_) {
    if (!show) return;
    lr_box_ = new QWidget(fader_area_);
    auto* row = new QHBoxLayout(lr_box_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(lr_gap);
    auto make = [&](const char* text) {
      auto* t = new toggle_button(lr_box_);
      t->set_text(text);
      t->setFont(ui_font(button_px));
      t->setFixedSize(lr_width, lr_button_height);
      row->addWidget(t);
      return t;
    };
    l_ = make("L");
    r_ = make("R");
    // 2 × 24 + 2 = 50 by 22, exactly the two buttons and their gap, so place_floating can centre
    // the box by this width.
    lr_box_->setFixedSize(2 * lr_width + lr_gap, lr_button_height);
    connect(l_, &QAbstractButton::clicked, this, &name_button_fader_strip::l_clicked);
    connect(r_, &QAbstractButton::clicked, this, &name_button_fader_strip::r_clicked);
  }
  lr_box_->setVisible(show);
  // When shown, the fader's bottom padding becomes 2 + 22 + 2 = 26 px, clearing the row under the
  // track; when hidden, it falls back to 2.
  fader_->set_padding(fader_pad, show ? fader_pad + lr_button_height + lr_gap : fader_pad);
  place_floating();
  // Raised after it is placed, so it draws above the fader, which lies beneath it in the same
  // area.
  if (show) lr_box_->raise();
}

bool name_button_fader_strip::lr_shown() const { return lr_box_ && !lr_box_->isHidden(); }

void name_button_fader_strip::place_floating() {
  // Top-right corner at y 0; raising it keeps it above the fader it overlaps.
  readout_->move(fader_area_->width() - readout_->width(), 0);
  readout_->raise();
  if (lr_box_) {
    const int centre = fader_->track().centre_x;
    // Centred on the track and kept inside the area: with an area 68 wide, a box 50 wide and a
    // centre at 60, x is 35, clamped to 18. The std::max keeps the upper bound from dropping below
    // zero when the area is narrower than the box, as std::clamp needs its upper bound at least
    // its lower one.
    const int x = std::clamp(centre - lr_box_->width() / 2, 0, std::max(0, fader_area_->width() - lr_box_->width()));
    lr_box_->move(x, fader_area_->height() - lr_box_->height());
  }
}

void name_button_fader_strip::resizeEvent(QResizeEvent* e) {
  const int inner = height() - 2 * padding;
  // At the default height of 274 the inner height is 266, the name gets 266 × 13 / 100 = 34 px and
  // the row 31 px. The fader area, the only item with a stretch factor, takes what remains.
  name_->setFixedHeight(inner * name_height_percent / 100);
  button_row_->setFixedHeight(inner * row_height_percent / 100);
  QWidget::resizeEvent(e);
}

bool name_button_fader_strip::eventFilter(QObject* watched, QEvent* e) {
  // A resize of the fader can move its track, so the L/R row is re-centred then as well. The base
  // result is returned, so no event is consumed here.
  if ((watched == fader_area_ || watched == fader_) && e->type() == QEvent::Resize) place_floating();
  return QWidget::eventFilter(watched, e);
}

bool is_name_button_fader_strip(const QObject* object) {
  // qobject_cast of a null pointer yields null, so a null object gives false.
  return qobject_cast<const name_button_fader_strip*>(object) != nullptr;
}

}  // namespace vorante
