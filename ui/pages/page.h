// A screen of the program. Every screen is a page: a widget with a fixed page ID, made by
// the registry's factory the first time a page host shows it and kept from then on. The
// host and the navigation call the operations below; each does nothing unless the page
// overrides it, so a page only writes what it needs.
//
// Every page is built the same way, so a reader finds the same four places in each:
//  1. The constructor stores its references (the env, the session's store and engine) and
//     calls one `build_<region>()` per region of the screen, top to bottom as the widgets
//     are created (`build_top_bar()`, `build_grid()`, `build_buttons()`), then `refill()`.
//     It holds no layout code of its own. A page that shows nothing until it is opened
//     (the strips before a bank, an editor before a channel) leaves the first `refill()`
//     to `open()`.
//  2. Each `build_<region>()` makes its widgets, names them, and connects their signals.
//     Timers are members of the page: the coalescing timer that calls `refill()` is set up
//     in the constructor after the regions; a timer only one region uses may be set up
//     with that region.
//  3. `refill()` fills every widget from the store and the engine; `page_shown()` and any
//     refresh call it (or a narrower `refill_<region>()`), never a copy of it.
//  4. `on_param()` reacts to one parameter: it notes what changed and, where many values
//     arrive at once, starts the coalescing timer whose timeout calls `refill()`.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <span>
#include <string>

#include "app/params/ids.h"

namespace vorante {

class link_session;
class navigator;
class editor_clipboard;
class overlays;
class scene_service;
class security_dialogs;
class remote_admin;
class osc_admin;
class tap_clock;
class user_settings;
struct surface_key_actions;

// The objects the pages of one program share, in place of process-wide state: the shell
// owns them (a test rig makes its own) and hands them on here.
struct page_services {
  // What the console's keys do beyond the mixer's own.
  surface_key_actions& keys;
  // CALL and SAVE of a scene, and the console's scene keys.
  scene_service& scenes;
  // The channel editors' copy clipboard and its indicators.
  editor_clipboard& clipboard;
  // The lock, password and factory reset dialogs.
  security_dialogs& dialogs;
  // The toast, the busy overlay and the text entry of the program's window.
  vorante::overlays& overlays;
  // The tap tempo's last tap: one for both effects.
  tap_clock& taps;
  // Where the language choice is kept for the next start (nativecfg.ini).
  const std::string& native_config;
  // The monitor-mix remote, for the REMOTE page; none in rigs without one.
  remote_admin* remote = nullptr;
  // The user's own settings, for the choices a page keeps there; none in rigs without them.
  user_settings* settings = nullptr;
  // Show control over OSC, for the OSC page; none in rigs without it.
  osc_admin* osc = nullptr;
};

// What a page may use: the store and the engine of the link, the navigation (bank, page
// changes, the shared mixer objects), which the shell owns, and the shared services.
struct page_env {
  link_session& session;
  navigator& nav;
  page_services services;
};

// Steps of one Page Up or Page Down on a selected value: ten of its own steps, which take a
// fader at 0 dB to +8 dB or -5.7 dB and move an EQ gain by 1 dB.
constexpr int key_coarse_steps = 10;

class page : public QWidget {
  Q_OBJECT

 public:
  page(QWidget* parent, int id) : QWidget(parent), id_(id) {}

  int page_id() const { return id_; }

  // The host made the page current (after hiding the previous one) / is about to take it
  // off screen. Named apart from QWidget's show() and hide().
  virtual void page_shown() {}
  virtual void page_hidden() {}
  // Runs after page_shown(), and alone when the page is shown again while current.
  virtual void open(int argument) { (void)argument; }

  // The tabs or views a start with "--show PAGE:ARG:PART" can pick, in order; none unless
  // the page has such parts.
  virtual std::span<const char* const> part_names() const { return {}; }
  // Shows part n of part_names() after open(); false when the page cannot show it now.
  virtual bool show_part(int part) {
    (void)part;
    return false;
  }

  // The media source the page shows, for the media keys' lights; 0 for a page that shows
  // none.
  virtual int media_source_shown() const { return 0; }

  // The selected cell of a page whose one big fader edits whichever value is selected: the
  // parameter that fader writes now (the channel fader while no cell is chosen) and the
  // widget that shows it. no_param_id and nullptr on a page without such a selection, or
  // while nothing is selected.
  virtual unsigned selected_param() const { return no_param_id; }
  virtual QWidget* selected_cell() const { return nullptr; }
  // The Up and Down keys step the selected parameter by one of its own steps (steps = 1 or
  // -1), Page Up and Page Down by several (key_coarse_steps). False when there is nothing
  // to step: the key then goes on to whatever else takes it.
  virtual bool step_selected(int steps) {
    (void)steps;
    return false;
  }

  // Events for the page on screen; container pages pass them to their current child.
  virtual void console_key(int key) { (void)key; }
  virtual void console_encoder(int encoder, int delta) { (void)encoder, (void)delta; }
  virtual void on_param(uint16_t id, uint16_t value, bool pushed) { (void)id, (void)value, (void)pushed; }
  virtual void on_name(int logical, const QString& text) { (void)logical, (void)text; }
  virtual void on_scene_name(int scene, const QString& text) { (void)scene, (void)text; }

 private:
  int id_;
};

}  // namespace vorante
