// Only one client may use the console's media player at a time. The console names the
// client that holds it and the identity it gave this client; a client claims the player by
// writing its claim once a second while it uses it, and lets it go by writing 0.
#pragma once

#include <cstdint>

#include "app/params/ids.h"

namespace vorante {

class param_store;

// The holder and this client's identity are media_id_words from media_holder_id and
// media_client_id; the claim is media_claim_id.
constexpr int media_id_words = 4;
constexpr uint16_t media_held_bit = 0x8000;
constexpr int media_claim_ms = 1000;

// Free when nobody holds the player, nobody claims it, or the holder is this client.
bool player_free(const param_store& store);

}  // namespace vorante
