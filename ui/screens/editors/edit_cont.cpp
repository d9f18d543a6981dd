/*
 * Frames the channel editors with a top bar (close button, a title box with link icon, kind and
 * name, and the bank-group selector with its step navigator) above the host that shows the editor
 * pages. open(logical) is the main path: it moves a stereo right member to its left member, shows
 * the editor page for the channel's kind, names it, moves the navigator's bank and the group
 * highlight to match, and remembers the channel for the highlighted group. A group click goes to
 * select_group, which asks the navigator to open that group's target channel. Fader values light
 * the group bars through show_fader before reaching the hosted pages.
 */
#include "ui/screens/editors/edit_cont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/names.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/editors/editor_parts.h"
#include "ui/screens/shared/link_state_icon.h"
#include "ui/widgets/bank_nav.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int kind_label_px = 14;
constexpr int name_label_px = 16;
constexpr int link_icon_margin = 4;
// Group buttons have stretch 1, so the navigator gets twice the width of one group.
constexpr int navigator_stretch = 2;

// The explicit length means the view does not need to be nul-terminated.
QString qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Returns untranslated keys, which open() passes through tr_text; an unknown kind gives an empty
// string.
const char* kind_name(int kind) {
  switch (kind) {
    case kind_input: return "INPUT";
    case kind_fx: return "EFFECT";
    case kind_bus: return "OUTPUT";
    case kind_dca: return "DCA";
    default: return "";
  }
}

// The labels are mouse-transparent, so clicks on the text reach the title box behind them.
QLabel* white_label(const QString& text, int px, QWidget* parent, bool elided = false) {
  return text_label(text, px, parent, {.alignment = Qt::AlignCenter, .mouse_transparent = true, .elided = elided});
}

// The red close button with its white cross.
class close_button_widget : public QAbstractButton {
 public:
  explicit close_button_widget(QWidget* parent) : QAbstractButton(parent) {
    setObjectName("edit_close");
    setFixedWidth(edit_close_width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }

 protected:
  // A rounded fill, then the icon recoloured white and centred. The icon is loaded again on each
  // paint.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(edit_close_background));
    p.drawRoundedRect(QRectF(rect()), edit_title_radius, edit_title_radius);
    const QImage icon = image_file_load_recoloured(res_path(edit_close_icon), Qt::white);
    p.drawImage(QPoint((width() - icon.width()) / 2, (height() - icon.height()) / 2), icon);
  }
};

// A plain painted box; `clicked` runs on a click inside it.
class box_widget : public box_panel {
 public:
  // A bordered box is only its frame; an unbordered one is filled with `background`.
  box_widget(rgb565 background, bool bordered, QWidget* parent)
      : box_panel({.fill = background,
                   .filled = !bordered,
                   .border = edit_title_border,
                   .border_alpha = bordered ? 255 : 0,
                   .radius = edit_title_radius},
                  parent) {}
  // While this is empty, presses go to the base class and the box acts as a plain panel.
  std::function<void()> clicked;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Accepting the press is what sends the matching release to this box.
    if (clicked) e->accept();
    else QWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Fires only when the release is inside the box, so dragging off it cancels the click.
    if (clicked && rect().contains(e->position().toPoint())) clicked();
  }
};

}  // namespace

edit_cont_frame::edit_cont_frame(QWidget* parent, page_env& env, int id)
    : container_page(parent, id, env), env_(env) {
  setObjectName("edit_cont");
  // -1 means no channel is remembered for a group; editor_group_target then picks the channel.
  remembered_.fill(-1);
  QVBoxLayout* column = editor_parts::column_of(this, 0);
  build_top_bar(column);
  column->addWidget(host(), 1);
  connect(&env.nav, &navigator::link_state_shown, this, [this](bool online) { show_link_state(online); });
  // refill() runs at construction so the group bars show the stored fader values at once.
  refill();

  // The input editor is there from the start; open() is what puts it on a channel.
  host()->show_page(page_edit_input, show_without_open);
}

void edit_cont_frame::build_top_bar(QVBoxLayout* column) {
  auto* bar = new QWidget(this);
  bar->setObjectName("edit_top_bar");
  bar->setFixedHeight(edit_top_bar_height);
  QHBoxLayout* row = editor_parts::row_of(bar, edit_top_bar_gap);
  build_title_block(bar, row);
  build_group_selector(bar, row);
  column->addWidget(bar);
}

// Close button and title box.
void edit_cont_frame::build_title_block(QWidget* bar, QHBoxLayout* row) {
  auto* block = new QWidget(bar);
  block->setFixedWidth(edit_title_block_width);
  QHBoxLayout* block_row = editor_parts::row_of(block, edit_top_bar_gap);
  close_ = new close_button_widget(block);
  connect(close_, &QAbstractButton::clicked, this, [this] { close_clicked(); });
  block_row->addWidget(close_);

  // The title box is bordered, so it is only a frame; its 1 px margins keep its contents inside
  // that border.
  auto* title_box = new box_widget(0, true, block);
  auto* title_row = new QHBoxLayout(title_box);
  title_row->setContentsMargins(1, 1, 1, 1);
  title_row->setSpacing(0);
  link_icon_ = new QLabel(title_box);
  link_icon_->setObjectName("edit_link_icon");
  link_icon_->setAlignment(Qt::AlignCenter);
  link_icon_->setContentsMargins(link_icon_margin, 0, link_icon_margin, 0);
  title_row->addWidget(link_icon_);
  // A 1 px filled box in the border colour divides the link icon from the title.
  auto* separator = new box_widget(edit_title_border, false, title_box);
  separator->setFixedWidth(1);
  title_row->addWidget(separator);
  auto* title = new box_widget(edit_title_background, false, title_box);
  title->setObjectName("edit_title");
  title->clicked = [this] { title_clicked(); };
  title_area_ = title;
  QVBoxLayout* labels = editor_parts::column_of(title, 0);
  labels->addStretch(1);
  kind_label_ = white_label(tr_text("INPUT"), kind_label_px, title);
  // Only the name elides, since channel names can be longer than the box.
  name_label_ = white_label(tr_text("IN1"), name_label_px, title, true);
  labels->addWidget(kind_label_);
  labels->addWidget(name_label_);
  labels->addStretch(1);
  title_row->addWidget(title, 1);
  block_row->addWidget(title_box, 1);
  row->addWidget(block);
}

// Bank groups 0..2, the navigator, groups 3, 4 and "MAIN".
void edit_cont_frame::build_group_selector(QWidget* bar, QHBoxLayout* row) {
  auto* selector = new QHBoxLayout();
  selector->setSpacing(edit_selector_gap);
  groups_.setExclusive(true);
  auto add_group = [&](int g) {
    auto* b = new bank_group(bar);
    b->setObjectName(QString("edit_group_%1").arg(g));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setMinimumWidth(0);
    if (g == editor_main_group) {
      b->set_title(tr_text("MAIN"));
    } else {
      // Bank groups take their title from the bank table; only the main group's title is
      // translated.
      const std::string_view name = fader_banks[static_cast<std::size_t>(g)].name;
      b->set_title(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    const int slot_total = editor_group_slots(g);
    b->set_bar_count(slot_total);
    for (int s = 0; s < slot_total; ++s) {
      const channel_ref c = editor_group_channel(g, s);
      // Bars for unfitted channels are hidden but still counted, so bar s keeps matching
      // editor_group_channel(g, s).
      b->set_bar_hidden(s, !logical_fitted(logical_of(c.kind, c.index)));
    }
    groups_.addButton(b, g);
    selector->addWidget(b, 1);
  };
  for (int g = 0; g < 3; ++g) add_group(g);
  nav_ = new channel_nav(bar);
  nav_->setObjectName("edit_navigator");
  nav_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  nav_->setMinimumWidth(0);
  // Navigator button 0 steps back; any other button steps forward.
  nav_->set_callback([this](int which) { step(which == 0 ? -1 : 1); });
  selector->addWidget(nav_, navigator_stretch);
  for (int g = 3; g < editor_group_count; ++g) add_group(g);
  // Only a click selects; highlighting from open() does not.
  connect(&groups_, &QButtonGroup::idClicked, this, [this](int g) { select_group(g); });
  row->addLayout(selector, 1);
}

// The cast holds because add_group puts only bank_group buttons into groups_.
bank_group* edit_cont_frame::group(int n) const { return static_cast<bank_group*>(groups_.button(n)); }

QString edit_cont_frame::kind_text() const { return kind_label_->text(); }

QString edit_cont_frame::name_text() const { return name_label_->text(); }

void edit_cont_frame::show_link_state(bool online) {
  link_online_ = online;
  link_icon_->setPixmap(QPixmap::fromImage(link_state_icon(online)));
}

void edit_cont_frame::page_shown() { refill(); }

void edit_cont_frame::refill() {
  show_link_state(env_.nav.link_online());
  const param_store& store = env_.session.store;
  for (int logical = 0; logical < logical_count; ++logical) {
    const std::optional<channel_ref> c = channel_of(logical);
    if (!c) continue;
    // Each logical channel with a channel_ref has its fader bar drawn from the store; invalid or
    // empty ids are skipped.
    const uint16_t id = param_id(c->kind, c->index, code_fader);
    // Only the bars: the editor about to be opened pushes its own channel.
    if (is_valid_id(id) && id != no_param_id) show_fader(id, store.get(id));
  }
}

void edit_cont_frame::highlight(int g) {
  // In the exclusive group, checking one button unchecks the rest. idClicked is not emitted, so
  // select_group does not run.
  if (QAbstractButton* b = groups_.button(g)) b->setChecked(true);
}

void edit_cont_frame::show_name(int logical, const QString& stored) {
  const std::optional<channel_ref> c = channel_of(logical);
  if (!c) return;
  const QString text = qstring(channel_display_name(c->kind, c->index, stored.toStdString()));
  name_label_->setText(text);
  nav_->set_name(text);
}

void edit_cont_frame::open(int logical) {
  std::optional<channel_ref> c = channel_of(logical);
  // The editor of a stereo pair is the left member's.
  if (c && is_fixed_stereo_right(c->kind, c->index)) {
    // For example, a right member at index 5 is edited as index 4, with logical recomputed to
    // match.
    --c->index;
    logical = logical_of(c->kind, c->index);
  }
  current_ = logical;
  // With no channel, or no editor page for its kind, the page and title stay as they were, but the
  // group highlight below still follows logical.
  const std::optional<int> editor = c ? env_.nav.registry().editor_page(c->kind) : std::nullopt;
  if (editor) {
    host()->show_page(*editor, c->index);
    env_.nav.editor_channel_changed(c->kind, c->index);
    kind_label_->setText(tr_text(kind_name(c->kind)));
    show_name(logical, qstring(env_.session.engine.names().channel_name(logical)));
  }

  const int g = editor_group_of(logical);
  if (g == editor_main_group) {
    highlight(editor_main_group);
  } else {
    // The navigator's bank is changed only when the channel's group differs from it.
    if (g >= 0 && g != env_.nav.current_bank()) env_.nav.set_current_bank(g);
    highlight(env_.nav.current_bank());
  }
  env_.nav.refresh_lights();
  // Only a channel is worth remembering: a group opens what it holds.
  if (c) {
    // checkedId() is -1 when no group is checked, and then nothing is remembered.
    const int highlighted = groups_.checkedId();
    if (highlighted >= 0) remembered_[static_cast<std::size_t>(highlighted)] = logical;
  }
}

void edit_cont_frame::select_group(int g) {
  if (g < 0 || g >= editor_group_count) return;
  // Only groups below bank_count move the navigator's bank.
  if (g < bank_count) env_.nav.set_current_bank(g);
  // Uses the group's remembered channel, or whatever editor_group_target picks when that is -1.
  const int target = editor_group_target(g, remembered_[static_cast<std::size_t>(g)]);
  if (const std::optional<channel_ref> c = channel_of(target)) env_.nav.open_editor(c->kind, c->index);
  env_.nav.refresh_lights();
}

void edit_cont_frame::step(int direction) { open(editor_nav_step(current_, direction)); }

// Closing goes to the strips view at the current channel.
void edit_cont_frame::close_clicked() { env_.nav.go_to_strips(current_); }

void edit_cont_frame::title_clicked() {
  // Does nothing unless the input editor is hosted.
  if (auto* input = qobject_cast<edit_input_page*>(host()->hosted(page_edit_input))) input->return_to_overview();
}

void edit_cont_frame::show_fader(uint16_t id, uint16_t value) {
  const param_info info = info_of(id);
  if (!is_valid_id(id) || info.value_type != value_type::fader_level) return;
  // Only a level value whose kind and code form that kind's own fader parameter lights a bar.
  const bool fader = (info.kind == kind_input && info.code == code_input_fader) ||
                     (info.kind == kind_fx && info.code == code_fx_fader) ||
                     (info.kind == kind_dca && info.code == code_dca_fader) ||
                     (info.kind == kind_bus && info.code == code_bus_fader);
  if (!fader) return;
  const int g = editor_group_of(logical_of(info.kind, info.index));
  if (g < 0) return;
  // Every slot of the group holding this channel gets the bar position.
  for (int s = 0; s < editor_group_slots(g); ++s)
    if (editor_group_channel(g, s) == channel_ref{info.kind, info.index})
      group(g)->set_bar(s, position_of(value_type::fader_level, value));
}

void edit_cont_frame::on_param(uint16_t id, uint16_t value, bool pushed) {
  show_fader(id, value);
  container_page::on_param(id, value, pushed);
}

void edit_cont_frame::on_name(int logical, const QString& text) {
  // A name change reaches the title only for the channel being edited; every name still goes to
  // the base class.
  if (logical == current_) show_name(logical, text);
  container_page::on_name(logical, text);
}

// Factory that builds the frame for the page registry.
page* create_edit_cont(QWidget* parent, page_env& env, int id) {
  return new edit_cont_frame(parent, env, id);
}

}  // namespace vorante
