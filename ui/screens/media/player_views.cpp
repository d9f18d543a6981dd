// The media page's views: the source menu over a stack of one view per source, the player
// view (list buttons, the lists under their path, the turntable and transport), the recorder
// and Bluetooth views, and the notice that another client holds the player.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/core/translate.h"
#include "ui/foundation/fonts.h"
#include "ui/pages/navigator.h"
#include "ui/screens/media/player.h"
#include "ui/screens/media/player_look.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/disc.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

using namespace player_look;

namespace {

// The source menu's field draws its own arrow: the style's drop-down button, bevel and all,
// is styled away to the field's colour.
class source_field : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QComboBox::paintEvent(e);
    constexpr int arrow_w = 10, arrow_h = 6, arrow_right = 10;
    const QPointF tip(width() - arrow_right - arrow_w / 2.0, height() / 2.0 + arrow_h / 2.0);
    const QPolygonF arrow{{tip.x() - arrow_w / 2.0, tip.y() - arrow_h}, {tip.x() + arrow_w / 2.0, tip.y() - arrow_h}, tip};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
  }
};

QLabel* white_label(QWidget* parent, const QString& text, const QFont& font) {
  return text_label(text, font, parent);
}

QFrame* separator(QWidget* parent, int height) {
  auto* line = new QFrame(parent);
  line->setFixedSize(2, height);
  line->setStyleSheet("background: #9E9E9E;");
  return line;
}

}  // namespace

// The source menu at the top.
void player_page::build_source_menu(QVBoxLayout* column) {
  menu_ = new source_field(this);
  menu_->setFixedWidth(menu_width);
  menu_->setFont(font_20());
  // Dark all through: the arrow's button and the list it opens (and the list's frame) take
  // the field's colour rather than the light bevel and frame of the platform's style.
  menu_->setStyleSheet(QString("QComboBox { background: %1; color: white; border: none; border-radius: 4px; padding: 4px 12px;"
                               " combobox-popup: 0; }"
                               "QComboBox::drop-down { border: none; background: transparent; width: 24px; }"
                               "QComboBox QFrame { background: %1; border: none; }"
                               "QComboBox QAbstractItemView { background: %1; color: white; border: none; outline: 0;"
                               " selection-background-color: %2; }"
                               "QComboBox QAbstractItemView::item { padding: 4px 12px; }")
                           .arg(css_colour(header_background), css_colour(pressed_background)));
  menu_->view()->setFont(font_20());
  for (const media_source& s : media_sources) menu_->addItem(tr_text(s.name));
  connect(menu_, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(media_sources.size())) return;
    const int type = media_sources[static_cast<std::size_t>(index)].type;
    select_media_source(media_, type);
    show_source(index);
    user_source_time_ = env_.nav.now();
    user_source_changed_ = true;
  });
  column->addWidget(menu_, 0, Qt::AlignHCenter);
}

// One view per source, the player's shown first.
void player_page::build_views(QVBoxLayout* column) {
  views_ = new QStackedWidget(this);
  view_widgets_[view_player] = build_player_view();
  view_widgets_[view_recorder] = build_recorder_view();
  view_widgets_[view_bluetooth] = build_bluetooth_view();
  view_widgets_[view_optical] = new picture(this, "res/media/img_optical.png");
  view_widgets_[view_coax] = new picture(this, "res/media/img_coaxial.png");
  view_widgets_[view_usb_audio] = new picture(this, "");
  for (QWidget* v : view_widgets_) views_->addWidget(v);
  column->addWidget(views_, 1);
}

// Over the whole page while another client holds the player.
void player_page::build_in_use_notice() {
  in_use_ = new QWidget(this);
  fill_background(in_use_, to_qcolor(page_background));
  auto* in_use_layout = new QVBoxLayout(in_use_);
  in_use_label_ = white_label(in_use_, {}, font_24());
  in_use_label_->setAlignment(Qt::AlignCenter);
  in_use_layout->addWidget(in_use_label_);
  in_use_->hide();
}

QWidget* player_page::build_player_view() {
  // The list buttons and the turntable side keep their shares whatever the names in the
  // lists; the lists take the rest.
  auto* view = new share_row(this, list_buttons_share, turntable_share, view_gap);
  QWidget* left = build_list_buttons(view);
  // Middle: the header, then the lists.
  auto* middle = new QWidget(view);
  auto* mid_col = new QVBoxLayout(middle);
  mid_col->setContentsMargins(0, 0, 0, 0);
  mid_col->setSpacing(6);
  mid_col->addWidget(build_list_header(middle));
  mid_col->addWidget(build_lists(middle), 1);
  QWidget* right = build_turntable(view);
  view->set_parts(left, middle, right);
  connect_player_view();
  return view;
}

// Left: Back, Pg Up, Pg Dn and the repeat mode, one above the other.
QWidget* player_page::build_list_buttons(QWidget* view) {
  auto* left = new QWidget(view);
  auto* left_col = new QVBoxLayout(left);
  left_col->setContentsMargins(0, 0, 0, 0);
  left_col->setSpacing(4);
  const auto list_button = [&](const char* icon, const char* name) {
    auto* b = new icon_button(left, icon);
    b->setObjectName(name);
    b->set_pressed_fill(pressed_background);
    b->set_label_font(font_16());
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left_col->addWidget(b, 1);
    return b;
  };
  back_ = list_button("res/media/png_icon_leave_folder.png", "Back");
  page_up_ = list_button("res/media/png_icon_pageup.png", "Pg Up");
  page_down_ = list_button("res/media/png_icon_pagedown.png", "Pg Dn");
  repeat_ = list_button(icon_repeat_all, "repeat");
  return left;
}

// Over the lists: the folder's path, the scan's counts while it runs, and the refresh.
QWidget* player_page::build_list_header(QWidget* middle) {
  auto* header = new QFrame(middle);
  header->setFixedHeight(header_height);
  header->setStyleSheet(QString("QFrame#header { background: %1; border-radius: 6px; }").arg(css_colour(header_background)));
  header->setObjectName("header");
  auto* head_row = new QHBoxLayout(header);
  head_row->setContentsMargins(12, 0, 0, 0);
  path_ = new elided_label("/", header);
  path_->setFont(font_20());
  set_text_colour(path_, Qt::white);
  head_row->addWidget(path_, 1);
  scan_box_ = new QWidget(header);
  auto* scan_row = new QHBoxLayout(scan_box_);
  scan_row->setContentsMargins(0, 0, 0, 0);
  scanned_ = white_label(scan_box_, "0", font_20());
  scan_console_count_ = white_label(scan_box_, "0", font_20());
  scan_row->addWidget(scanned_);
  scan_row->addWidget(separator(scan_box_, 32));
  scan_row->addWidget(scan_console_count_);
  scan_box_->hide();
  head_row->addWidget(scan_box_);
  refresh_ = new icon_button(header, "res/media/png_icon_refresh.png");
  refresh_->setObjectName("refresh");
  refresh_->set_pressed_fill(pressed_background);
  refresh_->setFixedSize(refresh_width, header_height);
  head_row->addWidget(refresh_);
  return header;
}

// The folders, the list that fills behind them (they change places when it is complete),
// and the files of the chosen folder: one shown at a time.
QWidget* player_page::build_lists(QWidget* middle) {
  auto* area = new QWidget(middle);
  fill_background(area, to_qcolor(list_background));
  auto* area_col = new QVBoxLayout(area);
  area_col->setContentsMargins(0, 0, 0, 0);
  const auto make_list = [&](const char* name) {
    auto* l = new text_list(area);
    l->setObjectName(name);
    l->setFont(font_20());
    l->set_colours(to_qcolor(list_background), Qt::white);
    l->setContentsMargins(4, 4, 4, 4);
    l->set_row_height(spare_row_height);
    // Songs of one set often differ only at the end ("... Part 3.mp3"): a long name loses
    // its middle.
    l->set_elide_mode(Qt::ElideMiddle);
    area_col->addWidget(l);
    return l;
  };
  folders_ = make_list(folders_name);
  spare_ = make_list(spare_folders_name);
  files_ = make_list("files");
  spare_->hide();
  files_->hide();
  return area;
}

// Right: the turntable, the song and its time, the transport.
QWidget* player_page::build_turntable(QWidget* view) {
  auto* right = new QWidget(view);
  fill_background(right, to_qcolor(list_background));
  auto* right_col = new QVBoxLayout(right);
  right_col->setContentsMargins(8, 8, 8, 0);
  right_col->setSpacing(4);
  disc_ = new disc(right);
  // The tone arm swings out past the record: room on both sides keeps the record centred.
  disc_->setFixedSize(disc_body_size + QSize(48 + 2 * 48, 16));
  right_col->addWidget(disc_, 0, Qt::AlignHCenter);
  auto* numbers = new QHBoxLayout;
  song_ = white_label(right, "0", font_24());
  song_count_ = white_label(right, "0", font_24());
  numbers->addStretch();
  numbers->addWidget(song_);
  numbers->addWidget(separator(right, 44));
  numbers->addWidget(song_count_);
  numbers->addStretch();
  right_col->addLayout(numbers);
  playing_name_ = new elided_label(QString(), right);
  playing_name_->setObjectName("playing_name");
  playing_name_->setFont(font_20());
  playing_name_->setAlignment(Qt::AlignCenter);
  playing_name_->set_elide_mode(Qt::ElideMiddle);
  set_text_colour(playing_name_, Qt::white);
  right_col->addWidget(playing_name_);
  format_ = new QLabel("MP3", right);
  format_->setFont(font_16());
  format_->setAlignment(Qt::AlignCenter);
  format_->setFixedHeight(24);
  format_->setMinimumWidth(64);
  format_->setStyleSheet(QString("color: white; background: %1; border-radius: 12px; padding: 0 10px;").arg(css_colour(format_background)));
  right_col->addWidget(format_, 0, Qt::AlignHCenter);
  auto* times = new QHBoxLayout;
  position_ = white_label(right, "00:00", font_16());
  length_ = white_label(right, "00:00", font_16());
  length_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  times->addWidget(position_, 1);
  times->addWidget(length_, 1);
  right_col->addLayout(times);
  progress_ = new thin_bar(right);
  progress_->setFixedHeight(8);
  right_col->addWidget(progress_);
  right_col->addStretch(1);
  auto* transport = new QWidget(right);
  fill_background(transport, to_qcolor(transport_background));
  auto* trow = new QHBoxLayout(transport);
  const auto transport_button = [&](const char* icon, const char* name) {
    auto* b = new icon_button(transport, icon);
    b->setObjectName(name);
    b->set_pressed_tint(pressed_tint);
    trow->addWidget(b, 1);
    return b;
  };
  prev_ = transport_button("res/media/png_icon_prev_song.png", "previous");
  play_ = transport_button(icon_play, "play");
  next_ = transport_button("res/media/png_icon_next_song.png", "next");
  right_col->addWidget(transport, 30);
  return right;
}

// What the buttons and lists do; nothing while another client holds the player.
void player_page::connect_player_view() {
  const auto when_usable = [this](auto fn) {
    return [this, fn] {
      if (usable_) fn();
    };
  };
  connect(refresh_, &QAbstractButton::clicked, this, when_usable([this] {
            if (media_.scanning()) return;
            clear_display();
            clear_list(spare_, spare_data_);
            playlist_count_ = 0;
            if (std::exchange(disk_too_large_, false) && udisk_present_) rescan_blocked_ = false;
          }));
  connect(back_, &QAbstractButton::clicked, this, when_usable([this] {
            start_browsing();
            files_->hide();
            folders_->show();
            path_->setText("/");
            folders_->show_row(folders_->selected());
          }));
  connect(page_up_, &QAbstractButton::clicked, this, when_usable([this] {
            start_browsing();
            (files_->isVisible() ? files_ : folders_)->page_up();
          }));
  connect(page_down_, &QAbstractButton::clicked, this, when_usable([this] {
            start_browsing();
            (files_->isVisible() ? files_ : folders_)->page_down();
          }));
  connect(repeat_, &QAbstractButton::clicked, this, when_usable([this] { media_.repeat_mode(); }));
  connect(prev_, &QAbstractButton::clicked, this, when_usable([this] { media_.previous(); }));
  connect(next_, &QAbstractButton::clicked, this, when_usable([this] { media_.next(); }));
  connect(play_, &QAbstractButton::clicked, this, when_usable([this] {
            if (playing_)
              media_.pause();
            else
              media_.play();
          }));
  for (text_list* l : {folders_, spare_, files_}) {
    connect(l, &text_list::touched, this, [this] { start_browsing(); });
    // Up/Down move through the folders or files, Return opens the folder or plays the file.
    list_keys::attach(l);
  }
  // The keys moved to another folder: its files wait behind the folder list, as a click
  // would have loaded them.
  for (text_list* l : {folders_, spare_})
    connect(l, &text_list::selection_moved, this, [this, l](int) {
      if (l == folders_) load_files();
    });
  for (text_list* l : {folders_, spare_})
    connect(l, &text_list::row_clicked, this, [this](int) {
      if (usable_) fill_files();
    });
  connect(files_, &text_list::row_clicked, this, [this](int row) {
    if (usable_) file_clicked(row);
  });
}

QWidget* player_page::build_recorder_view() {
  auto* view = new QWidget(this);
  auto* col = new QVBoxLayout(view);
  col->setSpacing(16);
  col->addStretch();
  ready_ = white_label(view, {}, font_32());
  record_time_ = white_label(view, "00:00", font_32());
  auto* button = new QPushButton(view);
  button->setObjectName("record");
  button->setFont(font_24());
  button->setFixedSize(160, 64);
  button->setStyleSheet(QString("QPushButton { color: white; background: %1; border: none; border-radius: 8px; }"
                                "QPushButton:pressed { background: %2; }")
                            .arg(css_colour(header_background), css_colour(pressed_background)));
  record_ = button;
  for (QWidget* w : std::initializer_list<QWidget*>{ready_, record_time_, button}) col->addWidget(w, 0, Qt::AlignHCenter);
  col->addStretch();
  connect(button, &QPushButton::clicked, this, [this] {
    if (usable_) media_.record();
  });
  return view;
}

QWidget* player_page::build_bluetooth_view() {
  auto* view = new QWidget(this);
  auto* col = new QVBoxLayout(view);
  col->addStretch();
  bt_state_ = white_label(view, {}, font_24());
  col->addWidget(bt_state_, 0, Qt::AlignHCenter);
  auto* image = new picture(view, "res/media/img_bluetooth.png");
  image->setMinimumSize(image->sizeHint());
  col->addWidget(image, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(24);
  buttons->addStretch();
  const auto bt_button = [&](const char* icon, const char* name) {
    auto* b = new icon_button(view, icon);
    b->setObjectName(name);
    b->set_pressed_tint(pressed_tint);
    b->setFixedSize(b->sizeHint() + QSize(16, 16));
    buttons->addWidget(b);
    return b;
  };
  auto* prev = bt_button("res/media/png_icon_prev_song.png", "bt previous");
  bt_play_ = bt_button(icon_play, "bt play");
  auto* next = bt_button("res/media/png_icon_next_song.png", "bt next");
  buttons->addStretch();
  col->addLayout(buttons);
  col->addStretch();
  connect(prev, &QAbstractButton::clicked, this, [this] {
    if (usable_) media_.previous();
  });
  connect(next, &QAbstractButton::clicked, this, [this] {
    if (usable_) media_.next();
  });
  connect(bt_play_, &QAbstractButton::clicked, this, [this] {
    if (usable_) media_.bluetooth_play_pause();
  });
  return view;
}

}  // namespace vorante
