// The program's navigator: the root page host, the global current fader bank, the
// operations every screen uses to change page, and the path by which console keys and
// encoders and parameter, name and scene-name changes reach the page on screen. It also
// owns the objects the mixer pages share (the meter bridge, the headphone toast). Pages
// reach it only through the navigator interface of their page_env.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/pages/page_host.h"
#include "ui/screens/mixer/meter_bridge.h"
#include "ui/screens/mixer/phones_toast.h"

namespace vorante {

class page_registry;

class shell_navigator : public navigator {
  Q_OBJECT

 public:
  using clock_fn = std::function<uint32_t()>;

  // The clock is the one the engine steps with (the key-light timer is measured on it);
  // the pages time themselves on it too, through now().
  shell_navigator(link_session& session, const page_registry& registry, page_services services, clock_fn clock = {});
  ~shell_navigator() override;

  link_session& session() override { return session_; }
  const page_registry& registry() const override { return registry_; }
  page_env& env() { return env_; }

  // The root page host, listing only `home`, as a child of `parent`; made once. Shows
  // `home`, which brings up the navigation bar and the strips page.
  page_host* make_root(QWidget* parent);
  page_host* root() const { return root_.data(); }
  // The page made for `id` wherever it is hosted; nullptr while it has not been made (or
  // sits in no host).
  page* made_page(int id) const;

  // --- page changes ---
  void open_editor(int kind, int index) override;
  void go_to_strips(int logical) override;
  void show_player(int argument) override;
  void show_settings() override;
  bool show_by_name(std::string_view name, int argument) override;

  // --- fader banks ---
  int current_bank() const override { return bank_; }
  void set_current_bank(int bank) override;
  void select_bank(int bank) override;
  void select_layer(int layer) override;

  // --- the page on screen ---
  page* page_on_screen() const override;
  bool is_on_screen(int id) const override;
  std::optional<channel_ref> editor_on_screen() const override;
  void editor_channel_changed(int kind, int index) override;

  void console_key(int key);
  void console_encoder(int encoder, int delta);
  void on_param(uint16_t id, uint16_t value, bool pushed);
  void on_name(int logical, const QString& text) override;
  void on_scene_name(int scene, const QString& text);

  // --- the console's surface ---
  uint32_t now() const override { return clock_(); }
  surface_page_state surface_state() const override;
  void refresh_lights() override;
  void refresh_lights_incremental() override;
  void refresh_faders() override;

  // --- shared objects ---
  meter_bridge& bridge();
  phones_toast& phones();
  void move_meter_bridge_into(QWidget* area) override { bridge().move_into(area); }

  // --- link ---
  bool link_online() const override;
  // The engine reported a change of the link state.
  void show_link_state(bool online);
  void set_connect_dialog_opener(std::function<void()> open) { open_connect_dialog_ = std::move(open); }
  void open_connect_dialog() override;
  void set_link_health_opener(std::function<void()> open) { open_link_health_ = std::move(open); }
  void open_link_health() override;

 private:
  void change_bank(int bank);
  // The pages from the one home hosts down to `id`; empty when `id` is not on a way there.
  std::vector<int> host_chain(int id) const;
  page_host* child_host(int container_id) const;
  bool show_in(int container_id, int id, int argument);

  link_session& session_;
  const page_registry& registry_;
  clock_fn clock_;
  page_env env_;
  QPointer<page_host> root_;
  int bank_ = 0;
  std::optional<channel_ref> editor_;
  // Owned by the widget tree: the bridge moves between the fader pages.
  QPointer<meter_bridge> bridge_;
  QPointer<phones_toast> phones_;
  std::function<void()> open_connect_dialog_;
  std::function<void()> open_link_health_;
};

}  // namespace vorante
