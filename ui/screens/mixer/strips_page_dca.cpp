/*
 * The DCA bank's row: one fader strip per DCA, each with an EDIT button that opens that DCA's
 * editor, an on/off button and a fader that writes to the store through linked_set. redraw_param
 * sends store changes of a DCA fader or switch to its strip, redraw_all refreshes and re-tags
 * every strip, and show_names fills the labels from the engine's stored names.
 */
#include "ui/screens/mixer/strips_page_dca.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/names.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/dca_strip.h"
#include "ui/screens/shared/rename.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

// Together with the stretch factor of 1, this caps each strip's width, so a wide row leaves space
// over rather than stretching the strips.
constexpr int dca_strip_max_width = 180;

constexpr int row_gap = 3;

// The store IDs of a DCA's switch and fader.
unsigned on_id(int dca) { return param_id(kind_dca, dca, code_dca_switch); }
unsigned fader_id(int dca) { return param_id(kind_dca, dca, code_fader); }

}  // namespace

strips_dca_row::strips_dca_row(page_env& env, QWidget* parent) : QWidget(parent), env_(env) {
  setObjectName("dca_row");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(row_gap);
  for (int d = 0; d < dca_count; ++d) {
    auto* s = new fader_strip(this);
    s->setObjectName(QString("dca_strip_%1").arg(d));
    s->add_enter();
    s->enter_button()->set_text(tr_text("EDIT"));
    make_dca_strip(s, d);
    s->setMaximumWidth(dca_strip_max_width);
    row->addWidget(s, 1);
    strips_[static_cast<size_t>(d)] = s;

    connect(s, &fader_strip::enter_clicked, this, [this, d] { env_.nav.open_editor(kind_dca, d); });
    connect(s, &fader_strip::off_clicked, this, [this, d] { toggle_on(d); });
    connect(s, &fader_strip::fader_moved, this, [this, d](double db) {
      param_store& store = env_.session.store;
      // The raw value is built from the dragged dB and the current raw value.
      store.linked_set(fader_id(d), level_raw_keeping_flags(value_type::fader_level, db, store.get(fader_id(d))));
    });
    connect(s, &fader_strip::name_long_pressed, this, [this, d, s] { rename_channel(env_, s->name_label(), kind_dca, d); });
  }
  // Strips keep their width; the rest of the row stays empty.
  row->addStretch(0);
}

void strips_dca_row::toggle_on(int dca) {
  param_store& store = env_.session.store;
  // 0 becomes 1 and any nonzero value becomes 0; the button is redrawn from the store at once.
  store.linked_set(on_id(dca), store.get(on_id(dca)) == 0 ? 1 : 0);
  redraw_on(dca);
}

redraw_outcome strips_dca_row::redraw_param(unsigned id) {
  const param_info p = info_of(id);
  // IDs of other kinds, and no_param_id, are left to other handlers.
  if (p.kind != kind_dca || id == no_param_id) return redraw_outcome::ignored;
  if (id == fader_id(p.index)) return redraw_fader(p.index);
  if (id == on_id(p.index)) {
    redraw_on(p.index);
    return redraw_outcome::shown;
  }
  return redraw_outcome::ignored;
}

void strips_dca_row::redraw_all() {
  for (int d = 0; d < dca_count; ++d) {
    // The readout and the fader are tagged with the DCA fader ID on every full redraw.
    tag_param(strips_[static_cast<size_t>(d)]->readout(), fader_id(d), param_role::readout);
    redraw_fader(d);
    redraw_on(d);
    tag_param(strips_[static_cast<size_t>(d)]->fader(), fader_id(d), param_role::control);
  }
}

void strips_dca_row::redraw_on(int dca) {
  const bool on = env_.session.store.get(on_id(dca)) != 0;
  fader_strip* s = strips_[static_cast<size_t>(dca)];
  s->set_off(on);
  // The button reads ON while the stored switch is nonzero.
  s->off_button()->set_text(tr_text(on ? "ON" : "OFF"));
}

redraw_outcome strips_dca_row::redraw_fader(int dca) {
  fader_strip* s = strips_[static_cast<size_t>(dca)];
  // While a hand is on the fader, store values do not move it; held tells the caller that this
  // change was not shown.
  if (s->fader()->dragging()) return redraw_outcome::held;
  s->set_level(to_physical(value_type::fader_level, env_.session.store.get(fader_id(dca))));
  return redraw_outcome::shown;
}

void strips_dca_row::show_names() {
  for (int d = 0; d < dca_count; ++d) {
    const std::string_view stored = env_.session.engine.names().channel_name(logical_of(kind_dca, d));
    // The name comes with an explicit length, since a string_view need not end in a null.
    show_name(logical_of(kind_dca, d), QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size())));
  }
}

bool strips_dca_row::show_name(int logical, const QString& text) {
  const auto c = channel_of(logical);
  // Returns false for any channel that is not a DCA, or when the logical number maps to no
  // channel.
  if (!c || c->kind != kind_dca) return false;
  strips_[static_cast<size_t>(c->index)]->set_name(channel_label_text(kind_dca, c->index, text));
  return true;
}

}  // namespace vorante
