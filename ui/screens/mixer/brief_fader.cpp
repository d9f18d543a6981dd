/*
 * Builds the fader overview: two channel views, each holding two banks of strips, a sends view
 * that lays out the channels sending to a chosen aux bus or effect, and a right column with the
 * view and send selectors plus the main L and R faders. Strip clicks, fader moves and encoder
 * steps go through channel_event, send_strip_event and console_encoder, which write the parameter
 * store; on_param, on_name, show_send and refill_values set the strips from stored values.
 * fader_of_ and send_of_ map logical channel numbers to strip indexes, with -1 for none: add_fader
 * fills the first during construction, and fill_sends rebuilds the second for each send target.
 * Colour and send-mode changes are gathered by a single-shot timer, which refreshes the L/R
 * buttons and colours once the changes stop.
 */
#include "ui/screens/mixer/brief_fader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/banks.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "app/params/channel_colours.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/mixer/meter_bridge.h"
#include "ui/screens/shared/rename.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

constexpr int gap = 4;
constexpr int strip_gap = 2;
// Only the first placement in build_sends_view uses this; fill_sends splits the rows by how many
// strips it places.
constexpr int sends_per_row = overview_send_strips / 2;
constexpr int main_box_height = 300;
// Selector 0 switches channel views, 1 to aux_send_count pick aux buses, and from here on effects,
// e.g. selector aux_send_count + 2 targets kind_fx index 1.
constexpr int fx_selector = 1 + aux_send_count;

QString stored_name(const page_env& env, int logical) {
  const std::string_view s = env.session.engine.names().channel_name(logical);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The label built from the channel's kind, index and stored name, as strips and selectors show it.
QString shown_name(const page_env& env, channel_ref c) {
  return channel_label_text(c.kind, c.index, stored_name(env, logical_of(c.kind, c.index)));
}

// The send bus of a send button.
send_target target_of(int selector) {
  // Selector 1 is bus 0; fx_selector + 1 is effect 1.
  return selector < fx_selector ? send_target{kind_bus, selector - 1} : send_target{kind_fx, selector - fx_selector};
}

// Counts the fitted channels of one kind over the inclusive index range first to last, e.g. 0 to
// 15 for the "CH1-CH%d" selector text.
int fitted_in(int kind, int first, int last) {
  int n = 0;
  for (int i = first; i <= last; ++i) n += logical_fitted(logical_of(kind, i)) ? 1 : 0;
  return n;
}

void style_label(QLabel* l) {
  l->setStyleSheet("color: white;");
  l->setAlignment(Qt::AlignCenter);
}

// Part names for show_part, indexed by part number; from first_bus_part on, part p selects send
// selector p - 2, so "AUX1" at 3 is selector 1.
constexpr const char* fader_parts[] = {"A",    "B",    "C",    "AUX1", "AUX2", "AUX3", "AUX4",
                                       "AUX5", "AUX6", "AUX7", "AUX8", "FX1",  "FX2"};
constexpr int first_bus_part = 3;

}  // namespace

brief_fader_page::brief_fader_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env) {
  setObjectName("brief_fader");
  // Must come before the builds, because add_fader records each strip in fader_of_ and a later
  // fill would erase those entries.
  fader_of_.fill(-1);
  send_of_.fill(-1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  build_views(column);
  build_bottom(column);
  show_view(fader_view_a);
  // Valid here because build_views has already built the right column that creates the selectors.
  selectors_[0]->setChecked(true);
  refill();
}

// The channel and send views, and the selectors at the right that switch them.
void brief_fader_page::build_views(QVBoxLayout* column) {
  auto* main_row = new QHBoxLayout;
  main_row->setContentsMargins(gap, gap, gap, gap);
  main_row->setSpacing(gap);
  // Stack indexes follow insertion order, banks 0 and 1, then banks 2 and 3, then sends;
  // shown_view() returns that index.
  stack_ = new QStackedWidget(this);
  stack_->addWidget(build_channel_view(0, false));
  stack_->addWidget(build_channel_view(2, true));
  stack_->addWidget(build_sends_view());
  main_row->addWidget(stack_, 1);
  main_row->addWidget(build_right_column());
  column->addLayout(main_row, 1);
}

// Where the meter bridge sits while the page is shown.
void brief_fader_page::build_bottom(QVBoxLayout* column) {
  // An empty holder; open() moves the shared meter bridge into it.
  bottom_ = new QWidget(this);
  bottom_->setFixedHeight(brief_fader_bottom_height);
  auto* bottom_layout = new QVBoxLayout(bottom_);
  bottom_layout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bottom_);
}

name_button_fader_strip* brief_fader_page::add_fader(QWidget* parent, channel_ref c) {
  // The strip's index is taken before the push, so it equals its position in faders_ and
  // fader_channels_ and is what the lambdas below capture.
  const int n = static_cast<int>(faders_.size());
  auto* s = new name_button_fader_strip(parent);
  s->setObjectName(QString("fader_%1_%2").arg(c.kind).arg(c.index));
  s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  s->set_name(QString::fromStdString(default_channel_name(c.kind, c.index)));
  faders_.push_back(s);
  fader_channels_.push_back(c);
  // If a logical channel were added twice, only the later strip would stay in fader_of_.
  fader_of_[static_cast<std::size_t>(logical_of(c.kind, c.index))] = n;
  connect(s, &name_button_fader_strip::name_clicked, this, [this, n] { channel_event(n, strip_name); });
  connect(s, &name_button_fader_strip::m_clicked, this, [this, n] { channel_event(n, strip_first); });
  connect(s, &name_button_fader_strip::s_clicked, this, [this, n] { channel_event(n, strip_second); });
  connect(s, &name_button_fader_strip::fader_clicked, this, [this, n] { channel_event(n, strip_fader_clicked); });
  connect(s, &name_button_fader_strip::fader_moved, this, [this, n](double v) { channel_event(n, strip_fader_moved, v); });
  return s;
}

QWidget* brief_fader_page::build_channel_view(int first_bank, bool pad) {
  auto* view = new QWidget(this);
  auto* rows = new QVBoxLayout(view);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(gap);
  // The second view fills its rows up to the first view's strip count, so strips keep one width.
  const int items = fitted_in(kind_input, 0, 7);
  for (int b = first_bank; b < first_bank + 2; ++b) {
    auto* row = new QHBoxLayout;
    row->setSpacing(strip_gap);
    const fader_bank& bank = fader_banks[static_cast<std::size_t>(b)];
    int shown = 0;
    for (int slot = 0; slot < bank.slot_count; ++slot) {
      const channel_ref c = bank.channels[static_cast<std::size_t>(slot)];
      name_button_fader_strip* s = add_fader(view, c);
      const bool fitted = logical_fitted(logical_of(c.kind, c.index));
      // A hidden widget takes no room in a box layout, so unfitted channels leave no gap in the
      // row.
      s->setVisible(fitted);
      shown += fitted ? 1 : 0;
      row->addWidget(s, 1);
    }
    // Each stretch takes one strip's share: with items 8 and 5 strips shown, 3 stretches keep
    // those 5 as wide as a full row's strips.
    for (int n = shown; pad && n < items; ++n) row->addStretch(1);
    rows->addLayout(row, 1);
  }
  return view;
}

QWidget* brief_fader_page::build_sends_view() {
  auto* view = new QWidget(this);
  auto* rows = new QVBoxLayout(view);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(gap);
  for (int r = 0; r < 2; ++r) {
    send_rows_[static_cast<std::size_t>(r)] = new QHBoxLayout;
    send_rows_[static_cast<std::size_t>(r)]->setSpacing(strip_gap);
    rows->addLayout(send_rows_[static_cast<std::size_t>(r)], 1);
  }
  // All send strips exist from the start, hidden; fill_sends names, shows and re-rows the ones it
  // needs.
  for (int n = 0; n < overview_send_strips; ++n) {
    auto* s = new name_button_fader_strip(view);
    s->setObjectName(QString("send_strip_%1").arg(n));
    s->setMinimumWidth(brief_fader_send_min_width);
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    s->m_button()->set_text(tr_text("POS"));
    s->m_button()->set_type(button_type::blue);
    s->s_button()->set_text(tr_text("PRE"));
    s->hide();
    sends_[static_cast<std::size_t>(n)] = s;
    // Strips below sends_per_row go on the upper row and the rest below, until fill_sends moves
    // them.
    send_rows_[static_cast<std::size_t>(n / sends_per_row)]->addWidget(s, 1);
    connect(s, &name_button_fader_strip::name_clicked, this, [this, n] { send_strip_event(n, strip_name); });
    connect(s, &name_button_fader_strip::m_clicked, this, [this, n] { send_strip_event(n, strip_first); });
    connect(s, &name_button_fader_strip::s_clicked, this, [this, n] { send_strip_event(n, strip_second); });
    connect(s, &name_button_fader_strip::fader_clicked, this, [this, n] { send_strip_event(n, strip_fader_clicked); });
    connect(s, &name_button_fader_strip::fader_moved, this, [this, n](double v) { send_strip_event(n, strip_fader_moved, v); });
    connect(s, &name_button_fader_strip::l_clicked, this, [this, n] { send_strip_event(n, strip_left); });
    connect(s, &name_button_fader_strip::r_clicked, this, [this, n] { send_strip_event(n, strip_right); });
  }
  return view;
}

QWidget* brief_fader_page::build_right_column() {
  auto* right = new QWidget(this);
  right->setFixedWidth(brief_fader_right_width);
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(gap);
  auto selector = [&](int id) {
    auto* b = new button(right);
    b->setObjectName(QString("fader_selector_%1").arg(id));
    b->setCheckable(true);
    b->setMinimumHeight(brief_fader_selector_height);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    group_.addButton(b, id);
    selectors_[static_cast<std::size_t>(id)] = b;
    return b;
  };
  page_label_ = new QLabel(right);
  style_label(page_label_);
  column->addWidget(page_label_);
  column->addWidget(selector(0));
  selectors_[0]->set_textf("CH1-CH%d", fitted_in(kind_input, 0, 15));
  sends_label_ = new QLabel(right);
  style_label(sends_label_);
  column->addWidget(sends_label_);
  // Send selectors 1 to brief_fader_send_buttons, two to a row; selector 0 stays alone above them.
  for (int pair = 0; pair < brief_fader_send_buttons / 2; ++pair) {
    auto* row = new QHBoxLayout;
    row->setSpacing(gap);
    for (int id = 1 + 2 * pair; id <= 2 + 2 * pair; ++id) {
      const send_target t = target_of(id);
      selector(id)->set_text(QString::fromStdString(default_channel_name(t.kind, t.index)));
      selectors_[static_cast<std::size_t>(id)]->set_elided(true);  // the bus's name
      row->addWidget(selectors_[static_cast<std::size_t>(id)], 1);
    }
    column->addLayout(row);
  }
  // Only clicks reach select(); setChecked from code does not emit idClicked.
  connect(&group_, &QButtonGroup::idClicked, this, &brief_fader_page::select);
  column->addStretch(1);

  auto* box = new box_panel({.fill = brief_fader_main_background, .border_width = 0, .radius = 4, .cached = true}, right);
  box->setObjectName("main_box");
  box->setMinimumHeight(main_box_height);
  auto* mains = new QHBoxLayout(box);
  mains->setContentsMargins(gap, gap, gap, gap);
  mains->setSpacing(gap);
  for (int b : {main_l_bus, main_r_bus}) {
    // The mains go through add_fader too, so on_param, colours and the encoder treat them like any
    // channel strip.
    name_button_fader_strip* s = add_fader(box, {kind_bus, b});
    s->set_name(b == main_l_bus ? "L" : "R");
    mains->addWidget(s, 1);
  }
  column->addWidget(box, 1);
  return right;
}

// ---- page operations ----

void brief_fader_page::open(int argument) {
  (void)argument;
  // The meter bridge moves here each time the page opens, since it is one widget shared with other
  // pages.
  env_.nav.move_meter_bridge_into(bottom_);
  // Clearing the selection stops a strip chosen on an earlier visit from taking encoder steps.
  select_strip(nullptr);
  refill();
}

void brief_fader_page::refill() {
  refill_names();
  page_label_->setText(tr_text("PAGE SELECTION"));
  sends_label_->setText(tr_text("SENDS ON FADERS"));
  refill_values();
  refill_colours();
}

void brief_fader_page::refill_names() {
  for (std::size_t n = 0; n < faders_.size(); ++n) faders_[n]->set_name(shown_name(env_, fader_channels_[n]));
  for (int id = 1; id <= brief_fader_send_buttons; ++id) {
    const send_target t = target_of(id);
    selectors_[static_cast<std::size_t>(id)]->set_text(shown_name(env_, {t.kind, t.index}));
  }
  // Only placed strips carry a channel; send_channels_ past placed_ is empty.
  for (int n = 0; n < placed_; ++n) sends_[static_cast<std::size_t>(n)]->set_name(shown_name(env_, send_channels_[static_cast<std::size_t>(n)]));
}

void brief_fader_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  (void)pushed;
  // Mode and colour changes can arrive in bursts, so they only restart the timer instead of
  // refreshing at once.
  if ((id >= send_mode_base_id && id <= last_send_mode_id) || (id >= colour_base_id && id <= last_colour_word_id))
    start_refill_timer();
  if (const int n = send_strip_for(id); n >= 0) show_send(n);
  const param_info p = info_of(id);
  // Only input to bus parameters can sit on a channel fader; anything else stops here, after the
  // send strip check above.
  if (p.kind < kind_input || p.kind > kind_bus || id == no_param_id) return;
  const int f = fader_of_[static_cast<std::size_t>(logical_of(p.kind, p.index))];
  if (f < 0) return;
  name_button_fader_strip* s = faders_[static_cast<std::size_t>(f)];
  const bool main_r = p.kind == kind_bus && p.index == main_r_bus;
  if (id == param_id(p.kind, p.index, code_fader)) {
    // The stored level does not move a fader while a finger drags it, so the two cannot fight.
    if (!s->fader()->dragging()) s->set_level(to_physical(value_type::fader_level, value));
  } else if (id == param_id(p.kind, p.index, code_on)) {
    s->set_mute(value == 0);
  } else if ((id == param_id(p.kind, p.index, code_solo) && !main_r) ||
             (p.kind == kind_bus && p.index != main_l_bus && p.code == code_bus_solo_r)) {
    s->set_solo(is_solo_active(value));
  }
}

void brief_fader_page::on_name(int logical, const QString& text) {
  const auto c = channel_of(logical);
  // Names for logical numbers that match no channel are ignored.
  if (!c) return;
  const QString shown = channel_label_text(c->kind, c->index, text);
  if (const int f = fader_index(logical); f >= 0) faders_[static_cast<std::size_t>(f)]->set_name(shown);
  if (const int n = send_strip_of(logical); n >= 0) sends_[static_cast<std::size_t>(n)]->set_name(shown);
  // Aux bus index i sits on selector 1 + i, and effect i on fx_selector + i.
  if (c->kind == kind_bus && c->index < aux_send_count) selectors_[static_cast<std::size_t>(1 + c->index)]->set_text(shown);
  if (c->kind == kind_fx) selectors_[static_cast<std::size_t>(fx_selector + c->index)]->set_text(shown);
}

void brief_fader_page::console_encoder(int encoder, int delta) {
  (void)encoder;
  // Without a selected strip the encoder does nothing.
  if (!selected_) return;
  param_store& store = env_.session.store;
  const auto f = std::find(faders_.begin(), faders_.end(), selected_);
  if (f != faders_.end()) {
    const channel_ref c = fader_channels_[static_cast<std::size_t>(f - faders_.begin())];
    const bool main = c.kind == kind_bus && (c.index == main_l_bus || c.index == main_r_bus);
    // Channel faders step only while the view selector is checked; the mains, always on screen,
    // step in any view.
    if (group_.checkedId() == 0 || main) step_param(store, param_id(c.kind, c.index, code_fader), delta, step_normal);
    return;
  }
  const auto s = std::find(sends_.begin(), sends_.end(), selected_);
  // A send strip steps its send to the current target; with no target nothing moves.
  if (s != sends_.end() && target_) step_overview_send(store, send_channels_[static_cast<std::size_t>(s - sends_.begin())], *target_, delta);
}

unsigned brief_fader_page::selected_param() const {
  if (!selected_) return no_param_id;
  if (const auto f = std::find(faders_.begin(), faders_.end(), selected_); f != faders_.end()) {
    const channel_ref c = fader_channels_[static_cast<std::size_t>(f - faders_.begin())];
    return param_id(c.kind, c.index, code_fader);
  }
  const auto s = std::find(sends_.begin(), sends_.end(), selected_);
  if (s == sends_.end() || !target_) return no_param_id;
  // The id that step_overview_send and the send strip's fader work on for this channel and target.
  return overview_send_id(send_channels_[static_cast<std::size_t>(s - sends_.begin())], *target_);
}

QWidget* brief_fader_page::selected_cell() const { return selected_; }

bool brief_fader_page::step_selected(int steps) {
  // Only the sign of steps matters per turn: steps -3 makes three console_encoder calls with -1.
  if (!selected_ || steps == 0) return false;
  const int direction = steps > 0 ? 1 : -1;
  for (int n = 0; n < std::abs(steps); ++n) console_encoder(0, direction);
  return true;
}

// ---- selection ----

void brief_fader_page::select(int selector) {
  if (selector == 0) {
    const int view = shown_view();
    // From A the selector goes to B, from B to A, and from the sends view back to the channel view
    // last shown.
    show_view(view == fader_view_a ? fader_view_b : view == fader_view_b ? fader_view_a : last_channel_view_);
    if (shown_view() == fader_view_a)
      selectors_[0]->set_textf("CH1-CH%d", fitted_in(kind_input, 0, 15));
    else
      selectors_[0]->set_textf("STEREO-FX-AUX%d", fitted_in(kind_bus, 0, aux_send_count - 1));
  } else if (selector > 0 && selector <= brief_fader_send_buttons) {
    // Checked here as well, so calls from show_part highlight the selector a click would have.
    selectors_[static_cast<std::size_t>(selector)]->setChecked(true);
    fill_sends(target_of(selector));
  }
  // Any view or target change drops the selected strip, whose send or view may have changed.
  select_strip(nullptr);
}

std::span<const char* const> brief_fader_page::part_names() const { return fader_parts; }

bool brief_fader_page::show_part(int part) {
  if (part < fader_view_a || part >= static_cast<int>(std::size(fader_parts))) return false;
  if (part == fader_view_a || part == fader_view_b) {
    // As the view button does: the sends view goes back to the last channel view first.
    selectors_[0]->setChecked(true);
    // At most two turns: from the sends view the first returns to the last channel view, and the
    // second switches if that was the other one.
    for (int turn = 0; turn < 2 && shown_view() != part; ++turn) select(0);
    return shown_view() == part;
  }
  // E.g. part 4, "AUX2", is selector 2.
  int selector = part - first_bus_part + 1;
  if (part == fader_view_sends) {
    // The sends part keeps the current target if a selector matches it, else it picks selector 1.
    selector = 1;
    for (int s = 1; s <= brief_fader_send_buttons; ++s)
      if (target_ && target_->kind == target_of(s).kind && target_->index == target_of(s).index) selector = s;
  }
  select(selector);
  // True only if the selector turned out to be a send selector and the sends view is on screen.
  return shown_view() == fader_view_sends;
}

void brief_fader_page::show_view(int view) {
  stack_->setCurrentIndex(view);
  // Remembered so that leaving the sends view returns to the channel view it came from.
  if (view != fader_view_sends) last_channel_view_ = view;
}

int brief_fader_page::shown_view() const { return stack_->currentIndex(); }

void brief_fader_page::fill_sends(send_target t) {
  show_view(fader_view_sends);
  target_ = t;
  for (name_button_fader_strip* s : sends_) {
    s->hide();
    s->show_lr(false);
  }
  // Cleared first, so events and parameters of the previous target's channels no longer reach any
  // strip.
  send_channels_.fill({});
  send_of_.fill(-1);
  const std::vector<channel_ref> list = sends_view_channels(t);
  // One strip per listed channel, in list order.
  placed_ = static_cast<int>(list.size());
  for (int j = 0; j < placed_; ++j) {
    const channel_ref c = list[static_cast<std::size_t>(j)];
    name_button_fader_strip* s = sends_[static_cast<std::size_t>(j)];
    send_channels_[static_cast<std::size_t>(j)] = c;
    send_of_[static_cast<std::size_t>(logical_of(c.kind, c.index))] = j;
    s->set_name(shown_name(env_, c));
    // L and R pick the sides of an aux send; an effect send has no sides to pick.
    s->show_lr(t.is_aux() && c.kind == kind_input && is_fixed_stereo_left(kind_input, c.index));
  }
  // The first half of the placed strips on the upper row, the rest below.
  for (int j = 0; j < overview_send_strips; ++j) {
    name_button_fader_strip* s = sends_[static_cast<std::size_t>(j)];
    // Removed from both rows first, so each strip ends up in exactly one.
    for (QBoxLayout* row : send_rows_) row->removeWidget(s);
    // With 7 placed, 7 / 2 = 3: strips 0 to 2 go on the upper row, 3 to 6 below, and unplaced
    // strips go below hidden.
    send_rows_[j < placed_ / 2 ? 0 : 1]->addWidget(s, 1);
    s->setVisible(j < placed_);
  }
  // Values, readout tags and colours are refreshed for the newly placed channels.
  refill_values();
  refill_colours();
}

void brief_fader_page::select_strip(name_button_fader_strip* s) {
  // Reselecting the same strip changes nothing.
  if (selected_ == s) return;
  if (selected_) selected_->set_selected(false);
  selected_ = s;
  if (s) s->set_selected(true);
}

// ---- strip events ----

void brief_fader_page::channel_event(int fader, int event, double value) {
  // Indexes that match no fader are ignored.
  if (fader < 0 || fader >= fader_count()) return;
  name_button_fader_strip* s = faders_[static_cast<std::size_t>(fader)];
  const channel_ref c = fader_channels_[static_cast<std::size_t>(fader)];
  // Any event on a strip makes it the one the encoder steps.
  select_strip(s);
  param_store& store = env_.session.store;
  switch (event) {
    case strip_name: env_.nav.open_editor(c.kind, c.index); break;
    case strip_first: {
      const unsigned id = param_id(c.kind, c.index, code_on);
      // The on word flips between 0 and 1: stored 0 becomes 1, and any other value becomes 0.
      store.linked_set(id, store.get(id) == 0 ? 1 : 0);
      break;
    }
    // The S button has already toggled from the click, so its checked state is the solo to write.
    case strip_second: solo_write(store, c.kind, c.index, s->s_button()->isChecked()); break;
    case strip_fader_moved: {
      const unsigned id = param_id(c.kind, c.index, code_fader);
      // Rebuilds the raw word from the fader's position while keeping the stored word's other
      // bits.
      const uint16_t raw = level_raw_keeping_flags(value_type::fader_level, value, store.get(id));
      // A move that leaves the raw word unchanged writes nothing.
      if (raw != store.get(id)) store.linked_set(id, raw);
      break;
    }
    // A fader click falls through here and only selects the strip.
    default: break;
  }
}

void brief_fader_page::send_strip_event(int strip, int event, double value) {
  // Strips past placed_ have no channel, and without a target there is no send to write.
  if (strip < 0 || strip >= placed_ || !target_) return;
  name_button_fader_strip* s = sends_[static_cast<std::size_t>(strip)];
  const channel_ref c = send_channels_[static_cast<std::size_t>(strip)];
  select_strip(s);
  param_store& store = env_.session.store;
  switch (event) {
    case strip_name: env_.nav.open_editor(c.kind, c.index); break;
    case strip_first: write_overview_send(store, c, *target_, send_change::post); break;
    case strip_second: write_overview_send(store, c, *target_, send_change::pre); break;
    case strip_fader_moved: write_overview_send(store, c, *target_, send_change::level, value); break;
    case strip_left:
    case strip_right:
      // L and R are written only for a fixed stereo left input sending to an aux, with its L/R
      // buttons shown.
      if (c.kind == kind_input && is_fixed_stereo_left(kind_input, c.index) && target_->is_aux() && s->lr_shown()) {
        write_overview_lr(store, c.index, target_->index, s->l_button()->isChecked(), s->r_button()->isChecked());
        // Re-read from the store, so the buttons show the mode that was kept.
        refill_lr();
      }
      break;
    default: break;
  }
  // Buttons show the stored state, not the click.
  if (event == strip_first || event == strip_second) show_send(strip);
}

// ---- refreshes ----

int brief_fader_page::send_strip_for(unsigned id) const {
  // With no target no send strip is placed, so no id can match one.
  if (!target_) return -1;
  const param_info p = info_of(id);
  if ((p.kind != kind_input && p.kind != kind_fx) || id == no_param_id) return -1;
  int n = send_of_[static_cast<std::size_t>(logical_of(p.kind, p.index))];
  // A right member shows on its left member's strip.
  if (n < 0 && p.kind == kind_input && is_fixed_stereo_right(kind_input, p.index))
    n = send_of_[static_cast<std::size_t>(logical_of(kind_input, p.index - 1))];
  // Only the id the strip actually shows counts, so the channel's other send parameters are
  // ignored.
  if (n < 0 || overview_shown_id(env_.session.store, send_channels_[static_cast<std::size_t>(n)], *target_) != id) return -1;
  return n;
}

void brief_fader_page::show_send(int strip) {
  const param_store& store = env_.session.store;
  name_button_fader_strip* s = sends_[static_cast<std::size_t>(strip)];
  const uint16_t raw = store.get(overview_shown_id(store, send_channels_[static_cast<std::size_t>(strip)], *target_));
  // The M button reads POS, so it is checked exactly when the pre bit is clear.
  const bool pre = (raw & send_pre_bit) != 0;
  s->s_button()->setChecked(pre);
  s->m_button()->setChecked(!pre);
  // As with channel faders, a drag in progress is not overridden.
  if (!s->fader()->dragging()) s->set_level(to_physical(value_type::send_level, raw));
}

void brief_fader_page::refill_values() {
  const param_store& store = env_.session.store;
  for (const channel_ref& c : fader_channels_)
    for (const unsigned id : {unsigned(param_id(c.kind, c.index, code_fader)), unsigned(param_id(c.kind, c.index, code_on)),
                              solo_id(c.kind, c.index)})
      on_param(static_cast<uint16_t>(id), store.get(id), false);
  if (target_)
    for (int n = 0; n < placed_; ++n) show_send(n);
  refill_lr();
  tag_readouts();
  tag_controls();
}

void brief_fader_page::tag_readouts() {
  for (std::size_t n = 0; n < faders_.size(); ++n) {
    const channel_ref c = fader_channels_[n];
    tag_param(faders_[n]->readout(), param_id(c.kind, c.index, code_fader), param_role::readout);
  }
  for (int n = 0; n < overview_send_strips; ++n) {
    // A strip with no channel or no target is tagged 0, and no_param_id also becomes 0.
    const unsigned id = target_ && n < placed_ ? overview_send_id(send_channels_[static_cast<std::size_t>(n)], *target_) : 0;
    tag_param(sends_[static_cast<std::size_t>(n)]->readout(), id == no_param_id ? 0 : id, param_role::readout);
  }
}

void brief_fader_page::tag_controls() {
  for (std::size_t n = 0; n < faders_.size(); ++n) {
    const channel_ref c = fader_channels_[n];
    if (faders_[n]) tag_param(faders_[n]->fader(), param_id(c.kind, c.index, code_fader), param_role::control);
  }
  for (std::size_t n = 0; n < sends_.size(); ++n) {
    const bool placed = target_ && static_cast<int>(n) < placed_;
    const unsigned id = placed ? overview_send_id(send_channels_[n], *target_) : no_param_id;
    if (sends_[n]) tag_param(sends_[n]->fader(), id == no_param_id ? 0 : id, param_role::control);
  }
}

void brief_fader_page::refill_colours() {
  const param_store& store = env_.session.store;
  // Each channel's colour is stored at colour_base_id plus its logical number.
  auto colour_of = [&](channel_ref c) { return channel_colour(store.get(colour_base_id + logical_of(c.kind, c.index))); };
  for (std::size_t n = 0; n < faders_.size(); ++n) faders_[n]->name_button()->set_colour(colour_of(fader_channels_[n]));
  for (int n = 0; n < placed_; ++n)
    sends_[static_cast<std::size_t>(n)]->name_button()->set_colour(colour_of(send_channels_[static_cast<std::size_t>(n)]));
}

void brief_fader_page::refill_lr() {
  // L and R exist only for aux targets.
  if (!target_ || !target_->is_aux()) return;
  for (int n = 0; n < placed_; ++n) {
    name_button_fader_strip* s = sends_[static_cast<std::size_t>(n)];
    if (!s->lr_shown()) continue;
    int mode = send_mode(env_.session.store, send_channels_[static_cast<std::size_t>(n)].index, target_->index);
    // Bit 1 is L and bit 2 is R; a stored 0 shows both, e.g. mode 2 checks R only, while 0 checks
    // L and R.
    if (mode == 0) mode = 3;
    s->l_button()->setChecked((mode & 1) != 0);
    s->r_button()->setChecked((mode & 2) != 0);
  }
}

void brief_fader_page::start_refill_timer() {
  // One timer serves a whole burst; it is created on first use and dropped after firing.
  if (!refresh_timer_) {
    refresh_timer_ = new QTimer(this);
    refresh_timer_->setSingleShot(true);
    connect(refresh_timer_, &QTimer::timeout, this, [this] {
      refill_lr();
      refill_colours();
      // deleteLater, since the timer is the one emitting the signal being handled.
      refresh_timer_->deleteLater();
      refresh_timer_ = nullptr;
    });
  }
  // Each call restarts the countdown, so the refresh runs brief_fader_timer_ms after the latest
  // change.
  refresh_timer_->start(brief_fader_timer_ms);
}

// ---- lookups ----

name_button_fader_strip* brief_fader_page::channel_fader(int logical) const {
  const int f = fader_index(logical);
  return f >= 0 ? faders_[static_cast<std::size_t>(f)] : nullptr;
}

int brief_fader_page::fader_index(int logical) const {
  // Out-of-range logical numbers read as "no fader" rather than indexing past fader_of_.
  return logical >= 0 && logical < logical_count ? fader_of_[static_cast<std::size_t>(logical)] : -1;
}

page* create_brief_fader(QWidget* parent, page_env& env, int id) {
  return new brief_fader_page(parent, env, id);
}

}  // namespace vorante
