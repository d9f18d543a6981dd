// The headphone monitoring view.
#include <algorithm>
#include <string>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/params/banks.h"
#include "app/params/names.h"
#include "app/params/store.h"
#include "app/link/session.h"
#include "app/settings/routing_rules.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/settings/channel_rows.h"
#include "ui/screens/settings/phones_page.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/channel_button.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

using namespace channel_rows;

namespace {

// Fixed width of the header column to the left of each bank group, which holds the bank's name and
// its PRE and POST group buttons.
constexpr int phones_header_width = 80;

// One box on the page: its title and the channels it shows, in order from left to right.
struct phones_group {
  std::string_view name;
  std::vector<channel_ref> members;
};

// The first four fader banks, each with its inputs before its effect returns, then the main
// bus alone.
const std::array<phones_group, 5>& phones_groups() {
  // Built once, on the first call. Slots 0 to dca_bank - 1 come from fader_banks, and slot
  // dca_bank holds the main bus pair.
  static const std::array<phones_group, 5> groups = [] {
    std::array<phones_group, 5> g;
    for (std::size_t b = 0; b < static_cast<std::size_t>(dca_bank); ++b) {
      const fader_bank& bank = fader_banks[b];
      g[b].name = bank.name;
      // Only the first slot_count entries of a bank's channel array are members.
      g[b].members.assign(bank.channels.begin(), bank.channels.begin() + bank.slot_count);
      // The stable sort orders members by kind value and keeps the bank's own order within each
      // kind. For example, [in1, ret1, in2] becomes [in1, in2, ret1] when the input kind has the
      // lower value.
      std::stable_sort(g[b].members.begin(), g[b].members.end(),
                       [](const channel_ref& a, const channel_ref& c) { return a.kind < c.kind; });
    }
    g[dca_bank] = {"L MAIN R", {{kind_bus, main_l_bus}, {kind_bus, main_r_bus}}};
    return g;
  }();
  return groups;
}
// Index of the main group in phones_groups(). build_group and set_group compare against it.
constexpr int main_group = dca_bank;

toggle_button* phones_button(QWidget* parent, const char* text) {
  auto* b = new toggle_button(parent);
  b->setCheckable(true);
  b->set_text(tr_text(text));
  b->set_highlighted_text_colour(theme::black);
  b->setFont(ui_font(small_title_px));
  b->setMinimumHeight(40);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

}  // namespace

// Groups are built in index order, so the non-main groups push their button pairs in order.
// refill_timer_ is single-shot: a burst of on_param calls becomes one refill, refresh_delay_ms
// after the last call.
phones_page::phones_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env) {
  setObjectName("set_phones");
  auto* column = settings_column(this, 8, 8);
  for (int g = 0; g < static_cast<int>(phones_groups().size()); ++g) column->addWidget(build_group(g));
  column->addStretch(1);
  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(refresh_delay_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &phones_page::refill);
  refill();
}

QWidget* phones_page::build_group(int g) {
  const phones_group& group = phones_groups()[static_cast<std::size_t>(g)];
  auto* box = new box_panel(settings_box_look(settings_background, 4, 153), this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(6);
  // The main group has no header, no group buttons and no per-channel names. Its title spans two
  // grid columns above the buttons.
  const bool main = g == main_group;
  if (!main) {
    auto* header = new QWidget(box);
    header->setFixedWidth(phones_header_width);
    auto* hc = new QVBoxLayout(header);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(6);
    QLabel* name = make_label(header, tr_text(std::string(group.name).c_str()), small_title_px);
    name->setAlignment(Qt::AlignCenter);
    hc->addWidget(name);
    // Slot 0 holds PRE and slot 1 holds POST; group_button reads the pair in that order.
    std::array<QAbstractButton*, 2> pair{};
    for (int n = 0; n < 2; ++n) {
      const bool pre = n == 0;
      auto* b = new button(header);
      b->set_text(tr_text(pre ? "PRE" : "POST"));
      b->setFont(ui_font(small_title_px));
      b->set_highlighted_text_colour(theme::black);
      b->setMinimumHeight(40);
      hc->addWidget(b);
      // A group button writes every member of the group, then refills once.
      connect(b, &QAbstractButton::clicked, this, [this, g, pre] { set_group(g, pre); });
      pair[static_cast<std::size_t>(n)] = b;
    }
    // Only non-main groups push a pair, and the main group is last, so group_buttons_[g] belongs
    // to group g.
    group_buttons_.push_back(pair);
    row->addWidget(header);
    auto* line = new box_panel(white_line_look(153), box);
    line->setFixedWidth(2);
    row->addWidget(line);
  }
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  if (main) {
    QLabel* name = make_label(box, tr_text(std::string(group.name).c_str()), small_title_px);
    name->setAlignment(Qt::AlignCenter);
    grid->addWidget(name, 0, 0, 1, 2);
  }
  int col = 0;
  for (const channel_ref& ch : group.members) {
    toggle_button* pre = phones_button(box, "PRE");
    toggle_button* post = phones_button(box, "POST");
    // A channel that is not fitted is hidden, but it keeps its grid column and its channels_
    // entry, so refill still sets its buttons.
    const bool shown = fitted(ch.kind, ch.index);
    if (!main) {
      QLabel* name = make_label(box, default_name(ch.kind, ch.index), small_title_px);
      name->setAlignment(Qt::AlignCenter);
      name->setVisible(shown);
      grid->addWidget(name, 0, col);
    }
    pre->setVisible(shown);
    post->setVisible(shown);
    grid->addWidget(pre, 1, col);
    grid->addWidget(post, 2, col);
    grid->setColumnStretch(col, 1);
    // A click writes the store and refills at once, without waiting for on_param to start the
    // timer.
    connect(pre, &QAbstractButton::clicked, this, [this, ch] {
      set_phones(env_.session.store, ch.kind, ch.index, true);
      refill();
    });
    connect(post, &QAbstractButton::clicked, this, [this, ch] {
      set_phones(env_.session.store, ch.kind, ch.index, false);
      refill();
    });
    channels_.push_back({ch.kind, ch.index, pre, post});
    ++col;
  }
  // The short groups keep the columns as wide as the full ones.
  for (int c = col; c < bank_size && !main; ++c) grid->setColumnStretch(c, 1);
  row->addLayout(grid, 1);
  // The stretch of 3 after the main grid keeps its two columns narrow and to the left.
  if (main) row->addStretch(3);
  return box;
}

// Out-of-range groups, including main_group, give nullptr, because no pair was ever pushed for
// them.
QAbstractButton* phones_page::group_button(int group, bool pre) const {
  if (group < 0 || group >= static_cast<int>(group_buttons_.size())) return nullptr;
  return group_buttons_[static_cast<std::size_t>(group)][pre ? 0 : 1];
}

void phones_page::set_group(int g, bool pre) {
  for (const channel_ref& ch : phones_groups()[static_cast<std::size_t>(g)].members)
    set_phones(env_.session.store, ch.kind, ch.index, pre);
  refill();
}

void phones_page::page_shown() { refill(); }
void phones_page::open(int) { refill(); }

// Only send-level parameters of kinds from kind_input to kind_bus matter here. Restarting the
// running single-shot timer pushes the refill back.
void phones_page::on_param(uint16_t id, uint16_t, bool) {
  const int kind = param_kind(id);
  if (kind >= kind_input && kind <= kind_bus && param_value_type(id) == value_type::send_level) refill_timer_.start();
}

// PRE is checked exactly when POST is not, so one button per channel is lit, read from the store.
void phones_page::refill() {
  for (const channel_row& c : channels_) {
    const bool pre = phones_pre(env_.session.store, c.kind, c.index);
    c.pre->setChecked(pre);
    c.post->setChecked(!pre);
  }
}

}  // namespace vorante
