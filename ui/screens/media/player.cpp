/*
 * Media player page: a source menu, stacked views and a notice shown when another client holds the
 * player. Showing the page claims the player by writing media_claim_id and ticking claim_tick on a
 * timer, or shows the notice; on_param watches that parameter and falls back to the notice once
 * the claim is lost. Sources carry the source in the low byte and an S/PDIF mode in the high byte,
 * as open and choose_source_for_idle_console use them. Separate timers end browsing, debounce play
 * clicks and spin the refresh icon.
 */
#include "ui/screens/media/player.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/core/translate.h"
#include "app/media/player_claim.h"
#include "app/link/session.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/media/player_look.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

player_page::player_page(QWidget* parent, page_env& env, int id)
    : page(parent, id), env_(env), media_(env.session.media) {
  fill_background(this, to_qcolor(player_look::page_background));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  // Widgets are built before the view choice and retranslate, which both touch them.
  build_source_menu(column);
  build_views(column);
  build_in_use_notice();
  views_->setCurrentIndex(view_player);
  retranslate();
  register_events();

  claim_timer_.setInterval(media_claim_ms);
  connect(&claim_timer_, &QTimer::timeout, this, &player_page::claim_tick);
  browse_timer_.setSingleShot(true);
  browse_timer_.setInterval(media_browse_hold_ms);
  connect(&browse_timer_, &QTimer::timeout, this, [this] {
    browsing_ = false;
    select_playing_file();
  });
  // The play command waits a second after the last click, measured on the clock the pages
  // keep (the engine's), so a second click within it plays only the file clicked last.
  play_timer_.setInterval(media_play_check_ms);
  connect(&play_timer_, &QTimer::timeout, this, [this] {
    ++play_looks_;
    // The unsigned difference survives the clock wrapping: since 4294967000 with now 200 gives 496
    // ms.
    if (static_cast<uint32_t>(env_.nav.now() - pending_since_) < static_cast<uint32_t>(media_play_debounce_ms)) return;
    play_timer_.stop();
    media_.play_file(pending_file_);
  });
  refresh_timer_.setInterval(media_refresh_spin_ms);
  connect(&refresh_timer_, &QTimer::timeout, this, [this] {
    // fmod keeps the angle below 360.
    refresh_angle_ = std::fmod(refresh_angle_ + media_refresh_spin_step, 360.0);
    refresh_->set_angle(refresh_angle_);
  });
  refill();
}

void player_page::refill() {
  udisk_present_ = media_.udisk_present();
  on_transport(media_.transport_state());
  on_bluetooth(media_.bluetooth_connected(), media_.bluetooth_playing());
  const playlist saved = playlist_read();
  fill_list_from(saved, spare_, spare_data_);
  playlist_count_ = playlist_count(saved);
  // The playlist just read counts as both the current and the saved one.
  saved_count_ = playlist_count_;
}

player_page::~player_page() = default;

void player_page::retranslate() {
  back_->setText(tr_text("Back"));
  page_up_->setText(tr_text("Pg Up"));
  page_down_->setText(tr_text("Pg Dn"));
  ready_->setText(tr_text("Ready"));
  record_->setText(tr_text(recording_ ? "stop" : "start"));
  in_use_label_->setText(tr_text("The multimedia player is currently being used by another client."));
  for (int i = 0; i < menu_->count(); ++i)
    menu_->setItemText(i, tr_text(media_source_name(media_sources[static_cast<std::size_t>(i)].type)));
}

icon_button* player_page::button_by_name(const QString& name) const { return findChild<icon_button*>(name); }

void player_page::choose_source_for_idle_console() {
  const int device = media_.play_device();
  if (device == play_device_spdif) {
    // The transport state goes into the high byte: state 1 gives source_spdif + 256.
    show_source(media_source_index(source_spdif + 256 * media_.transport_state()));
  } else if (device == play_device_none) {
    if (media_.usb_port_state() == usb_port_udisk)
      media_.select_udisk();
    else
      media_.select_bluetooth();
    user_source_time_ = env_.nav.now();
    user_source_changed_ = true;
  }
}

void player_page::page_shown() {
  retranslate();
  env_.services.overlays.hide_toast();
  // Until the console has told its media state, its play device and USB port are not known:
  // the page waits for the first report before it picks a source for an idle console.
  source_choice_waiting_ = !media_.reporting();
  if (!source_choice_waiting_) choose_source_for_idle_console();
  if (player_free(env_.session.store)) {
    usable_ = true;
    in_use_->hide();
    env_.session.store.quiet_linked_set(media_claim_id, 1);
    if (!claim_timer_.isActive()) claim_timer_.start();
  } else {
    usable_ = false;
    in_use_->setGeometry(rect());
    in_use_->show();
    in_use_->raise();
  }
}

void player_page::open(int argument) {
  // With no play device any argument, even -1, becomes source_player.
  if (media_.play_device() == play_device_none) argument = source_player;
  if (argument == -1) return;
  if ((argument & 0xFF) != source_spdif) {
    show_source(media_source_index(argument));
    select_media_source(media_, argument);
  } else if ((argument >> 8) == 0 || (argument >> 8) == 2) {
    media_.select_spdif(argument >> 8);
  }
  user_source_time_ = env_.nav.now();
  user_source_changed_ = true;
}

void player_page::on_param(uint16_t id, uint16_t, bool) {
  if (id != media_claim_id) return;
  // The notice appears only when usable_ flips, and the claim ticks stop then.
  if (!player_free(env_.session.store) && usable_) {
    usable_ = false;
    in_use_->setGeometry(rect());
    in_use_->show();
    in_use_->raise();
    claim_timer_.stop();
  }
}

page* create_player(QWidget* parent, page_env& env, int id) { return new player_page(parent, env, id); }

}  // namespace vorante
