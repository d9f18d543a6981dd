/*
 * Edits one input channel: the constructor builds the left rows and thumbnails, the channel list,
 * a stack of detail tabs in input_parts order, the meters, the send strips and the right column.
 * open() re-keys the cells to the new channel and refill() replays every stored code through
 * on_param, which sends each change to its widgets through show_code. The selected cell decides
 * what the universal fader writes and shows. Two single-shot timers delay group, colour and
 * recorder redraws, a meter timer polls levels, and phantom power waits for a yes on the PHANTOM
 * tab before it is written.
 */
#include "ui/screens/editors/edit_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/banks.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/step_sizes.h"
#include "app/params/editor_nav.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "app/params/channel_colours.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/shared/phantom_question.h"
#include "ui/screens/editors/bank_fader_tab.h"
#include "ui/screens/editors/editor_copy.h"
#include "ui/screens/editors/editor_parts.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/dyn_curves_binding.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/gr_meter.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/pan_bar.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/selection_ring.h"
#include "ui/widgets/tile.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

using namespace editor_parts;

namespace {

constexpr int gap = 4;
constexpr int left_rows_stretch = 2;
constexpr int left_thumbs_stretch = 5;
// Last ID of the recorder block; on_param restarts the recorder timer for any ID from
// rec_in_base_id up to this one.
constexpr int last_recorder_id = rec_aux_base_id + rec_aux_count - 1;
// Base IDs of the compressor input and output meters: tick_meters reads one word per channel pair
// at base + index / 2.
constexpr int comp_meter_in_base = 15;
constexpr int comp_meter_out_base = 28;

QString qstring(const std::string& s) { return QString::fromStdString(s); }


// Byte 0 is the low byte and any other value is the high byte, read as signed: word 0x12F6 gives
// -10 for byte 0 and 18 for byte 1.
int8_t byte_of(uint16_t word, int byte) { return static_cast<int8_t>(byte ? word >> 8 : word & 0xFF); }

// True for codes after code_input_bands, up to the end of the band block, whose offset from
// code_input_bands is not a multiple of codes_per_band; if codes_per_band were 4, offsets 1 to 3
// and 5 to 7 would pass and offsets 4 and 8 would not.
bool is_band_code(int code) { return code > code_input_bands && code < code_input_bands + 1 + codes_per_band * input_band_count && (code - code_input_bands) % codes_per_band != 0; }

// Indexed by tab number: show_part passes a part index straight to show_tab, so this order must
// match the stack's order.
constexpr const char* input_parts[] = {"OVERVIEW", "PEQ", "GATE", "COMP", "PHANTOM", "FADER"};

}  // namespace

// Everything is built once, using channel 0's IDs; open() moves it onto the chosen channel.
edit_input_page::edit_input_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env) {
  setObjectName("edit_input");
  const editor_frame frame = make_editor_frame(this, gap);
  QHBoxLayout* top = frame.top;

  left_ = new QWidget(this);
  left_->setFixedWidth(side_width);
  left_layout_ = column_of(left_, gap);
  left_layout_->addWidget(build_left_rows(), left_rows_stretch);
  left_layout_->addWidget(build_thumbnails(), left_thumbs_stretch);
  top->addWidget(left_);
  top->addWidget(build_channel_list());

  ring_ = new selection_ring(this);
  stack_ = new QStackedWidget(this);
  stack_->setObjectName("detail_stack");
  // The order of addWidget calls fixes the tab indices that show_tab and current_tab use.
  stack_->addWidget(build_overview());
  stack_->addWidget(build_peq());
  stack_->addWidget(build_gate());
  stack_->addWidget(build_comp());
  stack_->addWidget(build_phantom());
  bank_tab_ = new bank_fader_tab(env_.session.store, env_.session.engine.names());
  stack_->addWidget(bank_tab_);
  top->addWidget(stack_, 1);

  auto* meter_box = new QWidget(this);
  QHBoxLayout* meter_row = row_of(meter_box, 2);
  for (std::size_t n = 0; n < meters_.size(); ++n) {
    meters_[n] = make_meter(meter_box);
    meters_[n]->setObjectName(QString("channel_meter_%1").arg(n));
    meter_row->addWidget(meters_[n]);
  }
  top->addWidget(meter_box);
  QWidget* sends = build_sends();
  finish_editor_frame(frame, sends, build_right_column());

  // Drags on the large EQ graph write the dragged code's ID for the channel open at that moment,
  // through linked_set, and a reset restores the stored default.
  connect_peq_drags(peq_large_, this, code_input_filters, code_input_bands, input_band_count,
                    [this](int code, uint16_t raw) { env_.session.store.linked_set(input_id(code), raw); },
                    [this](int code) { write_default(env_.session.store, input_id(code)); });
  // The lambdas read index_ when a drag happens, so the dynamics graphs always write to the
  // channel open at that moment.
  write_comp_drags(*comp_large_, [this] { return index_; }, env_.session.store);
  write_gate_drags(*gate_large_, [this] { return index_; }, env_.session.store);

  // Single-shot timers that each change restarts: a burst of changes less than timer_ms apart
  // leads to one redraw of groups and colours.
  refresh_timer_.setSingleShot(true);
  refresh_timer_.setInterval(timer_ms);
  connect(&refresh_timer_, &QTimer::timeout, this, [this] {
    refresh_groups();
    refresh_colours();
  });
  // The recorder redraw is delayed and merged in the same way.
  recorder_timer_.setSingleShot(true);
  recorder_timer_.setInterval(timer_ms);
  connect(&recorder_timer_, &QTimer::timeout, this, [this] { refresh_recorder(); });

  show_tab(input_tab_overview);
}

// Before any channel is open, index_ is negative and is clamped to 0, so the IDs used in the
// constructor belong to channel 0.
unsigned edit_input_page::input_id(int code) const { return param_id(kind_input, std::max(index_, 0), code); }

// The ID whose value is displayed for id, as shown_param_id reports it for this channel.
unsigned edit_input_page::shown_id(unsigned id) const { return shown_param_id(env_.session.store, index_, id); }

QAbstractButton* edit_input_page::cell(int code) const {
  const auto it = cells_.find(static_cast<int>(input_id(code)));
  return it == cells_.end() ? nullptr : it->second;
}

// The map key is a full parameter ID, while the property keeps the code, which is the same on
// every channel.
void edit_input_page::register_cell(QAbstractButton* b, int id) {
  // Cells are keyed by the ID of channel 0 at construction; open() re-keys them.
  cells_[id] = b;
  b->setProperty("cell_code", param_code(static_cast<unsigned>(id)));
  // The click reads the code again each time, so it selects the cell on whichever channel is open
  // now.
  connect(b, &QAbstractButton::clicked, this, [this, b] {
    const int code = b->property("cell_code").toInt();
    select_cell(static_cast<int>(input_id(code)));
  });
}

int edit_input_page::current_tab() const { return stack_->currentIndex(); }

// ---- opening ----

void edit_input_page::open(int index) {
  // Indices that are not input channels are ignored and the old channel stays open.
  if (!is_channel(kind_input, index)) return;
  // A phantom question left open belongs to the old channel, so the page goes back to the tab the
  // question came from.
  if (current_tab() == input_tab_phantom && phantom_return_ >= 0) {
    show_tab(phantom_return_);
    phantom_return_ = -1;
  }
  phantom_asker_ = phantom_asker::button;
  // The selection is the old channel's: let go of it before the cells move on.
  select_cell(-1);
  index_ = index;
  phantom_tab_->name_channel(index_);
  // The cells follow the channel.
  std::map<int, QAbstractButton*> rekeyed;
  // Each cell gets a new key made from its stored code and the new index_; the selection was
  // released first, because its ID still names the old channel.
  for (auto& [id, b] : cells_) rekeyed[static_cast<int>(input_id(b->property("cell_code").toInt()))] = b;
  cells_ = std::move(rekeyed);
  eq_ids_ = eq_param_block(kind_input, index_, code_input_filters, code_input_bands, input_band_count);
  refill();
  // The timer is created here when none exists; page_hidden deletes it, which stops the polling
  // while the page is away.
  if (!meter_timer_) {
    meter_timer_ = new QTimer(this);
    meter_timer_->setInterval(timer_ms);
    connect(meter_timer_, &QTimer::timeout, this, [this] { tick_meters(); });
  }
  if (!meter_timer_->isActive()) meter_timer_->start();
  // Only the first open forces OVERVIEW; later opens keep the tab that was showing.
  if (first_open_) {
    first_open_ = false;
    show_tab(input_tab_overview);
  }
}

// Everything the editor shows of its channel, from the store and the name tables.
void edit_input_page::refill() {
  const int index = index_;
  show_names();
  // Only the first two inputs show the hi-Z switch.
  hiz_->setVisible(index < 2);
  // Inputs below 16 show the phantom, gain, link and copy/paste controls; the others show the
  // second meter instead.
  const bool mono = index < 16;
  for (QWidget* w : {static_cast<QWidget*>(phantom_), static_cast<QWidget*>(gain_), mono_column_,
                     static_cast<QWidget*>(link_), static_cast<QWidget*>(copy_), static_cast<QWidget*>(paste_)})
    w->setVisible(mono);
  for (QWidget* w : mono_titles_) w->setVisible(mono);
  meters_[1]->setVisible(!mono);
  // A new channel's meters start from silence, not from the last one's levels.
  for (level_meter* m : {meters_[0], meters_[1], comp_meter_in_, comp_meter_out_}) m->set_db(meter_silent);
  if (mono) {
    // The link button names the pair that starts at the even member: index 5 gives 4, so the text
    // uses the display numbers of inputs 4 and 5, each plus one.
    const int even = index & ~1;
    link_->set_text(QString::asprintf("CH%d&%d", channel_display_number(kind_input, even) + 1,
                                      channel_display_number(kind_input, even + 1) + 1));
  }
  for (int n = 0; n < 16; ++n) list_[static_cast<std::size_t>(n)]->setChecked(n == index);
  // Only the first eight send strips get the L/R buttons, and only on the left member of a fixed
  // stereo pair.
  for (int n = 0; n < 8; ++n) sends_[static_cast<std::size_t>(n)]->show_lr(is_fixed_stereo_left(kind_input, index));
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    const unsigned id = send_param_id(index, t.kind, t.index);
    // A send target with no parameter is tagged with 0.
    tag_param(sends_[static_cast<std::size_t>(n)]->fader(), id == no_param_id ? 0 : id, param_role::control);
  }

  // The selection is reset, so the universal fader returns to the channel fader.
  select_cell(-1);
  refill_fader_tab();
  refresh_colours();

  const param_store& store = env_.session.store;
  const bool stereo = is_fixed_stereo_left(kind_input, index);
  // Every code is replayed as if it had just changed; on a stereo pair the MAIN R send is read
  // from the right member, index + 1.
  for (int c = first_input_code; c <= last_input_code; ++c) {
    const unsigned id = input_id(c);
    const unsigned from = stereo && c == code_input_main_r_send ? param_id(kind_input, index + 1, c) : id;
    on_param(from, store.get(from), false);
  }
  // The right member's aux sends are replayed too; on_param shows one only where shown_id picks it
  // for its strip.
  if (stereo)
    for (int c = code_input_aux_send; c < code_input_aux_send + aux_send_count; ++c) {
      const unsigned id = param_id(kind_input, index + 1, c);
      on_param(id, store.get(id), false);
    }
  // Memberships, send modes, the link bit and the colour all land in the refreshes below.
  refresh_groups();
  refresh_link();
  refresh_recorder();
  tag_readouts();
}

void edit_input_page::tag_readouts() {
  for (const auto& [id, cell] : cells_) tag_param(cell, static_cast<unsigned>(id), param_role::readout);
  tag_param(right_.vol, input_id(code_input_fader), param_role::readout);
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    tag_param(sends_[static_cast<std::size_t>(n)]->readout(), send_param_id(index_, t.kind, t.index), param_role::readout);
  }
}

// Deleting the timer is enough to stop the meter polling until the next open.
void edit_input_page::page_hidden() { delete meter_timer_.data(); }

void edit_input_page::return_to_overview() {
  show_tab(input_tab_overview);
  select_cell(-1);
}

// List buttons and send strips are hidden for channels whose logical slot is not fitted.
void edit_input_page::show_names() {
  const name_tables& names = env_.session.engine.names();
  const QString own = channel_name_text(names, kind_input, index_);
  name_button_->set_text(own);
  right_.vol->set_title(own);
  for (int n = 0; n < 16; ++n) {
    button* b = list_[static_cast<std::size_t>(n)];
    b->set_text(channel_name_text(names, kind_input, n));
    b->setVisible(logical_fitted(logical_of(kind_input, n)));
  }
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    name_button_fader_strip* s = sends_[static_cast<std::size_t>(n)];
    s->set_name(channel_name_text(names, t.kind, t.index));
    s->setVisible(logical_fitted(logical_of(t.kind, t.index)));
  }
  bank_tab_->show_names();
}

// Any name change redraws every name on the page, whichever channel it came from.
void edit_input_page::on_name(int logical, const QString& text) {
  (void)logical, (void)text;
  show_names();
}

// ---- tabs ----

void edit_input_page::move_left_parts(bool into_overview) {
  // The same rows and thumbnails widgets move between the left column and the overview slot; on
  // OVERVIEW the left column hides and the channel list shows.
  QVBoxLayout* to = into_overview ? overview_slot_ : left_layout_;
  to->addWidget(rows_, left_rows_stretch);
  to->addWidget(thumbs_, left_thumbs_stretch);
  left_->setVisible(!into_overview);
  list_box_->setVisible(into_overview);
}

std::span<const char* const> edit_input_page::part_names() const { return input_parts; }

// show_tab ignores tabs out of range, so false tells the caller the part did not open.
bool edit_input_page::show_part(int part) {
  show_tab(part);
  return current_tab() == part;
}

void edit_input_page::show_tab(int tab) {
  if (tab < input_tab_overview || tab > input_tab_fader) return;
  move_left_parts(tab == input_tab_overview);
  stack_->setCurrentIndex(tab);
  // The right column's selected look is on only on the FADER tab.
  show_selected(right_, tab == input_tab_fader);
}

// ---- cells and the universal fader ----

void edit_input_page::select_cell(int id) {
  // Selecting the channel fader is stored as -1, which means that the universal fader drives
  // input_id(code_input_fader).
  if (id == static_cast<int>(input_id(code_input_fader)) || id == static_cast<int>(input_id(code_fader))) id = -1;
  // The old cell is unchecked while selected_ still holds its ID.
  if (const auto it = cells_.find(selected_); it != cells_.end()) it->second->setChecked(false);
  right_.vol->setChecked(false);
  selected_ = id;
  if (const auto it = cells_.find(selected_); it != cells_.end()) it->second->setChecked(true);
  // The recorder levels are global IDs, outside the channel's cells.
  rec_level_->setChecked(record_track_ >= 0 && selected_ == rec_level_base_id + record_track_);
  play_level_->setChecked(play_track_ >= 0 && selected_ == play_level_base_id + play_track_);
  // With no cell selected, the fader uses the fader-level scale.
  setup_ = universal_fader_of(selected_ < 0 ? value_type::fader_level : param_value_type(static_cast<unsigned>(selected_)));
  editor_parts::set_universal_scale(*right_.universal->fader(), setup_);
  push_universal();
  show_selection();
}

unsigned edit_input_page::selected_param() const {
  if (index_ < 0) return no_param_id;
  return selected_ < 0 ? input_id(code_input_fader) : static_cast<unsigned>(selected_);
}

// Looks up the selected ID in this order: the channel's cells, the recorder levels, then the send
// strips, matched by their send parameter ID.
QWidget* edit_input_page::selected_cell() const {
  if (index_ < 0) return nullptr;
  if (selected_ < 0) return right_.vol;
  if (const auto it = cells_.find(selected_); it != cells_.end()) return it->second;
  if (record_track_ >= 0 && selected_ == rec_level_base_id + record_track_) return rec_level_;
  if (play_track_ >= 0 && selected_ == play_level_base_id + play_track_) return play_level_;
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    if (send_param_id(index_, t.kind, t.index) == static_cast<unsigned>(selected_))
      return sends_[static_cast<std::size_t>(n)];
  }
  return nullptr;
}

void edit_input_page::show_selection() {
  ring_->mark(selected_cell());
  show_universal_target();
}

// Passes both the selected ID and the ID whose value is displayed; on a stereo pair they can
// differ.
void edit_input_page::show_universal_target() {
  const unsigned id = selected_param();
  editor_parts::show_universal_target(right_, env_.session.store, id, id == no_param_id ? id : shown_id(id));
}

// Takes one step at a time: steps = -3 makes three calls with direction -1. It returns false when
// no channel is open or steps is 0.
bool edit_input_page::step_selected(int steps) {
  if (index_ < 0 || steps == 0) return false;
  const int direction = steps > 0 ? 1 : -1;
  for (int n = 0; n < std::abs(steps); ++n) {
    // The channel fader by its own steps; a cell as the console's first encoder moves it.
    if (selected_ < 0) step_param(env_.session.store, input_id(code_input_fader), direction, step_normal);
    else console_encoder(0, direction);
  }
  return true;
}

void edit_input_page::push_universal() {
  // Reads the value that is displayed, which may be the right member's, so the fader matches the
  // readout.
  const unsigned id = selected_ < 0 ? input_id(code_input_fader) : shown_id(static_cast<unsigned>(selected_));
  const uint16_t raw = env_.session.store.get(id);
  editor_parts::show_on_universal(*right_.universal, setup_, raw, universal_fader_value(setup_, raw));
}

void edit_input_page::universal_moved(double value) {
  // The console took the dragged cell away: the rest of the drag belongs to that cell, not
  // to whatever the fader stands for now.
  if (right_.universal->fader()->dragging() && selected_ != drag_cell_) {
    push_universal();
    return;
  }
  param_store& store = env_.session.store;
  const unsigned id = selected_ < 0 ? input_id(code_input_fader) : static_cast<unsigned>(selected_);
  // The raw value is built from the fader position and the current displayed raw, and echo_ goes
  // with the write.
  write_universal(store, id, universal_fader_raw(setup_, value, store.get(shown_id(id))), echo_);
}

// ---- parameter changes ----

void edit_input_page::show_cell_value(int code, uint16_t value) {
  const auto it = cells_.find(static_cast<int>(input_id(code)));
  if (it == cells_.end()) return;
  const value_type type = param_value_type(input_id(code));
  QString text = qstring(value_text_of_type(type, value));
  // The gate decay readout gets an "x" in front of the formatted value.
  if (code == code_input_gate_decay) text = "x" + text;
  show_cell_text(it->second, text, position_of(type, value));
}

// Compares codes through channel 0's send IDs, because a code is the same on every channel; -1
// means no strip shows that send.
int edit_input_page::send_strip_of(int code) const {
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    if (param_code(send_param_id(0, t.kind, t.index)) == code) return n;
  }
  return -1;
}

void edit_input_page::show_send(int n) {
  const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
  // Reads through shown_id, so a stereo pair's strip can show the right member's value.
  const uint16_t v = env_.session.store.get(shown_id(send_param_id(index_, t.kind, t.index)));
  show_send_level(*sends_[static_cast<std::size_t>(n)], v);
}

void edit_input_page::show_code(int code, uint16_t v) {
  switch (code) {
    // Only bit 0 of the value sets the hi-Z switch.
    case 0: hiz_->setChecked(v & 1); return;
    case code_input_phantom: phantom_->setChecked(v != 0); return;
    case code_input_gate_on: show_dyn_switch(gate_on_, *gate_small_, *gate_large_, v != 0); return;
    case code_input_comp_on: show_dyn_switch(comp_on_, *comp_small_, *comp_large_, v != 0); return;
    // Gate values update the cell and both gate graphs.
    case code_input_gate_threshold:
    case 5:
    case code_input_gate_decay:
    case code_input_gate_hold:
      show_cell_value(code, v);
      show_gate_param(*gate_small_, index_, input_id(code), v);
      show_gate_param(*gate_large_, index_, input_id(code), v);
      return;
    case code_input_gain:
    case 28: show_cell_value(code, v); return;
    case code_input_fader: right_.vol->set_value(qstring(value_text_of_type(value_type::fader_level, v))); return;
    case 9: show_phase_icon(phase_icon_, v); return;
    // The universal fader shows mute when the on value is 0.
    case code_input_on: right_.universal->set_mute(v == 0); return;
    case code_input_pan: pan_bar_->set_value(static_cast<int>(std::lround(to_physical(value_type::pan, v)))); return;
    case code_input_solo_l: right_.universal->set_solo(is_solo_active(v)); return;
    // The bypass button is checked when the value is 0.
    case 36: bypass_->setChecked(v == 0); return;
    default: break;
  }
  // A send code with no strip on this page is dropped.
  if (is_input_send_code(code)) {
    if (const int n = send_strip_of(code); n >= 0) show_send(n);
    return;
  }
  // Codes in the compressor range except 34 update the cell and both compressor graphs.
  if (in_range(code, code_input_comp_ratio, code_input_comp_gain) && code != 34) {
    show_cell_value(code, v);
    show_comp_param(*comp_small_, index_, input_id(code), v);
    show_comp_param(*comp_large_, index_, input_id(code), v);
    return;
  }
  // Codes 38 and 40 set the filter type and slope texts; codes 39, 41 and the band codes update
  // their cells.
  if (code == 38 || code == 40) {
    const filter_texts t = filter_text(v);
    (code == 38 ? hp_filter_ : lp_filter_)->set_text(qstring(t.type));
    (code == 38 ? hp_slope_ : lp_slope_)->set_text(qstring(t.slope));
  } else if (code == 39 || code == 41 || is_band_code(code)) {
    show_cell_value(code, v);
  }
  // This is not an else: each code from the filters to the last input code also reaches both EQ
  // graphs, after its text or cell.
  if (in_range(code, code_input_filters, last_input_code)) {
    show_eq_param(*peq_small_, eq_ids_, input_id(code), v);
    show_eq_param(*peq_large_, eq_ids_, input_id(code), v);
  }
}

void edit_input_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  (void)pushed;
  // With no channel open, changes are ignored, including the timed refreshes below.
  if (index_ < 0) return;
  const param_info p = info_of(id);
  if (p.kind == kind_input && p.index == index_ && p.code <= last_input_code) {
    show_code(p.code, value);
  } else if (p.kind == kind_input && is_fixed_stereo_left(kind_input, index_) && p.index == index_ + 1 &&
             is_input_send_code(p.code)) {
    // The right member carries MAIN R and the right-only aux sends.
    const unsigned left = param_id(kind_input, index_, p.code);
    // A right-member value is drawn only when the left member's send resolves to it through
    // shown_id.
    if (shown_id(left) == id)
      if (const int n = send_strip_of(p.code); n >= 0) show_send(n);
  }
  // Membership changes restart the timer, so group and colour redraws wait until changes stop.
  if (changes_memberships(id, true)) refresh_timer_.start();
  if (id == input_stereo_bits_id) refresh_link();
  if (in_range(id, rec_in_base_id, last_recorder_id)) recorder_timer_.start();
  // The FADER tab's strips follow their channels.
  bank_tab_->on_param(id, value);
  // Compared with the displayed ID, so a change to the right member of a pair also moves the
  // fader.
  const unsigned universal_id = selected_ < 0 ? input_id(code_input_fader) : shown_id(static_cast<unsigned>(selected_));
  if (id == universal_id) {
    // The line follows every change, the fader's own drag included.
    show_universal_target();
    // While echo_ is set the fader is not pushed back, so a write it caused does not redraw it
    // under the user's hand.
    if (!echo_) push_universal();
  }
}

// ---- refreshes ----

void edit_input_page::refresh_groups() {
  const param_store& store = env_.session.store;
  show_memberships(store, logical_of(kind_input, index_), right_.dca, right_.mute_groups);
  // On a fixed stereo pair each aux strip also shows its send mode, and its value again.
  if (is_fixed_stereo_left(kind_input, index_))
    for (int n = 0; n < aux_send_count; ++n) {
      name_button_fader_strip* s = sends_[static_cast<std::size_t>(n)];
      show_send_mode(*s, send_mode(store, index_, n));
      show_send(n);
    }
}

void edit_input_page::refresh_colours() {
  const param_store& store = env_.session.store;
  name_button_->set_colour(channel_colour_of(store, kind_input, index_));
  for (int n = 0; n < edit_input_send_strips; ++n) {
    const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
    sends_[static_cast<std::size_t>(n)]->name_button()->set_colour(channel_colour_of(store, t.kind, t.index));
  }
}

void edit_input_page::refresh_link() {
  // While panning is locked, the pan cell and bar take no clicks, and a pan selection is dropped.
  const bool linked = input_pan_locked(env_.session.store, index_);
  link_->setChecked(linked);
  pan_->setAttribute(Qt::WA_TransparentForMouseEvents, linked);
  pan_bar_->set_clickable(!linked);
  if (linked && selected_ == static_cast<int>(input_id(code_input_pan))) select_cell(-1);
}

void edit_input_page::refill_fader_tab() { bank_tab_->fill(bank_fader_tab::bank_of(kind_input, index_)); }

// Tracks are searched only for inputs below 16; the stored source is the input number plus one, so
// input 3 matches the value 4, and the first matching track wins.
void edit_input_page::refresh_recorder() {
  const param_store& store = env_.session.store;
  record_track_ = -1;
  play_track_ = -1;
  if (index_ < 16) {
    for (int n = 0; n < rec_track_count; ++n) {
      if (record_track_ < 0 && store.get(static_cast<unsigned>(rec_in_base_id + n)) == index_ + 1) record_track_ = n;
      if (play_track_ < 0 && store.get(static_cast<unsigned>(rec_out_base_id + n)) == index_ + 1) play_track_ = n;
    }
  }
  rec_path_->setVisible(record_track_ >= 0);
  play_path_->setVisible(play_track_ >= 0);
  const int record_level_id = record_track_ >= 0 ? rec_level_base_id + record_track_ : -1;
  const int play_level_id = play_track_ >= 0 ? play_level_base_id + play_track_ : -1;
  // A selected level whose track no longer runs through this channel has no cell here.
  if (in_range(selected_, rec_level_base_id, play_level_base_id + rec_track_count - 1) &&
      selected_ != record_level_id && selected_ != play_level_id)
    select_cell(-1);
  // Kept so that only a change from playing to not playing on the same track can clear the
  // selection below.
  const int was_playing = playing_track_;
  playing_track_ = -1;
  if (record_track_ >= 0) {
    const int level = store.get(static_cast<unsigned>(rec_level_base_id + record_track_));
    rec_level_->set_text(QString::asprintf(translate_text("INPUT\n%d%%"), level));
    rec_level_->set_progress(level);
    rec_label_->setText(QString::asprintf(translate_text("REC%d\nIN"), record_track_ + 1));
  }
  if (play_track_ >= 0) {
    const int level = store.get(static_cast<unsigned>(play_level_base_id + play_track_));
    // The track counts as playing when its rec_aux value is non-zero; while it plays, the level
    // ignores the mouse.
    const bool playing = store.get(static_cast<unsigned>(rec_aux_base_id + play_track_)) != 0;
    play_level_->set_progress(level);
    play_percent_->setText(QString::asprintf("%d%%", level));
    play_percent_->setVisible(playing);
    play_button_->setChecked(playing);
    play_level_->setAttribute(Qt::WA_TransparentForMouseEvents, playing);
    if (playing) {
      playing_track_ = play_track_;
      play_button_->set_text(QString::asprintf(translate_text("REC%d\nPLAY"), play_track_ + 1));
      play_level_->set_text(tr_text("REC%d").replace("%d", QString::number(play_track_ + 1)));
    } else {
      play_button_->set_text(tr_text("INPUT"));
      play_level_->set_text(tr_text("MIC/LINE %s").replace("%s", qstring(channel_short_name(kind_input, index_))));
      // Only the switch going off takes the level from the fader: the redraws that the
      // level's own writes and the other tracks' changes bring leave the selection alone.
      if (was_playing == play_track_ && selected_ == play_level_id) select_cell(-1);
    }
  }
}

// ---- meters ----

void edit_input_page::tick_meters() {
  // No polling without a live link or an open channel.
  if (!env_.session.engine.link_alive() || index_ < 0) return;
  param_store& store = env_.session.store;
  const meter_ref m = meter_id(kind_input, index_);
  const bool stereo = is_fixed_stereo_left(kind_input, index_);
  // One word holds a channel pair: input 5 reads base + 2 and uses byte 1, since 5 & 1 is 1.
  const unsigned in_id = static_cast<unsigned>(comp_meter_in_base + index_ / 2);
  const unsigned out_id = static_cast<unsigned>(comp_meter_out_base + index_ / 2);
  if (m.id >= 0) {
    const uint16_t word = store.get(static_cast<unsigned>(m.id));
    // A mono channel reads the byte meter_id names; a stereo one puts bytes 0 and 1 on the two
    // meters.
    meters_[0]->set_db(stereo ? byte_of(word, 0) : byte_of(word, m.byte), meter_fall);
    if (stereo) meters_[1]->set_db(byte_of(word, 1), meter_fall);
    // The request asks for a new value ahead of the next tick.
    store.request(static_cast<unsigned>(m.id));
  }
  auto comp_db = [&](unsigned id) {
    const uint16_t w = store.get(id);
    // A stereo pair shows the louder of its two bytes.
    return stereo ? std::max<int>(byte_of(w, 0), byte_of(w, 1)) : byte_of(w, index_ & 1);
  };
  comp_meter_in_->set_db(comp_db(in_id), meter_fall);
  comp_meter_out_->set_db(comp_db(out_id), meter_fall);
  store.request(in_id);
  store.request(out_id);
  const double makeup = to_physical(value_type::makeup_gain, store.get(input_id(code_input_comp_gain)));
  // Reduction is makeup + input - output, rounded: makeup 6, input -10 and output -8 give 4.
  gr_->set_value(static_cast<int>(std::lround(makeup + comp_meter_in_->db() - comp_meter_out_->db())));
}

// ---- the user's actions ----

void edit_input_page::press_phantom() {
  // Turning phantom off is written at once; turning it on first unchecks the button and asks.
  param_store& store = env_.session.store;
  const unsigned id = input_id(code_input_phantom);
  if (store.get(id) != 0) {
    store.linked_set(id, 0);
    return;
  }
  phantom_->setChecked(false);
  ask_phantom(phantom_asker::button, {index_});
}

void edit_input_page::ask_phantom(phantom_asker asker, const std::vector<int>& inputs) {
  phantom_asker_ = asker;
  phantom_tab_->name_channels(inputs);
  // The return tab is recorded only when the page is not already on PHANTOM, so a second question
  // keeps the first tab.
  if (current_tab() != input_tab_phantom) phantom_return_ = current_tab();
  show_tab(input_tab_phantom);
}

void edit_input_page::answer_phantom(bool yes) {
  // The asker is read and reset before acting, so a new question asked from here starts clean.
  const phantom_asker asker = phantom_asker_;
  phantom_asker_ = phantom_asker::button;
  phantom_tab_->name_channel(index_);
  show_tab(phantom_return_ >= 0 ? phantom_return_ : input_tab_overview);
  phantom_return_ = -1;
  param_store& store = env_.session.store;
  switch (asker) {
    case phantom_asker::button:
      // From the button only a yes writes; paste and link pass the answer on and decide for
      // themselves.
      if (yes) store.linked_set(input_id(code_input_phantom), 1);
      break;
    case phantom_asker::paste:
      env_.services.clipboard.show_paste_outcome(press_paste_input(store, env_.services.clipboard.clip(), index_, yes));
      break;
    case phantom_asker::link:
      toggle_input_link(store, index_, yes);
      refresh_link();
      break;
  }
}

void edit_input_page::press_link() {
  // Linking waits for an answer only when it would power other inputs.
  if (const std::vector<int> powered = inputs_powered_by_link(env_.session.store, index_); !powered.empty()) {
    ask_phantom(phantom_asker::link, powered);
    return;
  }
  toggle_input_link(env_.session.store, index_);
  refresh_link();
}

void edit_input_page::press_copy() {
  env_.services.clipboard.show_copy_outcome(kind_input, index_, press_copy_input(env_.services.clipboard.clip(), index_));
}

void edit_input_page::press_paste() {
  // A paste that would power inputs waits for an answer on the PHANTOM tab; otherwise it runs at
  // once.
  param_store& store = env_.session.store;
  if (const std::vector<int> powered = inputs_powered_by_paste(store, env_.services.clipboard.clip(), index_);
      !powered.empty()) {
    ask_phantom(phantom_asker::paste, powered);
    return;
  }
  env_.services.clipboard.show_paste_outcome(press_paste_input(store, env_.services.clipboard.clip(), index_));
}

void edit_input_page::send_moved(int n, double db) {
  const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
  write_send_level(env_.session.store, index_, send_param_id(index_, t.kind, t.index), db);
}

void edit_input_page::send_pre(int n, bool pre) {
  const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
  write_send_pre(env_.session.store, index_, send_param_id(index_, t.kind, t.index), pre);
  show_send(n);
}

void edit_input_page::send_lr(int n) {
  name_button_fader_strip* s = sends_[static_cast<std::size_t>(n)];
  // Only aux strips that have both L and R buttons write; refresh_groups then redraws the send
  // modes.
  if (n >= aux_send_count || !s->l_button() || !s->r_button()) return;
  write_send_lr(env_.session.store, index_, n, s->l_button()->isChecked(), s->r_button()->isChecked());
  refresh_groups();
}

void edit_input_page::console_key(int key) {
  if (key == key_copy) press_copy();
  else if (key == key_paste) press_paste();
}

void edit_input_page::console_encoder(int encoder, int delta) {
  // A negative result means nothing new is to be shown; the ID is the one encoder_step reports as
  // displayed.
  const int shown = encoder_step(env_.session.store, index_, encoder, selected_, delta);
  // A quiet write on the left member leaves the screen to us.
  if (shown >= 0 && shown != selected_) on_param(static_cast<uint16_t>(shown), env_.session.store.get(static_cast<unsigned>(shown)), false);
}

// Draws nothing for the page itself.
void edit_input_page::paintEvent(QPaintEvent*) {}

page* create_edit_input(QWidget* parent, page_env& env, int id) {
  return new edit_input_page(parent, env, id);
}

}  // namespace vorante
