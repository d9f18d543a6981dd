#include "ui/screens/settings/remote_page.h"

#include "ui/widgets/box_cache.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/params/names.h"
#include "ui/pages/named_button.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/button.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/qr_code.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int page_margin = 16;
constexpr int region_gap = 12;
constexpr QSize switch_size{120, 48};
constexpr int mix_list_width = 380;
constexpr int mix_row_gap = 4;
constexpr int mix_row_radius = 4;
// A module of 8 px for the links the program makes (a version 3 code, 37 modules with the
// quiet zone): sharp enough for a phone held at arm's length from the screen.
constexpr int qr_side = 304;
constexpr int detail_column_width = 264;
constexpr int code_px = 32;
constexpr int long_code_px = 22;
constexpr int control_height = 48;
constexpr int phone_row_height = 52;
constexpr QSize disconnect_size{150, 44};
constexpr int switch_on_type = 3;  // green while serving
constexpr int refused_toast_ms = notice_ms;
constexpr int refill_delay_ms = 50;

constexpr rgb565 row_background = settings_box_background;
constexpr rgb565 row_checked = 0x032F;  // as the settings menu's chosen row
constexpr rgb565 muted_text = 0xBDF7;
constexpr rgb565 allowed_colour = theme::success;
constexpr rgb565 read_only_colour = 0xFE60;

struct access_choice {
  mix_access access;
  const char* label;
  rgb565 colour;
  int type;  // the toggle's colour while chosen
};
constexpr std::array<access_choice, 3> access_choices{{
    {mix_access::allowed, "ALLOW", allowed_colour, 3},
    {mix_access::read_only, "READ ONLY", read_only_colour, 7},
    {mix_access::off, "OFF", muted_text, 1},
}};

const access_choice& choice_of(mix_access a) {
  for (const access_choice& c : access_choices)
    if (c.access == a) return c;
  return access_choices.back();
}

constexpr const char* unavailable_text = "The remote is not available in this program.";
constexpr const char* code_refused_text = "The access code must be 4 to 10 digits.";

// "21:04:13" today, the date as well for a phone connected before.
QString since_text(const QDateTime& since) {
  const QDateTime local = since.toLocalTime();
  const QString when = local.date() == QDate::currentDate() ? local.toString("HH:mm:ss")
                                                             : local.toString("yyyy-MM-dd HH:mm");
  return tr_text("since %1").arg(when);
}

QString phones_text(int n) {
  if (n == 0) return {};
  return n == 1 ? tr_text("1 phone") : tr_text("%1 phones").arg(n);
}

// A name is cut at its end when it does not fit; the short texts (codes, addresses, counts)
// keep their width.
QLabel* row_label(QWidget* parent, rgb565 colour, Qt::Alignment align, int px = default_text_px, bool name = false) {
  QLabel* l = name ? new elided_label(QString(), parent) : new QLabel(parent);
  l->setFont(ui_font(px));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Inside a button a label would take the button's text role.
  l->setForegroundRole(QPalette::WindowText);
  set_text_colour(l, to_qcolor(colour));
  return l;
}

// A mix in the list on the left: its name, code, access and phones, chosen like a row of
// the settings menu.
class mix_entry : public QAbstractButton {
 public:
  explicit mix_entry(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool on = isDown() || isChecked();
    draw_card(p, rect(), to_qcolor(on ? row_checked : row_background), to_qcolor(theme::card_border, on ? 255 : 102),
              mix_row_radius);
  }
  QSize sizeHint() const override { return {mix_list_width, 56}; }
};

}  // namespace

bool remote_code_acceptable(const QString& code) {
  const QString c = code.trimmed();
  if (c.size() < remote_code_min_digits || c.size() > remote_code_max_digits) return false;
  // Only the ASCII digits: a phone's keypad types those, whatever other scripts call digits.
  return std::all_of(c.begin(), c.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

remote_page::remote_page(QWidget* parent, page_env& env, int id)
    : page(parent, id), env_(env), remote_(env.services.remote) {
  setObjectName("remote");
  auto* column = settings_column(this, page_margin, region_gap);
  build_top_bar(column);
  column->addWidget(make_separator(this, false));
  auto* body = new QHBoxLayout;
  body->setSpacing(region_gap);
  build_mixes(body);
  build_detail(body);
  column->addLayout(body, 1);

  refill_timer_.setSingleShot(true);
  refill_timer_.setInterval(refill_delay_ms);
  connect(&refill_timer_, &QTimer::timeout, this, &remote_page::refill);
  if (remote_ != nullptr) connect(remote_, &remote_admin::changed, &refill_timer_, qOverload<>(&QTimer::start));
  refill();
}

// The switch and what the server says of itself.
void remote_page::build_top_bar(QVBoxLayout* column) {
  auto* bar = new QHBoxLayout;
  bar->setSpacing(region_gap);
  switch_ = named_button<toggle_button>(this, "remote_switch", tr_text("OFF"));
  switch_->set_type(switch_on_type);
  switch_->setFixedSize(switch_size);
  connect(switch_, &QAbstractButton::clicked, this, &remote_page::switch_clicked);
  bar->addWidget(switch_);
  status_ = new elided_label(QString(), this);
  status_->setObjectName("remote_status");
  status_->setFont(ui_font(default_text_px));
  set_text_colour(status_, to_qcolor(theme::white));
  bar->addWidget(status_, 1);
  column->addLayout(bar);
}

// The eight mixes, one row each; the keys move through them as clicks do.
void remote_page::build_mixes(QHBoxLayout* body) {
  mix_list_ = new QWidget(this);
  mix_list_->setObjectName("remote_mixes");
  mix_list_->setFixedWidth(mix_list_width);
  auto* rows = new QVBoxLayout(mix_list_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(mix_row_gap);
  mix_group_ = new QButtonGroup(this);
  mix_group_->setExclusive(true);
  for (int mix = 1; mix <= remote_mix_count; ++mix) {
    auto* r = new mix_entry(mix_list_);
    r->setObjectName(QString("remote_mix_%1").arg(mix));
    // The name on a line of its own, as wide as the row; the code, access and phones below.
    auto* lines = new QVBoxLayout(r);
    lines->setContentsMargins(12, 4, 12, 4);
    lines->setSpacing(0);
    auto* below = new QHBoxLayout;
    below->setSpacing(8);
    mix_cells& cells = mixes_[static_cast<std::size_t>(mix - 1)];
    cells.row = r;
    cells.name = row_label(r, theme::white, Qt::AlignLeft, default_text_px, true);
    cells.code = row_label(r, theme::white, Qt::AlignLeft, small_title_px);
    cells.access = row_label(r, muted_text, Qt::AlignLeft, small_title_px);
    cells.phones = row_label(r, theme::white, Qt::AlignRight, small_title_px);
    // The code and access columns are as wide as their longest text in the language shown
    // (a code of ten digits, the longest access), so they line up from row to row.
    const QFontMetrics small_font(cells.access->font());
    cells.code->setFixedWidth(small_font.horizontalAdvance(QString(remote_code_max_digits, QLatin1Char('0'))) + 2);
    int access_width = 0;
    for (const access_choice& a : access_choices)
      access_width = std::max(access_width, small_font.horizontalAdvance(tr_text(a.label)));
    cells.access->setFixedWidth(access_width + 2);
    lines->addWidget(cells.name);
    below->addWidget(cells.code);
    below->addWidget(cells.access);
    below->addWidget(cells.phones, 1);
    lines->addLayout(below);
    mix_group_->addButton(r, mix);
    rows->addWidget(r, 1);
  }
  connect(mix_group_, &QButtonGroup::idClicked, this, &remote_page::select_mix);
  list_keys::attach(mix_list_, [this](int key) {
    const auto to = stepped_row(key, mix_ - 1, remote_mix_count, remote_mix_count);
    if (to) select_mix(*to + 1);
    return to.has_value();
  });
  body->addWidget(mix_list_);
}

// The chosen mix: its name and link, the QR code of the link beside the code and access
// controls, and its phones below.
void remote_page::build_detail(QHBoxLayout* body) {
  auto* box = new box_panel(settings_box_look(settings_box_background, 4, 102), this);
  box->setObjectName("remote_detail");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(region_gap, region_gap, region_gap, region_gap);
  column->setSpacing(region_gap / 2);

  // The name and the link on lines of their own, each as wide as the panel.
  title_ = new elided_label(QString(), box);
  title_->setObjectName("remote_mix_title");
  title_->setFont(ui_font(large_font_px));
  set_text_colour(title_, to_qcolor(theme::white));
  column->addWidget(title_);
  // Whole and selectable, so it can be copied into a message to the band.
  link_ = new QLabel(box);
  link_->setObjectName("remote_link");
  link_->setFont(ui_font(default_text_px));
  link_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  set_text_colour(link_, to_qcolor(theme::white));
  link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Never wider than the panel, however long the address.
  link_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(link_);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(region_gap);
  auto* code_area = new QWidget(box);
  code_area->setFixedSize(qr_side, qr_side);
  qr_ = new qr_code(code_area);
  qr_->setObjectName("remote_qr");
  qr_->setGeometry(0, 0, qr_side, qr_side);
  qr_hint_ = make_label(code_area, tr_text("Turn the remote on to show its links."), small_title_px, muted_text);
  qr_hint_->setWordWrap(true);
  qr_hint_->setAlignment(Qt::AlignCenter);
  qr_hint_->setGeometry(0, 0, qr_side, qr_side);
  middle->addWidget(code_area, 0, Qt::AlignTop);
  auto* controls = new QVBoxLayout;
  controls->setSpacing(region_gap / 2);
  controls->addWidget(build_code(box));
  controls->addSpacing(region_gap);
  controls->addWidget(build_access(box));
  controls->addStretch(1);
  middle->addLayout(controls, 1);
  column->addLayout(middle);

  build_phones(box, column);
  body->addWidget(box, 1);
}

QWidget* remote_page::build_code(QWidget* parent) {
  auto* area = new QWidget(parent);
  area->setFixedWidth(detail_column_width);
  auto* c = new QVBoxLayout(area);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(region_gap / 2);
  c->addWidget(make_label(area, tr_text("ACCESS CODE"), small_title_px, muted_text));
  auto* line = new QHBoxLayout;
  line->setSpacing(region_gap / 2);
  code_ = new value_field(area);
  code_->setObjectName("remote_code");
  code_->setFont(ui_font(code_px));
  code_->setAlignment(Qt::AlignCenter);
  code_->setFixedHeight(control_height);
  connect(code_, &value_field::clicked, this, &remote_page::edit_code);
  line->addWidget(code_, 3);
  new_code_ = named_button(area, "remote_new_code", tr_text("NEW CODE"));
  new_code_->setFixedHeight(control_height);
  new_code_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(new_code_, &QAbstractButton::clicked, this, &remote_page::new_code);
  line->addWidget(new_code_, 2);
  c->addLayout(line);
  return area;
}

// ALLOW, READ ONLY and OFF, one of them lit.
QWidget* remote_page::build_access(QWidget* parent) {
  auto* area = new QWidget(parent);
  area->setFixedWidth(detail_column_width);
  auto* c = new QVBoxLayout(area);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(region_gap / 2);
  c->addWidget(make_label(area, tr_text("ACCESS"), small_title_px, muted_text));
  for (std::size_t n = 0; n < access_choices.size(); ++n) {
    const access_choice& choice = access_choices[n];
    auto* b = named_button<toggle_button>(area, QString("remote_access_%1").arg(n), tr_text(choice.label));
    b->set_type(choice.type);
    b->setFixedHeight(control_height);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QAbstractButton::clicked, this, [this, a = choice.access] { access_clicked(a); });
    c->addWidget(b);
    access_[n] = b;
  }
  return area;
}

// The phones on the mix, each with its DISCONNECT; a long list scrolls with the wheel and
// the keys.
void remote_page::build_phones(QWidget* parent, QVBoxLayout* column) {
  column->addWidget(make_label(parent, tr_text("CONNECTED PHONES"), small_title_px, muted_text));
  phones_scroll_ = new QScrollArea(parent);
  phones_scroll_->setObjectName("remote_phones");
  phones_scroll_->setWidgetResizable(true);
  phones_scroll_->setFrameShape(QFrame::NoFrame);
  phones_scroll_->setStyleSheet("QScrollArea { background: transparent; }");
  auto* list = new QWidget;
  list->setStyleSheet("background: transparent;");
  phones_column_ = new QVBoxLayout(list);
  phones_column_->setContentsMargins(0, 0, 0, 0);
  phones_column_->setSpacing(mix_row_gap);
  no_phones_ = make_label(list, tr_text("No phone is connected."), default_text_px, muted_text);
  no_phones_->setObjectName("remote_no_phones");
  phones_column_->addWidget(no_phones_);
  phones_column_->addStretch(1);
  phones_scroll_->setWidget(list);
  set_takes_wheel(phones_scroll_);
  list_keys::attach(phones_scroll_, [this](int key) {
    QScrollBar* bar = phones_scroll_->verticalScrollBar();
    const int row = phone_row_height + mix_row_gap;
    const int at = bar->value();
    switch (key) {
      case Qt::Key_Up: bar->setValue(at - row); break;
      case Qt::Key_Down: bar->setValue(at + row); break;
      case Qt::Key_PageUp: bar->setValue(at - bar->pageStep()); break;
      case Qt::Key_PageDown: bar->setValue(at + bar->pageStep()); break;
      case Qt::Key_Home: bar->setValue(bar->minimum()); break;
      case Qt::Key_End: bar->setValue(bar->maximum()); break;
      default: return false;
    }
    return bar->value() != at;
  });
  column->addWidget(phones_scroll_, 1);
}

QAbstractButton* remote_page::serving_switch() const { return switch_; }

QAbstractButton* remote_page::mix_row(int mix) const {
  if (mix < 1 || mix > remote_mix_count) return nullptr;
  return mixes_[static_cast<std::size_t>(mix - 1)].row;
}

QAbstractButton* remote_page::access_button(mix_access access) const {
  for (std::size_t n = 0; n < access_choices.size(); ++n)
    if (access_choices[n].access == access) return access_[n];
  return nullptr;
}

void remote_page::select_mix(int mix) {
  if (mix < 1 || mix > remote_mix_count) return;
  mix_ = mix;
  mix_group_->button(mix)->setChecked(true);
  refill_detail();
}

void remote_page::page_shown() { refill(); }

void remote_page::open(int argument) {
  if (argument >= 1 && argument <= remote_mix_count) select_mix(argument);
}

void remote_page::on_name(int logical, const QString&) {
  for (int mix = 1; mix <= remote_mix_count; ++mix)
    if (logical_of(kind_bus, mix - 1) == logical) refill_timer_.start();
}

// "AUX3", or "AUX3 Drummer In-Ears" for a mix the engineer named: the phones' links and the
// console's keys know it by its number.
QString remote_page::mix_name(int mix) const {
  const std::string_view stored = env_.session.engine.names().channel_name(logical_of(kind_bus, mix - 1));
  const QString number = utf8_text(default_channel_name(kind_bus, mix - 1));
  const QString name = utf8_text(channel_display_name(kind_bus, mix - 1, stored));
  return name == number ? number : number + ' ' + name;
}

void remote_page::refill() {
  const bool serving = remote_ != nullptr && remote_->running();
  switch_->setEnabled(remote_ != nullptr);
  switch_->setChecked(serving);
  switch_->set_text(tr_text(serving ? "ON" : "OFF"));
  status_->setText(remote_ == nullptr ? tr_text(unavailable_text) : remote_->status_text());
  refill_mixes();
  refill_detail();
}

void remote_page::refill_mixes() {
  std::array<int, remote_mix_count> phones{};
  if (remote_ != nullptr)
    for (const remote_phone& p : remote_->phones())
      if (p.mix >= 1 && p.mix <= remote_mix_count) ++phones[static_cast<std::size_t>(p.mix - 1)];
  for (int mix = 1; mix <= remote_mix_count; ++mix) {
    mix_cells& cells = mixes_[static_cast<std::size_t>(mix - 1)];
    cells.row->setChecked(mix == mix_);
    cells.name->setText(mix_name(mix));
    if (remote_ == nullptr) {
      cells.code->clear();
      cells.access->clear();
      cells.phones->clear();
      continue;
    }
    cells.code->setText(remote_->code(mix));
    const access_choice& a = choice_of(remote_->access(mix));
    cells.access->setText(tr_text(a.label));
    set_text_colour(cells.access, to_qcolor(a.colour));
    cells.phones->setText(phones_text(phones[static_cast<std::size_t>(mix - 1)]));
  }
}

void remote_page::refill_detail() {
  const bool there = remote_ != nullptr;
  title_->setText(mix_name(mix_));
  const QString url = there ? remote_->mix_url(mix_) : QString();
  link_->setText(url);
  qr_->set_text(url);
  qr_->setVisible(!url.isEmpty());
  qr_hint_->setVisible(url.isEmpty());
  qr_hint_->setText(tr_text(there ? "Turn the remote on to show its links." : unavailable_text));
  code_->setEnabled(there);
  const QString code = there ? remote_->code(mix_) : QString();
  // A long code gets a smaller figure, so all of its digits stay in the field.
  code_->setFont(ui_font(code.size() > 6 ? long_code_px : code_px));
  code_->setText(code);
  new_code_->setEnabled(there);
  const mix_access access = there ? remote_->access(mix_) : mix_access::off;
  for (std::size_t n = 0; n < access_choices.size(); ++n) {
    access_[n]->setEnabled(there);
    access_[n]->setChecked(there && access_choices[n].access == access);
  }
  refill_phones();
}

// The rows are made again only when other phones are on the mix; otherwise their texts
// change in place, so a row under the pointer stays where it is.
void remote_page::refill_phones() {
  std::vector<remote_phone> on_mix;
  if (remote_ != nullptr)
    for (const remote_phone& p : remote_->phones())
      if (p.mix == mix_) on_mix.push_back(p);
  bool same = on_mix.size() == phone_rows_.size();
  for (std::size_t n = 0; same && n < on_mix.size(); ++n) same = on_mix[n].id == phone_rows_[n].id;
  if (!same) {
    for (const phone_row& r : phone_rows_) delete r.row;
    phone_rows_.clear();
    QWidget* list = phones_scroll_->widget();
    for (const remote_phone& p : on_mix) {
      auto* row = new box_panel(settings_box_look(settings_background, 4, 102), list);
      row->setObjectName("remote_phone");
      row->setFixedHeight(phone_row_height);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(12, 4, 4, 4);
      line->setSpacing(region_gap);
      QLabel* address = row_label(row, theme::white, Qt::AlignLeft);
      QLabel* since = row_label(row, muted_text, Qt::AlignLeft, small_title_px);
      auto* disconnect = named_button(row, "remote_disconnect", tr_text("DISCONNECT"));
      disconnect->setFixedSize(disconnect_size);
      disconnect->set_type(button_type::mute);
      const uint64_t id = p.id;
      connect(disconnect, &QAbstractButton::clicked, this, [this, id] {
        if (remote_ != nullptr) remote_->disconnect_phone(id);
        refill_timer_.start();
      });
      line->addWidget(address, 1);
      line->addWidget(since, 1);
      line->addWidget(disconnect);
      phones_column_->insertWidget(phones_column_->count() - 1, row);
      row->show();
      phone_rows_.push_back({id, row, address, since, disconnect});
    }
  }
  for (std::size_t n = 0; n < on_mix.size(); ++n) {
    phone_rows_[n].address->setText(on_mix[n].address);
    phone_rows_[n].since->setText(since_text(on_mix[n].since));
  }
  no_phones_->setVisible(on_mix.empty());
}

void remote_page::switch_clicked() {
  if (remote_ == nullptr) return;
  const bool on = !remote_->running();
  QString why;
  if (!remote_->set_serving(on, &why) && on) {
    const QString reason = why.isEmpty() ? remote_->status_text() : why;
    env_.services.overlays.show_toast(tr_text("The remote could not start: %1").arg(reason), theme::failure,
                                      refused_toast_ms, true);
  }
  refill();
}

// A touch outside the entry leaves the code as it was: a new code sends the mix's phones
// away, so only Return takes it.
void remote_page::edit_code() {
  if (remote_ == nullptr) return;
  text_entry_request r;
  r.target = code_;
  r.initial_text = code_->text();
  r.callback = [this, mix = mix_](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    take_code(mix, utf8_text(text));
  };
  env_.services.overlays.open_entry(r);
}

void remote_page::take_code(int mix, const QString& typed) {
  if (remote_ == nullptr) return;
  const QString code = typed.trimmed();
  if (!remote_code_acceptable(code)) {
    refuse_code();
    return;
  }
  // The same code again would only send the phones away.
  if (code == remote_->code(mix)) return;
  if (!remote_->set_code(mix, code)) refuse_code();
  refill();
}

void remote_page::refuse_code() {
  env_.services.overlays.show_toast(tr_text(code_refused_text), theme::failure, refused_toast_ms, true);
}

void remote_page::new_code() {
  if (remote_ == nullptr) return;
  remote_->new_code(mix_);
  refill();
}

void remote_page::access_clicked(mix_access access) {
  if (remote_ == nullptr) return;
  if (remote_->access(mix_) != access) remote_->set_access(mix_, access);
  // The buttons show what the server holds, whatever the click did to the one pressed.
  refill();
}

}  // namespace vorante
