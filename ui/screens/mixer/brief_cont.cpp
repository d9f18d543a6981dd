/*
 * Builds the container page's navigation bar above its page host: one checkable tab per bank, then
 * three page tabs, a logo, and a box showing the link state. A bank tab click asks the navigator
 * to select that bank, while a page tab click shows the fader overview, player or settings page
 * inside the host. open() only moves the highlight; it never switches pages. The link icon follows
 * the navigator's link_state_shown signal, and refill() seeds it from link_online() when the page
 * is built. The link box reconnects on a click and opens the link's health on a right-click or a
 * held press.
 */
#include "ui/screens/mixer/brief_cont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/named_button.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"

namespace vorante {

namespace {

constexpr int nav_bar_height = 48;
constexpr rgb565 link_box_background = 0x1106;
// One tab per bank, then FADER, MEDIA and SYSTEM, numbered bank_count to bank_count + 2 as
// tab_fader, tab_media and tab_system.
constexpr int nav_tab_count = bank_count + 3;

constexpr int tab_width = 112;
constexpr int tab_height = 40;
constexpr int tab_gap = 6;
constexpr int link_box_padding = 8;
constexpr int link_box_radius = 4;
// A press held this long on the link box is a long press (touch has no right button).
constexpr int link_box_long_press_ms = 600;

// The status box: the link icon on a dark rounded box; a click reconnects, a right-click
// or a long press shows the link's health and leaves the link alone.
class link_box_widget : public box_panel {
 public:
  explicit link_box_widget(QWidget* parent)
      : box_panel({.fill = link_box_background, .radius = link_box_radius}, parent) {
    setObjectName("link_box");
    setCursor(Qt::PointingHandCursor);
    // Single-shot, so a press held however long opens the health view once.
    hold_.setSingleShot(true);
    hold_.setInterval(link_box_long_press_ms);
    QObject::connect(&hold_, &QTimer::timeout, this, [this] {
      // Marks the press as used, so the release that follows does not also reconnect.
      held_ = true;
      if (health) health();
    });
  }
  // Set by the owner; either may be left empty, and each caller checks before calling.
  std::function<void()> clicked;
  std::function<void()> health;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    // Reset on every press, so an earlier long press or right-click cannot swallow this press's
    // release.
    held_ = false;
    if (e->button() == Qt::RightButton) {
      if (health) health();
      held_ = true;
      return;
    }
    // Any other button starts the hold; a left release before the interval ends counts as a click.
    hold_.start();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Stopped first, so a short press cannot fire the long-press action after the release.
    hold_.stop();
    if (held_ || e->button() != Qt::LeftButton) return;
    // A press that slides off the box before release is not a click.
    if (rect().contains(e->position().toPoint()) && clicked) clicked();
  }

 private:
  QTimer hold_;
  bool held_ = false;
};

// Bank tabs show the bank's stored name read as Latin-1; page tabs show the translated English
// word, and any n past tab_media falls to "SYSTEM".
QString tab_text(int n) {
  if (n < bank_count) {
    const std::string_view name = fader_banks[n].name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  }
  const char* english = n == tab_fader ? "FADER" : n == tab_media ? "MEDIA" : "SYSTEM";
  return QString::fromUtf8(translate_text(english));
}

}  // namespace

brief_cont_page::brief_cont_page(QWidget* parent, page_env& env, int id)
    : container_page(parent, id, env), env_(env), link_box_(nullptr), link_icon_(nullptr) {
  setObjectName("brief_cont");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Must come before refill(): show_link_state dereferences link_icon_, which build_nav_bar
  // creates.
  build_nav_bar(column);
  column->addWidget(host(), 1);
  refill();
  // Nothing here checks a tab, so highlighted_tab() reads -1 until open() or a click checks one.
  host()->show_page(page_brief_channel, 0);
}

// The bar above the hosted page: the bank and page tabs, the logo and the link's box.
void brief_cont_page::build_nav_bar(QVBoxLayout* column) {
  auto* bar = new QWidget(this);
  bar->setObjectName("nav_bar");
  bar->setFixedHeight(nav_bar_height);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(tab_gap);

  // Exclusive, so checking a tab unchecks the one highlighted before.
  tabs_.setExclusive(true);
  for (int n = 0; n < nav_tab_count; ++n) {
    auto* b = named_button(bar, QString("nav_tab_%1").arg(n), tab_text(n));
    b->setCheckable(true);
    b->setFixedSize(tab_width, tab_height);
    // The group id is the tab number that tab_clicked and open() work with.
    tabs_.addButton(b, n);
    row->addWidget(b, 0, Qt::AlignVCenter);
  }
  // Only a click acts; highlighting from open() must not.
  connect(&tabs_, &QButtonGroup::idClicked, this, [this](int n) { tab_clicked(n); });

  // The stretch pushes the logo and the link box to the bar's right end.
  row->addStretch(1);
  auto* logo = new QLabel(bar);
  logo->setObjectName("nav_logo");
  logo->setPixmap(QPixmap::fromImage(builtin_logo()));
  row->addWidget(logo, 0, Qt::AlignVCenter);

  auto* box = new link_box_widget(bar);
  auto* box_row = new QHBoxLayout(box);
  box_row->setContentsMargins(link_box_padding, 0, link_box_padding, 0);
  link_icon_ = new QLabel(box);
  link_icon_->setObjectName("link_icon");
  box_row->addWidget(link_icon_, 0, Qt::AlignCenter);
  // Same height as the tabs, so the box lines up with them in the row.
  box->setFixedHeight(tab_height);
  box->clicked = [this] {
    // The strips page is shown first, then the connect dialog opens over it.
    env_.nav.go_to_strips(0);
    env_.nav.open_connect_dialog();
  };
  box->health = [this] { env_.nav.open_link_health(); };
  link_box_ = box;
  row->addWidget(box, 0, Qt::AlignVCenter);

  connect(&env_.nav, &navigator::link_state_shown, this, [this](bool online) { show_link_state(online); });
  column->addWidget(bar);
}

// Called from the constructor so the icon is right before any link_state_shown arrives.
void brief_cont_page::refill() { show_link_state(env_.nav.link_online()); }

QAbstractButton* brief_cont_page::tab(int n) const { return tabs_.button(n); }

// A bank tab leaves the hosted page to the navigator; a page tab maps to its page, e.g. n =
// bank_count + 1 is tab_media and shows page_player with argument 0.
void brief_cont_page::tab_clicked(int n) {
  if (n < bank_count) {
    env_.nav.select_bank(n);
    return;
  }
  const int target = n == tab_fader ? page_brief_fader : n == tab_media ? page_player : page_setting;
  host()->show_page(target, 0);
}

void brief_cont_page::open(int argument) {
  int n = -1;
  switch (argument) {
    case 5: n = tab_fader; break;
    case 6: n = tab_media; break;
    case 7: n = tab_system; break;
    // Any other argument highlights the bank the navigator reports as current.
    default: n = env_.nav.current_bank(); break;
  }
  // An id outside 0 to nav_tab_count - 1 has no button; the highlight then stays as it was.
  if (n < 0 || n >= nav_tab_count) return;
  tabs_.button(n)->setChecked(true);
}

void brief_cont_page::show_link_state(bool online) {
  // Kept so link_shown_online() can report what the icon shows.
  link_online_ = online;
  link_icon_->setPixmap(QPixmap::fromImage(link_state_icon(online)));
}

page* create_brief_cont(QWidget* parent, page_env& env, int id) {
  return new brief_cont_page(parent, env, id);
}

}  // namespace vorante
