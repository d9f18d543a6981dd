/*
 * Forwards events for the page on screen to the child its page host currently shows; nested
 * containers pass them down level by level.
 */
#include "ui/pages/container_page.h"

#include "ui/pages/navigator.h"
#include "ui/pages/page_registry.h"

namespace vorante {

// The host's slots are the pages the registry lists under this container's ID.
container_page::container_page(QWidget* parent, int id, page_env& env)
    : page(parent, id), host_(new page_host(this, env.nav.registry(), env, env.nav.registry().hosted_by(id))) {}

void container_page::console_key(int key) {
  // Before the host has shown any child, the event is dropped.
  if (page* p = host_->current()) p->console_key(key);
}

void container_page::console_encoder(int encoder, int delta) {
  if (page* p = host_->current()) p->console_encoder(encoder, delta);
}

void container_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  if (page* p = host_->current()) p->on_param(id, value, pushed);
}

void container_page::on_name(int logical, const QString& text) {
  if (page* p = host_->current()) p->on_name(logical, text);
}

void container_page::on_scene_name(int scene, const QString& text) {
  if (page* p = host_->current()) p->on_scene_name(scene, text);
}

}  // namespace vorante
