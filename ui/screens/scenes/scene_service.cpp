/*
 * Drives the one scene_operation, built over the engine's scenes, surface and store, and turns its
 * events into what the user sees: busy-overlay text, toasts, the progress and blink timers, and
 * row selection on the attached page. Each CALL, SAVE or key press that the operation accepts is
 * followed by note_save, which marks the console's pending save in stored_. holds_show reads those
 * marks together with the scene names. Whether the page asks first is read from the user settings
 * on first use and cached until reread_questions.
 */
#include "ui/screens/scenes/scene_service.h"

#include <QLabel>
#include <cstdio>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/settings/scene_questions.h"
#include "ui/foundation/colour.h"
#include "ui/screens/scenes/set_scene.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

namespace {

constexpr int success_toast_ms = 1000;
constexpr rgb565 fail_colour = theme::failure;

// The view is copied into a std::string because tr_text takes a C string, and a string_view need
// not end in a NUL.
QString tr_view(std::string_view english) { return tr_text(std::string(english).c_str()); }

}  // namespace

scene_service::scene_service(link_session& session, overlays& on_screen, clock_fn clock, user_settings& settings)
    : session_(session),
      overlays_(on_screen),
      clock_(std::move(clock)),
      operation_(session.engine.scenes(), session.engine.surface(), session.store, events()),
      settings_(settings) {
  progress_.setInterval(scene_progress_ms);
  connect(&progress_, &QTimer::timeout, this, [this] { operation_.progress_tick(); });
  blink_.setInterval(scene_blink_ms);
  // The blink tick gets the engine's clock, so the key lights are timed on it; the operation
  // starts and stops both timers through run_progress and run_blink.
  connect(&blink_, &QTimer::timeout, this, [this] { operation_.blink_tick(clock_()); });
}

scene_service::~scene_service() = default;

void scene_service::show_busy_text(const QString& text, rgb565 colour) {
  QWidget* layer = overlays_.show_busy(text);
  // Kept in a QPointer, so busy_shown and clear_failure see null once the layer is deleted.
  busy_ = layer;
  if (!layer) return;
  if (auto* label = layer->findChild<QLabel*>("busy_text")) set_text_colour(label, to_qcolor(colour));
}

scene_operation_events scene_service::events() {
  const auto busy_text = [this](const QString& text, rgb565 colour) { show_busy_text(text, colour); };
  scene_operation_events e;
  e.show_busy = [busy_text](std::string_view format, int scene) {
    char text[96];
    // The format is translated before the scene number fills its %d, and snprintf cuts the result
    // to 95 characters.
    std::snprintf(text, sizeof text, translate_text(std::string(format).c_str()), scene);
    busy_text(QString::fromUtf8(text), theme::white);
  };
  e.busy_shown = [this] { return busy_ && busy_->isVisible(); };
  e.show_failure = [busy_text](std::string_view text) { busy_text(tr_view(text), fail_colour); };
  e.clear_failure = [this] {
    if (QWidget* layer = busy_)
      if (auto* label = layer->findChild<QLabel*>("busy_text")) label->clear();
  };
  e.hide_busy = [this] { overlays_.hide_busy(); };
  e.show_success = [this](std::string_view text) { overlays_.show_toast(tr_view(text), toast_green, success_toast_ms); };
  e.run_progress = [this](bool run) { run ? progress_.start() : progress_.stop(); };
  e.run_blink = [this](bool run) { run ? blink_.start() : blink_.stop(); };
  e.after_failure_shown = [this] { call_later(scene_fail_shown_ms, this, [this] { operation_.failure_shown(); }); };
  // page_ is null when the page was never made or has been deleted, and the selection is then
  // dropped.
  e.select_row = [this](int row) {
    if (page_) page_->select_row(row);
  };
  return e;
}

void scene_service::attach_page(set_scene_page* page) { page_ = page; }

bool scene_service::start(bool call, int scene) {
  if (!operation_.start(call, scene)) return false;
  note_save();
  return true;
}

bool scene_service::save_scene(int key) {
  if (!operation_.save_key(key)) return false;
  note_save();
  return true;
}

void scene_service::key_pressed(int code) {
  operation_.key_pressed(code, clock_());
  note_save();
}

void scene_service::note_save() {
  const int scene = session_.engine.scenes().pending_save();
  // Scene n is bit n-1, so a pending save of 4 sets bit 3; anything outside 1..16, 0 included,
  // marks nothing.
  if (scene >= 1 && scene <= static_cast<int>(stored_.size())) stored_.set(static_cast<std::size_t>(scene - 1));
}

bool scene_service::questions_on() {
  if (!questions_)
    questions_ = scene_questions_from(settings_.value(scene_questions_key).toString().toStdString());
  return *questions_;
}

bool scene_service::set_questions(bool on) {
  questions_ = on;
  return settings_.store(scene_questions_key, scene_questions_text(on));
}


bool scene_service::holds_show(int scene) const {
  if (scene < 1 || scene > static_cast<int>(stored_.size())) return false;
  return stored_.test(static_cast<std::size_t>(scene - 1)) || scene_is_named(scene, session_.engine.names().scene_name(scene));
}

void scene_service::set_key_lock(bool locked) {
  operation_.set_key_lock(locked);
  if (page_) page_->lock_button()->setChecked(locked);
}

}  // namespace vorante
