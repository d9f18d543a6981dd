/*
 * Builds the DCA editor with a title row and a PARAM / FADER selector above a stacked widget. The
 * PARAM view has DCA select and on buttons and membership buttons for the channels. The FADER view
 * has one fader strip per DCA. Edits go straight to the param store, through linked_set or
 * write_membership. Fader echoes from the store update the strips directly. Other DCA or colour
 * changes start a single-shot timer whose timeout runs refill, which reads switches and
 * memberships back from the store. Names come from the engine's name tables in page_shown and
 * open, and later from on_name.
 */
#include "ui/screens/editors/edit_dca.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/editor_nav.h"
#include "app/params/names.h"
#include "ui/pages/navigator.h"
#include "ui/screens/editors/editor_parts.h"
#include "ui/screens/shared/dca_strip.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/shared/rename.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

constexpr int channel_gap = 16;
constexpr int strip_gap = 4;
constexpr int selector_padding = 4;
constexpr int selector_border_alpha = 102;  // 40 %
constexpr int selector_radius = 4;
constexpr int last_colour_id = last_colour_word_id - 1;  // this page leaves out the last of the words
// The FADER view's strips take the middle 80 % of the width: 1 part of room, 8 of strips, 1.
constexpr int strip_side_stretch = 1;
constexpr int strip_area_stretch = 8;

// Parameter ID of one code of DCA `dca`, built by param_id with kind_dca.
unsigned dca_id(int dca, int code) { return param_id(kind_dca, dca, code); }

// Indexed by edit_dca_view, so part_names()[0] is PARAM and [1] is FADER, in the same order as the
// pages added to stack_.
constexpr const char* dca_parts[] = {"PARAM", "FADER"};

}  // namespace

edit_dca_page::edit_dca_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env) {
  setObjectName("edit_dca");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(edit_dca_padding, edit_dca_padding, edit_dca_padding, edit_dca_padding);
  column->setSpacing(edit_dca_gap);
  build_title_bar(column);
  build_views(column);

  // Single-shot: on_param only starts it when it is idle, so a burst of store changes within 50 ms
  // ends in one refill rather than one per change.
  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(edit_dca_timer_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &edit_dca_page::refill);
  // The first refill runs after both views exist, because it touches dcas_, ons_, strips_ and
  // channels_.
  refill();
}

// The title and the PARAM / FADER selector.
void edit_dca_page::build_title_bar(QVBoxLayout* column) {
  auto* title_row = new QHBoxLayout;
  auto* title = new QLabel(tr_text("DCA GROUP"), this);
  title->setObjectName("dca_title");
  title->setStyleSheet("color: white;");
  title_row->addWidget(title);
  title_row->addStretch(1);
  title_row->addWidget(build_selector());
  column->addLayout(title_row);
}

void edit_dca_page::build_views(QVBoxLayout* column) {
  stack_ = new QStackedWidget(this);
  stack_->addWidget(build_param_view());
  stack_->addWidget(build_fader_view());
  column->addWidget(stack_, 1);
}

QWidget* edit_dca_page::build_selector() {
  // Unfilled panel with a white border drawn at alpha 102.
  selector_ = new box_panel({.filled = false,
                              .border = 0xFFFF,
                              .border_alpha = selector_border_alpha,
                              .radius = selector_radius,
                              .cached = true},
                             this);
  selector_->setObjectName("dca_view_selector");
  auto* row = new QHBoxLayout(selector_);
  row->setContentsMargins(selector_padding, selector_padding, selector_padding, selector_padding);
  row->setSpacing(selector_padding);
  const char* texts[] = {"PARAM", "FADER"};
  // v is both the view index and the stack index, because build_views adds the PARAM page first
  // and the FADER page second.
  for (int v = 0; v < 2; ++v) {
    auto* b = new button(selector_);
    b->setObjectName(QString("dca_view_%1").arg(v));
    b->set_text(tr_text(texts[v]));
    b->setCheckable(true);
    b->setMinimumWidth(edit_dca_button_width);
    // The panel adds 4 px of padding above and below, so 52 - 2 * 4 = 44 px buttons keep the
    // selector as tall as the other 52 px buttons.
    b->setMinimumHeight(edit_dca_button_height - 2 * selector_padding);
    row->addWidget(b);
    views_[static_cast<std::size_t>(v)] = b;
    connect(b, &QAbstractButton::clicked, this, [this, v] { show_view(v); });
  }
  // PARAM starts checked, matching the stack's initial index 0.
  views_[dca_view_param]->setChecked(true);
  return selector_;
}

// Each button is recorded with its channel in channels_, so refill, page_shown, on_name and
// channel_button can find it by channel. Its text is the default name until page_shown loads the
// stored names. A click passes the new checked state to set_member.
button* edit_dca_page::add_channel_button(QWidget* parent, int kind, int index) {
  auto* b = new button(parent);
  b->setObjectName(QString("dca_member_%1_%2").arg(kind).arg(index));
  b->setCheckable(true);
  b->setFixedHeight(edit_dca_button_height);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->set_text(QString::fromStdString(default_channel_name(kind, index)));
  b->set_elided(true);
  channels_.push_back({{kind, index}, b});
  connect(b, &QAbstractButton::clicked, this, [this, kind, index](bool checked) { set_member(kind, index, checked); });
  return b;
}

QWidget* edit_dca_page::build_param_view() {
  auto* view = new QWidget(this);
  QVBoxLayout* column = editor_parts::column_of(view, channel_gap);

  auto* grid = new QGridLayout;
  grid->setSpacing(edit_dca_gap);
  // Exclusive, so only the current DCA's select button stays checked. The button IDs are DCA
  // indices, and idClicked hands them to select_dca.
  dca_group_.setExclusive(true);
  for (int d = 0; d < dca_count; ++d) {
    auto* sel = new button(view);
    sel->setObjectName(QString("dca_select_%1").arg(d));
    sel->setCheckable(true);
    sel->setFixedSize(edit_dca_button_width, edit_dca_button_height);
    sel->set_textf("DCA%d", d + 1);
    sel->set_elided(true);
    dca_group_.addButton(sel, d);
    // A long press on a select button renames that DCA.
    connect(new long_press(sel), &long_press::long_pressed, this, [this, d] { rename(d); });
    auto* on = new button(view);
    on->setObjectName(QString("dca_on_%1").arg(d));
    on->setCheckable(true);
    on->set_type(button_type::green);
    on->setFixedSize(edit_dca_button_width, edit_dca_button_height);
    on->set_text(tr_text("OFF"));
    connect(on, &QAbstractButton::clicked, this, [this, d] { toggle_on(d); });
    // Grid row 0 holds the select buttons and row 1 the on buttons, one column per DCA.
    grid->addWidget(sel, 0, d);
    grid->addWidget(on, 1, d);
    dcas_[static_cast<std::size_t>(d)] = sel;
    ons_[static_cast<std::size_t>(d)] = on;
  }
  connect(&dca_group_, &QButtonGroup::idClicked, this, &edit_dca_page::select_dca);
  auto* grid_row = new QHBoxLayout;
  grid_row->addLayout(grid);
  grid_row->addStretch(1);
  column->addLayout(grid_row);

  // Each row gets channel_gap spacing and is appended to the column in call order, so the rows
  // stack top to bottom as written.
  auto add_row = [&](auto fill) {
    auto* row = new QHBoxLayout;
    row->setSpacing(channel_gap);
    fill(row);
    column->addLayout(row);
  };
  // Two rows of eight inputs: indices 0–7, then 8–15.
  for (int half = 0; half < 2; ++half)
    add_row([&](QHBoxLayout* row) {
      for (int i = 8 * half; i < 8 * half + 8; ++i) row->addWidget(add_channel_button(view, kind_input, i), 1);
    });
  add_row([&](QHBoxLayout* row) {
    // The third row has only inputs 16, 18 and 24, followed by every FX channel.
    for (int i : {16, 18, 24}) row->addWidget(add_channel_button(view, kind_input, i), 1);
    for (int f = 0; f < fx_count; ++f) row->addWidget(add_channel_button(view, kind_fx, f), 1);
  });
  add_row([&](QHBoxLayout* row) {
    for (int a = 0; a < aux_send_count; ++a) row->addWidget(add_channel_button(view, kind_bus, a), 1);
  });
  // The stretch pushes the CLEAR row to the bottom of the view.
  column->addStretch(1);

  clear_ = new button(view);
  clear_->setObjectName("dca_clear");
  clear_->setFixedSize(edit_dca_clear_width, edit_dca_button_height);
  clear_->set_text(tr_text("CLEAR"));
  connect(clear_, &QAbstractButton::clicked, this, &edit_dca_page::clear);
  add_row([&](QHBoxLayout* row) {
    row->addStretch(1);
    row->addWidget(clear_);
  });
  return view;
}

QWidget* edit_dca_page::build_fader_view() {
  auto* view = new QWidget(this);
  QHBoxLayout* outer = editor_parts::row_of(view, 0);
  auto* area = new QWidget(view);
  QHBoxLayout* row = editor_parts::row_of(area, strip_gap);
  // Each strip gets stretch 1, so all strips share the area equally. A fader drag goes to
  // fader_moved and the strip's off button to toggle_on, the same path as the PARAM view's on
  // buttons.
  for (int d = 0; d < dca_count; ++d) {
    auto* s = new fader_strip(area);
    s->setObjectName(QString("dca_fader_%1").arg(d));
    make_dca_strip(s, d);
    row->addWidget(s, 1);
    strips_[static_cast<std::size_t>(d)] = s;
    connect(s, &fader_strip::fader_moved, this, [this, d](double db) { fader_moved(d, db); });
    connect(s, &fader_strip::off_clicked, this, [this, d] { toggle_on(d); });
  }
  outer->addStretch(strip_side_stretch);
  outer->addWidget(area, strip_area_stretch);
  outer->addStretch(strip_side_stretch);
  return view;
}

// ---- page operations ----

void edit_dca_page::page_shown() {
  // Each membership button takes its display name from the name tables. It is hidden when
  // logical_fitted says its channel is not present.
  show_dca_names();
  const name_tables& names = env_.session.engine.names();
  for (const channel_button_entry& e : channels_) {
    const int logical = logical_of(e.channel.kind, e.channel.index);
    e.b->set_text(QString::fromStdString(
        channel_display_name(e.channel.kind, e.channel.index, names.channel_name(logical))));
    e.b->setVisible(logical_fitted(logical));
  }
}

void edit_dca_page::open(int dca) {
  // Out-of-range values fall back to DCA 0, so open(-1) shows DCA 0.
  dca_ = dca >= 0 && dca < dca_count ? dca : 0;
  show_dca_names();
  refill();
  const param_store& store = env_.session.store;
  // Every stored DCA code is replayed through on_param. Fader codes set the strip levels, and any
  // other code starts the refill timer.
  for (int d = 0; d < dca_count; ++d)
    for (int code = first_dca_code; code <= last_dca_code; ++code) on_param(static_cast<uint16_t>(dca_id(d, code)), store.get(dca_id(d, code)), false);
}

void edit_dca_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  (void)pushed;
  const param_info p = info_of(id);
  // Only real DCA IDs are handled here; no_param_id is excluded even if info_of reports kind_dca
  // for it.
  if (p.kind == kind_dca && id != no_param_id) {
    if (id == dca_id(p.index, code_fader)) {
      fader_strip* s = strips_[static_cast<std::size_t>(p.index)];
      // While the user drags this fader, the store's value is not applied, so the strip keeps
      // following the drag.
      if (!s->fader()->dragging()) s->set_level(to_physical(value_type::fader_level, value));
    } else if (!refill_timer_.isActive()) {
      refill_timer_.start();
    }
  } else if (id >= colour_base_id && id <= last_colour_id && !refill_timer_.isActive()) {
    refill_timer_.start();
  }
}

void edit_dca_page::on_name(int logical, const QString& text) {
  // Logical numbers that map to no channel are ignored.
  const auto c = channel_of(logical);
  if (!c) return;
  if (c->kind == kind_dca) {
    show_dca_name(c->index, text);
    return;
  }
  // A non-DCA name updates every membership button whose channel equals the renamed one.
  for (const channel_button_entry& e : channels_)
    if (e.channel == *c) e.b->set_text(channel_label_text(c->kind, c->index, text));
}

// ---- the user's actions ----

void edit_dca_page::select_dca(int dca) {
  // Selecting does not change dca_ here; the navigator opens the DCA editor for the chosen DCA,
  // then refreshes its lights.
  env_.nav.open_editor(kind_dca, dca);
  env_.nav.refresh_lights();
}

void edit_dca_page::toggle_on(int dca) {
  param_store& store = env_.session.store;
  const unsigned id = dca_id(dca, code_dca_switch);
  // A stored 0 becomes 1, and any nonzero value becomes 0. refill runs at once instead of waiting
  // for the timer.
  store.linked_set(id, store.get(id) == 0 ? 1 : 0);
  refill();
}

void edit_dca_page::set_member(int kind, int index, bool on) {
  param_store& store = env_.session.store;
  // The membership is always written to the current DCA, dca_.
  write_membership(store, kind_dca, dca_, logical_of(kind, index), on);
  // The fixed pairs have one button for both members.
  if (is_fixed_stereo_left(kind, index)) write_membership(store, kind_dca, dca_, logical_of(kind, index + 1), on);
}

void edit_dca_page::clear() {
  param_store& store = env_.session.store;
  // Zeroes every member code of the current DCA, from code_dca_members through
  // code_dca_last_member.
  for (int code = code_dca_members; code <= code_dca_last_member; ++code) store.linked_set(dca_id(dca_, code), 0);
  refill();
}

std::span<const char* const> edit_dca_page::part_names() const { return dca_parts; }

bool edit_dca_page::show_part(int part) {
  // Parts other than the two views return false and change nothing.
  if (part != dca_view_param && part != dca_view_fader) return false;
  show_view(part);
  return true;
}

void edit_dca_page::show_view(int view) {
  // view must be 0 or 1; 1 - view is the other view. The two view buttons are in no button group,
  // so both check states are set explicitly.
  stack_->setCurrentIndex(view);
  views_[static_cast<std::size_t>(view)]->setChecked(true);
  views_[static_cast<std::size_t>(1 - view)]->setChecked(false);
}

void edit_dca_page::fader_moved(int dca, double db) {
  param_store& store = env_.session.store;
  const unsigned id = dca_id(dca, code_fader);
  // The dB value is converted to raw while the flag bits of the current stored value are kept.
  store.linked_set(id, level_raw_keeping_flags(value_type::fader_level, db, store.get(id)));
}

int edit_dca_page::current_view() const { return stack_->currentIndex(); }

// Linear search through channels_; returns nullptr when no button was built for that channel.
button* edit_dca_page::channel_button(int kind, int index) const {
  for (const channel_button_entry& e : channels_)
    if (e.channel == channel_ref{kind, index}) return e.b;
  return nullptr;
}

void edit_dca_page::refill() {
  const param_store& store = env_.session.store;
  // Checking the current DCA in the exclusive group unchecks the others.
  dcas_[static_cast<std::size_t>(dca_)]->setChecked(true);
  for (int d = 0; d < dca_count; ++d) {
    const bool on = store.get(dca_id(d, code_dca_switch)) != 0;
    const QString text = tr_text(on ? "ON" : "OFF");
    ons_[static_cast<std::size_t>(d)]->setChecked(on);
    ons_[static_cast<std::size_t>(d)]->set_text(text);
    strips_[static_cast<std::size_t>(d)]->set_off(on);
    strips_[static_cast<std::size_t>(d)]->off_button()->set_text(text);
    // Each fader is tagged with its DCA fader ID in the control role.
    tag_param(strips_[static_cast<std::size_t>(d)]->fader(), dca_id(d, code_fader), param_role::control);
  }
  // Each membership button shows whether its channel belongs to the current DCA in the store.
  for (const channel_button_entry& e : channels_)
    e.b->setChecked(is_member(store, kind_dca, dca_, logical_of(e.channel.kind, e.channel.index)));
}

// ---- names ----

void edit_dca_page::show_dca_names() {
  const name_tables& names = env_.session.engine.names();
  for (int d = 0; d < dca_count; ++d) {
    const std::string_view stored = names.channel_name(logical_of(kind_dca, d));
    // The explicit size is used because a string_view need not end in a null.
    show_dca_name(d, QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size())));
  }
}

void edit_dca_page::show_dca_name(int dca, const QString& stored) {
  // The same label text goes to the select button and to the FADER strip.
  const QString text = channel_label_text(kind_dca, dca, stored);
  dcas_[static_cast<std::size_t>(dca)]->set_text(text);
  strips_[static_cast<std::size_t>(dca)]->set_name(text);
}

void edit_dca_page::rename(int dca) {
  rename_channel(env_, dcas_[static_cast<std::size_t>(dca)], kind_dca, dca);
  // The long press must not leave another DCA highlighted than the one edited.
  dcas_[static_cast<std::size_t>(dca_)]->setChecked(true);
}

// Factory that builds the page.
page* create_edit_dca(QWidget* parent, page_env& env, int id) {
  return new edit_dca_page(parent, env, id);
}

}  // namespace vorante
