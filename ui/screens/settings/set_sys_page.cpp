/*
 * Builds the system page as a QStackedWidget whose indices follow sys_view: the button grid, a
 * hosting view that shows the container's host under a title, and the lock, language and version
 * views. build_view wraps each view with a title and a close button that returns to the grid. A
 * grid click looks up its sys_buttons entry: a negative view opens the factory reset dialog, any
 * other switches to that view, and a non-zero hosted page is shown in the host. The lock, password
 * and reset dialogs belong to env_.services.dialogs; this page only opens and hides them.
 * Parameter and name reports reach the hosted page only while the hosting view is current.
 */
#include "ui/screens/settings/set_sys_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/identity.h"
#include "app/core/native_config.h"
#include "app/link/session.h"
#include "app/protocol/config_texts.h"
#include "app/settings/settings_rules.h"
#include "app/settings/start_splash.h"
#include "ui/foundation/colour.h"
#include "ui/pages/named_button.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/foundation/user_settings.h"
#include "ui/widgets/button.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/toggle_button.h"

namespace vorante {

namespace {

constexpr int grid_gap = 48;
constexpr QSize grid_button_size{160, 72};
constexpr int title_side_padding = 32;
constexpr int row_height = 64;
constexpr rgb565 language_background = 0x52CB;
constexpr rgb565 notice_red = theme::failure;
constexpr int info_label_width = 160;
constexpr std::uint16_t rename_flags = entry_touch_commits | entry_empty_commits;

// A row or column that takes `percent` of its parent's width, centred.
QWidget* share_of_width(QWidget* parent, QLayout* content, int percent) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget(holder);
  inner->setLayout(content);
  // Centring by stretch factors: 50 gives 25, 50 and 25, and 70 gives 15, 70 and 15; an odd
  // remainder is dropped by the integer division, as 55 gives 22, 55 and 22, which still centres.
  const int side = (100 - percent) / 2;
  row->addStretch(side);
  row->addWidget(inner, percent);
  row->addStretch(side);
  return holder;
}

}  // namespace

set_sys_page::set_sys_page(QWidget* parent, page_env& env, int id)
    : container_page(parent, id, env), env_(env), stack_(new QStackedWidget(this)) {
  setObjectName("set_sys");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // The order of addWidget calls sets the stack indices and must follow sys_view: the grid is 0,
  // then hosting 1, lock 2, language 3 and version 4. show_view, titles_ and closes_ use the same
  // numbers.
  build_grid();
  // The hosting view: the page under its title.
  stack_->addWidget(build_view(view_hosted, host()));
  build_lock_view();
  build_language_view();
  build_version_view();
  connect(host(), &page_host::current_changed, this, &set_sys_page::follow_host);
  refill();
}

// Button id n indexes sys_buttons and is laid out three to a row, so button 4 (PHONES) sits at row
// 1, column 1. The splash switch exists only with a settings service; its width covers three
// buttons and two gaps, 160 * 3 + 48 * 2 = 576, and its height is 72 * 2 / 3 = 48. Without that
// service splash_ stays null, which refill checks.
void set_sys_page::build_grid() {
  auto* grid_view = new QWidget(stack_);
  auto* centre = new QVBoxLayout(grid_view);
  auto* grid = new QGridLayout;
  grid->setSpacing(grid_gap);
  for (int n = 0; n < static_cast<int>(sys_buttons.size()); ++n) {
    auto* b = named_button<toggle_button>(grid_view, QString("sys_button_%1").arg(n),
                                          tr_text(sys_buttons[static_cast<std::size_t>(n)].label));
    b->setCheckable(false);
    b->setFixedSize(grid_button_size);
    grid_.addButton(b, n);
    grid->addWidget(b, n / 3, n % 3);
  }
  connect(&grid_, &QButtonGroup::idClicked, this, &set_sys_page::button_clicked);
  centre->addStretch(1);
  centre->addLayout(grid);
  centre->setAlignment(grid, Qt::AlignCenter);
  if (env_.services.settings) {
    // The program's own start rather than the console's: kept with the user's settings.
    auto* splash = named_button<toggle_button>(grid_view, QStringLiteral("start_splash"), tr_text("SPLASH AT START"));
    splash->setFixedSize(grid_button_size.width() * 3 + grid_gap * 2, grid_button_size.height() * 2 / 3);
    connect(splash, &QAbstractButton::clicked, this, &set_sys_page::splash_clicked);
    centre->addSpacing(grid_gap);
    centre->addWidget(splash, 0, Qt::AlignCenter);
    splash_ = splash;
  }
  centre->addStretch(1);
  stack_->addWidget(grid_view);
}

// The body is made without a parent; build_view moves it into the view. The lock button opens the
// lock dialog with lock set and force clear, and the password dialog is parented to this page.
void set_sys_page::build_lock_view() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(24);
  auto* pwd = new button;
  pwd->setObjectName("password_button");
  pwd->set_text(tr_text("PASSWROD..."));
  pwd->setFixedHeight(row_height);
  pwd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* lock = new button;
  lock->setObjectName("lock_button");
  lock->set_text(tr_text("LOCK"));
  lock->setFixedHeight(row_height);
  lock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  buttons->addWidget(pwd);
  buttons->addWidget(lock);
  password_ = pwd;
  lock_ = lock;
  column->addWidget(share_of_width(body, buttons, 50));
  column->addStretch(1);
  connect(pwd, &QAbstractButton::clicked, this, [this] { env_.services.dialogs.open_password_dialog(this); });
  connect(lock, &QAbstractButton::clicked, this, [this] { env_.services.dialogs.open_lock_dialog(true, false); });
  stack_->addWidget(build_view(view_lock, body));
}

// The group is not exclusive, so choose_language sets both toggles itself and read_language can
// leave both unchecked when the stored language is neither "en" nor "zh-cn". Id 1 is Chinese and
// id 0 English, the same mapping language_toggle uses. The restart notice stays hidden until a
// choice is made.
void set_sys_page::build_language_view() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  auto* toggles = new QHBoxLayout;
  toggles->setContentsMargins(12, 12, 12, 12);
  toggles->setSpacing(64);
  for (const bool chinese : {true, false}) {
    auto* b = new button;
    b->setObjectName(chinese ? "language_zh" : "language_en");
    b->setCheckable(true);
    b->set_colour(language_background);
    b->set_text(QString::fromUtf8(chinese ? "简体中文" : "ENGLISH"));
    b->setFixedHeight(row_height);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    languages_.addButton(b, chinese ? 1 : 0);
    toggles->addWidget(b);
  }
  languages_.setExclusive(false);
  connect(&languages_, &QButtonGroup::idClicked, this, [this](int id) { choose_language(id == 1); });
  column->addWidget(share_of_width(body, toggles, 70));
  restart_notice_ = make_label(body, QString::fromUtf8(restart_notice_text), 20, notice_red);
  restart_notice_->setObjectName("restart_notice");
  restart_notice_->setAlignment(Qt::AlignCenter);
  restart_notice_->hide();
  column->addWidget(restart_notice_);
  column->addStretch(1);
  stack_->addWidget(build_view(view_language, body));
}

// The device name shows product_name() until set_device_name_text brings the console's report, and
// a touch opens the rename entry. The firmware label stays empty until set_firmware_text.
void set_sys_page::build_version_view() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(24);
  auto add_row = [&rows, body](const char* name, QLabel* value) {
    auto* r = new QHBoxLayout;
    QLabel* l = make_label(body, tr_text(name));
    l->setFixedWidth(info_label_width);
    r->addWidget(l);
    r->addWidget(value, 1);
    auto* holder = new QWidget(body);
    holder->setFixedHeight(row_height);
    holder->setLayout(r);
    rows->addWidget(holder);
  };
  auto* name = new value_field(body, QString::fromUtf8(product_name()));
  name->setObjectName("device_name");
  connect(name, &value_field::clicked, this, &set_sys_page::rename_device);
  device_name_ = name;
  add_row("DEVICE NAME:", name);
  firmware_ = make_label(body, {});
  firmware_->setObjectName("firmware");
  add_row("FIRMWARE:", firmware_);
  column->addWidget(share_of_width(body, rows, 50));
  column->addStretch(1);
  stack_->addWidget(build_view(view_version, body));
}

set_sys_page::~set_sys_page() = default;

// The title and close button are stored under the view's index for view_title, view_close and
// show_view. Every close returns to the grid whichever view it belongs to, and body is reparented
// into the view, including the parentless bodies from the build_* methods.
QWidget* set_sys_page::build_view(int view, QWidget* body) {
  auto* v = new QWidget(stack_);
  v->setObjectName(QString("sys_view_%1").arg(view));
  auto* column = new QVBoxLayout(v);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title_row = new QHBoxLayout;
  title_row->setContentsMargins(title_side_padding, 0, title_side_padding, 0);
  QLabel* title = make_label(v, {}, large_font_px);
  title->setObjectName("view_title");
  title->setAlignment(Qt::AlignCenter);
  // The close button sits at the right; an equal space on the left keeps the title centred.
  title_row->addSpacing(64);
  title_row->addWidget(title, 1);
  auto* close = new close_button(v);
  title_row->addWidget(close);
  connect(close, &QAbstractButton::clicked, this, [this] { stack_->setCurrentIndex(view_grid); });
  column->addLayout(title_row);
  body->setParent(v);
  column->addWidget(body, 1);
  titles_[static_cast<std::size_t>(view)] = title;
  closes_[static_cast<std::size_t>(view)] = close;
  return v;
}

int set_sys_page::current_view() const { return stack_->currentIndex(); }
QAbstractButton* set_sys_page::grid_button(int n) const { return grid_.button(n); }
QLabel* set_sys_page::view_title(int view) const { return titles_[static_cast<std::size_t>(view)]; }
QAbstractButton* set_sys_page::view_close(int view) const { return closes_[static_cast<std::size_t>(view)]; }
QAbstractButton* set_sys_page::language_toggle(bool chinese) const { return languages_.button(chinese ? 1 : 0); }

// A null or empty title clears the label, as for the RECORD and VERSION entries. The title goes
// through tr_text on each show, so it follows the current translation.
void set_sys_page::show_view(int view, const char* title) {
  titles_[static_cast<std::size_t>(view)]->setText(title && *title ? tr_text(title) : QString());
  stack_->setCurrentIndex(view);
}

// For example n = 1 (RESET) has view -1, so the reset dialog opens over the window and the stack
// stays on the grid; n = 4 (PHONES) shows the hosting view titled "HEADPHONE MONITORING SETTINGS"
// and asks the host for page 22 with argument 0.
void set_sys_page::button_clicked(int n) {
  const sys_button_entry& e = sys_buttons[static_cast<std::size_t>(n)];
  if (e.view < 0) {
    env_.services.dialogs.open_factory_reset(window());
    return;
  }
  show_view(e.view, e.title);
  if (e.hosted_page != 0) host()->show_page(e.hosted_page, 0);
}

// An id matching no entry changes nothing; a matching id switches to the hosting view even from
// the grid, with that entry's title.
void set_sys_page::follow_host(int id) {
  // A hosted page shown by name brings its view along.
  for (const sys_button_entry& e : sys_buttons)
    if (e.hosted_page == id) show_view(view_hosted, e.title);
}

// Hides the password dialog and closes the reset confirmation before asking the console for the
// page's configuration, then returns to the grid.
void set_sys_page::page_shown() {
  env_.services.dialogs.hide_password_dialog();
  env_.services.dialogs.close_factory_reset();
  env_.session.engine.device().send_config_query(system_page_query);
  stack_->setCurrentIndex(view_grid);
  refill();
}

// The splash state is read from the settings on every refill rather than kept on the page; the
// splash_ check covers the case where no settings service exists and no switch was built.
void set_sys_page::refill() {
  for (int n = 0; n < static_cast<int>(sys_buttons.size()); ++n)
    static_cast<face_button*>(grid_.button(n))->set_text(tr_text(sys_buttons[static_cast<std::size_t>(n)].label));
  read_language();
  if (splash_) {
    static_cast<face_button*>(splash_)->set_text(tr_text("SPLASH AT START"));
    splash_->setChecked(
        start_splash_from(env_.services.settings->value(QString::fromLatin1(start_splash_key)).toString().toStdString()));
  }
}

// Reached only when the switch exists, and so only with a settings service. If the store fails, a
// yellow toast explains, and the switch stays in its new state.
void set_sys_page::splash_clicked() {
  const bool on = splash_->isChecked();
  if (!env_.services.settings->store(QString::fromLatin1(start_splash_key), QString::fromLatin1(start_splash_text(on))))
    env_.services.overlays.show_toast(tr_text("The choice holds until the program ends: it could not be saved."),
                                      toast_yellow, toast_default_ms);
}

// 1..9 map to grid button argument - 1, so 3 opens the lock view. 10 and 11 first show the lock
// view with the LOCK entry's title, then open their dialog over it. Any other value, 0 included,
// changes nothing here.
void set_sys_page::open(int argument) {
  constexpr int lock_dialog_argument = 10;
  constexpr int password_dialog_argument = 11;
  if (argument >= 1 && argument <= static_cast<int>(sys_buttons.size())) {
    button_clicked(argument - 1);
  } else if (argument == lock_dialog_argument) {
    show_view(view_lock, sys_buttons[2].title);
    env_.services.dialogs.open_lock_dialog(true, false);
  } else if (argument == password_dialog_argument) {
    show_view(view_lock, sys_buttons[2].title);
    env_.services.dialogs.open_password_dialog(this);
  }
}

// Reports are forwarded only while the hosting view is current; in the other views they are not
// passed on.
void set_sys_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  if (current_view() == view_hosted) container_page::on_param(id, value, pushed);
}

void set_sys_page::on_name(int logical, const QString& text) {
  if (current_view() == view_hosted) container_page::on_name(logical, text);
}

// Clicking the toggle that is already lit unchecks it, because the group is not exclusive, and
// setChecked(true) lights it again. The stored strings are the same two that read_language
// compares.
void set_sys_page::choose_language(bool chinese) {
  language_toggle(chinese)->setChecked(true);
  language_toggle(!chinese)->setChecked(false);
  // The running program keeps its language; the choice applies at the next start.
  store_language(chinese ? "zh-cn" : "en", env_.services.native_config);
  restart_notice_->show();
}

void set_sys_page::read_language() {
  const std::string lang = configured_language(env_.services.native_config);
  language_toggle(false)->setChecked(lang == "en");
  language_toggle(true)->setChecked(lang == "zh-cn");
}

// The entry opens over the name label with its current text. The callback drops a name that fails
// device_name_fits or yields no command, leaving the label as it was; otherwise it updates the
// label before sending, so the new name shows at once.
void set_sys_page::rename_device() {
  text_entry_request r;
  r.target = device_name_;
  r.flags = rename_flags;
  r.initial_text = device_name_->text();
  r.callback = [this](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    if (!device_name_fits(text)) return;
    const auto command = device_name_command(text);
    if (!command) return;
    device_name_->setText(utf8_text(text));
    env_.session.engine.device().send_config_command(*command);
  };
  env_.services.overlays.open_entry(r);
}

void set_sys_page::set_device_name_text(const QString& text) { device_name_->setText(text); }
void set_sys_page::set_firmware_text(const QString& text) { firmware_->setText(text); }

page* create_set_sys_page(QWidget* parent, page_env& env, int id) { return new set_sys_page(parent, env, id); }

}  // namespace vorante
