/*
 * Builds and keeps up the MAIN section of the strips page: a clickable "MAIN" title, a LINK L&R
 * button and two side columns (side 0 is MAIN L, side 1 is MAIN R), each with mute, solo, a fader
 * and a level readout. Clicks and fader moves write straight to the session's param store and then
 * repaint their own part. redraw_param maps a stored id back to the part that shows it and reports
 * ignored for ids that are not this section's, so the page can offer the id elsewhere. redraw_all
 * retags both faders and repaints every part.
 */
#include "ui/screens/mixer/strips_page_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/copy.h"
#include "app/params/solo.h"
#include "ui/pages/navigator.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/strip_parts.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int main_section_width = 180;

constexpr rgb565 section_background = 0x1106;
constexpr int section_radius = 4;
constexpr int section_padding = 6;
constexpr int section_gap = 6;
constexpr int link_height_percent = 8;
constexpr int button_height = 36;
constexpr int title_px = 20;
constexpr int small_px = 16;
constexpr int scale_px = 10;

// Index 0 and 1 are the sides, so every helper below takes a side that must be 0 or 1.
constexpr std::array<int, 2> main_buses{main_l_bus, main_r_bus};
// Each side solos on its own feed: MAIN L on its left feed, MAIN R on its right one.
constexpr std::array<int, 2> solo_codes{code_bus_solo_l, code_bus_solo_r};

unsigned fader_id(int side) { return param_id(kind_bus, main_buses[static_cast<size_t>(side)], code_fader); }
unsigned on_id(int side) { return param_id(kind_bus, main_buses[static_cast<size_t>(side)], code_on); }
// Side 0 reads the left solo code on MAIN L, side 1 the right solo code on MAIN R, matching
// solo_codes.
unsigned solo_feed_id(int side) {
  return param_id(kind_bus, main_buses[static_cast<size_t>(side)], solo_codes[static_cast<size_t>(side)]);
}

}  // namespace

strips_main_section::strips_main_section(page_env& env, QWidget* parent) : QWidget(parent), env_(env) {
  setObjectName("main_section");
  setFixedWidth(main_section_width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(section_padding, section_padding, section_padding, section_padding);
  column->setSpacing(section_gap);

  title_ = new QLabel(tr_text("MAIN"), this);
  title_->setObjectName("main_title");
  title_->setFont(ui_font(title_px));
  title_->setAlignment(Qt::AlignCenter);
  title_->setCursor(Qt::PointingHandCursor);
  set_text_colour(title_, theme::white);
  // The filter in eventFilter makes the label act as a button that opens the MAIN L editor.
  title_->installEventFilter(this);
  column->addWidget(title_);

  link_ = strip_button(this, tr_text("LINK L&R"), button_type::green, true);
  link_->setObjectName("main_link");
  link_->setFont(ui_font(small_px));
  link_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Toggling writes the link state to the store, then sets the button from the store rather than
  // from the click.
  connect(link_, &QAbstractButton::clicked, this, [this] { toggle_link(); });
  column->addWidget(link_);

  auto* row = new QHBoxLayout;
  row->setSpacing(section_gap);
  // Equal stretch of 1 gives both sides the same width within the fixed 180 px.
  row->addWidget(build_side(0), 1);
  row->addWidget(build_side(1), 1);
  column->addLayout(row, 1);
}

QWidget* strips_main_section::build_side(int side) {
  auto* w = new QWidget(this);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(section_gap);
  side_parts& parts = sides_[static_cast<size_t>(side)];

  parts.mute = strip_button(w, "M", button_type::mute, true, button_height);
  parts.solo = strip_button(w, "S", button_type::green, true, button_height);
  for (button* b : {parts.mute, parts.solo}) {
    b->setFont(ui_font(small_px));
    col->addWidget(b);
  }
  parts.mute->setObjectName(side == 0 ? "main_l_mute" : "main_r_mute");
  parts.solo->setObjectName(side == 0 ? "main_l_solo" : "main_r_solo");

  parts.level = new vorante::fader(w);
  parts.level->setObjectName(side == 0 ? "main_l_fader" : "main_r_fader");
  parts.level->setFont(ui_font(scale_px));
  parts.level->set_padding(2, 2);
  parts.level->set_knob(fader_knob_small);
  parts.level->set_show_labels(true);
  parts.level->set_centred(true);
  parts.level->set_tick_length(3);
  parts.level->set_tick_gap(1);
  parts.level->set_highlight_radius(8);
  // The Ignored vertical policy lets the fader take whatever height its stretch of 1 leaves, not
  // its size hint.
  parts.level->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  col->addWidget(parts.level, 1);

  // "0dB" shows only until the first redraw_fader puts in the stored level.
  parts.readout = new level_readout("0dB", w);
  parts.readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  col->addWidget(parts.readout);

  const int bus = main_buses[static_cast<size_t>(side)];
  connect(parts.mute, &QAbstractButton::clicked, this, [this, side] {
    param_store& store = env_.session.store;
    // An on switch of 0 means muted, so a click flips 0 to 1 and anything else to 0; redraw_mute
    // then checks the button when the value is 0.
    store.linked_set(on_id(side), store.get(on_id(side)) == 0 ? 1 : 0);
    redraw_mute(side);
  });
  // The button's new checked state is taken as the wanted solo state for that side's bus.
  connect(parts.solo, &QAbstractButton::clicked, this, [this, side, bus](bool on) {
    solo_write(env_.session.store, kind_bus, bus, on);
    redraw_solo(side);
  });
  connect(parts.level, &fader::value_changed, this, [this, side](double db) {
    param_store& store = env_.session.store;
    // The dragged dB becomes a raw level that keeps the flag bits of the stored value; the readout
    // is set from that raw value, so it shows the level as stored, not the unrounded dB.
    const uint16_t raw = level_raw_keeping_flags(value_type::fader_level, db, store.get(fader_id(side)));
    sides_[static_cast<size_t>(side)].readout->set_text(QString::fromStdString(value_text_of_type(value_type::fader_level, raw)));
    store.linked_set(fader_id(side), raw);
  });
  return w;
}

void strips_main_section::toggle_link() {
  param_store& store = env_.session.store;
  // The link lives in MAIN L's stereo bit; unlinking only clears the bit and leaves both buses'
  // settings as they are.
  if (stereo_bit(store, kind_bus, main_l_bus)) {
    set_stereo_bit(store, kind_bus, main_l_bus, false);
  } else {
    // Linking makes MAIN R a copy of MAIN L first, so the pair starts out alike.
    copy_bus(store, main_r_bus, main_l_bus);
    set_stereo_bit(store, kind_bus, main_l_bus, true);
  }
  redraw_link();
}

redraw_outcome strips_main_section::redraw_param(unsigned id) {
  // A change to the output stereo bits may flip the link, so the button is reread.
  if (id == output_stereo_bits_id) {
    redraw_link();
    return redraw_outcome::shown;
  }
  // Each id matches at most one check for one side, so the first match decides the outcome.
  for (int side = 0; side < 2; ++side) {
    if (id == fader_id(side)) return redraw_fader(side);
    if (id == on_id(side)) {
      redraw_mute(side);
      return redraw_outcome::shown;
    }
    if (id == solo_feed_id(side)) {
      redraw_solo(side);
      return redraw_outcome::shown;
    }
  }
  return redraw_outcome::ignored;
}

void strips_main_section::redraw_all() {
  for (int side = 0; side < 2; ++side) {
    // The readout and fader are tagged with the side's fader id each full redraw.
    tag_param(sides_[static_cast<size_t>(side)].readout, fader_id(side), param_role::readout);
    redraw_fader(side);
    redraw_mute(side);
    redraw_solo(side);
    tag_param(sides_[static_cast<size_t>(side)].level, fader_id(side), param_role::control);
  }
  redraw_link();
}

void strips_main_section::redraw_mute(int side) {
  sides_[static_cast<size_t>(side)].mute->setChecked(env_.session.store.get(on_id(side)) == 0);
}

void strips_main_section::redraw_solo(int side) {
  sides_[static_cast<size_t>(side)].solo->setChecked(is_solo_active(env_.session.store.get(solo_feed_id(side))));
}

redraw_outcome strips_main_section::redraw_fader(int side) {
  side_parts& parts = sides_[static_cast<size_t>(side)];
  // While the user drags, the stored value is not pushed into the fader; held tells the caller to
  // retry later.
  if (parts.level->dragging()) return redraw_outcome::held;
  const unsigned id = fader_id(side);
  const param_store& store = env_.session.store;
  parts.level->set_value(to_physical(value_type::fader_level, store.get(id)));
  // The readout text comes from the store's own formatting of that id, so it agrees with the fader
  // value set just above.
  parts.readout->set_text(QString::fromStdString(value_text(store, id)));
  return redraw_outcome::shown;
}

void strips_main_section::redraw_link() { link_->setChecked(stereo_bit(env_.session.store, kind_bus, main_l_bus)); }

void strips_main_section::paintEvent(QPaintEvent*) {
  QPainter p(this);
  draw_rounded_box(p, rect(), {section_background, section_background, true, 0, 0, 0,
                                                 section_radius});
}

void strips_main_section::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The link button is 8 % of the section height but at least 36 px: a 600 px section gives 48 px,
  // a 300 px one gives 24, raised to 36.
  link_->setFixedHeight(std::max(button_height, height() * link_height_percent / 100));
}

bool strips_main_section::eventFilter(QObject* watched, QEvent* e) {
  // Only a left release inside the label opens the editor, so dragging off the title before
  // letting go does nothing; both press and release are consumed so the label never handles them
  // itself.
  if (watched == title_ && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton && title_->rect().contains(m->position().toPoint()))
      env_.nav.open_editor(kind_bus, main_l_bus);
    return true;
  }
  if (watched == title_ && e->type() == QEvent::MouseButtonPress) return true;
  return QWidget::eventFilter(watched, e);
}

}  // namespace vorante
