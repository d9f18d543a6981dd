/*
 * Builds the copy page as two sections, inputs (0) and buses (1), each with a source list, a COPY
 * button, a status label and a grid of target toggles. Checking a target also sets its linked
 * partner to the same state. A click gathers the chosen source and the checked targets, may first
 * ask the phantom-power question, and passes them to start_copy on the session store. A timer then
 * polls copy_busy until the copy ends, shows "COPY FINISHED!" and clears it a second later. refill
 * rebuilds the source list and the target names; it runs at construction, on page_shown and on
 * every name report.
 */
#include "ui/screens/settings/set_copy_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/link/session.h"
#include "app/params/names.h"
#include "app/settings/copy_groups.h"
#include "ui/pages/named_button.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/shared/window_phantom_question.h"
#include "ui/screens/settings/button_grid.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/button.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

namespace {

// Poll period of the copy watch: watch_tick checks copy_busy() once per period, so a finished copy
// is noticed up to a second late.
constexpr int watch_ms = 1000;
// How long "COPY FINISHED!" stays before the delayed call in watch_tick clears both status lines.
constexpr int finished_shown_ms = 1000;
constexpr rgb565 finished_green = theme::success;
constexpr QSize copy_button_size{128, 48};
// The column centres its sections, so they take the size of their content.
constexpr int target_width = 120;
constexpr int source_width = 160;

// Shared by copy_now and watch_tick so that each status change sets colour and text together; the
// later clear() in watch_tick empties the text but leaves the last colour on the label.
void set_status(QLabel* label, const QString& text, rgb565 colour) {
  set_text_colour(label, to_qcolor(colour));
  label->setText(text);
}

// The stored name is read by logical channel number, and channel_display_name turns it into the
// text used both in the source list and on the target buttons.
QString channel_text(page_env& env, int kind, int index) {
  const std::string_view stored = env.session.engine.names().channel_name(logical_of(kind, index));
  return utf8_text(channel_display_name(kind, index, stored));
}

}  // namespace

// The sections must exist before refill runs, because refill reads each section's combo and grid;
// the stretches above and below centre the two sections vertically.
set_copy_page::set_copy_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env) {
  setObjectName("set_copy");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  column->addStretch(1);
  column->addWidget(build_section(0, kind_input, "INPUT CHANNELS"), 0, Qt::AlignHCenter);
  column->addWidget(build_section(1, kind_bus, "OUTPUT CHANNELS"), 0, Qt::AlignHCenter);
  column->addStretch(1);
  watch_.setInterval(watch_ms);
  connect(&watch_, &QTimer::timeout, this, &set_copy_page::watch_tick);
  refill();
}

// Fills sections_[n] in place and returns its widget, so n must be 0 or 1. A target button is
// added for every copy slot, and slots that are not fitted are only hidden, so grid index i always
// matches channel index i; target(), copy_clicked and refill rely on this.
QWidget* set_copy_page::build_section(int n, int kind, const char* title) {
  section& s = sections_[static_cast<std::size_t>(n)];
  s.kind = kind;
  auto* box = new QWidget(this);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  s.title = make_label(box, tr_text(title), large_font_px);
  rows->addWidget(s.title);

  auto* source_row = new QHBoxLayout;
  s.source_label = make_label(box, tr_text("SOURCE"));
  s.source = new elided_combo(box);
  s.source->setObjectName(QString("copy_source_%1").arg(n));
  // A long channel name is cut in the box rather than widening it.
  s.source->setFixedWidth(source_width);
  s.source->setMinimumHeight(copy_button_size.height());
  auto* copy = named_button(box, QString("copy_button_%1").arg(n), tr_text("COPY"));
  copy->setFixedSize(copy_button_size);
  s.copy = copy;
  s.status = make_label(box, QString());
  s.status->setObjectName(QString("copy_status_%1").arg(n));
  source_row->addWidget(s.source_label);
  source_row->addWidget(s.source);
  source_row->addWidget(copy);
  source_row->addWidget(s.status, 1);
  rows->addLayout(source_row);

  auto* target_row = new QHBoxLayout;
  s.target_label = make_label(box, tr_text("TARGET"));
  target_row->addWidget(s.target_label, 0, Qt::AlignTop);
  s.grid = new button_grid(box, 4, [](int width) { return width / 2; });
  int fitted = 0;
  for (int i = 0; i < copy_slots(kind); ++i) {
    flat_toggle* b = s.grid->add_button();
    b->setObjectName(QString("copy_target_%1_%2").arg(n).arg(i));
    b->setFixedWidth(target_width);
    if (!channel_fitted(kind, i))
      b->hide();
    else
      ++fitted;
    connect(b, &QAbstractButton::toggled, this, [this, n, i](bool on) { target_toggled(n, i, on); });
  }
  // Inputs in 4 rows, buses in 2.
  s.grid->arrange(kind == kind_input ? (fitted + 3) / 4 : (fitted + 1) / 2);
  target_row->addWidget(s.grid);
  rows->addLayout(target_row);
  connect(copy, &QAbstractButton::clicked, this, [this, n] { copy_clicked(n); });
  return box;
}

// Returns nullptr for an index outside the grid, so target_toggled can test a partner index.
// copy_clicked and refill stay below copy_slots and use the result without a check.
QAbstractButton* set_copy_page::target(int section, int index) const {
  const auto& list = sections_[static_cast<std::size_t>(section)].grid->buttons();
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

// Mirrors a toggle onto the linked partner. The isChecked() != on test ends the echo: setting the
// partner fires its own toggled signal, which calls back here for the first button, and that
// button already matches, so nothing more changes.
void set_copy_page::target_toggled(int n, int index, bool on) {
  const section& s = sections_[static_cast<std::size_t>(n)];
  const auto partner = copy_partner(env_.session.store, s.kind, index);
  if (!partner) return;
  QAbstractButton* other = target(n, *partner);
  if (other && other->isChecked() != on) other->setChecked(on);
}

// The combo position indexes copy_sources(kind), which refill loaded in the same order; a position
// of -1 or one past the end does nothing. The checked array is sized for inputs, and only its
// first copy_slots(kind) entries are filled and passed on.
void set_copy_page::copy_clicked(int n) {
  const section& s = sections_[static_cast<std::size_t>(n)];
  const std::vector<int> sources = copy_sources(s.kind);
  const int position = s.source->currentIndex();
  if (position < 0 || position >= static_cast<int>(sources.size())) return;
  std::array<bool, copy_input_slots> checked{};
  for (int i = 0; i < copy_slots(s.kind); ++i) checked[static_cast<std::size_t>(i)] = target(n, i)->isChecked();
  const int source = sources[static_cast<std::size_t>(position)];
  const std::span<const bool> targets(checked.data(), static_cast<std::size_t>(copy_slots(s.kind)));
  // A copy that would switch phantom power on asks first; NO copies the rest.
  if (const std::vector<int> powered = inputs_powered_by_start_copy(env_.session.store, s.kind, source, targets);
      !powered.empty() && window() != nullptr) {
    window_phantom_question::of(*window()).ask(
        powered, [this, n, source, checked] { copy_now(n, source, checked, true); },
        [this, n, source, checked] { copy_now(n, source, checked, false); });
    return;
  }
  copy_now(n, source, checked, true);
}

// If start_copy refuses, nothing is shown and the watch does not start. Otherwise copying_section_
// records whose label gets the finish message; a second copy while the timer runs replaces that
// section and keeps the running timer.
void set_copy_page::copy_now(int n, int source, const std::array<bool, copy_input_slots>& checked, bool phantom_on) {
  const section& s = sections_[static_cast<std::size_t>(n)];
  if (!start_copy(env_.session.store, s.kind, source,
                  std::span<const bool>(checked.data(), static_cast<std::size_t>(copy_slots(s.kind))), phantom_on))
    return;
  set_status(s.status, tr_text("COPYING..."), theme::white);
  copying_section_ = n;
  if (!watch_.isActive()) watch_.start();
}

// Returns quietly while the store is still busy. On the first tick after the copy ends, the timer
// stops, the section recorded by copy_now gets the green finish text, and the delayed call then
// clears both sections' labels.
void set_copy_page::watch_tick() {
  if (env_.session.store.copy_busy()) return;
  watch_.stop();
  if (copying_section_ >= 0) {
    QLabel* label = sections_[static_cast<std::size_t>(copying_section_)].status;
    set_status(label, tr_text("COPY FINISHED!"), finished_green);
  }
  copying_section_ = -1;
  call_later(finished_shown_ms, this, [this] {
    for (const section& s : sections_) s.status->clear();
  });
}

// The selection is kept across the rebuild while it is still in range, otherwise it falls back to
// 0: position 5 survives only if the new list has at least 6 entries. The value is read before
// clear(), which resets the combo's index.
void set_copy_page::refill() {
  for (int n = 0; n < 2; ++n) {
    section& s = sections_[static_cast<std::size_t>(n)];
    const int keep = s.source->currentIndex();
    s.source->clear();
    for (const int i : copy_sources(s.kind)) s.source->addItem(channel_text(env_, s.kind, i));
    s.source->setCurrentIndex(keep >= 0 && keep < s.source->count() ? keep : 0);
    for (int i = 0; i < copy_slots(s.kind); ++i)
      static_cast<flat_toggle*>(target(n, i))->set_text(channel_text(env_, s.kind, i));
  }
}

// Asks the store for scene_change_marker_id and runs every static text through tr_text again, so
// the labels follow the current translation each time the page is shown.
void set_copy_page::page_shown() {
  env_.session.store.request(scene_change_marker_id);
  for (section& s : sections_) {
    s.source_label->setText(tr_text("SOURCE"));
    s.target_label->setText(tr_text("TARGET"));
    static_cast<button*>(s.copy)->set_text(tr_text("COPY"));
  }
  sections_[0].title->setText(tr_text("INPUT CHANNELS"));
  sections_[1].title->setText(tr_text("OUTPUT CHANNELS"));
  refill();
}

// Names read from the console after the page came up, or renamed elsewhere meanwhile.
void set_copy_page::on_name(int, const QString&) { refill(); }

page* create_set_copy_page(QWidget* parent, page_env& env, int id) { return new set_copy_page(parent, env, id); }

}  // namespace vorante
