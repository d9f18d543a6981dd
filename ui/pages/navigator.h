// What a page may ask of the navigation: change page, read and change the current fader
// bank, learn what is on screen, and keep the console's surface in step with it. The shell
// owns the one navigator of the program (the root page host, the bank, the shared mixer
// objects) and hands it to every page through page_env; pages never see that class.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/params/ids.h"
#include "app/protocol/ui_port.h"

class QWidget;

namespace vorante {

class link_session;
class page;
class page_registry;

class navigator : public QObject {
  Q_OBJECT

 public:
  ~navigator() override = default;

  virtual link_session& session() = 0;
  virtual const page_registry& registry() const = 0;

  // --- page changes ---
  // The editor frame for the channel's logical number, then the editor of its kind.
  virtual void open_editor(int kind, int index) = 0;
  // The navigation bar with the channel's bank (the current bank when the channel is -1
  // or on no bank; the channel's bank becomes current), then the strips page opened with
  // the channel.
  virtual void go_to_strips(int logical) = 0;
  virtual void show_player(int argument) = 0;
  virtual void show_settings() = 0;
  // Any reachable page by its registry name ("--show"): false for names that are unknown
  // or in no host.
  virtual bool show_by_name(std::string_view name, int argument) = 0;

  // --- fader banks ---
  // The current bank is also the surface's layer: every change below sets both, with the
  // surface's lights and faders refreshed; only the DCA bank leaves the layer as it was.
  virtual int current_bank() const = 0;
  // Ignored outside 0..4.
  virtual void set_current_bank(int bank) = 0;
  // A bank tab or group tile: makes the bank current, then shows the strips page.
  virtual void select_bank(int bank) = 0;
  // A layer key: layer and bank change together, the strips page follows.
  virtual void select_layer(int layer) = 0;

  // --- the page on screen ---
  // The innermost current page; nullptr before the root shows anything.
  virtual page* page_on_screen() const = 0;
  // Whether the page is current in its host and every host above it is on screen.
  virtual bool is_on_screen(int id) const = 0;
  // The channel of the editor on screen.
  virtual std::optional<channel_ref> editor_on_screen() const = 0;
  // An editor that moves to another channel by itself tells it here.
  virtual void editor_channel_changed(int kind, int index) = 0;
  // A channel's new name, for the page on screen (as if the console had reported it).
  virtual void on_name(int logical, const QString& text) = 0;

  // --- the console's surface ---
  // The clock the engine steps with; the pages time themselves on it too.
  virtual uint32_t now() const = 0;
  virtual surface_page_state surface_state() const = 0;
  virtual void refresh_lights() = 0;
  // Only the lights the computation names, each sent only when it changed.
  virtual void refresh_lights_incremental() = 0;
  virtual void refresh_faders() = 0;

  // --- shared objects ---
  // There is one meter bridge: each fader page moves it into its own bottom area (a widget
  // with a layout) when shown.
  virtual void move_meter_bridge_into(QWidget* area) = 0;

  // --- link ---
  // The engine owns the link state; pages ask here and hear of changes by link_state_shown.
  virtual bool link_online() const = 0;
  virtual void open_connect_dialog() = 0;
  // The link's health (counters, given-up writes, offline edits) on its own, leaving the
  // console connected; the connect dialog is one button away from it.
  virtual void open_link_health() {}

 signals:
  void link_state_shown(bool online);
};

}  // namespace vorante
