/*
 * Opens the link's transport afresh from its factory, sends frames through it while counting those
 * that went out, and wraps single writes as one-pair frames.
 */
#include "app/protocol/device_link.h"

namespace vorante {

void device_link::open() {
  // Dropped first, so without a factory the link stays closed.
  transport_.reset();
  if (factory_) transport_ = factory_();
}

bool device_link::send(const frame_bytes& frame) {
  if (frame.empty() || !transport_ || !transport_->send(frame.data(), frame.size())) return false;
  if (stats_) ++stats_->frames_sent;
  return true;
}

void device_link::send_write_now(uint16_t id, uint16_t value) {
  const id_value pair{id, value};
  send(make_write_params({&pair, 1}));
}

}  // namespace vorante
