// The frame of a channel editor page: the body beside the right column, the universal
// fader and the settings box with the group buttons, SELECT, LINK, COPY and PASTE.
#include "ui/screens/editors/editor_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/params/names.h"
#include "app/params/param_label.h"
#include "app/params/solo.h"
#include "app/protocol/name_tables.h"
#include "app/link/session.h"
#include "app/params/channel_colours.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/page.h"
#include "ui/screens/shared/rename.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante::editor_parts {

namespace {
// Spacing between the parts of the right column; make_editor_frame takes its own gap instead.
constexpr int gap = parts_gap;
}  // namespace

// Builds the three empty layouts of an editor page. Outer installs itself on the page, while body
// and top stay unparented until finish_editor_frame nests them, so the caller fills them between
// the two calls.
editor_frame make_editor_frame(QWidget* page, int gap) {
  editor_frame f{new QHBoxLayout(page), new QVBoxLayout, new QHBoxLayout};
  f.outer->setContentsMargins(gap, gap, gap, gap);
  f.outer->setSpacing(gap);
  f.body->setSpacing(gap);
  f.top->setSpacing(gap);
  return f;
}

void finish_editor_frame(const editor_frame& f, QWidget* sends, QWidget* right) {
  // Top gets twice the send area's share of the height (stretch 2 to 1), and the body takes all
  // the width left beside the right column, which keeps its own fixed width.
  f.body->addLayout(f.top, 2);
  f.body->addWidget(sends, 1);
  f.outer->addLayout(f.body, 1);
  f.outer->addWidget(right);
}

// Echo is true only while linked_set runs, which marks any change seen during that span as this
// page's own write rather than one from outside.
void write_universal(param_store& store, unsigned id, uint16_t raw, bool& echo) {
  // A move of the fader that lands on the value already held sends nothing.
  if (store.get(id) == raw) return;
  echo = true;
  store.linked_set(id, raw);
  echo = false;
}

// Sets how the fader maps position to value, chosen by setup.mode: law 0 for the channel fader, a
// lookup table, or a plain min..max range.
void set_universal_scale(fader& f, const universal_fader_setup& setup) {
  switch (setup.mode) {
    case universal_mode::channel_fader: f.set_law(0); break;
    case universal_mode::table: f.set_table(setup.table); break;
    case universal_mode::range: f.set_range(setup.min, setup.max); break;
  }
}

// In channel-fader mode the strip gets the physical level converted from raw. Every other mode
// places the knob at the caller's precomputed position, and raw goes unused there.
void show_on_universal(fader_strip& u, const universal_fader_setup& setup, uint16_t raw, double position) {
  if (setup.mode == universal_mode::channel_fader)
    u.set_level(to_physical(value_type::fader_level, raw));
  else
    u.fader()->set_value(position);
}

// The strip's name stays empty and mute and solo get fixed labels; the target line above it names
// what the fader drives.
fader_strip* make_universal_strip(QWidget* parent) {
  auto* u = new fader_strip(parent);
  u->setObjectName("universal_fader");
  u->set_name(QString());
  u->mute_button()->set_text(tr_text("MUTE"));
  u->solo_button()->set_text(tr_text("SOLO"));
  u->fader()->set_knob(fader_knob_normal);
  // The wheel over it steps what it drives (the shell's control gestures), not the encoder.
  set_takes_wheel(u->fader());
  return u;
}

namespace {

// "DCA GROUP" 1..4 and "MUTE GROUP" 1..4 into a settings grid from `row` on.
void add_group_buttons(QGridLayout* g, int& row, QWidget* parent, std::array<button*, 4>& dca,
                       std::array<button*, 4>& mute_groups) {
  // Two blocks, each a title row and a 2×2 grid of buttons. Button n sits at row offset n/2 and
  // column n%2, so 1 2 lie over 3 4. Each block uses three rows, so row ends six rows further on.
  for (int group = 0; group < 2; ++group) {
    g->addWidget(plain_label(tr_text(group == 0 ? "DCA GROUP" : "MUTE GROUP"), parent), row++, 0, 1, 2);
    for (int n = 0; n < 4; ++n) {
      button* b = push(QString::number(n + 1), parent, group, true);
      b->setObjectName(QString(group == 0 ? "dca_%1" : "mute_group_%1").arg(n));
      (group == 0 ? dca : mute_groups)[static_cast<std::size_t>(n)] = b;
      g->addWidget(b, row + n / 2, n % 2);
    }
    row += 2;
  }
}

// The VOL cell above the universal fader.
tile* make_vol_cell(QWidget* parent) {
  constexpr int vol_height = 56;
  auto* vol = new tile(parent);
  vol->setObjectName("cell_vol");
  vol->setCheckable(true);
  // Its title is the channel's name: on one line, so the level below always shows.
  vol->set_title_elided(true);
  fix_height(vol, vol_height);
  return vol;
}

// The line naming what the universal fader drives, between VOL and the fader.
QLabel* make_target_line(QWidget* parent) {
  constexpr int target_px = 14;
  constexpr int target_height = 18;
  QLabel* line =
      text_label(QString(), target_px, parent, {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .elided = true});
  line->setObjectName("universal_target");
  line->setFixedHeight(target_height);
  return line;
}

}  // namespace

// Returns empty unless the driven id is set and both it and the id whose value is shown are valid.
// Otherwise the text is the driven parameter's name and the shown value's text, separated by two
// spaces; the shown id may differ from the driven one.
QString universal_target_text(const param_store& store, unsigned id, unsigned shown) {
  if (id == no_param_id || !is_valid_id(id) || !is_valid_id(shown)) return {};
  return QString::fromStdString(param_text(id) + "  " + value_text(store, shown));
}

void show_universal_target(const right_column& r, const param_store& store, unsigned id, unsigned shown) {
  const QString text = universal_target_text(store, id, shown);
  // Compares first, so an unchanged target does not set the label's text again on every update.
  if (r.target->text() != text) r.target->setText(text);
}

// Builds the column top to bottom: the VOL cell, the target line, then a row holding the universal
// strip and the settings box. A positive settings_width fixes the box and gives the strip all
// spare width; zero or less lets the two share it equally. The group buttons take the box's first
// rows, and r.row advances past them for the rows added later.
right_column make_right_column(QWidget* parent, int width, rgb565 settings_background, int settings_width) {
  right_column r;
  r.widget = new QWidget(parent);
  r.widget->setFixedWidth(width);
  QVBoxLayout* column = column_of(r.widget, gap);
  r.vol = make_vol_cell(r.widget);
  r.universal = make_universal_strip(r.widget);
  column->addWidget(r.vol);
  r.target = make_target_line(r.widget);
  column->addWidget(r.target);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(gap);
  middle->addWidget(r.universal, 1);
  r.settings = new panel(settings_background, r.widget);
  r.settings->setObjectName("settings_box");
  if (settings_width > 0) r.settings->setFixedWidth(settings_width);
  r.grid = grid_of(r.settings);
  add_group_buttons(r.grid, r.row, r.settings, r.dca, r.mute_groups);
  middle->addWidget(r.settings, settings_width > 0 ? 0 : 1);
  column->addLayout(middle, 1);
  return r;
}

// Call after any extra settings rows. It appends SELECT last and then gives every row used so far
// equal stretch, so any row added afterwards gets none.
void finish_right_column(right_column& r) {
  constexpr int select_px = 10;
  QGridLayout* g = r.grid;
  g->addWidget(plain_label(tr_text("SELECT"), r.settings), r.row++, 0, 1, 2);
  r.select_parameters = push(tr_text("PARAMETERS"), r.settings, 0, true, select_px);
  r.select_parameters->setObjectName("select_parameters");
  r.select_fader = push(tr_text("FADER"), r.settings, 0, true, select_px);
  r.select_fader->setObjectName("select_fader");
  g->addWidget(r.select_parameters, r.row, 0);
  g->addWidget(r.select_fader, r.row++, 1);
  for (int n = 0; n < r.row; ++n) g->setRowStretch(n, 1);
}

// Exactly one SELECT button is checked: FADER when fader_tab is true, PARAMETERS otherwise.
void show_selected(const right_column& r, bool fader_tab) {
  r.select_parameters->setChecked(!fader_tab);
  r.select_fader->setChecked(fader_tab);
}

// Index is a function read each time a signal fires, so the connections follow whichever channel
// the page has open. A tap on VOL calls select_fader and a long press opens renaming. Env is
// captured by reference and must outlive context.
void connect_right_column(const right_column& r, QObject* context, page_env& env, int kind, std::function<int()> index,
                          std::function<void()> select_fader, std::function<void(double)> moved) {
  tile* vol = r.vol;
  QObject::connect(vol, &QAbstractButton::clicked, context, select_fader);
  auto* vol_hold = new long_press(vol);
  QObject::connect(vol_hold, &long_press::long_pressed, context,
                   [vol, &env, kind, index] { rename_channel(env, vol, kind, index()); });
  QObject::connect(r.universal->fader(), &fader::value_changed, context, moved);
  QObject::connect(r.universal, &fader_strip::mute_clicked, context, [&env, kind, index] {
    // MUTE toggles the channel's on code: a held 0 becomes 1 and any other value becomes 0,
    // written through linked_set.
    const unsigned id = param_id(kind, index(), code_on);
    env.session.store.linked_set(id, env.session.store.get(id) == 0 ? 1 : 0);
  });
  QObject::connect(r.universal, &fader_strip::solo_clicked, context,
                   [&env, kind, index](bool on) { solo_write(env.session.store, kind, index(), on); });
}

// Makes eight connections, one per DCA and mute-group button. Each passes its kind, its zero-based
// group and the button's new checked state to write.
void connect_group_buttons(const right_column& r, QObject* context, std::function<void(int kind, int group, bool on)> write) {
  for (int n = 0; n < 4; ++n)
    for (int kind : {kind_dca, kind_mute_group})
      QObject::connect((kind == kind_dca ? r.dca : r.mute_groups)[static_cast<std::size_t>(n)], &QAbstractButton::clicked,
                       context, [write, kind, n](bool on) { write(kind, n, on); });
}

// Adds four rows from row on: the LINK title, the link button across both columns, the COPY and
// PASTE titles side by side, then the copy and paste picture buttons beneath them. Row ends just
// past the last of these.
link_copy_paste add_link_copy_paste(QGridLayout* g, int& row, QWidget* box, const QString& link_text) {
  link_copy_paste out{};
  out.titles[0] = plain_label(tr_text("LINK"), box);
  g->addWidget(out.titles[0], row++, 0, 1, 2);
  out.link = push(link_text, box, 0, true);
  out.link->setObjectName("link");
  g->addWidget(out.link, row++, 0, 1, 2);
  for (int n = 1; n <= 2; ++n) {
    out.titles[static_cast<std::size_t>(n)] = plain_label(tr_text(n == 1 ? "COPY" : "PASTE"), box);
    g->addWidget(out.titles[static_cast<std::size_t>(n)], row, n - 1);
  }
  ++row;
  out.copy = picture_button("res/setting/png_icon_copy.png", box);
  out.copy->setObjectName("copy");
  out.paste = picture_button("res/setting/png_icon_paste.png", box);
  out.paste->setObjectName("paste");
  g->addWidget(out.copy, row, 0);
  g->addWidget(out.paste, row++, 1);
  return out;
}

}  // namespace vorante::editor_parts
