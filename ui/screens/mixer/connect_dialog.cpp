#include "ui/screens/mixer/connect_dialog.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/os/console_address.h"
#include "app/os/socket_util.h"
#include "app/params/store.h"
#include "app/protocol/engine.h"
#include "app/protocol/link_stats.h"
#include "ui/foundation/colour.h"
#include "ui/foundation/last_console.h"
#include "ui/foundation/user_settings.h"
#include "ui/widgets/widget_colours.h"
#include "app/core/steady_clock.h"
#include "ui/screens/mixer/connect_look.h"
#include "ui/screens/mixer/link_health_section.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/device_frame.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

using namespace connect_look;

namespace {

// Escape in the address field: a typed address is cleared first, as in a search field;
// in an empty field Escape is the dialog's (back to the console, or Demo).
class address_escape : public QObject {
 public:
  address_escape(QLineEdit* field, QAbstractButton* cancel) : QObject(field), field_(field), cancel_(cancel) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (!field_->text().isEmpty()) {
      field_->clear();
      emit field_->textEdited(QString());
    } else if (cancel_) {
      cancel_->click();
    }
    return true;
  }

 private:
  QLineEdit* field_;
  QPointer<QAbstractButton> cancel_;
};

}  // namespace

namespace {

constexpr int connect_first_round_delay_ms = 100;
constexpr int connect_veil_alpha = 204;
constexpr int connect_list_height = 200;
// The least room kept between the panel and the edges of the screen.
constexpr int panel_screen_margin = 16;

constexpr double panel_width_share = 0.35;
constexpr int panel_padding = 20;
constexpr int panel_radius = 8;
constexpr rgb565 panel_background = 0x10A3;
constexpr rgb565 panel_border = 0x4228;
constexpr int entry_height = 44;
constexpr int entry_padding_x = 12;
constexpr int entry_radius = 4;
constexpr rgb565 entry_background = 0x2124;
// The selection blue: the nearest to the program's palette blue 0x34DF on which white
// reads at 4.5:1 (the palette blue itself gives 2.9:1).
constexpr rgb565 entry_checked = 0x23D8;
constexpr rgb565 address_grey = 0x8410;
// The grey does not read on the selection blue; there the address and the marker are white
// as the name is.
constexpr rgb565 address_on_selection = theme::white;
constexpr int address_px = 16;
constexpr int title_px = 20;
constexpr rgb565 status_grey = 0xAD55;

// The link section is refreshed while the dialog is open.
constexpr int link_refresh_ms = 500;

// The address field: the list's dark face, white text; what is wrong with it in red below.
constexpr int address_field_px = 16;
constexpr int address_message_px = 14;
constexpr rgb565 address_message_red = 0xFA08;

constexpr const char* searching_text = "Searching...";
// How often a typed address is checked for an answer.
constexpr int typed_check_period_ms = 50;

QString typed_text(uint32_t address, uint16_t port) {
  return QString("%1:%2").arg(QString::fromStdString(ipv4_text(address))).arg(port);
}
constexpr const char* none_found_text = "No console found";

// `content` scrolls in `scroller` and both show the panel behind them, on which their light
// texts are drawn. A scroll area fills what it is given with the window colour of the
// desktop's style (a light grey), so the content is told otherwise after it is given.
void show_panel_through(QScrollArea* scroller, QWidget* content) {
  scroller->setWidget(content);
  scroller->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
}

// The panel's body, in a scroll area of its own so that it scrolls when the screen is too
// short for it, with the panel's dark fill showing through.
QWidget* scrolling_body(QWidget* panel, QVBoxLayout* frame, const char* name) {
  auto* scroller = new QScrollArea(panel);
  if (name) scroller->setObjectName(name);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  show_panel_through(scroller, body);
  frame->addWidget(scroller);
  set_takes_wheel(scroller);
  return body;
}

// The full-screen layer: dark, and nothing behind it can be touched. It keeps the panel
// about a third of its width wide, in the middle, whatever the window's size.
class connect_layer : public overlay_layer {
 public:
  explicit connect_layer(QWidget* host) : overlay_layer(host) { setObjectName("connect_dialog"); }

  // The panel takes the height of what it shows, up to the screen's less a margin; beyond
  // that its body scrolls, however long the lists below the commands grow.
  void place_panel() {
    if (!panel) return;
    const int w = static_cast<int>(width() * panel_width_share);
    panel->setFixedWidth(w);
    int needed = body ? body->sizeHint().height() : panel->sizeHint().height();
    if (body && body->layout() && body->layout()->hasHeightForWidth()) needed = body->layout()->totalHeightForWidth(w);
    const int room = std::max(0, height() - 2 * panel_screen_margin);
    panel->setFixedHeight(std::min(needed, room));
    panel->move((width() - w) / 2, (height() - panel->height()) / 2);
  }

  QWidget* panel = nullptr;
  QWidget* body = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override { place_panel(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, connect_veil_alpha));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// One console of the list: its name and, in grey, its address; only the address (white)
// for a console without a name. Checked or pressed, the face turns blue and the address dark.
class console_entry : public QAbstractButton {
 public:
  // `port` is shown after the address when it is not the usual one; `marker` (the last
  // console used) follows in grey.
  console_entry(const device_entry& entry, QWidget* parent, uint16_t port = 0, const QString& marker = {})
      : QAbstractButton(parent), address_(entry.address) {
    setCheckable(true);
    setFixedHeight(entry_height);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(entry_padding_x, 0, entry_padding_x, 0);
    row->setSpacing(8);
    QString dotted = QString::fromStdString(ipv4_text(entry.address));
    if (port != 0) dotted += QString(":%1").arg(port);
    if (entry.name.empty()) {
      row->addWidget(white_label(dotted, default_text_px, this));
    } else {
      row->addWidget(white_label(QString::fromStdString(entry.name), default_text_px, this));
      address_label_ = white_label(QString("(%1)").arg(dotted), address_px, this);
      row->addWidget(address_label_);
      show_address_colour();
      connect(this, &QAbstractButton::toggled, this, &console_entry::show_address_colour);
      connect(this, &QAbstractButton::pressed, this, &console_entry::show_address_colour);
      connect(this, &QAbstractButton::released, this, &console_entry::show_address_colour);
    }
    row->addStretch(1);
    if (!marker.isEmpty()) {
      marker_label_ = white_label(marker, address_px, this);
      row->addWidget(marker_label_);
      set_text_colour(marker_label_, to_qcolor(address_grey));
      connect(this, &QAbstractButton::toggled, this, [this] {
        set_text_colour(marker_label_, to_qcolor(highlighted() ? address_on_selection : address_grey));
      });
    }
    for (QLabel* l : findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  uint32_t address() const { return address_; }
  // A double-click on the entry: choose it and connect.
  std::function<void()> on_double_click;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !on_double_click) {
      QAbstractButton::mouseDoubleClickEvent(e);
      return;
    }
    e->accept();
    on_double_click();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(highlighted() ? entry_checked : entry_background));
    p.drawRoundedRect(rect(), entry_radius, entry_radius);
  }

 private:
  bool highlighted() const { return isChecked() || isDown(); }
  void show_address_colour() {
    set_text_colour(address_label_, to_qcolor(highlighted() ? address_on_selection : address_grey));
  }

  uint32_t address_;
  QLabel* address_label_ = nullptr;
  QLabel* marker_label_ = nullptr;
};

// Two command buttons side by side, centred under a panel's content.
std::pair<button*, button*> add_command_pair(QWidget* panel, QVBoxLayout* column, const char* first,
                                             const char* second) {
  auto* commands = new QHBoxLayout;
  button* a = command_button(first, panel);
  button* b = command_button(second, panel);
  commands->addStretch(1);
  commands->addWidget(a);
  commands->addSpacing(panel_gap * 2);
  commands->addWidget(b);
  commands->addStretch(1);
  column->addLayout(commands);
  return {a, b};
}

}  // namespace

connect_dialog::connect_dialog(connect_links links, QObject* parent) : QObject(parent), links_(std::move(links)) {
  step_timer_.setInterval(static_cast<int>(pace_period_ms));
  connect(&step_timer_, &QTimer::timeout, this, &connect_dialog::step_round);
  // Verdicts keep coming in while the dialog is open.
  link_timer_.setInterval(link_refresh_ms);
  connect(&link_timer_, &QTimer::timeout, this, &connect_dialog::update_link_section);
  try_timer_.setInterval(typed_check_period_ms);
  connect(&try_timer_, &QTimer::timeout, this, &connect_dialog::check_typed);
  read_last_used();
}

connect_dialog::~connect_dialog() {
  if (layer_) delete layer_.data();
}

uint32_t connect_dialog::now() const { return links_.clock ? links_.clock() : steady_ms(); }

void connect_dialog::open() {
  // From the health panel: the dialog proper takes its place.
  if (health_) close();
  if (links_.console.address() != 0) {
    last_address_ = links_.console.address();
    last_port_ = links_.console.port();
    // A console chosen by its address has told its name by now.
    const std::string name = links_.console_name ? links_.console_name() : std::string();
    if (last_address_ == last_used_.address && last_port_ == last_used_.port && !name.empty() && name != last_used_.name)
      remember(last_address_, last_port_, name);
  }
  links_.console.set_address(0);
  links_.engine.supervision().clear_alive();
  links_.store.clear_all();
  if (layer_) {
    layer_->raise();
    return;
  }
  build();
  if (links_.open_changed) links_.open_changed(true);
  QTimer::singleShot(connect_first_round_delay_ms, layer_.data(), [this] { refresh(); });
}

void connect_dialog::show_health() {
  if (layer_) {
    layer_->raise();
    return;
  }
  // The console stays chosen: only what the section shows of it is taken.
  last_address_ = links_.console.address();
  last_port_ = links_.console.port();
  health_ = true;
  auto* layer = new connect_layer(links_.host);
  layer->setObjectName("link_health");
  layer_ = layer;
  auto* panel = new box_panel(
      {.fill = panel_background, .border = panel_border, .border_alpha = 255, .radius = panel_radius, .cached = true},
      layer);
  panel->setObjectName("link_health_panel");
  auto* frame = new QVBoxLayout(panel);
  frame->setContentsMargins(0, 0, 0, 0);
  QWidget* body = scrolling_body(panel, frame, nullptr);
  layer->body = body;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(panel_padding, panel_padding, panel_padding, panel_padding);
  column->setSpacing(panel_gap);
  build_link_section(panel, column);

  const auto [connect_b, close_b] = add_command_pair(panel, column, "Connect...", "Close");
  connect_b->setObjectName("health_connect");
  connect_b->setFixedWidth(2 * command_button_width);
  close_b->setObjectName("health_close");
  health_connect_ = connect_b;
  health_close_ = close_b;
  connect(connect_b, &QAbstractButton::clicked, this, &connect_dialog::open);
  connect(close_b, &QAbstractButton::clicked, this, &connect_dialog::close);
  dialog_keys::attach(layer, connect_b, close_b);

  layer->panel = panel;
  layer->place_panel();
  layer->show();
  layer->raise();
}

void connect_dialog::build() {
  address_typed_ = false;
  auto* layer = new connect_layer(links_.host);
  layer_ = layer;
  auto* panel = new box_panel(
      {.fill = panel_background, .border = panel_border, .border_alpha = 255, .radius = panel_radius, .cached = true},
      layer);
  panel->setObjectName("connect_panel");
  // Everything sits in a body that scrolls when the screen is too short for it.
  auto* frame = new QVBoxLayout(panel);
  frame->setContentsMargins(0, 0, 0, 0);
  QWidget* body = scrolling_body(panel, frame, "connect_body");
  layer->body = body;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(panel_padding, panel_padding, panel_padding, panel_padding);
  column->setSpacing(panel_gap);

  column->addWidget(white_label(tr_text("Device List:"), title_px, panel));
  build_refresh_row(panel, column);
  column->addWidget(build_list(panel));
  build_address_message(panel, column);
  build_commands(layer, panel, column);
  build_link_section(panel, column);

  choices_ = std::make_unique<QButtonGroup>();
  choices_->setExclusive(true);
  entries_.clear();
  // A console picked in the list is the choice; the field's text waits for the next edit.
  connect(choices_.get(), &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (on) show_address_message(QString());
  });

  // The first round follows in a moment; the last console used is there already.
  show_status(searching_text);
  show_last_used();

  layer->panel = panel;
  layer->place_panel();
  layer->show();
  layer->raise();
}

// Refresh, and beside it the address field: the other way to name a console.
void connect_dialog::build_refresh_row(QWidget* panel, QVBoxLayout* column) {
  auto* refresh_row = new QHBoxLayout;
  auto* refresh = command_button("Refresh", panel);
  refresh->setObjectName("connect_refresh");
  refresh->setFixedWidth(2 * command_button_width);
  refresh_row->addWidget(refresh);
  refresh_row->addSpacing(panel_gap);
  build_address_field(panel, refresh_row);
  column->addLayout(refresh_row);
  refresh_button_ = refresh;
  connect(refresh, &QAbstractButton::clicked, this, &connect_dialog::refresh);
}

// The consoles found, under the status of the discovery round.
QScrollArea* connect_dialog::build_list(QWidget* panel) {
  auto* scroller = new QScrollArea(panel);
  scroller->setObjectName("connect_list");
  scroller->setFixedHeight(connect_list_height);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget;
  list_column_ = new QVBoxLayout(list_);
  list_column_->setContentsMargins(0, 0, 0, 0);
  list_column_->setSpacing(4);
  status_ = white_label(QString(), default_text_px, list_);
  status_->setObjectName("connect_status");
  status_->setAlignment(Qt::AlignCenter);
  set_text_colour(status_, to_qcolor(status_grey));
  list_column_->addWidget(status_);
  list_column_->addStretch(1);
  // The list shows the panel through it.
  show_panel_through(scroller, list_);
  // More consoles than fit scroll with the wheel, not the console's encoder behind the
  // dialog; the keys pick one after the other and keep it in view.
  set_takes_wheel(scroller);
  list_keys::attach(scroller, [this, scroller](int key) { return step_choice(scroller, key); });
  return scroller;
}

// What is wrong with a typed address, under the list.
void connect_dialog::build_address_message(QWidget* panel, QVBoxLayout* column) {
  address_message_ = white_label(QString(), address_message_px, panel);
  address_message_->setObjectName("connect_address_message");
  address_message_->setWordWrap(true);
  set_text_colour(address_message_, to_qcolor(address_message_red));
  address_message_->hide();
  column->addWidget(address_message_);
}

// Connect and Demo, the way back to the console the dialog was opened from, and the keys.
void connect_dialog::build_commands(QWidget* layer, QWidget* panel, QVBoxLayout* column) {
  const auto [connect_b, demo_b] = add_command_pair(panel, column, "Connect", "Demo");
  connect_b->setObjectName("connect_connect");
  demo_b->setObjectName("connect_demo");
  connect_button_ = connect_b;
  demo_button_ = demo_b;
  connect(connect_b, &QAbstractButton::clicked, this, &connect_dialog::connect_checked);
  connect(demo_b, &QAbstractButton::clicked, this, &connect_dialog::demo);
  back_button_ = build_back_button(panel, column);
  // Return connects to the console picked in the list; Escape goes back to the console the
  // dialog was opened from, or on without one, as Demo, when there was none.
  dialog_keys::attach(layer, connect_b, back_button_ ? back_button_ : demo_b);
  if (address_field_)
    address_field_->installEventFilter(new address_escape(address_field_, back_button_ ? back_button_ : demo_b));
}

void connect_dialog::refresh() {
  if (!layer_) return;
  // Empty the list at once: the answers of the new round fill it again.
  entries_.clear();
  clear_entry_buttons();
  show_status(searching_text);
  show_last_used();
  round_ = std::make_unique<discovery_round>(links_.console_port);
  if (!round_->start(links_.adapters(), now())) {
    round_.reset();
    show_status(none_found_text);
    emit list_filled();
    return;
  }
  step_timer_.start();
}

void connect_dialog::step_round() {
  if (!round_) {
    step_timer_.stop();
    return;
  }
  if (!round_->step(now())) return;
  step_timer_.stop();
  entries_ = round_->entries();
  round_.reset();
  fill_list();
}

void connect_dialog::fill_list() {
  if (!layer_) return;
  add_entry_buttons();
  show_status(entries_.empty() ? none_found_text : nullptr);
  emit list_filled();
}

void connect_dialog::clear_entry_buttons() {
  if (!choices_) return;
  for (QAbstractButton* b : choices_->buttons()) {
    choices_->removeButton(b);
    delete b;
  }
}

void connect_dialog::add_entry_buttons() {
  // The console the user chose stays chosen when a round fills the list again.
  const auto* was = choices_ ? static_cast<const console_entry*>(choices_->checkedButton()) : nullptr;
  const std::optional<uint32_t> chosen = was ? std::optional<uint32_t>(was->address()) : std::nullopt;
  const bool chosen_was_last = was != nullptr && choices_->checkedId() == 0 && first_is_last_used_;
  clear_entry_buttons();
  put_last_used_first();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const bool last = i == 0 && first_is_last_used_;
    auto* b = last ? new console_entry(entries_[i], list_, last_used_.port == links_.console_port ? 0 : last_used_.port,
                                       tr_text("last used"))
                   : new console_entry(entries_[i], list_);
    b->setObjectName(QString("connect_entry_%1").arg(i));
    // Queued: connecting closes the dialog, and the entry with it.
    b->on_double_click = [this, b] {
      b->setChecked(true);
      QMetaObject::invokeMethod(this, &connect_dialog::connect_checked, Qt::QueuedConnection);
    };
    choices_->addButton(b, static_cast<int>(i));
    list_column_->insertWidget(static_cast<int>(i), b);
    if (chosen && *chosen == entries_[i].address && chosen_was_last == last) b->setChecked(true);
  }
  // Nothing chosen and no address typed: the last console used is the choice, so Return
  // (or Connect) goes back to it.
  if (!choices_->checkedButton() && first_is_last_used_ && (!address_field_ || address_field_->text().isEmpty()) &&
      !address_typed_)
    if (QAbstractButton* first = entry_button(0)) first->setChecked(true);
}

// nullptr hides the status.
void connect_dialog::show_status(const char* english) {
  if (!status_) return;
  status_->setVisible(english != nullptr);
  if (english) status_->setText(tr_text(english));
}

bool connect_dialog::step_choice(QScrollArea* scroller, int key) {
  const int count = static_cast<int>(entries_.size());
  if (!choices_) return false;
  // Home and End in the address field move its cursor, not the list's choice.
  if (address_field_ && address_field_->window()->focusWidget() == address_field_) return false;
  const auto to = stepped_row(key, choices_->checkedId(), count, scroller->viewport()->height() / entry_height);
  QAbstractButton* b = to ? entry_button(*to) : nullptr;
  if (b == nullptr) return false;
  b->setChecked(true);
  scroller->ensureWidgetVisible(b, 0, 0);
  return true;
}

QAbstractButton* connect_dialog::entry_button(int n) const { return choices_ ? choices_->button(n) : nullptr; }

void connect_dialog::connect_checked() {
  if (!choices_) return;
  auto* chosen = static_cast<console_entry*>(choices_->checkedButton());
  if (chosen != nullptr) {
    const int row = choices_->id(chosen);
    const bool last = row == 0 && first_is_last_used_;
    const std::string name = row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(row)].name
                                                                                : std::string();
    aim_at(chosen->address(), last ? last_used_.port : links_.console_port, name);
    return;
  }
  connect_typed();
}

void connect_dialog::aim_at(uint32_t address, uint16_t port, const std::string& name) {
  remember(address, port, name);
  links_.console.set_address(address);
  links_.console.set_port(port);
  links_.store.full_resync();
  close();
}

void connect_dialog::try_typed(uint32_t address, uint16_t port) {
  // Nobody has vouched for a typed address: it is read from while the dialog stays open,
  // and it becomes the link's console (and the last one used) only once values come back.
  trying_ = {address, port, {}};
  links_.engine.supervision().clear_alive();
  links_.console.set_address(address);
  links_.console.set_port(port);
  links_.store.full_resync();
  try_started_ = now();
  show_address_message(tr_text("Waiting for an answer from %1...").arg(typed_text(address, port)));
  try_timer_.start();
}

void connect_dialog::check_typed() {
  if (!layer_ || trying_.address == 0) {
    try_timer_.stop();
    return;
  }
  if (links_.engine.link_alive()) {
    try_timer_.stop();
    const remembered_console c = trying_;
    trying_ = {};
    aim_at(c.address, c.port, {});
    return;
  }
  if (now() - try_started_ < typed_answer_wait_ms) return;
  try_timer_.stop();
  // Nothing answered: stop asking there, and say so under the field.
  const QString where = typed_text(trying_.address, trying_.port);
  trying_ = {};
  stop_trying();
  show_address_message(tr_text("No console answers at %1").arg(where));
}

void connect_dialog::stop_trying() {
  try_timer_.stop();
  trying_ = {};
  links_.console.set_address(0);
  links_.engine.supervision().clear_alive();
  links_.store.clear_all();
}

// --- the last console used ---------------------------------------------------------------

void connect_dialog::read_last_used() {
  last_used_ = {};
  if (!links_.settings) return;
  if (const std::optional<last_console> kept = read_last_console(*links_.settings))
    last_used_ = {kept->address, kept->port, kept->name};
}

void connect_dialog::remember(uint32_t address, uint16_t port, std::string name) {
  // A typed address has no name of its own: the console's, when it is the one kept.
  if (name.empty() && address == last_used_.address && port == last_used_.port) name = last_used_.name;
  last_used_ = {address, port, name};
  if (!links_.settings) return;
  // Not kept is no reason to stay unconnected: the next start lists it a little later.
  keep_last_console(*links_.settings, {address, port, name});
}

void connect_dialog::keep_as_last_used(uint32_t address, uint16_t port) {
  if (address != 0) remember(address, port, {});
}

void connect_dialog::put_last_used_first() {
  first_is_last_used_ = false;
  if (last_used_.address == 0) return;
  device_entry last{last_used_.address, last_used_.name};
  // Discovery asks on the usual port only: a console it found there at the same address is
  // the one remembered, and its answer has the newer name.
  if (last_used_.port == links_.console_port) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const device_entry& e) { return e.address == last_used_.address; });
    if (found != entries_.end()) {
      last.name = found->name;
      entries_.erase(found);
    }
  }
  entries_.insert(entries_.begin(), last);
  first_is_last_used_ = true;
}

void connect_dialog::show_last_used() {
  if (!layer_ || last_used_.address == 0 || !entries_.empty()) return;
  add_entry_buttons();
}

QAbstractButton* connect_dialog::build_back_button(QWidget* panel, QVBoxLayout* column) {
  if (links_.store.options().link_mode != link_udp || last_address_ == 0) return nullptr;
  const QString address = QString("%1:%2").arg(QString::fromStdString(ipv4_text(last_address_))).arg(last_port_);
  const std::string name = links_.console_name ? links_.console_name() : std::string();
  const QString text = name.empty() ? tr_text("Back to %1").arg(address)
                                    : tr_text("Back to %1 (%2)").arg(QString::fromStdString(name), address);
  auto* b = new button(panel);
  b->setObjectName("connect_back");
  b->set_text(text);
  b->setFont(ui_font(address_field_px));
  b->setFixedHeight(command_button_height);
  // As wide as the panel: the name and address are read whole where they fit.
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(b);
  connect(b, &QAbstractButton::clicked, this, &connect_dialog::resync);
  return b;
}

// --- the address field -------------------------------------------------------------------

void connect_dialog::build_address_field(QWidget* panel, QHBoxLayout* row) {
  auto* field = new QLineEdit(panel);
  field->setObjectName("connect_address");
  field->setPlaceholderText(tr_text("Address or address:port"));
  field->setFont(ui_font(address_field_px));
  field->setFixedHeight(command_button_height);
  field->setStyleSheet(QString("QLineEdit { background: %1; color: white; border: 1px solid %2; border-radius: %3px;"
                               " padding: 0 %4px; }")
                           .arg(to_qcolor(entry_background).name(), to_qcolor(panel_border).name())
                           .arg(entry_radius)
                           .arg(entry_padding_x) +
                       frame_clear_rule("QLineEdit"));
  keep_frame_on_device(field, {to_qcolor(panel_border), 1, static_cast<qreal>(entry_radius)});
  row->addWidget(field, 1);
  address_field_ = field;

  // Typing makes the address the choice: the list lets go of its console.
  connect(field, &QLineEdit::textEdited, this, [this] {
    if (trying_.address != 0) stop_trying();
    address_typed_ = true;
    show_address_message(QString());
    if (lookup_id_ >= 0) QHostInfo::abortHostLookup(lookup_id_);
    lookup_id_ = -1;
    if (QAbstractButton* b = choices_ ? choices_->checkedButton() : nullptr) {
      choices_->setExclusive(false);
      b->setChecked(false);
      choices_->setExclusive(true);
    }
  });
  // Return in the field connects to what it holds; the window leaves keys in a text field
  // to the field.
  connect(field, &QLineEdit::returnPressed, this, &connect_dialog::connect_typed);
}

void connect_dialog::show_address_message(const QString& text) {
  if (!address_message_) return;
  address_message_->setText(text);
  address_message_->setVisible(!text.isEmpty());
  if (auto* layer = static_cast<connect_layer*>(layer_.data())) layer->place_panel();
}

void connect_dialog::connect_typed() {
  if (!address_field_ || lookup_id_ >= 0 || trying_.address != 0) return;
  const typed_address a = read_typed_address(address_field_->text().toStdString(), links_.console_port);
  const QString host = QString::fromStdString(a.host);
  switch (a.fault) {
    case address_fault::empty:
      // Return in the empty field: the console chosen in the list, if any.
      if (choices_ && choices_->checkedButton()) connect_checked();
      return;
    case address_fault::bad_host:
      show_address_message(tr_text("Not an IPv4 address or host name: %1").arg(host));
      return;
    case address_fault::bad_port:
      show_address_message(tr_text("Not a port from 1 to 65535: %1").arg(QString::fromStdString(a.port_text)));
      return;
    case address_fault::none: break;
  }
  if (a.ipv4 != 0) {
    try_typed(a.ipv4, a.port);
    return;
  }
  // A name is looked up once, on Qt's lookup thread; the dialog stays usable meanwhile.
  show_address_message(tr_text("Looking up %1...").arg(host));
  const uint16_t port = a.port;
  lookup_id_ = QHostInfo::lookupHost(host, this, [this, port](const QHostInfo& info) { looked_up(info, port); });
}

void connect_dialog::looked_up(const QHostInfo& info, uint16_t port) {
  if (info.lookupId() != lookup_id_ || !layer_) return;
  lookup_id_ = -1;
  for (const QHostAddress& address : info.addresses()) {
    bool ipv4 = false;
    const uint32_t value = address.toIPv4Address(&ipv4);
    if (ipv4 && value != 0) {
      try_typed(value, port);
      return;
    }
  }
  show_address_message(tr_text("Unknown host: %1").arg(info.hostName()));
}

void connect_dialog::demo() { close(); }

void connect_dialog::close() {
  step_timer_.stop();
  try_timer_.stop();
  trying_ = {};
  if (lookup_id_ >= 0) QHostInfo::abortHostLookup(lookup_id_);
  lookup_id_ = -1;
  address_field_ = nullptr;
  address_message_ = nullptr;
  round_.reset();
  choices_.reset();
  entries_.clear();
  list_ = nullptr;
  list_column_ = nullptr;
  status_ = nullptr;
  refresh_button_ = connect_button_ = demo_button_ = back_button_ = nullptr;
  link_timer_.stop();
  link_section_ = nullptr;
  if (layer_) layer_->deleteLater();
  layer_ = nullptr;
  health_connect_ = health_close_ = nullptr;
  if (health_) {
    // The health panel never let go of the link.
    health_ = false;
    return;
  }
  if (links_.open_changed) links_.open_changed(false);
}

// --- the link section --------------------------------------------------------------------

void connect_dialog::build_link_section(QWidget* panel, QVBoxLayout* column) {
  auto* section = new link_health_section(panel, links_, last_address_, last_port_);
  connect(section->resync_button(), &QAbstractButton::clicked, this, &connect_dialog::resync);
  column->addWidget(section);
  link_section_ = section;
  link_timer_.start();
}

void connect_dialog::update_link_section() {
  if (link_section_) link_section_->refill();
}

QString connect_dialog::link_texts() const { return link_section_ ? link_section_->texts() : QString(); }

void connect_dialog::resync() {
  if (!layer_) return;
  const int mode = links_.store.options().link_mode;
  if (mode == link_udp) {
    if (last_address_ == 0) return;
    remember(last_address_, last_port_, links_.console_name ? links_.console_name() : std::string());
    links_.console.set_address(last_address_);
    links_.console.set_port(last_port_);
  }
  links_.store.full_resync();
  close();
}

}  // namespace vorante
