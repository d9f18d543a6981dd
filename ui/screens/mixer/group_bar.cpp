/*
 * Builds the mixer's top bar: per-group tiles with small fader bars, an LR tile, two shortcut
 * tiles and a clickable link icon. The four group tiles and two shortcuts share one exclusive
 * QButtonGroup, with ids 0..3 for the banks and 4 and 5 for MEDIA and SYSTEM. idClicked on that
 * group routes through clicked() to the navigator. The LR tile is not checkable and has no id.
 * set_level finds a bar via group_bar_place_of and converts dB to a ladder index with
 * group_bar_position, so every bar uses the same scale, 0..group_bar_top().
 */
#include "ui/screens/mixer/group_bar.h"

#include "ui/widgets/box_cache.h"
#include "ui/widgets/box_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/params/convert.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/foundation/assign.h"
#include "ui/pages/navigator.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int group_tile_width = 112;
constexpr int lr_tile_width = 32;
constexpr int group_level_bar_width = 4;
constexpr rgb565 group_tile_border = 0xA514;
constexpr rgb565 group_separator = 0x630C;
// Written as 0xRRGGBB; see the paint code for how the alpha is applied.
constexpr QRgb group_tile_checked = 0xE91E63;  // palette pink, shown at half opacity

constexpr int bar_padding = 2;
constexpr int bar_padding_left = 4;
constexpr int bar_gap = 4;
constexpr int tile_radius = 4;
constexpr int tile_label_px = 16;
constexpr int shortcut_gap = 2;
constexpr int level_row_padding = 4;
constexpr int checked_alpha = 127;
constexpr int shortcut_icon_size = 28;

// Selectable tiles: the groups are 0..3, then the shortcuts.
constexpr int selectable_media = 4;
// These ids follow the four bank ids, and clicked() relies on every id below 4 being a bank.
constexpr int selectable_system = 5;

// Arguments of the player for its shortcut.
constexpr int media_shortcut_argument = -1;

// The name on a tile: clicks go to the tile, and the text keeps its colour on the button.
QLabel* tile_label(const QString& text, QWidget* parent) {
  return text_label(text, tile_label_px, parent,
                    {.alignment = Qt::AlignCenter, .mouse_transparent = true, .window_text_role = true});
}

// A tile: rounded outline, pink while checked. The labels and bars inside let clicks through.
class bar_tile : public QAbstractButton {
 public:
  // Passing bordered=false draws the tile without an outline; only the LR tile does so.
  bar_tile(bool bordered, QWidget* parent) : QAbstractButton(parent), bordered_(bordered) {
    // Full height of the bar; the width is set per tile.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::transparent;
    if (isChecked()) {
      // QColor::fromRgb(QRgb) ignores the alpha byte, which is zero in the constant, so the alpha
      // is set afterwards to 127, about half.
      fill = QColor::fromRgb(group_tile_checked);
      fill.setAlpha(checked_alpha);
    }
    draw_card(p, rect(), fill, bordered_ ? to_qcolor(group_tile_border) : QColor(), tile_radius);
  }

 private:
  bool bordered_;
};

// A label that acts on a click. The press is accepted so the release comes back here, and clicked
// runs only if the release is still inside, so dragging off cancels it.
class clickable_image : public QLabel {
 public:
  explicit clickable_image(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }
  std::function<void()> clicked;

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint()) && clicked) clicked();
  }
};

}  // namespace

// Maps dB to the nearest step of the fader level ladder, so the bars follow the fader's own scale
// rather than a linear dB one.
int group_bar_position(double db) { return nearest_ladder_index(ladder_of(value_type::fader_level), db); }

// The index for +10 dB, the top of the scale: set_value clamps to it and paintEvent divides by it.
int group_bar_top() { return group_bar_position(10.0); }

QImage group_link_icon(bool online) {
  return image_file_load_recoloured(res_path(online ? group_link_online_icon : group_link_offline_icon),
                                    to_qcolor(online ? group_link_online : group_link_offline));
}

group_level_bar::group_level_bar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(group_level_bar_width + 2);  // the knob stands 1 px out on each side
}

void group_level_bar::set_value(int value) {
  // The value is clamped to 0..top, and a repaint is requested only when the stored value actually
  // changes.
  if (assign_changed(value_, std::clamp(value, 0, group_bar_top()))) update();
}

void group_level_bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The track sits 1 px in from every edge, leaving room for the knob, which is wider.
  const QRectF track = QRectF(1, 1, group_level_bar_width, height() - 2);
  const double r = group_level_bar_width / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(theme::bar_track));
  p.drawRoundedRect(track, r, r);
  // Fill top in widget coordinates. For example, at height 46 the track runs from y=1 to y=45, so
  // a value at half the top gives 45 - 44/2 = 23.
  const double y = track.bottom() - track.height() * value_ / group_bar_top();
  // An empty bar draws no fill, so no zero-height rounded rect is painted.
  if (value_ > 0) {
    p.setBrush(to_qcolor(theme::bar_fill));
    p.drawRoundedRect(QRectF(track.left(), y, track.width(), track.bottom() - y), r, r);
  }
  // The knob marks the fader's place.
  p.setBrush(Qt::white);
  // The 4 px knob is centred on y but clamped inside the widget, so it stays fully visible at both
  // ends.
  p.drawRoundedRect(QRectF(0, std::clamp(y - 2, 0.0, height() - 4.0), width(), 4), 1, 1);
}

group_bar::group_bar(navigator& nav, QWidget* parent) : QWidget(parent), nav_(nav) {
  setObjectName("group_bar");
  setFixedHeight(group_bar_height);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(bar_padding_left, bar_padding, bar_padding, bar_padding);
  row->setSpacing(bar_gap);
  // Exclusive: checking any tile unchecks the others, group and shortcut tiles alike.
  selection_.setExclusive(true);

  for (int t = 0; t < group_tile_count; ++t) {
    // The LR tile has no outline and is never added to the selection group, so it cannot be
    // checked or clicked through to the navigator.
    const bool lr = t == group_tile_lr;
    auto* tile = new bar_tile(!lr, this);
    tile->setObjectName(QString("group_tile_%1").arg(group_tile_names[t]));
    tile->setFixedWidth(lr ? lr_tile_width : group_tile_width);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tile_label(QString::fromLatin1(group_tile_names[t]), tile));
    auto* levels = new QWidget(tile);
    levels->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* level_row = new QHBoxLayout(levels);
    level_row->setContentsMargins(level_row_padding, level_row_padding, level_row_padding, level_row_padding);
    level_row->setSpacing(0);
    // Equal room around every bar.
    level_row->addStretch(1);
    for (int b = 0; b < group_tile_bars[t]; ++b) {
      auto* bar = new group_level_bar(levels);
      bars_[t].push_back(bar);
      level_row->addWidget(bar);
      level_row->addStretch(2);
    }
    // Stretches of 1 before the first bar and 2 after each bar, with the last one turned back to
    // 1, give the edges half the gap between bars. For 8 bars the weights are 1,2,2,2,2,2,2,2,1.
    level_row->setStretch(level_row->count() - 1, 1);
    column->addWidget(levels, 1);
    if (!lr) {
      tile->setCheckable(true);
      // The tile index is the button id, and clicked() passes it unchanged to select_bank.
      selection_.addButton(tile, t);
    }
    row->addWidget(tile);
  }

  // A line of the screen, whole at any scale (see box_panel).
  auto* separator = new box_panel({.fill = group_separator, .antialiased = false}, this);
  separator->setFixedWidth(1);
  row->addWidget(separator);

  const std::array<std::pair<const char*, const char*>, 2> shortcuts{{
      {"MEDIA", "res/media/img_usb_music.png"},
      {"SYSTEM", "res/setting/png_icon_setting.png"},
  }};
  // Two shortcuts, so their ids are 4 and 5, matching selectable_media and selectable_system.
  for (int s = 0; s < 2; ++s) {
    auto* tile = new bar_tile(true, this);
    tile->setObjectName(QString("group_tile_%1").arg(shortcuts[s].first));
    tile->setFixedWidth(group_tile_width);
    tile->setCheckable(true);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(shortcut_gap);
    column->addWidget(tile_label(QString::fromLatin1(shortcuts[s].first), tile));
    auto* icon = new QLabel(tile);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setAlignment(Qt::AlignCenter);
    // Icons are recoloured white and scaled to 28 px while keeping their aspect ratio.
    const QImage picture = image_file_load_recoloured(res_path(shortcuts[s].second), Qt::white);
    icon->setPixmap(QPixmap::fromImage(picture.scaled(shortcut_icon_size, shortcut_icon_size, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation)));
    column->addWidget(icon, 1);
    selection_.addButton(tile, selectable_media + s);
    row->addWidget(tile);
  }
  // Only idClicked is followed, so tiles checked from code cause no navigation.
  connect(&selection_, &QButtonGroup::idClicked, this, [this](int n) { clicked(n); });

  row->addStretch(1);
  auto* link = new clickable_image(this);
  link->setObjectName("group_link");
  link->clicked = [this] { nav_.open_connect_dialog(); };
  link_image_ = link;
  row->addWidget(link, 0, Qt::AlignVCenter);
  // online_ starts false, so this call loads the icon only because no pixmap is shown yet.
  set_link(false);
}

void group_bar::clicked(int n) {
  // Ids 0..3 select a bank, 4 opens the player and 5 the settings; any other id does nothing.
  if (n < selectable_media) {
    nav_.select_bank(n);
  } else if (n == selectable_media) {
    nav_.show_player(media_shortcut_argument);
  } else if (n == selectable_system) {
    nav_.show_settings();
  }
}

void group_bar::set_level(int kind, int index, double db) {
  const auto place = group_bar_place_of(kind, index);
  // Channels without a place, and places past a tile's bar count, are ignored.
  if (!place || place->bar >= static_cast<int>(bars_[place->tile].size())) return;
  bars_[place->tile][place->bar]->set_value(group_bar_position(db));
}

void group_bar::set_link(bool online) {
  // The image is reloaded only when the state changes or no pixmap is shown yet.
  if (online == online_ && !link_image_->pixmap().isNull()) return;
  online_ = online;
  link_image_->setPixmap(QPixmap::fromImage(group_link_icon(online)));
}

group_level_bar* group_bar::level_bar(int tile, int bar) const {
  // An out-of-range tile or bar gives nullptr instead of indexing past the arrays.
  if (tile < 0 || tile >= group_tile_count || bar < 0 || bar >= static_cast<int>(bars_[tile].size())) return nullptr;
  return bars_[tile][bar];
}

void group_bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), to_qcolor(group_bar_background));
}

}  // namespace vorante
