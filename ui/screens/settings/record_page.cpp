// The recorder routing view: which channels the 16 recorder inputs take, and which channels
// the recorder outputs play into.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/link/session.h"
#include "app/params/store.h"
#include "app/settings/routing_rules.h"
#include "ui/screens/settings/record_page.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/button.h"
#include "ui/widgets/routing_matrix.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

// Delay of the single-shot refill timer, so a run of recorder parameter updates refills the
// matrices once.
constexpr int refresh_delay_ms = 50;
constexpr int tab_height = 48;
constexpr int side_width = 120;
constexpr int side_button_height = 64;
// Marker colour set only on the REC OUT matrix.
constexpr rgb565 rec_out_marker = 0x07E0;
// Index of each direction in tabs_, panels_, matrices_, apply_ and recover_, and its page in the
// stack.
constexpr int rec_in = 0;
constexpr int rec_out = 1;

constexpr std::array<const char*, 2> tab_names{"REC IN", "REC OUT"};
constexpr std::array<const char*, 2> panel_titles{"CHANNEL TO REC IN", "REC OUT TO CHANNEL"};

// Track t of a direction is the parameter base_id(n) + t.
uint16_t base_id(int n) { return n == rec_in ? rec_in_base_id : rec_out_base_id; }

// A push button without a frame.
class plain_button : public button {
 public:
  using button::button;
  face_look look(bool highlighted) const override {
    face_look lk = button::look(highlighted);
    lk.border_alpha = 0;
    return lk;
  }
};

}  // namespace

// fitted_ is set in the initialiser list, before build_panels uses it for the matrix columns.
// select_tab then needs both tabs_ and panels_ already built.
record_page::record_page(QWidget* parent, page_env& env, int id)
    : page(parent, id), env_(env), fitted_(fitted_record_inputs()) {
  setObjectName("set_record");
  auto* column = settings_column(this, 4, 16);
  build_tabs(column);
  build_panels(column);
  select_tab(rec_in);

  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(refresh_delay_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &record_page::refill);
  refill();
}

void record_page::build_tabs(QVBoxLayout* column) {
  auto* tab_row = new QHBoxLayout;
  tab_row->setSpacing(0);
  tab_row->addStretch(1);
  // The two tabs share the row equally, with a stretch of 1 on each side and a stretch of 4 for
  // each tab.
  for (int n = 0; n < 2; ++n) {
    auto* t = new toggle_button(this);
    t->setObjectName(QString("record_tab_%1").arg(n));
    t->set_text(tr_text(tab_names[static_cast<std::size_t>(n)]));
    t->setFixedHeight(tab_height);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab_row->addWidget(t, 4);
    connect(t, &QAbstractButton::clicked, this, [this, n] { select_tab(n); });
    tabs_[static_cast<std::size_t>(n)] = t;
  }
  tab_row->addStretch(1);
  column->addLayout(tab_row);
}

void record_page::build_panels(QVBoxLayout* column) {
  panels_ = new QStackedWidget(this);
  for (int n = 0; n < 2; ++n) panels_->addWidget(build_panel(n));
  column->addWidget(panels_, 1);
}

QWidget* record_page::build_panel(int n) {
  auto* panel = new QWidget(panels_);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(8);
  QLabel* title = make_label(panel, tr_text(panel_titles[static_cast<std::size_t>(n)]), small_title_px);
  title->setAlignment(Qt::AlignCenter);
  grid->addWidget(title, 0, 0, 1, 2);

  auto* m = new routing_matrix(panel);
  const int inputs = static_cast<int>(fitted_.size());
  // REC IN gets two extra columns, L and R. With 12 fitted inputs, REC IN has 14 columns and REC
  // OUT has 12.
  m->set_size(rec_track_count, n == rec_in ? inputs + 2 : inputs);
  // Labels are the fitted channel numbers, counted from one: a fitted_ entry of 0 shows "1".
  for (int c = 0; c < inputs; ++c) m->set_column_label(c, QString::number(fitted_[static_cast<std::size_t>(c)] + 1));
  if (n == rec_in) {
    m->set_column_label(inputs, "L");
    m->set_column_label(inputs + 1, "R");
  } else {
    m->set_marker_colour(rec_out_marker);
  }
  m->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grid->addWidget(m, 1, 0);
  matrices_[static_cast<std::size_t>(n)] = m;

  auto* side = new QWidget(panel);
  side->setFixedWidth(side_width);
  auto* sc = new QVBoxLayout(side);
  sc->setContentsMargins(0, 0, 0, 0);
  sc->setSpacing(16);
  sc->addStretch(1);
  for (int k = 0; k < 2; ++k) {
    auto* b = new plain_button(side);
    b->set_text(tr_text(k == 0 ? "APPLY" : "RECOVER"));
    // The whole column: a button's own width would leave "RECOVER" touching its edges.
    b->setFixedSize(side_width, side_button_height);
    sc->addWidget(b);
    (k == 0 ? apply_ : recover_)[static_cast<std::size_t>(n)] = b;
  }
  sc->addStretch(1);
  grid->addWidget(side, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  connect(apply_[static_cast<std::size_t>(n)], &QAbstractButton::clicked, this, [this, n] { apply(n); });
  // RECOVER passes -1, -1 to route, then applies the matrix grid at once, with no separate APPLY
  // press.
  connect(recover_[static_cast<std::size_t>(n)], &QAbstractButton::clicked, this, [this, n] {
    matrices_[static_cast<std::size_t>(n)]->route(-1, -1);
    apply(n);
  });
  return panel;
}

void record_page::select_tab(int n) {
  for (int k = 0; k < 2; ++k) tabs_[static_cast<std::size_t>(k)]->setChecked(k == n);
  panels_->setCurrentIndex(n);
}

// record_values turns the grid into one value per track. When it yields nothing, no parameter is
// written and only the failure toast shows.
void record_page::apply(int n) {
  const auto values = record_values(matrices_[static_cast<std::size_t>(n)]->grid(), fitted_);
  if (!values) {
    env_.services.overlays.show_toast(tr_text("ERROR! Channel multiplexing not supported."), theme::failure, notice_ms, true);
    return;
  }
  // linked_set writes each track value at base_id(n) + t.
  for (int t = 0; t < rec_track_count; ++t)
    env_.session.store.linked_set(base_id(n) + static_cast<unsigned>(t), (*values)[static_cast<std::size_t>(t)]);
  env_.services.overlays.show_toast(tr_text("Recording settings are active!"), theme::success, notice_ms, false);
}

void record_page::page_shown() { refill(); }

// Refreshes the aux IDs and 2 * rec_track_count consecutive IDs from rec_in_base_id, the same
// ranges on_param watches. Any argument other than 1 leaves the current tab.
void record_page::open(int argument) {
  param_store& store = env_.session.store;
  for (int n = 0; n < rec_aux_count; ++n) store.refresh(rec_aux_base_id + static_cast<unsigned>(n));
  for (int n = 0; n < 2 * rec_track_count; ++n) store.refresh(rec_in_base_id + static_cast<unsigned>(n));
  if (argument == 1) select_tab(rec_out);
}

void record_page::on_param(uint16_t id, uint16_t, bool) {
  // These ranges match the IDs that open refreshes; any other ID is ignored.
  const bool rec = id >= rec_in_base_id && id < rec_in_base_id + 2 * rec_track_count;
  const bool aux = id >= rec_aux_base_id && id < rec_aux_base_id + rec_aux_count;
  if (rec || aux) refill_timer_.start();
}

void record_page::refill() {
  // A track without a value keeps the marker it shows.
  for (int n = 0; n < 2; ++n) {
    routing_matrix* m = matrices_[static_cast<std::size_t>(n)];
    for (int t = 0; t < rec_track_count; ++t) {
      // record_column maps the stored value to a column of this matrix, given its column count and
      // the fitted inputs.
      const int c = record_column(env_.session.store.get(base_id(n) + static_cast<unsigned>(t)), m->columns(), fitted_);
      if (c >= 0) m->route(t, c);
    }
  }
}

}  // namespace vorante
