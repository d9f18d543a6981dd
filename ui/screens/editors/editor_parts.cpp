/*
 * Builds the widgets and layouts that the channel editors share, and copies parameter-store values
 * onto them. push, plain_label and the layout helpers give every part the same font, gap and size
 * policy. The show_ functions write store values onto buttons, tiles and curves.
 * connect_name_button routes clicks and long presses to the colour picker and rename screens
 * through the page environment. tile_with_child keeps its single child inside the tile's value box
 * across resizes.
 */
#include "ui/screens/editors/editor_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "app/protocol/name_tables.h"
#include "app/params/channel_colours.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/page.h"
#include "ui/screens/shared/colour_picker.h"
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
#include "ui/widgets/overlays.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante::editor_parts {

namespace {
constexpr int gap = parts_gap;
}  // namespace

// Each in_range test is inclusive at both ends. Send mode IDs count only when `send_modes` is set.
bool changes_memberships(unsigned id, bool send_modes) {
  const param_info p = info_of(id);
  const int v = static_cast<int>(id);
  // A DCA parameter counts only from code_dca_members up, so lower DCA codes return false.
  return (p.kind == kind_dca && p.code >= code_dca_members) || in_range(v, first_mute_group_id, last_mute_group_id) ||
         (send_modes && in_range(v, send_mode_base_id, last_send_mode_id)) || in_range(v, colour_base_id, last_colour_word_id);
}

QLabel* plain_label(const QString& text, QWidget* parent, int px) {
  return text_label(text, px, parent, {.alignment = Qt::AlignCenter});
}

// The Ignored size policy and zero minimum let a layout shrink the button below its text. A caller
// that needs a set height must follow with fix_height or min_height.
button* push(const QString& text, QWidget* parent, int type, bool checkable, int px) {
  auto* b = new button(parent);
  b->set_text(text);
  b->set_type(type);
  b->setCheckable(checkable);
  b->setFont(ui_font(px));
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  b->setMinimumSize(0, 0);
  return b;
}

// The picture label ignores the mouse, so clicks reach the button under it. The margin-free row
// centres the picture over the whole button.
button* picture_button(const char* path, QWidget* parent) {
  button* b = push(QString(), parent);
  auto* row = new QHBoxLayout(b);
  row->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel(b);
  icon->setAlignment(Qt::AlignCenter);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon->setPixmap(QPixmap::fromImage(image_file_load(res_path(path))));
  row->addWidget(icon);
  return b;
}

// The vertical policy changes to Fixed, so the height holds even after push set Ignored. The
// horizontal policy is kept.
void fix_height(QWidget* w, int h) {
  w->setFixedHeight(h);
  w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

QWidget* framed(QWidget* w) {
  w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  w->setMinimumSize(0, 0);
  return w;
}

// A Minimum vertical policy makes `h` a floor that the layout honours but may grow past.
void min_height(QWidget* w, int h) {
  w->setMinimumHeight(h);
  w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
}

// Margins and spacing are both parts_gap, so cells sit 4 px apart and 4 px from the widget's edge.
QGridLayout* grid_of(QWidget* w) {
  auto* g = new QGridLayout(w);
  g->setContentsMargins(gap, gap, gap, gap);
  g->setSpacing(gap);
  return g;
}

QVBoxLayout* column_of(QWidget* w, int spacing) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  return l;
}

QHBoxLayout* row_of(QWidget* w, int spacing) {
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  return l;
}

// The stored name is looked up by the logical channel number from logical_of. channel_display_name
// then builds the shown text from kind, index and that name.
QString channel_name_text(const name_tables& names, int kind, int index) {
  return QString::fromStdString(channel_display_name(kind, index, names.channel_name(logical_of(kind, index))));
}

// The colour word sits at colour_base_id offset by the logical channel number, not by the per-kind
// index.
rgb565 channel_colour_of(const param_store& store, int kind, int index) {
  return channel_colour(store.get(colour_base_id + logical_of(kind, index)));
}

// Both arrays must hold four non-null buttons. Group n of each kind maps to button n.
void show_memberships(const param_store& store, int logical, const std::array<button*, 4>& dca,
                      const std::array<button*, 4>& mute_groups) {
  for (std::size_t n = 0; n < 4; ++n) {
    dca[n]->setChecked(is_member(store, kind_dca, static_cast<int>(n), logical));
    mute_groups[n]->setChecked(is_member(store, kind_mute_group, static_cast<int>(n), logical));
  }
}

// `index` is called when the click or long press happens, so the handlers follow whichever channel
// the editor shows then. `env` is captured by reference and must outlive `context`. The long_press
// is a child of `b`.
void connect_name_button(button* b, QObject* context, page_env& env, int kind, std::function<int()> index) {
  QObject::connect(b, &QAbstractButton::clicked, context, [b, &env, kind, index] {
    // The picker opens only when an overlay host exists. Its anchor is the button's bottom-left
    // corner mapped into host coordinates.
    if (QWidget* host = env.services.overlays.host())
      open_colour_picker(env.services.overlays, env.session.store, b->mapTo(host, QPoint(0, b->height())), kind,
                         index());
  });
  auto* hold = new long_press(b);
  QObject::connect(hold, &long_press::long_pressed, context,
                   [b, &env, kind, index] { rename_channel(env, b, kind, index()); });
}

// A button cell takes the text and the progress. A tile cell takes only the text. Any other cell
// is left unchanged.
void show_cell_text(QAbstractButton* cell, const QString& text, int progress) {
  if (auto* b = qobject_cast<button*>(cell)) {
    b->set_text(text);
    b->set_progress(progress);
  } else if (auto* t = qobject_cast<tile*>(cell)) {
    t->set_value(text);
  }
}

void show_switch(button* b, bool on) {
  b->setChecked(on);
  b->set_text(tr_text(on ? "ON" : "OFF"));
}

void show_dyn_switch(button* b, dyn_curve& small, dyn_curve& large, bool on) {
  show_switch(b, on);
  small.set_curve_enabled(on);
  large.set_curve_enabled(on);
}

void tile_with_child::set_child(QWidget* w) {
  child_ = w;
  place();
}

// The base tile handles the resize first, so place computes the value box from the new size.
void tile_with_child::resizeEvent(QResizeEvent* e) {
  tile::resizeEvent(e);
  place();
}

// Does nothing until set_child supplies a child. Otherwise the child fills the value box inset 2
// px on each side: a box at (10,20) sized 100×30 puts the child at (12,22) sized 96×26.
void tile_with_child::place() {
  if (!child_) return;
  const QRect value = tile_layout(size(), QFontMetrics(font()).height()).value;
  child_->setGeometry(value.adjusted(2, 2, -2, -2));
}

}  // namespace vorante::editor_parts
