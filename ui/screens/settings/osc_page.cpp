/*
 * Edits the program's own OSC server, reached through env.services.osc, which may be null. When it
 * is null every control is disabled and the status says so. Each edit copies the current settings,
 * changes one member and hands the whole set to apply, which shows a toast when the server refuses
 * them and then refills. A one-second timer keeps the status and subscriber count current while
 * the page is visible. page_shown starts that timer, and it stops itself once the page is hidden.
 */
#include "ui/screens/settings/osc_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/os/socket_util.h"
#include "ui/pages/named_button.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int page_margin = 16;
constexpr int region_gap = 12;
constexpr QSize switch_size{120, 48};
constexpr int control_height = 48;
constexpr int label_width = 260;
constexpr int switch_on_type = 3;  // green while serving, as the REMOTE page's
constexpr rgb565 muted_text = 0xBDF7;
constexpr int status_refresh_ms = 1000;

constexpr const char* unavailable_text = "Show control is not available in this program.";

}  // namespace

osc_page::osc_page(QWidget* parent, page_env& env, int id) : page(parent, id), env_(env), osc_(env.services.osc) {
  setObjectName("osc");
  auto* column = settings_column(this, page_margin, region_gap);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(region_gap);
  switch_ = named_button<toggle_button>(this, "osc_switch", tr_text("OFF"));
  switch_->set_type(switch_on_type);
  switch_->setFixedSize(switch_size);
  // on follows whether the server runs, not the stored flag. So with on stored but the server
  // down, a click sets on again and retries.
  connect(switch_, &QAbstractButton::clicked, this, [this] {
    if (osc_ == nullptr) return;
    osc_settings s = osc_->settings();
    s.on = !osc_->running();
    apply(s);
  });
  bar->addWidget(switch_);
  status_ = new elided_label(QString(), this);
  status_->setObjectName("osc_status");
  status_->setFont(ui_font(default_text_px));
  set_text_colour(status_, to_qcolor(theme::white));
  bar->addWidget(status_, 1);
  column->addLayout(bar);
  column->addWidget(make_separator(this, false));

  // Captures column by reference, so it is only usable while the constructor runs.
  const auto field_row = [&](const char* name, const QString& label) {
    auto* row = new QHBoxLayout;
    row->setSpacing(region_gap);
    QLabel* l = make_label(this, label, default_text_px);
    l->setFixedWidth(label_width);
    row->addWidget(l);
    auto* f = new value_field(this);
    f->setObjectName(name);
    f->setFont(ui_font(default_text_px));
    f->setFixedHeight(control_height);
    row->addWidget(f, 1);
    column->addLayout(row);
    return f;
  };
  address_ = field_row("osc_address", tr_text("LISTEN ON"));
  port_ = field_row("osc_port", tr_text("PORT (UDP)"));
  writers_ = field_row("osc_writers", tr_text("WHO MAY WRITE"));
  connect(address_, &value_field::clicked, this, [this] { edit(address_, &osc_page::take_address); });
  connect(port_, &value_field::clicked, this, [this] { edit(port_, &osc_page::take_port); });
  connect(writers_, &value_field::clicked, this, [this] { edit(writers_, &osc_page::take_writers); });

  auto* ro = new QHBoxLayout;
  ro->setSpacing(region_gap);
  QLabel* ro_label = make_label(this, tr_text("READ ONLY"), default_text_px);
  ro_label->setFixedWidth(label_width);
  ro->addWidget(ro_label);
  read_only_ = named_button<toggle_button>(this, "osc_read_only", tr_text("OFF"));
  read_only_->set_type(7);
  read_only_->setFixedSize(switch_size);
  // Flips the stored read_only flag; the button shows it but does not hold it.
  connect(read_only_, &QAbstractButton::clicked, this, [this] {
    if (osc_ == nullptr) return;
    osc_settings s = osc_->settings();
    s.read_only = !s.read_only;
    apply(s);
  });
  ro->addWidget(read_only_);
  ro->addStretch(1);
  column->addLayout(ro);

  QLabel* hint = make_label(
      this,
      tr_text("Button decks, tablet layouts, cue software and scripts read and write the mix over OSC. "
              "127.0.0.1 is this computer only; 0.0.0.0 every network it is on. Who may write: addresses and "
              "networks such as 192.168.1.0/24, separated by spaces; empty lets every client write. "
              "The others may only ask and subscribe."),
      small_title_px, muted_text);
  hint->setWordWrap(true);
  column->addWidget(hint);
  column->addStretch(1);
  // Clients subscribe and lapse on their own: the status follows them while it is seen.
  status_timer_.setInterval(status_refresh_ms);
  connect(&status_timer_, &QTimer::timeout, this, [this] {
    // Stopping here means a hidden page costs no refills until page_shown restarts the timer.
    if (isVisible()) refill();
    else status_timer_.stop();
  });
  refill();
}

void osc_page::page_shown() {
  refill();
  status_timer_.start();
}

QAbstractButton* osc_page::serving_switch() const { return switch_; }
QAbstractButton* osc_page::read_only_switch() const { return read_only_; }

void osc_page::refill() {
  const bool have = osc_ != nullptr;
  // Without a server every control is disabled, and the status alone explains why.
  for (QWidget* w : std::initializer_list<QWidget*>{switch_, read_only_, address_, port_, writers_}) w->setEnabled(have);
  if (!have) {
    status_->setText(tr_text(unavailable_text));
    return;
  }
  const osc_settings s = osc_->settings();
  const bool running = osc_->running();
  switch_->setChecked(running);
  switch_->set_text(tr_text(running ? "ON" : "OFF"));
  read_only_->setChecked(s.read_only);
  read_only_->set_text(tr_text(s.read_only ? "ON" : "OFF"));
  address_->setText(QString::fromStdString(s.address));
  port_->setText(QString::number(s.port));
  // An empty writers list is shown as "every client".
  writers_->setText(s.writers.empty() ? tr_text("every client") : QString::fromStdString(s.writers));
  if (running) {
    const std::size_t n = osc_->subscribers();
    QString text = tr_text("listening on %1:%2 (UDP)").arg(QString::fromStdString(s.address)).arg(s.port);
    // The subscriber count is appended only when above zero, singular for one, e.g. "· 3
    // subscribers".
    if (n > 0) text += QStringLiteral(" · ") + (n == 1 ? tr_text("1 subscriber") : tr_text("%1 subscribers").arg(n));
    status_->setText(text);
  } else if (s.on) {
    status_->setText(tr_text("not serving: %1").arg(QString::fromStdString(osc_->status())));
  } else {
    status_->setText(tr_text("not serving"));
  }
}

void osc_page::apply(const osc_settings& s) {
  std::string why;
  // Reached only where osc_ was checked first: the two switch handlers, and edit, which opens no
  // entry without a server.
  if (!osc_->apply(s, why))
    env_.services.overlays.show_toast(tr_text("OSC could not start: %1").arg(QString::fromStdString(why)),
                                      theme::failure, notice_ms, true);
  refill();
}

void osc_page::refuse(const QString& text) {
  env_.services.overlays.show_toast(text, theme::failure, notice_ms, true);
}

void osc_page::edit(value_field* field, void (osc_page::*take)(const QString&)) {
  if (osc_ == nullptr) return;
  text_entry_request r;
  r.target = field;
  r.flags = entry_empty_commits;
  // The writers field may show the "every client" placeholder, so editing starts from the stored
  // list instead of the display.
  r.initial_text = field == writers_ ? QString::fromStdString(osc_->settings().writers) : field->text();
  r.callback = [this, take](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    (this->*take)(utf8_text(text));
  };
  env_.services.overlays.open_entry(r);
}

void osc_page::take_address(const QString& text) {
  uint32_t ip = 0;
  const std::string typed = text.trimmed().toStdString();
  // Trimmed text must parse as IPv4; the parsed value is not kept, only the typed text.
  if (!parse_ipv4(typed, ip)) return refuse(tr_text("Not an IPv4 address: %1").arg(text.trimmed()));
  osc_settings s = osc_->settings();
  s.address = typed;
  apply(s);
}

void osc_page::take_port(const QString& text) {
  bool ok = false;
  const uint port = text.trimmed().toUInt(&ok);
  // " 9000 " is accepted as 9000; "0", "70000" or text that is not a number is refused with a
  // toast.
  if (!ok || port < 1 || port > 65535) return refuse(tr_text("A port is 1 to 65535."));
  osc_settings s = osc_->settings();
  s.port = static_cast<uint16_t>(port);
  apply(s);
}

void osc_page::take_writers(const QString& text) {
  std::string fault;
  const std::string writers = osc_writers_normalised(text.trimmed().toStdString(), fault);
  // A non-empty fault refuses the whole input; otherwise the normalised list replaces the stored
  // one.
  if (!fault.empty()) return refuse(tr_text("Who may write: %1").arg(QString::fromStdString(fault)));
  osc_settings s = osc_->settings();
  s.writers = writers;
  apply(s);
}

}  // namespace vorante
