// Construction of the input editor's regions: the left column, the channel list, the six
// detail tabs, the right column with the universal fader and the settings box, and the
// send strips.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <tuple>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/navigator.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/editors/editor_parts.h"
#include "ui/screens/shared/colour_picker.h"
#include "ui/screens/shared/phantom_question.h"
#include "ui/screens/shared/rename.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/gr_meter.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/pan_bar.h"
#include "ui/widgets/tile.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

using namespace editor_parts;

namespace {

constexpr int gap = parts_gap;
constexpr int small_px = 12;
constexpr int name_button_height = 44;
constexpr int eq_thumb_bands = 4;

}  // namespace

// The cell is registered under the full parameter ID of this channel, not the code, so lookups in
// cells_ must use input_id values.
button* edit_input_page::grid_cell(QWidget* parent, int code, const QString& text) {
  button* b = push(text, parent, 2, true, cell_px);
  register_cell(b, static_cast<int>(input_id(code)));
  return b;
}

// Inclusive range of codes, each mapped to this channel's ID and written with linked_set. If first
// > last, nothing is written. write_defaults(36, 61) writes 26 parameters.
void edit_input_page::write_defaults(int first, int last) {
  param_store& s = env_.session.store;
  for (int c = first; c <= last; ++c) s.linked_set(input_id(c), s.default_of(input_id(c)));
}

// The ON switch and RESET fill row 0, columns 0 and 1, so callers start their own cells at row 1.
button* edit_input_page::add_on_and_reset(QGridLayout* g, QWidget* box, const char* name, int on_code, int first,
                                          int last) {
  button* on = push(tr_text("OFF"), box, 4, true);
  on->setObjectName(name);
  connect(on, &QAbstractButton::clicked, this, [this, on_code] {
    const unsigned id = input_id(on_code);
    // Any nonzero value counts as on and goes to 0. Only 0 goes to 1.
    env_.session.store.linked_set(id, env_.session.store.get(id) == 0 ? 1 : 0);
  });
  button* reset = push(tr_text("RESET"), box, 0);
  connect(reset, &QAbstractButton::clicked, this, [this, first, last] { write_defaults(first, last); });
  g->addWidget(on, 0, 0);
  g->addWidget(reset, 0, 1);
  return on;
}

// ---- left column ----

QWidget* edit_input_page::build_left_rows() {
  rows_ = new QWidget(this);
  QVBoxLayout* column = column_of(rows_, gap);

  auto* row1 = new QWidget(rows_);
  row1->setMaximumHeight(row_height);
  QHBoxLayout* r1 = row_of(row1, gap);
  gain_ = new tile(row1);
  gain_->setObjectName("cell_gain");
  gain_->set_title(tr_text("GAIN"));
  gain_->setCheckable(true);
  // Gain is found by its parameter ID, like the grid cells.
  register_cell(gain_, static_cast<int>(input_id(code_input_gain)));
  delay_ = new tile(row1);
  delay_->set_title(tr_text("DELAY"));
  delay_->setCheckable(true);
  // Delay stays registered as a cell under code 28 even though it is hidden.
  register_cell(delay_, static_cast<int>(input_id(28)));
  delay_->hide();  // the console has the parameter, the screen never offers it
  phase_ = make_phase_cell(row1, phase_icon_);
  phase_icon_->setObjectName("phase_icon");
  connect(phase_, &QAbstractButton::clicked, this, [this] {
    // Phase toggles code 9 between 0 and 1, the same way the dynamics switches do.
    const unsigned id = input_id(9);
    env_.session.store.linked_set(id, env_.session.store.get(id) == 0 ? 1 : 0);
  });
  // Ignored size policies make the three tiles split the row by their equal stretch factors,
  // whatever their content asks for.
  for (QWidget* w : {static_cast<QWidget*>(gain_), static_cast<QWidget*>(delay_), static_cast<QWidget*>(phase_)}) {
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    r1->addWidget(w, 1);
  }
  column->addWidget(row1, 1);

  auto* row2 = new QWidget(rows_);
  row2->setMaximumHeight(row_height);
  QHBoxLayout* r2 = row_of(row2, gap);
  mono_column_ = new QWidget(row2);
  QVBoxLayout* mono = column_of(mono_column_, 2);
  phantom_ = push("48v", mono_column_, 1, true);
  phantom_->setObjectName("phantom");
  connect(phantom_, &QAbstractButton::clicked, this, [this] { press_phantom(); });
  hiz_ = push(tr_text("HI-Z"), mono_column_, 0, true);
  hiz_->setObjectName("hiz");
  // Only bit 0 of code 0 is written, and the other bits are kept: v = 6 checked gives 7, and v = 7
  // unchecked gives 6.
  connect(hiz_, &QAbstractButton::clicked, this, [this](bool checked) {
    const unsigned id = input_id(0);
    const uint16_t v = env_.session.store.get(id);
    env_.session.store.linked_set(id, static_cast<uint16_t>((v & ~1u) | (checked ? 1u : 0u)));
  });
  mono->addWidget(phantom_, 1);
  mono->addWidget(hiz_, 1);
  r2->addWidget(mono_column_, 1);
  auto* pan = new tile_with_child(row2);
  pan_ = pan;
  pan_->setObjectName("cell_pan");
  pan_->set_title(tr_text("PAN"));
  pan_->setCheckable(true);
  pan_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  register_cell(pan_, static_cast<int>(input_id(code_input_pan)));
  pan_bar_ = new pan_bar(pan);
  pan->set_child(pan_bar_);
  connect(pan_bar_, &pan_bar::value_changed, this, [this](int v) {
    // Moving the bar first selects the pan cell, so the universal fader and the encoders then act
    // on pan, and then stores the bar's value as a raw pan.
    select_cell(static_cast<int>(input_id(code_input_pan)));
    env_.session.store.linked_set(input_id(code_input_pan), to_raw(value_type::pan, v));
  });
  auto* pan_hold = new long_press(pan_);
  connect(pan_hold, &long_press::long_pressed, this, [this] {
    // A long press writes the raw value 100, unless the pan is locked for this channel.
    if (!input_pan_locked(env_.session.store, index_)) env_.session.store.linked_set(input_id(code_input_pan), 100);
  });
  // Pan gets stretch 2 against the 48v/HI-Z column's 1, so two thirds of the row.
  r2->addWidget(pan_, 2);
  column->addWidget(row2, 1);
  return rows_;
}

QWidget* edit_input_page::build_thumbnails() {
  thumbs_ = new QWidget(this);
  QVBoxLayout* column = column_of(thumbs_, 2);
  // Each thumbnail is a header that opens its tab, over a body that gets a stretch of 1. Its
  // Ignored policy and zero minimum let the three bodies share the height equally.
  auto add = [&](const char* title, int tab, QWidget* body) {
    button* header = make_thumb_header(title, thumbs_);
    connect(header, &QAbstractButton::clicked, this, [this, tab] { show_tab(tab); });
    column->addWidget(header);
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    body->setMinimumSize(0, 0);
    column->addWidget(body, 1);
  };
  peq_small_ = make_peq_thumbnail(thumbs_, eq_thumb_bands);
  add("PEQ", input_tab_peq, peq_small_);
  gate_small_ = make_curve<gate_curve>(thumbs_, edit_input_gate_colour);
  add("GATE", input_tab_gate, gate_small_);
  comp_small_ = make_curve<comp_curve>(thumbs_, comp_colour);
  add("COMP", input_tab_comp, comp_small_);
  return thumbs_;
}

QWidget* edit_input_page::build_channel_list() {
  list_box_ = new QWidget(this);
  list_box_->setFixedWidth(side_width);
  auto* g = new QGridLayout(list_box_);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(gap);
  // Sixteen buttons in two columns: n / 2 is the row and n % 2 the column, so CH5 (n = 4) sits on
  // row 2, column 0.
  for (int n = 0; n < 16; ++n) {
    button* b = push(QString::asprintf("CH%d", n + 1), list_box_, 0, true);
    b->setObjectName(QString("list_%1").arg(n));
    b->set_elided(true);
    list_[static_cast<std::size_t>(n)] = b;
    g->addWidget(b, n / 2, n % 2);
    connect(b, &QAbstractButton::clicked, this, [this, n] {
      // The click's own check toggle is overridden: the button is checked only if it is the
      // channel open now. Then the navigator opens channel n.
      list_[static_cast<std::size_t>(n)]->setChecked(n == index_);
      env_.nav.open_editor(kind_input, n);
    });
  }
  return list_box_;
}

// ---- tabs ----

QWidget* edit_input_page::build_overview() {
  auto* tab = new QWidget;
  QVBoxLayout* column = column_of(tab, gap);
  name_button_ = push(QString(), tab, 0, false, 16);
  name_button_->set_elided(true);
  name_button_->setObjectName("channel_name");
  fix_height(name_button_, name_button_height);
  // The name button asks for index_ when clicked, so it follows whichever channel is open.
  connect_name_button(name_button_, this, env_, kind_input, [this] { return index_; });
  column->addWidget(name_button_);

  auto* body = new QHBoxLayout;
  body->setSpacing(gap);
  auto* slot = new QWidget(tab);
  slot->setFixedWidth(side_width);
  // overview_slot_ is a fixed-width column left empty here.
  overview_slot_ = column_of(slot, gap);
  body->addWidget(slot);

  // The recorder routing: the input feeding a record track, a playback track feeding the
  // channel's gain.
  auto* diagram = new QVBoxLayout;
  diagram->setSpacing(gap * 4);
  auto arrow = [&](QWidget* parent) {
    auto* a = new QLabel(parent);
    a->setAlignment(Qt::AlignCenter);
    a->setPixmap(QPixmap::fromImage(image_file_load(res_path("res/common/img_arrow_right.png"))));
    return a;
  };
  // A path's row, and the first button on it.
  auto path_row = [&](const char* name, QWidget*& path) {
    path = new QWidget(tab);
    path->setObjectName(name);
    auto* r = new QHBoxLayout(path);
    r->setContentsMargins(0, 0, 0, 0);
    return r;
  };
  auto path_button = [&](const QString& text, QWidget* path, int type, const char* name) {
    button* b = push(text, path, type, true, cell_px);
    b->setObjectName(name);
    min_height(b, 56);
    return b;
  };
  QHBoxLayout* rec = path_row("record_path", rec_path_);
  // The level button starts as 0% and the label as track 1. Both texts are only initial values.
  rec_level_ = path_button(QString::asprintf(translate_text("INPUT\n%d%%"), 0), rec_path_, 2, "record_level");
  rec->addWidget(rec_level_, 2);
  rec->addWidget(arrow(rec_path_), 1);
  rec_label_ = plain_label(QString::asprintf(translate_text("REC%d\nIN"), 1), rec_path_, cell_px);
  rec_label_->setObjectName("record_label");
  rec->addWidget(rec_label_, 2);
  connect(rec_level_, &QAbstractButton::clicked, this, [this] {
    // With no record track this does nothing. Otherwise it selects the record level of that track,
    // e.g. track 2 gives rec_level_base_id + 2.
    if (record_track_ >= 0) select_cell(rec_level_base_id + record_track_);
  });
  diagram->addWidget(rec_path_);

  QHBoxLayout* play = path_row("playback_path", play_path_);
  play_button_ = path_button(QString::asprintf(translate_text("REC%d\nPLAY"), 1), play_path_, 0, "playback_switch");
  connect(play_button_, &QAbstractButton::clicked, this, [this] {
    if (play_track_ < 0) return;
    // The playback switch of the channel's track flips between 0 and 1.
    const unsigned id = static_cast<unsigned>(rec_aux_base_id + play_track_);
    env_.session.store.linked_set(id, env_.session.store.get(id) == 0 ? 1 : 0);
  });
  play->addWidget(play_button_, 2);
  auto* level_box = new QVBoxLayout;
  play_level_ = push(tr_text("INPUT"), play_path_, 2, true, cell_px);
  play_level_->setObjectName("playback_level");
  min_height(play_level_, 40);
  connect(play_level_, &QAbstractButton::clicked, this, [this] {
    // Selects the playback level of the channel's track, if it has one.
    if (play_track_ >= 0) select_cell(play_level_base_id + play_track_);
  });
  level_box->addWidget(play_level_);
  play_percent_ = plain_label("0%", play_path_);
  play_percent_->setObjectName("playback_percent");
  level_box->addWidget(play_percent_);
  play->addLayout(level_box, 2);
  play->addWidget(arrow(play_path_), 1);
  play->addWidget(plain_label(tr_text("GAIN"), play_path_, cell_px), 2);
  diagram->addWidget(play_path_);
  diagram->addStretch(1);
  body->addLayout(diagram, 1);
  column->addLayout(body, 1);
  // Both recorder paths start hidden.
  rec_path_->hide();
  play_path_->hide();
  return tab;
}

QWidget* edit_input_page::build_peq() {
  auto* tab = new QWidget;
  QVBoxLayout* column = column_of(tab, gap);
  auto* top = new QHBoxLayout;
  peq_large_ = make_eq_graph(tab, eq_thumb_bands);
  peq_large_->setObjectName("peq_graph");
  peq_large_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  top->addWidget(peq_large_, 1);
  const peq_side side = make_peq_side(tab);
  bypass_ = side.bypass;
  connect(bypass_, &QAbstractButton::clicked, this,
          [this](bool checked) { env_.session.store.linked_set(input_id(36), checked ? 0 : 1); });
  // RESET covers codes 36 to 61, the PEQ's bypass and its filter and band codes.
  connect(side.reset, &QAbstractButton::clicked, this, [this] { write_defaults(36, 61); });
  side.column->addWidget(bypass_, 1);
  side.column->addWidget(side.reset, 1);
  side.column->addStretch(2);
  top->addWidget(side.box);
  column->addLayout(top, 3);

  // HP and LP: frequency cells over the stepping type and slope buttons; then the four
  // bands with frequency, gain and Q.
  auto* grids = new QHBoxLayout;
  grids->setSpacing(gap);
  auto* filter_box = new QWidget(tab);
  QGridLayout* fg = grid_of(filter_box);
  const char* filter_rows[] = {"FREQ", "FILTER", "SLOPE"};
  for (int r = 0; r < 3; ++r) fg->addWidget(plain_label(tr_text(filter_rows[r]), filter_box), r + 1, 0);
  for (int f = 0; f < 2; ++f) {
    // HP uses type code 38 and frequency 39. LP uses 40 and 41.
    const int type_code = 38 + 2 * f;
    fg->addWidget(plain_label(tr_text(f == 0 ? "HP" : "LP"), filter_box), 0, f + 1);
    fg->addWidget(grid_cell(filter_box, type_code + 1, "400Hz"), 1, f + 1);
    button* filter = push("BUTTER\nWORTH", filter_box, 0, false, small_px);
    button* slope = push("12dB", filter_box, 0, false, small_px);
    filter->setObjectName(f == 0 ? "hp_filter" : "lp_filter");
    slope->setObjectName(f == 0 ? "hp_slope" : "lp_slope");
    (f == 0 ? hp_filter_ : lp_filter_) = filter;
    (f == 0 ? hp_slope_ : lp_slope_) = slope;
    // FILTER and SLOPE step the same type code: FILTER with step_normal, SLOPE with step_field_1.
    connect(filter, &QAbstractButton::clicked, this,
            [this, type_code] { step_param(env_.session.store, input_id(type_code), 1, step_normal); });
    connect(slope, &QAbstractButton::clicked, this,
            [this, type_code] { step_param(env_.session.store, input_id(type_code), 1, step_field_1); });
    fg->addWidget(filter, 2, f + 1);
    fg->addWidget(slope, 3, f + 1);
  }
  auto* band_box = new QWidget(tab);
  QGridLayout* bg = grid_of(band_box);
  const char* band_rows[] = {"FREQ", "GAIN", "Q"};
  const char* band_names[] = {"LOW", "L MID", "H MID", "HIGH"};
  const char* band_initial[] = {"400Hz", "0.0dB", "1.00"};
  for (int r = 0; r < 3; ++r) bg->addWidget(plain_label(tr_text(band_rows[r]), band_box), r + 1, 0);
  for (int b = 0; b < input_band_count; ++b) {
    bg->addWidget(plain_label(tr_text(band_names[b]), band_box), 0, b + 1);
    // Each band's FREQ, GAIN and Q are three consecutive codes after the band's start: for band 2
    // (H MID), FREQ is code_input_bands + 1 + 2 * codes_per_band.
    const int first = code_input_bands + 1 + codes_per_band * b;
    for (int r = 0; r < 3; ++r) bg->addWidget(grid_cell(band_box, first + r, band_initial[r]), r + 1, b + 1);
  }
  // Only the three value rows stretch. The header row keeps its size hint.
  for (QGridLayout* g : {fg, bg})
    for (int r = 1; r <= 3; ++r) g->setRowStretch(r, 1);
  grids->addWidget(filter_box, 2);
  grids->addWidget(band_box, 4);
  column->addLayout(grids, 2);
  return tab;
}

QWidget* edit_input_page::build_gate() {
  auto* tab = new QWidget;
  QHBoxLayout* row = row_of(tab, gap);
  gate_large_ = make_curve<gate_curve>(tab, edit_input_gate_colour, "gate_curve");
  gate_large_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  row->addWidget(gate_large_, 3);
  auto* grid_box = new QWidget(tab);
  QGridLayout* g = grid_of(grid_box);
  // The gate's RESET writes codes 2 to 7.
  gate_on_ = add_on_and_reset(g, grid_box, "gate_on", code_input_gate_on, 2, 7);
  const struct { const char* title; int code; const char* initial; } cells[] = {
      {"THRESHOLD", 3, "0.0dB"}, {"ATTACK", 5, "0ms"}, {"DECAY", 6, "x2"}, {"HOLD", 7, "0ms"}};
  for (int n = 0; n < 4; ++n) {
    // Title and cell pairs in a two-by-two layout: n = 3 (HOLD) puts its title on row 3 and its
    // cell on row 4, column 1.
    g->addWidget(plain_label(tr_text(cells[n].title), grid_box), 1 + 2 * (n / 2), n % 2);
    g->addWidget(grid_cell(grid_box, cells[n].code, cells[n].initial), 2 + 2 * (n / 2), n % 2);
  }
  // Rows 0, 2 and 4 (switches and cells) get twice the height of the title rows 1 and 3.
  for (int r = 0; r < 5; ++r) g->setRowStretch(r, r % 2 == 0 ? 2 : 1);
  row->addWidget(grid_box, 2);
  return tab;
}

QWidget* edit_input_page::build_comp() {
  auto* tab = new QWidget;
  QHBoxLayout* row = row_of(tab, gap);
  comp_meter_in_ = make_meter(tab);
  comp_meter_out_ = make_meter(tab);
  auto* gr_box = new QVBoxLayout;
  gr_box->setSpacing(0);
  // The scale's ends right at the bar's: "0" on its top, "-30" under its bottom.
  QLabel* gr_top = plain_label("0", tab, 10);
  QLabel* gr_bottom = plain_label("-30", tab, 10);
  gr_top->setObjectName("gr_top");
  gr_bottom->setObjectName("gr_bottom");
  gr_top->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  gr_bottom->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  for (QLabel* l : {gr_top, gr_bottom}) l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  gr_ = new gr_meter(tab);
  // The reduction bar spans 0 to 30, matching the "0" and "-30" labels at its ends.
  gr_->set_range(0, 30);
  gr_->setFixedWidth(meter_width);
  gr_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  gr_box->addWidget(gr_top);
  gr_box->addWidget(gr_, 1, Qt::AlignHCenter);
  gr_box->addWidget(gr_bottom);
  row->addWidget(comp_meter_in_);
  row->addWidget(comp_meter_out_);
  row->addLayout(gr_box);
  comp_large_ = make_curve<comp_curve>(tab, comp_colour, "comp_curve");
  comp_large_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  row->addWidget(comp_large_, 3);
  auto* grid_box = new QWidget(tab);
  QGridLayout* g = grid_of(grid_box);
  // The compressor's RESET writes codes 29 to 35.
  comp_on_ = add_on_and_reset(g, grid_box, "comp_on", code_input_comp_on, 29, 35);
  // Cells in grid order: codes 35, 33, 30, 31, 32.
  add_comp_cells(g, grid_box, {35, 33, 30, 31, 32}, [&](int code) { return grid_cell(grid_box, code, "0.0dB"); });
  row->addWidget(grid_box, 2);
  return tab;
}

QWidget* edit_input_page::build_phantom() {
  auto* tab = new phantom_question;
  tab->setObjectName("phantom_question");
  phantom_tab_ = tab;
  // The question tab's answer goes to answer_phantom.
  connect(tab, &phantom_question::answered, this, [this](bool yes) { answer_phantom(yes); });
  return tab;
}

// ---- right column and sends ----

QWidget* edit_input_page::build_right_column() {
  right_ = make_right_column(this, right_width, settings_background, settings_box_width);
  connect_right_column(
      right_, this, env_, kind_input, [this] { return index_; }, [this] { select_cell(-1); },
      [this](double v) { universal_moved(v); });
  // The cell selected when the fader is pressed is kept in drag_cell_ for that drag.
  connect(right_.universal->fader(), &fader::pressed, this, [this] { drag_cell_ = selected_; });
  connect_group_buttons(right_, this, [this](int kind, int n, bool on) {
    write_membership(env_.session.store, kind, n, logical_of(kind_input, index_), on);
    // The left member of a fixed stereo pair also writes the right member's membership, so both
    // stay in the same groups.
    if (is_fixed_stereo_left(kind_input, index_))
      write_membership(env_.session.store, kind, n, logical_of(kind_input, index_ + 1), on);
  });
  // "CH1&2" is only the LINK button's first text.
  const link_copy_paste lcp = add_link_copy_paste(right_.grid, right_.row, right_.settings, "CH1&2");
  mono_titles_.assign(lcp.titles.begin(), lcp.titles.end());
  link_ = lcp.link;
  copy_ = lcp.copy;
  paste_ = lcp.paste;
  connect(link_, &QAbstractButton::clicked, this, [this] { press_link(); });
  connect(copy_, &QAbstractButton::clicked, this, [this] { press_copy(); });
  connect(paste_, &QAbstractButton::clicked, this, [this] { press_paste(); });
  finish_right_column(right_);
  connect(right_.select_parameters, &QAbstractButton::clicked, this,
          [this] { show_tab(index_ < 16 ? input_tab_overview : input_tab_peq); });
  connect(right_.select_fader, &QAbstractButton::clicked, this, [this] { show_tab(input_tab_fader); });
  return right_.widget;
}

QWidget* edit_input_page::build_sends() {
  QHBoxLayout* row = nullptr;
  panel* area = make_send_area(this, row);
  for (int n = 0; n < edit_input_send_strips; ++n) {
    // Strips 0-7 send to buses 0-7 and 8-9 to FX 0-1. Strip 10 goes to main_l_bus and strip 11 to
    // main_r_bus.
    const channel_ref target = n < 8 ? channel_ref{kind_bus, n}
                               : n < 10 ? channel_ref{kind_fx, n - 8}
                                        : channel_ref{kind_bus, n == 10 ? main_l_bus : main_r_bus};
    send_targets_[static_cast<std::size_t>(n)] = target;
    auto* s = make_send_strip(area, n);
    sends_[static_cast<std::size_t>(n)] = s;
    row->addWidget(s, 1);
    send_strip_actions actions = editor_send_actions(this, n);
    // The send's parameter ID is worked out at call time from index_, so each strip follows the
    // channel open now.
    actions.cell = [this, n] {
      const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
      return static_cast<int>(send_param_id(index_, t.kind, t.index));
    };
    actions.lr = [this, n] { send_lr(n); };
    // The strip's name button opens the editor of the send's target.
    actions.name = [this, n] {
      const channel_ref t = send_targets_[static_cast<std::size_t>(n)];
      env_.nav.open_editor(t.kind, t.index);
    };
    connect_send_strip(s, this, actions);
  }
  return area;
}

}  // namespace vorante
