// The send strips of the editors and the area behind them.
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
#include "app/params/solo.h"
#include "app/protocol/name_tables.h"
#include "app/link/session.h"
#include "app/params/channel_colours.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/page.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante::editor_parts {

namespace {
constexpr int gap = parts_gap;
}  // namespace

// `select` calls a.cell() each time it runs, so it always picks the strip's current cell.
void connect_send_strip(name_button_fader_strip* s, QObject* context, const send_strip_actions& a) {
  auto select = [a] { a.select(a.cell()); };
  QObject::connect(s, &name_button_fader_strip::fader_clicked, context, select);
  QObject::connect(s, &name_button_fader_strip::fader_moved, context, [a, select](double db) {
    // The cell is selected only when it is not selected already, which avoids reselecting on every
    // step of a drag.
    if (a.selected() != a.cell()) select();
    a.moved(db);
  });
  // The m button (POS) passes false and the s button (PRE) passes true, each after selecting the
  // cell.
  for (const bool pre : {false, true})
    QObject::connect(s, pre ? &name_button_fader_strip::s_clicked : &name_button_fader_strip::m_clicked, context,
                     [a, select, pre] {
                       select();
                       a.pre(pre);
                     });
  // L/R are connected only when `lr` is set. Both buttons run the same action.
  if (a.lr)
    for (auto signal : {&name_button_fader_strip::l_clicked, &name_button_fader_strip::r_clicked})
      QObject::connect(s, signal, context, [a, select] {
        select();
        a.lr();
      });
  // The name click goes straight to a.name without selecting the cell.
  QObject::connect(s, &name_button_fader_strip::name_clicked, context, a.name);
}

// Bit level_flag_15 of the raw value chooses PRE. POS and PRE are always set opposite each other.
// The level is converted with the send_level value type.
void show_send_level(name_button_fader_strip& s, uint16_t raw) {
  s.set_level(to_physical(value_type::send_level, raw));
  s.m_button()->setChecked(!(raw & level_flag_15));
  s.s_button()->setChecked(raw & level_flag_15);
}

// `row` is an out parameter for the strips. Strips sit 2 px apart, with parts_gap margins.
panel* make_send_area(QWidget* parent, QHBoxLayout*& row) {
  auto* area = new panel(send_background, parent);
  area->setObjectName("send_area");
  row = new QHBoxLayout(area);
  row->setContentsMargins(gap, gap, gap, gap);
  row->setSpacing(2);
  return area;
}

// Strips without L or R buttons skip them.
void show_send_mode(name_button_fader_strip& s, int mode) {
  if (s.l_button()) s.l_button()->setChecked(send_left_checked(mode));
  if (s.r_button()) s.r_button()->setChecked(send_right_checked(mode));
}

// The m and s buttons are relabelled POS and PRE and made checkable so show_send_level can check
// them. The Ignored horizontal policy lets the strips share the row's width.
name_button_fader_strip* make_send_strip(QWidget* parent, int n) {
  auto* s = new name_button_fader_strip(parent);
  s->setObjectName(QString("send_%1").arg(n));
  s->m_button()->set_text(tr_text("POS"));
  s->s_button()->set_text(tr_text("PRE"));
  s->m_button()->setCheckable(true);
  s->s_button()->setCheckable(true);
  s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  return s;
}

}  // namespace vorante::editor_parts
