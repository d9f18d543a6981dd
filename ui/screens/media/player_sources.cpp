// Which source the page shows and sends, following the console's play device, and the
// claim that keeps the player this client's while the page is on screen.
#include <QComboBox>
#include <QStackedWidget>

#include "app/media/player_claim.h"
#include "app/link/session.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/screens/media/player.h"

namespace vorante {

int player_page::player_source() const { return media_view_source(views_->currentIndex()); }

void player_page::show_source(int index) {
  if (index < 0 || index >= static_cast<int>(media_sources.size())) return;
  menu_->setCurrentIndex(index);
  views_->setCurrentIndex(media_sources[static_cast<std::size_t>(index)].view);
}

void player_page::follow_console() {
  if (user_source_changed_ && env_.nav.now() - user_source_time_ < static_cast<uint32_t>(media_follow_hold_ms)) return;
  if (const auto index = followed_source_index(media_.play_device(), media_.transport_state())) show_source(*index);
}

void player_page::claim_tick() {
  if (env_.nav.is_on_screen(page_player) || media_.scanning()) {
    env_.session.store.quiet_linked_set(media_claim_id, 1);
  } else {
    claim_timer_.stop();
    env_.session.store.quiet_linked_set(media_claim_id, 0);
  }
}

}  // namespace vorante
