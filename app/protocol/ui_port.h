// Everything the core tells the screens goes through this one interface. The default
// implementation does nothing, so tests and the command-line client run without any UI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/params/param_listener.h"

namespace vorante {

// Toast colours (RGB565).
constexpr uint16_t toast_green = 0x07E0;
constexpr uint16_t toast_red = 0xF800;
constexpr uint16_t toast_yellow = 0xFFE0;
constexpr int toast_default_ms = 1500;

// What the console's key lights show of the screen.
struct surface_page_state {
  int editor_kind = 0;  // kind of the channel editor on screen (1, 2, 3), 0 for none
  int editor_index = 0;
  bool settings_shown = false;
  bool player_shown = false;
  bool phones_pinned = false;
  // What the media keys light: the media client's play device and transport state, and the
  // source the player page shows (0 while it is not on screen).
  int play_device = 0;
  int transport_state = 0;
  int player_source = 0;
};

// An edit the console did not take: when it was read again it held another value.
struct unapplied_edit {
  uint16_t id = 0;
  uint16_t written = 0;  // what the program wrote
  uint16_t console = 0;  // what the console held when it was read again
};

// The parameter changes and the group bar come from the store (param_listener); the rest
// from the engine and the configuration texts.
class ui_port : public param_listener {
 public:
  // --- the page on screen ---
  virtual void on_name(int logical, std::string_view name) { (void)logical, (void)name; }
  virtual void on_scene_name(int scene, std::string_view name) { (void)scene, (void)name; }

  // --- link state ---
  virtual void link_state_changed(bool online) { (void)online; }
  // The console's identification did not match: the application stays offline for good.
  virtual void show_incompatible_overlay(std::string_view text) { (void)text; }
  // Whether the connect dialog is open (the supervision skips its status reads then).
  virtual bool connect_dialog_open() const { return false; }
  // The link had a gap (open): the copy may miss changes the console made meanwhile, and it
  // is read again as soon as the console answers. Closed once that read has ended: every
  // value the console holds has been stored (and reported by on_param) by then. Comes in
  // pairs, open first; the link state may stay online throughout.
  virtual void link_gap(bool open) { (void)open; }
  // A write ran out of sends without the console confirming it; whether it landed is known
  // once the console has been read again (edits_not_applied, or nothing when it landed).
  virtual void write_given_up(uint16_t id, uint16_t value) { (void)id, (void)value; }
  // After a read of the console: the edits it did not take, in ID order, once each. The
  // store already holds the console's values; the toast that names them follows.
  virtual void edits_not_applied(const std::vector<unapplied_edit>& edits) { (void)edits; }

  // --- toasts (texts already translated) ---
  virtual void show_toast(std::string_view text, uint16_t colour, int ms) { (void)text, (void)colour, (void)ms; }

  // --- configuration reports and results ---
  virtual void device_name_changed(std::string_view name) { (void)name; }
  virtual void firmware_version_changed(std::string_view version) { (void)version; }
  virtual void scene_key_lock_changed(bool locked) { (void)locked; }
  virtual void network_value(std::string_view key, std::string_view value) { (void)key, (void)value; }
  virtual void network_apply_result(std::string_view text) { (void)text; }
  virtual void network_list(const std::vector<std::string>& names) { (void)names; }
  virtual void password_changed() {}
  virtual void factory_reset_done() {}

  // --- control surface ---
  virtual surface_page_state surface_state() const { return {}; }
  // A key press (bit 15 set: held long) and an encoder turn of the console's surface. The
  // engine drops encoder turns while the console is locked; keys arrive always, since the
  // scene keys print their refusal even then.
  virtual void console_key(uint16_t code) { (void)code; }
  virtual void console_encoder(int encoder, int steps) { (void)encoder, (void)steps; }

  // --- console lock (parameter 3190) ---
  virtual void console_lock_changed(bool locked) { (void)locked; }
};

// The do-nothing port used when no UI is attached.
ui_port& null_ui_port();

}  // namespace vorante
