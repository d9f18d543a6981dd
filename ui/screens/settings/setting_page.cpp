/*
 * Builds the settings screen: a fixed-width menu column of checkable rows, one for each registry
 * menu entry, beside a content area that holds a title bar over the container's page host.
 * Clicking a row goes through the exclusive button group to select, which sets the title and asks
 * the host to show that entry's page. When the host changes page by another route, follow_host
 * checks the matching row and sets the title. Button id n, entries_[n] and separators_[n] share
 * one index, so rows, separators and registry entries line up. page_shown forwards to the current
 * child, refreshes the translated texts, restores the chosen row (row 0 by default) and reveals
 * factory-only rows in factory mode.
 */
#include "ui/screens/settings/setting_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr rgb565 page_background = 0x2125;
constexpr rgb565 row_checked = 0x032F;
constexpr int menu_width = 220;
constexpr int header_height = 56;
constexpr int row_height = 64;
constexpr int title_bar_min_height = 48;

// A menu row: transparent, opaque blue while chosen, with its label centred.
class menu_row : public QAbstractButton {
 public:
  explicit menu_row(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedHeight(row_height);
    setFont(ui_font(20));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (isChecked()) p.fillRect(rect(), to_qcolor(row_checked));
    p.setPen(Qt::white);
    // The text rect is inset 12 px on the left and 8 px on the right before centring. On a 220 px
    // row it spans x 12 to 212, so the label centres at 112 rather than 110.
    p.drawText(rect().adjusted(12, 0, -8, 0), Qt::AlignCenter, text());
  }
};

// An empty label gives an empty QString without any translation; select, follow_host and
// page_shown rely on this to hide the title bar for entries that have no title.
QString menu_text(const char* english) { return *english == 0 ? QString() : tr_text(english); }

}  // namespace

setting_page::setting_page(QWidget* parent, page_env& env, int id)
    : container_page(parent, id, env), env_(env), entries_(env.nav.registry().menu_of(id)) {
  setObjectName("setting");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(0);
  build_menu(outer);
  outer->addWidget(make_separator(this, true));
  build_content(outer);

  // Factory-only rows start hidden; in this file only page_shown, and only in factory mode, shows
  // them.
  show_factory_rows(false);
  // A page shown by name (not through the menu) still gets its row chosen.
  connect(host(), &page_host::current_changed, this, &setting_page::follow_host);
  // Sets the header and row texts again through refill, in the language chosen at this point.
  refill();
}

// The menu at the left: the header over one row per settings page.
void setting_page::build_menu(QHBoxLayout* outer) {
  auto* menu = new QWidget(this);
  menu->setFixedWidth(menu_width);
  auto* column = new QVBoxLayout(menu);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = make_label(menu, tr_text("Setting"), large_font_px);
  header_->setFixedHeight(header_height);
  header_->setContentsMargins(12, 0, 0, 0);
  column->addWidget(header_);
  column->addWidget(make_separator(menu, false));
  // Each entry gets one row followed by one separator. The button id n is the entry's index, which
  // row(), entry() and show_factory_rows all depend on.
  for (int n = 0; n < row_count(); ++n) {
    auto* r = new menu_row(menu);
    r->setObjectName(QString("menu_row_%1").arg(n));
    r->setText(menu_text(entry(n).label));
    rows_.addButton(r, n);
    column->addWidget(r);
    separators_.push_back(make_separator(menu, false));
    column->addWidget(separators_.back());
  }
  column->addStretch(1);
  // Exclusive, so checking one row unchecks the last; checkedId stays -1 until some row is
  // checked.
  rows_.setExclusive(true);
  // idClicked passes the row's id, which is its entry index, straight to select.
  connect(&rows_, &QButtonGroup::idClicked, this, &setting_page::select);
  outer->addWidget(menu);
}

// The chosen page under its title.
void setting_page::build_content(QHBoxLayout* outer) {
  auto* content = new QWidget(this);
  auto* right = new QVBoxLayout(content);
  right->setContentsMargins(4, 0, 0, 0);
  right->setSpacing(0);
  title_bar_ = new QWidget(content);
  title_bar_->setObjectName("setting_title_bar");
  title_bar_->setMinimumHeight(title_bar_min_height);
  auto* bar = new QHBoxLayout(title_bar_);
  title_ = make_label(title_bar_, {}, large_font_px);
  title_->setObjectName("setting_title");
  title_->setAlignment(Qt::AlignCenter);
  bar->addWidget(title_);
  right->addWidget(title_bar_);
  // The host gets stretch 1, so it takes the height left under the title bar; the content widget
  // takes stretch 1 beside the fixed-width menu.
  right->addWidget(host(), 1);
  outer->addWidget(content, 1);
}

// QButtonGroup::button returns nullptr for an id that was never added, which gives the nullptr
// past the last row.
QAbstractButton* setting_page::row(int n) const { return rows_.button(n); }

QAbstractButton* setting_page::row_of(int id) const {
  // A linear scan that returns the first row whose entry opens page `id`.
  for (int n = 0; n < row_count(); ++n)
    if (entries_[static_cast<std::size_t>(n)]->id == id) return row(n);
  return nullptr;
}

const menu_entry& setting_page::entry(int n) const { return entries_[static_cast<std::size_t>(n)]->menu; }

void setting_page::show_factory_rows(bool shown) {
  // Each factory-only row is hidden or shown together with the separator below it, so a hidden row
  // leaves no doubled line.
  for (int n = 0; n < row_count(); ++n)
    if (entry(n).factory_only) {
      row(n)->setVisible(shown);
      separators_[static_cast<std::size_t>(n)]->setVisible(shown);
    }
}

void setting_page::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the page background is painted here; the menu, rows and host draw over it.
  p.fillRect(rect(), to_qcolor(page_background));
}

void setting_page::select(int n) {
  title_->setText(menu_text(entry(n).title));
  // The bar is hidden when the title is empty. For example, an entry with an empty title makes
  // menu_text return "", which hides the bar and gives its height to the host.
  title_bar_->setVisible(!title_->text().isEmpty());
  show_row(n);
}

void setting_page::show_row(int n) { host()->show_page(entries_[static_cast<std::size_t>(n)]->id, 0); }

void setting_page::follow_host(int id) {
  // Reached through the host's current_changed signal. It changes a row only when that row is not
  // already checked, and it does not call show_row because the host already shows the page.
  for (int n = 0; n < row_count(); ++n) {
    if (entries_[static_cast<std::size_t>(n)]->id == id && rows_.checkedId() != n) {
      row(n)->setChecked(true);
      title_->setText(menu_text(entry(n).title));
      title_bar_->setVisible(!title_->text().isEmpty());
    }
  }
}

void setting_page::page_shown() {
  if (page* p = host()->current()) p->page_shown();
  refill();
  // On a first show no row is checked yet, so checkedId is -1 and row 0 is chosen.
  int n = rows_.checkedId();
  if (n < 0) n = 0;
  row(n)->setChecked(true);
  title_->setText(menu_text(entry(n).title));
  // The page is shown before the title bar's visibility is set, unlike in select, where the bar is
  // set first.
  show_row(n);
  title_bar_->setVisible(!title_->text().isEmpty());
  // Factory rows are revealed when factory_mode is set, but nothing in this method hides them when
  // it is not.
  if (env_.session.options.factory_mode) show_factory_rows(true);
}

void setting_page::refill() {
  header_->setText(tr_text("Setting"));
  for (int n = 0; n < row_count(); ++n) row(n)->setText(menu_text(entry(n).label));
}

void setting_page::page_hidden() {
  // Hidden and opened (next) are only forwarded to the page the host shows now; with no current
  // page, nothing happens.
  if (page* p = host()->current()) p->page_hidden();
}

void setting_page::open(int argument) {
  if (page* p = host()->current()) p->open(argument);
}

}  // namespace vorante
