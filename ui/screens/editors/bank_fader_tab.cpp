/*
 * Shows the channels of one fader bank on a fixed row of fader strips and keeps the strips and the
 * parameter store in step both ways. fill(bank) gives each fitted channel of the bank the next
 * free strip, records in slot_ which strip shows which logical channel, and loads the current
 * level, on and solo values. Unused strips are hidden and a spacer takes their width. on_param
 * routes each store change through slot_ to its strip, and show_param picks the level, mute or
 * solo by id. Strip gestures write back through the store, and echo_ keeps a dragged fader from
 * being moved by its own write.
 */
#include "ui/screens/editors/bank_fader_tab.h"

#include <QHBoxLayout>

#include "app/core/translate.h"
#include "app/params/banks.h"
#include "app/params/convert.h"
#include "app/params/editor_nav.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "app/protocol/name_tables.h"
#include "ui/screens/editors/editor_parts.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {
constexpr int gap = 4;
}  // namespace

bank_fader_tab::bank_fader_tab(param_store& store, const name_tables& names, QWidget* parent)
    : QWidget(parent), store_(store), names_(names) {
  // -1 means "on no strip": on_param ignores every channel until fill() maps it.
  slot_.fill(-1);
  QHBoxLayout* row = editor_parts::row_of(this, gap);
  for (int n = 0; n < bank_fader_strips; ++n) {
    auto* s = new fader_strip(this);
    s->setObjectName(QString("bank_strip_%1").arg(n));
    s->mute_button()->set_text(tr_text("MUTE"));
    s->solo_button()->set_text(tr_text("SOLO"));
    // With an Ignored horizontal policy, the width is shared purely by stretch factors.
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    strips_[static_cast<std::size_t>(n)] = s;
    row->addWidget(s, 1);
    // echo_ and echo_id_ are set around the write, so a notification for this id that comes back
    // during linked_set does not move the fader under the user's hand.
    connect(s, &fader_strip::fader_moved, this, [this, n](double db) {
      const channel_ref c = channels_[static_cast<std::size_t>(n)];
      const unsigned id = param_id(c.kind, c.index, code_fader);
      echo_ = true;
      echo_id_ = id;
      store_.linked_set(id, level_raw_keeping_flags(value_type::fader_level, db, store_.get(id)));
      echo_ = false;
    });
    connect(s, &fader_strip::mute_clicked, this, [this, n] {
      const channel_ref c = channels_[static_cast<std::size_t>(n)];
      const unsigned id = param_id(c.kind, c.index, code_on);
      // Toggles the on value: a stored 0 (off, shown as muted) becomes 1, and any other value
      // becomes 0.
      store_.linked_set(id, store_.get(id) == 0 ? 1 : 0);
    });
    connect(s, &fader_strip::solo_clicked, this, [this, n](bool on) {
      const channel_ref c = channels_[static_cast<std::size_t>(n)];
      solo_write(store_, c.kind, c.index, on);
    });
  }
  spacer_ = new QWidget(this);
  spacer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The spacer starts at stretch 0; fill() gives it the share of the strips that are not shown.
  row->addWidget(spacer_, 0);
}

// Returns the first bank whose slot table holds the channel, or -1 when none does.
int bank_fader_tab::bank_of(int kind, int index) {
  for (int b = 0; b < bank_count; ++b)
    if (bank_slot_of(b, kind, index) >= 0) return b;
  return -1;
}

void bank_fader_tab::show_param(int n, unsigned id, uint16_t value) {
  const channel_ref c = channels_[static_cast<std::size_t>(n)];
  fader_strip* s = strips_[static_cast<std::size_t>(n)];
  if (id == param_id(c.kind, c.index, code_fader)) {
    // The level is skipped only while this strip's own fader write to the same id is in progress.
    if (!(echo_ && echo_id_ == id)) s->set_level(to_physical(value_type::fader_level, value));
  } else if (id == param_id(c.kind, c.index, code_on)) {
    // An on value of 0 means the channel is off, which the strip shows as muted.
    s->set_mute(value == 0);
  } else if (id == solo_id(c.kind, c.index)) {
    s->set_solo(is_solo_active(value));
  }
}

void bank_fader_tab::fill(int bank) {
  // The map is cleared first, so channels of the previous bank stop reaching the strips.
  slot_.fill(-1);
  shown_ = 0;
  if (bank >= 0 && bank < bank_count) {
    const fader_bank& fb = fader_banks[static_cast<std::size_t>(bank)];
    // Unfitted channels are skipped without using a strip, so the shown strips stay packed. For
    // example, a bank of three slots whose second channel is unfitted fills strips 0 and 1.
    for (int slot = 0; slot < fb.slot_count && shown_ < bank_fader_strips; ++slot) {
      const channel_ref c = fb.channels[static_cast<std::size_t>(slot)];
      const int logical = logical_of(c.kind, c.index);
      if (!logical_fitted(logical)) continue;
      channels_[static_cast<std::size_t>(shown_)] = c;
      slot_[static_cast<std::size_t>(logical)] = shown_;
      strips_[static_cast<std::size_t>(shown_)]->show();
      // The three current values are pushed at once, so a strip matches the store before any
      // change arrives.
      for (unsigned id : {unsigned(param_id(c.kind, c.index, code_fader)), unsigned(param_id(c.kind, c.index, code_on)),
                          unsigned(solo_id(c.kind, c.index))})
        show_param(shown_, id, store_.get(id));
      ++shown_;
    }
  }
  for (int n = shown_; n < bank_fader_strips; ++n) strips_[static_cast<std::size_t>(n)]->hide();
  for (int n = 0; n < bank_fader_strips; ++n) {
    const channel_ref c = channels_[static_cast<std::size_t>(n)];
    // Hidden strips get 0 instead of a fader id.
    tag_param(strips_[static_cast<std::size_t>(n)]->fader(), n < shown_ ? param_id(c.kind, c.index, code_fader) : 0,
              param_role::control);
  }
  show_names();
  // Each visible strip has stretch 1 and the spacer has the count of hidden strips, so strips keep
  // the width they would have in a full bank (for example, 5 of 8 shown leaves the spacer at 3).
  static_cast<QHBoxLayout*>(layout())->setStretchFactor(spacer_, bank_fader_strips - shown_);
  spacer_->setVisible(shown_ < bank_fader_strips);
}

void bank_fader_tab::on_param(unsigned id, uint16_t value) {
  const param_info p = info_of(id);
  // Only kinds from kind_input to kind_dca can be on strips. The range checks keep the slot_ index
  // in bounds.
  if (p.kind < kind_input || p.kind > kind_dca) return;
  const int logical = logical_of(p.kind, p.index);
  if (logical < 0 || logical >= logical_count) return;
  if (const int n = slot_[static_cast<std::size_t>(logical)]; n >= 0) show_param(n, id, value);
}

void bank_fader_tab::show_names() {
  for (int n = 0; n < shown_; ++n) {
    const channel_ref c = channels_[static_cast<std::size_t>(n)];
    strips_[static_cast<std::size_t>(n)]->set_name(
        QString::fromStdString(channel_display_name(c.kind, c.index, names_.channel_name(logical_of(c.kind, c.index)))));
  }
}

}  // namespace vorante
