// Short messages in the middle of the screen, and calls run once after a delay. Toast
// colours: theme::success, theme::failure, theme::hint.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/foundation/colour.h"

class QObject;
class QTimer;

namespace vorante {

class toast_layer;

// The toast of one window. There is one toast: a new one replaces the text and restarts
// the time.
class toast {
 public:
  using clock_fn = std::function<uint32_t()>;

  // Shows over `host`, measuring its time with `clock` (the steady clock when empty).
  explicit toast(QWidget* host, clock_fn clock = {});
  ~toast();
  toast(const toast&) = delete;
  toast& operator=(const toast&) = delete;

  // Shows `text` in `colour` for `duration_ms` (checked every 100 ms). A modal toast
  // swallows touches until it goes; otherwise they reach the screen below. Returns the
  // full-screen layer holding the toast, or nullptr once the host is gone.
  QWidget* show(const QString& text, rgb565 colour, int duration_ms, bool modal = false,
                const std::optional<QFont>& font = std::nullopt);

  // Hides the toast at once and stops its check timer.
  void hide();

  // One check of the toast's time, as its timer runs it.
  void tick();

 private:
  QPointer<QWidget> host_;
  clock_fn clock_;
  QPointer<toast_layer> layer_;
  QPointer<QTimer> check_timer_;
  uint32_t start_ms_ = 0;
  uint32_t duration_ms_ = 0;
};

// Runs `fn` once after `delay_ms`, on the UI thread. With a context object the call is
// dropped when the context is gone by then.
void call_later(int delay_ms, std::function<void()> fn);
void call_later(int delay_ms, QObject* context, std::function<void()> fn);

}  // namespace vorante
