// What one window shows above its pages: the toast, the busy overlay and the in-place text
// entry, on the widget they cover. Whoever makes the window makes its overlays (the program
// for its main window, a test for its own) and hands them to the pages and dialogs that
// show them, so two windows in one process each keep their own.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/foundation/colour.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/toast.h"


namespace vorante {

class overlays {
 public:
  using clock_fn = std::function<uint32_t()>;

  // The overlays of `host`; the toast measures its time with `clock` (the program's steady
  // clock when empty). The layers are made on first use and go with the host; the ones
  // still there when this goes are removed.
  explicit overlays(QWidget* host, clock_fn clock = {});
  overlays(const overlays&) = delete;
  overlays& operator=(const overlays&) = delete;

  // The widget the overlays cover, for other full-window layers (dialogs, pickers); nullptr
  // once it is gone.
  QWidget* host() const { return host_.data(); }

  // The window the desktop shows the screen in, for windows of the desktop's own over it
  // (the file dialogs): the view that draws the screen scaled, once the shell has set it;
  // the host's own window until then, and after the view is gone.
  void set_desktop_window(QWidget* window) { desktop_window_ = window; }
  QWidget* desktop_window() const {
    if (desktop_window_) return desktop_window_.data();
    return host_ ? host_->window() : nullptr;
  }

  // The toast: see toast::show. Returns the layer holding it, or nullptr without a host.
  QWidget* show_toast(const QString& text, rgb565 colour, int duration_ms, bool modal = false,
                      const std::optional<QFont>& font = std::nullopt) {
    return toast_.show(text, colour, duration_ms, modal, font);
  }
  void hide_toast() { toast_.hide(); }
  void toast_tick() { toast_.tick(); }

  // The busy overlay: see busy_overlay::show.
  QWidget* show_busy(const QString& text) { return busy_.show(text); }
  void hide_busy() { busy_.hide(); }

  // The text entry: see text_entry::open.
  void open_entry(const text_entry_request& request) { entry_.open(request); }
  void close_entry(bool commit = false) { entry_.close(commit); }
  bool entry_open() const { return entry_.is_open(); }

 private:
  QPointer<QWidget> host_;
  QPointer<QWidget> desktop_window_;
  toast toast_;
  busy_overlay busy_;
  text_entry entry_;
};

}  // namespace vorante
