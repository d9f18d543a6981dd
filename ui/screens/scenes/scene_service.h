// The program's one scene operation (CALL and SAVE, and the console's scene keys) with what
// shows it: the progress and blink tickers, the busy overlay and the toasts, and the scene
// page when it exists. The shell owns it, the pages reach it through their page_env; it
// works whether the scene page was ever made or not.
#pragma once

#include <QObject>
#include <QString>
#include <QPointer>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/scenes/scene_operation.h"
#include "ui/foundation/colour.h"
#include "ui/foundation/user_settings.h"

namespace vorante {

class link_session;
class overlays;
class set_scene_page;

class scene_service : public QObject {
  Q_OBJECT

 public:
  using clock_fn = std::function<uint32_t()>;

  // The clock is the engine's: the key lights are timed on it. The busy overlay and the
  // toasts are those of `on_screen`.
  // The page's questions are switched in `settings`.
  scene_service(link_session& session, overlays& on_screen, clock_fn clock, user_settings& settings);
  ~scene_service() override;

  // The page's CALL and SAVE of a scene (1..12); false while one runs or for no scene.
  bool start(bool call, int scene);
  // Scene keys 0..5, as the console's keys press them (see scene_operation).
  bool call_scene(int key) { return operation_.call_key(key); }
  bool save_scene(int key);
  // What a scene key does (code 43..48, bit 15 for a long press).
  void key_pressed(int code);
  bool running() const { return operation_.running(); }
  bool blinking() const { return operation_.blinking(); }
  // One tick of the operation's progress, as its timer runs it.
  void progress_tick() { operation_.progress_tick(); }
  // Stops the operation and the blink where they are, without a result.
  void stop() { operation_.stop(); }

  // The console's SCENEKEYLOCK setting as last reported (or set from the page).
  void set_key_lock(bool locked);
  bool key_lock() const { return operation_.key_lock(); }

  // Shows the busy overlay with `text` in `colour` (the page's transfers use it too: there
  // is one overlay, and the operation leaves it alone while it is up).
  void show_busy_text(const QString& text, rgb565 colour);

  // Whether the page's SAVE and CALL ask first. The choice is read from the user's settings
  // when first needed and written there when the user changes it; a file that cannot be
  // written still leaves the choice made for this run.
  bool questions_on();
  // False when the choice could not be kept for the next start.
  bool set_questions(bool on);
  // Forgets the choice read, so the next question reads the settings again.
  void reread_questions() { questions_.reset(); }
  // Whether a SAVE onto scene n would replace a show: the scene has a name of its own, or
  // this program stored into it (a scene saved before it was named is no empty scene).
  bool holds_show(int scene) const;

  // The scene page, while it exists: a key's scene is selected on it, the lock follows.
  void attach_page(set_scene_page* page);

 private:
  scene_operation_events events();
  // The save asked of the console, whoever asked it, makes its scene one that holds a show.
  void note_save();

  link_session& session_;
  overlays& overlays_;
  clock_fn clock_;
  scene_operation operation_;
  QTimer progress_;
  QTimer blink_;
  QPointer<QWidget> busy_;
  QPointer<set_scene_page> page_;
  user_settings& settings_;
  std::optional<bool> questions_;
  std::bitset<16> stored_;
};

}  // namespace vorante
