// The channel mapping views.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/link/session.h"
#include "app/params/names.h"
#include "app/params/store.h"
#include "app/settings/routing_rules.h"
#include "ui/screens/settings/channel_mapping_page.h"
#include "ui/screens/settings/channel_rows.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/channel_button.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

using namespace channel_rows;


namespace {

constexpr int hardware_button_height = 48;
constexpr int logical_button_height = 64;
// channel_count picks between these, so with bank_size 8 the inputs fill two rows and the buses
// fill one.
constexpr int mapping_inputs = 16;
constexpr int mapping_buses = 8;

// A run of buttons, a new row at each bank's first; hidden when not fitted.
template <typename B>
std::vector<B*> button_rows(QWidget* parent, QVBoxLayout* column, int kind, int count, int height) {
  std::vector<B*> out;
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  for (int n = 0; n < count; ++n) {
    auto* b = new B(parent);
    b->setMinimumHeight(height);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    b->setVisible(fitted(kind, n));
    // The row is n / bank_size, so n = 11 goes to row 1, column 3; a button that is not fitted
    // keeps its cell, and the channels after it keep their places.
    grid->addWidget(b, n / bank_size, n % bank_size);
    out.push_back(b);
  }
  column->addLayout(grid);
  return out;
}

QLabel* section_title(QWidget* parent, const char* text) {
  QLabel* l = make_label(parent, tr_text(text), small_title_px);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

// --- channel mapping ------------------------------------------------------------------

channel_mapping_page::channel_mapping_page(QWidget* parent, page_env& env, int id, bool outputs)
    : page(parent, id), env_(env), outputs_(outputs) {
  setObjectName(outputs ? "set_output" : "set_input");
  auto* column = settings_column(this, 4, 24);
  // The stretches above and below centre the rows vertically.
  column->addStretch(1);
  build_hardware_rows(column);
  build_logical_rows(column);
  build_reset(column);
  column->addStretch(1);

  // Each in-range parameter restarts this single-shot timer, so a burst of changes runs refill
  // once, refresh_delay_ms (50) after the last one.
  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(refresh_delay_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &channel_mapping_page::refill);
  reset_->set_text(tr_text("RESET"));
  refill();
}

int channel_mapping_page::channel_count() const { return outputs_ ? mapping_buses : mapping_inputs; }

void channel_mapping_page::build_hardware_rows(QVBoxLayout* column) {
  const int count = channel_count();
  column->addWidget(section_title(this, "HARDWARE CHANNEL"));
  // The id is read from hardware_buttons_.size() before push_back, so each id equals the button's
  // index and checkedId gives the hardware channel; the exclusive group lets at most one be
  // checked.
  for (button* b : button_rows<button>(this, column, kind(), count, hardware_button_height)) {
    b->setCheckable(true);
    b->set_text(default_name(kind(), static_cast<int>(hardware_buttons_.size())));
    hardware_.addButton(b, static_cast<int>(hardware_buttons_.size()));
    hardware_buttons_.push_back(b);
  }
  hardware_.setExclusive(true);
}

void channel_mapping_page::build_logical_rows(QVBoxLayout* column) {
  const int count = channel_count();
  column->addWidget(section_title(this, "LOGICAL CHANNEL"));
  logical_buttons_ = button_rows<channel_button>(this, column, kind(), count, logical_button_height);
  for (int n = 0; n < count; ++n) {
    logical_buttons_[static_cast<std::size_t>(n)]->set_main_text(default_name(kind(), n));
    connect(logical_buttons_[static_cast<std::size_t>(n)], &QAbstractButton::clicked, this,
            [this, n] { logical_clicked(n); });
  }
}

void channel_mapping_page::build_reset(QVBoxLayout* column) {
  auto* reset_row = new QHBoxLayout;
  reset_ = new button(this);
  reset_->setObjectName("reset");
  reset_->setFixedHeight(logical_button_height);
  reset_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  reset_row->addStretch(2);
  reset_row->addWidget(reset_, 1);
  reset_row->addStretch(2);
  column->addLayout(reset_row);
  // RESET hands the store the whole mapping range, id_count ids from first_id.
  connect(reset_, &QAbstractButton::clicked, this, [this] {
    reset_range(env_.session.store, static_cast<uint16_t>(first_id()), id_count());
  });
}

int channel_mapping_page::first_id() const { return outputs_ ? output_map_base_id : input_map_base_id; }
int channel_mapping_page::id_count() const { return outputs_ ? output_map_count : input_map_count; }
int channel_mapping_page::kind() const { return outputs_ ? kind_bus : kind_input; }

QAbstractButton* channel_mapping_page::hardware_button(int n) const {
  return n >= 0 && n < static_cast<int>(hardware_buttons_.size()) ? hardware_buttons_[static_cast<std::size_t>(n)] : nullptr;
}

channel_button* channel_mapping_page::logical_button(int n) const {
  return n >= 0 && n < static_cast<int>(logical_buttons_.size()) ? logical_buttons_[static_cast<std::size_t>(n)] : nullptr;
}

QAbstractButton* channel_mapping_page::reset_button() const { return reset_; }

// A click does nothing until a hardware button is checked (checkedId is -1 for none); outputs pass
// the hardware index first and inputs pass the logical index first.
void channel_mapping_page::logical_clicked(int n) {
  const int h = hardware_.checkedId();
  if (h < 0) return;
  if (outputs_)
    map_output(env_.session.store, h, n);
  else
    map_input(env_.session.store, n, h);
}

void channel_mapping_page::open(int) {
  // Opening asks the store to refresh every id in the mapping range and reloads each logical name
  // from the engine, so the buttons show current values.
  for (int n = 0; n < id_count(); ++n) env_.session.store.refresh(static_cast<unsigned>(first_id() + n));
  for (int n = 0; n < static_cast<int>(logical_buttons_.size()); ++n)
    on_name(logical_of(kind(), n), QString::fromUtf8(env_.session.engine.names().channel_name(logical_of(kind(), n))));
  reset_->set_text(tr_text("RESET"));
}

void channel_mapping_page::on_param(uint16_t id, uint16_t, bool) {
  // Only ids inside first_id .. first_id + id_count - 1 schedule a refill.
  if (id >= first_id() && id < first_id() + id_count()) refill_timer_.start();
}

void channel_mapping_page::on_name(int logical, const QString& text) {
  // The button is matched by logical number rather than index, and an empty name falls back to the
  // default name.
  for (int n = 0; n < static_cast<int>(logical_buttons_.size()); ++n)
    if (logical_of(kind(), n) == logical)
      logical_buttons_[static_cast<std::size_t>(n)]->set_main_text(text.isEmpty() ? default_name(kind(), n) : text);
}

void channel_mapping_page::refill() {
  const param_store& store = env_.session.store;
  // Clearing every sub text first leaves unmapped channels blank.
  for (channel_button* b : logical_buttons_) b->set_sub_text({});
  if (outputs_) {
    // The bus shows the hardware output it feeds.
    for (int h = 0; h < output_map_count; ++h) {
      const uint16_t v = store.get(output_map_base_id + static_cast<unsigned>(h));
      if (v >= 1 && v <= mapping_buses) logical_buttons_[v - 1u]->set_sub_text(default_name(kind_bus, h));
    }
    return;
  }
  // Each logical input k holds a 1-based hardware input: a value v from 1 to input_map_count
  // labels button k with hardware input v - 1's default name, and any other value leaves it blank.
  for (int k = 0; k < static_cast<int>(logical_buttons_.size()); ++k) {
    const uint16_t v = store.get(input_map_base_id + static_cast<unsigned>(k));
    if (v >= 1 && v <= input_map_count) logical_buttons_[static_cast<std::size_t>(k)]->set_sub_text(default_name(kind_input, v - 1));
  }
}

}  // namespace vorante
