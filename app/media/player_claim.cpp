/*
 * Compares the console's player holder with this client's identity to decide if the player may be
 * used.
 */
#include "app/media/player_claim.h"

#include "app/params/store.h"

namespace vorante {

bool player_free(const param_store& store) {
  const uint16_t holder = store.get(media_holder_id);
  if (!(holder & media_held_bit) || store.get(media_claim_id) == 0) return true;
  const uint16_t mine = store.get(media_client_id);
  // The held bit is ignored in the first word only.
  if ((holder & ~media_held_bit) != (mine & ~media_held_bit)) return false;
  for (int i = 1; i < media_id_words; ++i)
    if (store.get(media_holder_id + i) != store.get(media_client_id + i)) return false;
  return true;
}

}  // namespace vorante
