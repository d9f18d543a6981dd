/*
 * Builds the editor for the four groups of one kind, mute or phantom, chosen at construction. A
 * row of four exclusive selectors sits over four switches, followed by grids of channel toggles
 * and two bulk buttons. Choosing a selector sets group_ and checks each channel button from that
 * group's membership in the store. A channel click writes membership for whichever group is
 * selected at click time, while each switch writes its own group's active parameter. Store changes
 * of this kind restart a single-shot timer, so a burst of them ends in one refill.
 */
#include "ui/screens/settings/group_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/names.h"
#include "app/settings/copy_groups.h"
#include "ui/pages/named_button.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/settings/button_grid.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/button.h"

namespace vorante {

namespace {

// Each matching on_param restarts the timer, so refill runs once, 50 ms after the last change of a
// burst.
constexpr int refresh_ms = 50;
// Caps the grid's row height, which is 80% of the width: a width of 60 gives 48, a width of 100
// gives 80, capped to 72.
constexpr int max_channel_height = 72;
constexpr QSize bulk_size{200, 64};
constexpr int switch_red_type = 1;
// Floor and share of the page height used by resizeEvent for the selector block: an 800 px page
// gives 144, a 400 px page gives 72, raised to 96.
constexpr int min_block_height = 96;
constexpr int block_height_percent = 18;


}  // namespace

// The build order sets the top-to-bottom layout. The final refill needs switches_ and channels_
// filled, so it must come last.
group_page::group_page(QWidget* parent, page_env& env, int id, int group_kind)
    : page(parent, id), env_(env), group_kind_(group_kind) {
  setObjectName(group_kind == kind_mute_group ? "set_mute_group" : "set_phantom_group");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 4, 32, 4);
  column->setSpacing(12);
  build_selectors(column);
  build_grids(column);
  build_bulk_buttons(column);
  column->addStretch(1);

  // A single shot means start() in on_param restarts the countdown instead of stacking timeouts.
  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(refresh_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &group_page::refill);
  refill();
}

// Selectors over switches, sharing the width.
void group_page::build_selectors(QVBoxLayout* column) {
  const bool mute = group_kind_ == kind_mute_group;
  auto* block = new QWidget(this);
  block_ = block;
  // Placeholder until the first resizeEvent replaces it.
  block->setFixedHeight(min_block_height);
  auto* rows = new QGridLayout(block);
  rows->setContentsMargins(0, 0, 0, 0);
  // Row 0 holds selector g and row 1 its switch. The selector's id in selectors_ is g, which
  // idClicked hands to select.
  for (int g = 0; g < 4; ++g) {
    auto* sel = named_button<toggle_button>(block, QString("group_selector_%1").arg(g), QString::number(g + 1));
    sel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    selectors_.addButton(sel, g);
    rows->addWidget(sel, 0, g);
    auto* sw = new flat_toggle(block, group_button_colour, false);
    sw->setObjectName(QString("group_switch_%1").arg(g));
    sw->set_type(switch_red_type);
    sw->set_text(tr_text(mute ? "MUTE" : "ON"));
    sw->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    switches_[static_cast<std::size_t>(g)] = sw;
    rows->addWidget(sw, 1, g);
    // The switch writes 1 or 0 straight to the store for group g, independent of the selected
    // group_.
    connect(sw, &QAbstractButton::clicked, this, [this, g](bool checked) {
      const int code = group_kind_ == kind_mute_group ? code_mute_active : code_phantom_active;
      env_.session.store.linked_set(param_id(group_kind_, g, code), checked ? 1 : 0);
    });
  }
  selectors_.setExclusive(true);
  connect(&selectors_, &QButtonGroup::idClicked, this, &group_page::select);
  auto* block_row = new QHBoxLayout;
  // A 15/70/15 stretch keeps the block at 70% of the width, centred.
  block_row->addStretch(15);
  block_row->addWidget(block, 70);
  block_row->addStretch(15);
  column->addLayout(block_row);
}

void group_page::build_grids(QVBoxLayout* column) {
  // The column count is computed once and shared by every grid.
  const int columns = group_grid_columns(group_kind_, static_cast<int>(copy_sources(kind_input).size()));
  for (int n = 0; n < group_grid_count(group_kind_); ++n) {
    auto* grid = new button_grid(this, 4, [](int width) { return std::min(width * 8 / 10, max_channel_height); });
    grid->setObjectName(QString("group_grid_%1").arg(n));
    for (const group_channel& c : group_grid(group_kind_, n)) {
      flat_toggle* b = grid->add_button();
      b->setObjectName(QString("group_channel_%1_%2").arg(c.kind).arg(c.index));
      b->set_type(c.button_type);
      b->setMinimumHeight(52);
      // Unfitted channels stay in channels_. select still sets their checked state, but bulk skips
      // them while hidden.
      if (!channel_fitted(c.kind, c.index)) b->hide();
      channels_.push_back({c.kind, c.index, b});
      // c is captured by value, but group_ is read when the click happens, so the write goes to
      // the currently selected group.
      connect(b, &QAbstractButton::clicked, this, [this, c](bool checked) {
        set_group_member(env_.session.store, group_kind_, group_, c.kind, c.index, checked);
      });
    }
    // Arranged only after all of the grid's buttons exist.
    grid->arrange(columns);
    grids_.push_back(grid);
    column->addWidget(grid);
  }
}

void group_page::build_bulk_buttons(QVBoxLayout* column) {
  const bool mute = group_kind_ == kind_mute_group;
  auto* bulk_row = new QHBoxLayout;
  bulk_row->setSpacing(64);
  bulk_row->addStretch(1);
  for (const bool on : {true, false}) {
    auto* b = new button(this);
    b->setObjectName(on ? "group_all_on" : "group_all_off");
    b->setFixedSize(bulk_size);
    b->set_colour(group_button_colour);
    b->set_text(tr_text(mute ? (on ? "ALL MUTED" : "UNMUTE") : (on ? "ALL ON" : "ALL OFF")));
    (on ? all_on_ : all_off_) = b;
    connect(b, &QAbstractButton::clicked, this, [this, on] { bulk(on); });
    bulk_row->addWidget(b);
  }
  bulk_row->addStretch(1);
  column->addLayout(bulk_row);
}

void group_page::resizeEvent(QResizeEvent* event) {
  page::resizeEvent(event);
  block_->setFixedHeight(std::max(min_block_height, height() * block_height_percent / 100));
}

QAbstractButton* group_page::selector(int g) const { return selectors_.button(g); }

// Linear search returning the first button whose kind and index both match.
QAbstractButton* group_page::channel_button(int kind, int index) const {
  for (const channel& c : channels_)
    if (c.kind == kind && c.index == index) return c.button;
  return nullptr;
}

// Only reads the store; each button is checked by its channel's membership under logical_of(kind,
// index).
void group_page::select(int g) {
  group_ = g;
  for (const channel& c : channels_)
    c.button->setChecked(is_member(env_.session.store, group_kind_, g, logical_of(c.kind, c.index)));
}

// The store is written for the whole group, but only visible buttons are updated; hidden ones
// catch up at the next select.
void group_page::bulk(bool on) {
  set_all_group_members(env_.session.store, group_kind_, group_, on);
  for (const channel& c : channels_)
    if (!c.button->isHidden()) c.button->setChecked(on);
}

void group_page::refill() {
  // An exclusive QButtonGroup will not let its checked button be unchecked. So when group_ has no
  // selector, exclusivity is lifted briefly to clear the current one.
  if (QAbstractButton* sel = selectors_.button(group_)) {
    sel->setChecked(true);
  } else if (QAbstractButton* current = selectors_.checkedButton()) {
    selectors_.setExclusive(false);
    current->setChecked(false);
    selectors_.setExclusive(true);
  }
  const int code = group_kind_ == kind_mute_group ? code_mute_active : code_phantom_active;
  for (int g = 0; g < 4; ++g)
    switches_[static_cast<std::size_t>(g)]->setChecked(env_.session.store.get(param_id(group_kind_, g, code)) != 0);
  // Runs last so the memberships follow the group just checked above.
  select(group_);
}

void group_page::refill_names() {
  for (const channel& c : channels_) {
    // Names come from the engine by logical channel, and channel_display_name turns the stored
    // name into the shown text.
    const std::string_view stored = env_.session.engine.names().channel_name(logical_of(c.kind, c.index));
    c.button->set_text(utf8_text(channel_display_name(c.kind, c.index, stored)));
  }
}

void group_page::page_shown() {
  // refill never touches button text, so the names are reloaded separately on each showing.
  refill_names();
  refill();
}

void group_page::on_param(uint16_t id, uint16_t, bool) {
  // Only parameters of this page's group kind schedule a refill; the value and pushed flag are
  // ignored.
  if (param_kind(id) == group_kind_) refill_timer_.start();
}

page* create_group_page(QWidget* parent, page_env& env, int id) {
  // Any id other than page_set_mute_group yields the phantom variant.
  return new group_page(parent, env, id, id == page_set_mute_group ? kind_mute_group : kind_phantom_group);
}

}  // namespace vorante
