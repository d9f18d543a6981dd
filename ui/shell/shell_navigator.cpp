#include "ui/shell/shell_navigator.h"

#include <algorithm>

#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/params/banks.h"
#include "app/params/convert.h"
#include "ui/foundation/assign.h"
#include "ui/pages/container_page.h"
#include "ui/pages/page_host.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/mixer/surface_keys.h"
#include "ui/screens/shared/page_ids.h"

namespace vorante {

namespace {

// Arguments of the navigation bar's open that highlight its page tabs.
constexpr int bar_argument_fader = 5;
constexpr int bar_argument_player = 6;
constexpr int bar_argument_setting = 7;

int bank_of_logical(int logical) {
  if (logical < 0 || logical >= logical_count) return no_bank;
  return logical_slot_of(logical).bank;
}

}  // namespace

shell_navigator::shell_navigator(link_session& session, const page_registry& registry, page_services services,
                                 clock_fn clock)
    : session_(session), registry_(registry), clock_(clock ? std::move(clock) : clock_fn(steady_ms)),
      env_{session, *this, services} {}

shell_navigator::~shell_navigator() = default;

page_host* shell_navigator::make_root(QWidget* parent) {
  if (root_) return root_.data();
  root_ = new page_host(parent, registry_, env_, {page_home});
  root_->setObjectName("root_host");
  root_->show_page(page_home, 0);
  return root_.data();
}

std::vector<int> shell_navigator::host_chain(int id) const {
  // Outermost first. The rows come from every family: a chain that never reaches home
  // (a row in no host, or hosts that name each other) is no way onto the screen.
  std::vector<int> chain;
  for (int p = id; p != page_home; p = registry_.host_of(p)) {
    if (p == 0 || static_cast<int>(chain.size()) >= registry_.id_limit()) return {};
    chain.insert(chain.begin(), p);
  }
  return chain;
}

page_host* shell_navigator::child_host(int container_id) const {
  if (!root_) return nullptr;
  page* made = root_->hosted(page_home);
  if (container_id != page_home) {
    const std::vector<int> chain = host_chain(container_id);
    if (chain.empty()) return nullptr;
    for (const int id : chain) {
      auto* container = qobject_cast<container_page*>(made);
      made = container ? container->host()->hosted(id) : nullptr;
    }
  }
  auto* container = qobject_cast<container_page*>(made);
  return container ? container->host() : nullptr;
}

page* shell_navigator::made_page(int id) const {
  if (id == page_home) return root_ ? root_->hosted(page_home) : nullptr;
  page_host* host = child_host(registry_.host_of(id));
  return host ? host->hosted(id) : nullptr;
}

bool shell_navigator::show_in(int container_id, int id, int argument) {
  page_host* host = child_host(container_id);
  return host && host->show_page(id, argument);
}

// --- page changes -------------------------------------------------------------------------

void shell_navigator::open_editor(int kind, int index) {
  if (!is_channel(kind, index)) return;
  // The frame shows the editor of the channel's kind and tells the channel it settled on.
  editor_ = channel_ref{kind, index};
  show_in(page_home, page_edit_cont, logical_of(kind, index));
}

void shell_navigator::go_to_strips(int logical) {
  const int bank = bank_of_logical(logical);
  // The tabs highlight the current bank, and they should show the bank on screen.
  if (bank != no_bank) change_bank(bank);
  show_in(page_home, page_brief_cont, bank_);
  show_in(page_brief_cont, page_brief_channel, logical);
}

void shell_navigator::show_player(int argument) {
  show_in(page_home, page_brief_cont, bar_argument_player);
  show_in(page_brief_cont, page_player, argument);
}

void shell_navigator::show_settings() {
  show_in(page_home, page_brief_cont, bar_argument_setting);
  show_in(page_brief_cont, page_setting, show_without_open);
}

bool shell_navigator::show_by_name(std::string_view name, int argument) {
  const std::optional<int> id = registry_.id_of(name);
  if (!id || !root_) return false;
  switch (*id) {
    case page_home: return root_->show_page(page_home, argument);
    case page_brief_channel: go_to_strips(argument); return is_on_screen(page_brief_channel);
    case page_brief_fader:
      show_in(page_home, page_brief_cont, bar_argument_fader);
      return show_in(page_brief_cont, page_brief_fader, argument);
    case page_player: show_player(argument); return is_on_screen(page_player);
    case page_setting:
      show_in(page_home, page_brief_cont, bar_argument_setting);
      return show_in(page_brief_cont, page_setting, argument);
    default: break;
  }
  if (const int kind = registry_.find(*id)->editor_kind; kind != no_editor_kind) {
    if (!is_channel(kind, argument)) return false;
    open_editor(kind, argument);
    return is_on_screen(*id);
  }
  // Any other page through its hosts, outermost first; only the page itself is opened.
  const std::vector<int> chain = host_chain(*id);
  if (chain.empty()) return false;
  // A page inside the settings lights the SYSTEM tab, as the menu does.
  if (std::find(chain.begin(), chain.end(), page_setting) != chain.end())
    show_in(page_home, page_brief_cont, bar_argument_setting);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const int host = i == 0 ? page_home : chain[i - 1];
    if (!show_in(host, chain[i], i + 1 == chain.size() ? argument : show_without_open)) return false;
  }
  return true;
}

// --- fader banks --------------------------------------------------------------------------

void shell_navigator::change_bank(int bank) {
  if (!assign_changed(bank_, bank)) return;
  // The DCA bank is only shown on screen: the console's faders and strip keys stay on the
  // layer they were on, with its lights.
  if (bank == dca_bank) return;
  session_.engine.surface().set_layer(bank);
  refresh_lights();
  refresh_faders();
}

void shell_navigator::set_current_bank(int bank) {
  if (bank >= 0 && bank < bank_count) change_bank(bank);
}

void shell_navigator::select_bank(int bank) {
  if (bank < 0 || bank >= bank_count) return;
  change_bank(bank);
  // From the group bar the editors may be on screen; from a tab this only re-shows.
  go_to_strips(-1);
}

void shell_navigator::select_layer(int layer) {
  if (layer < 0 || layer >= dca_bank) return;
  session_.engine.surface().set_layer(layer);
  bank_ = layer;
  go_to_strips(-1);
  refresh_lights();
  refresh_faders();
}

// --- the page on screen -------------------------------------------------------------------

page* shell_navigator::page_on_screen() const {
  page* p = root_ ? root_->current() : nullptr;
  while (auto* container = qobject_cast<container_page*>(p)) {
    page* inner = container->host()->current();
    if (!inner) break;
    p = inner;
  }
  return p;
}

bool shell_navigator::is_on_screen(int id) const {
  page* p = root_ ? root_->current() : nullptr;
  while (p) {
    if (p->page_id() == id) return true;
    auto* container = qobject_cast<container_page*>(p);
    p = container ? container->host()->current() : nullptr;
  }
  return false;
}

std::optional<channel_ref> shell_navigator::editor_on_screen() const {
  if (!editor_) return std::nullopt;
  const std::optional<int> editor_page = registry_.editor_page(editor_->kind);
  if (!editor_page || !is_on_screen(*editor_page)) return std::nullopt;
  return editor_;
}

void shell_navigator::editor_channel_changed(int kind, int index) {
  if (is_channel(kind, index)) editor_ = channel_ref{kind, index};
}

void shell_navigator::console_key(int key) {
  if (take_surface_key(*this, phones(), env_.services.keys, key)) return;
  if (root_ && root_->current()) root_->current()->console_key(key);
}

void shell_navigator::console_encoder(int encoder, int delta) {
  // The arrow keys turn encoder 0 from the window, past the engine that drops the
  // console's own turns while it is locked.
  if (session_.engine.console_locked()) return;
  // The first encoder of the headphone section sets the headphone level wherever we are.
  if (encoder == phones_encoder) {
    step_param(session_.store, headphone_level_id, delta > 0 ? 1 : -1, step_normal);
    phones().show_level();
    return;
  }
  if (root_ && root_->current()) root_->current()->console_encoder(encoder, delta);
}

void shell_navigator::on_param(uint16_t id, uint16_t value, bool pushed) {
  if (root_ && root_->current()) root_->current()->on_param(id, value, pushed);
}

void shell_navigator::on_name(int logical, const QString& text) {
  if (root_ && root_->current()) root_->current()->on_name(logical, text);
}

void shell_navigator::on_scene_name(int scene, const QString& text) {
  if (root_ && root_->current()) root_->current()->on_scene_name(scene, text);
}

// --- the console's surface ----------------------------------------------------------------

surface_page_state shell_navigator::surface_state() const {
  surface_page_state s;
  // The key lights mark the selected input, bus or effect return; a DCA has no select key.
  if (const auto editor = editor_on_screen(); editor && editor->kind != kind_dca) {
    s.editor_kind = editor->kind;
    s.editor_index = editor->index;
  }
  s.settings_shown = is_on_screen(page_setting);
  s.player_shown = is_on_screen(page_player);
  s.phones_pinned = phones_ && phones_->pinned();
  s.play_device = session_.media.play_device();
  s.transport_state = session_.media.transport_state();
  if (s.player_shown)
    if (const page* shown = page_on_screen()) s.player_source = shown->media_source_shown();
  return s;
}

void shell_navigator::refresh_lights() {
  session_.engine.surface().lights_full_refresh(clock_(), surface_state(), session_.engine.console_locked());
}

void shell_navigator::refresh_lights_incremental() {
  session_.engine.surface().lights_incremental_refresh(clock_(), surface_state(), session_.engine.console_locked());
}

void shell_navigator::refresh_faders() {
  session_.engine.surface().faders_full_refresh_if_ready(session_.options.surface_takeover,
                                                          session_.engine.messages().end_marker_seen());
}

// --- shared objects -----------------------------------------------------------------------

meter_bridge& shell_navigator::bridge() {
  if (!bridge_) bridge_ = new meter_bridge(env_, root_.data());
  return *bridge_;
}

phones_toast& shell_navigator::phones() {
  if (!phones_) phones_ = new phones_toast(session_.store, root_.data());
  return *phones_;
}

// --- link ---------------------------------------------------------------------------------

bool shell_navigator::link_online() const { return session_.engine.link_alive(); }

void shell_navigator::show_link_state(bool online) { emit link_state_shown(online); }

void shell_navigator::open_connect_dialog() {
  if (open_connect_dialog_) open_connect_dialog_();
}

void shell_navigator::open_link_health() {
  if (open_link_health_) open_link_health_();
}

}  // namespace vorante
