/*
 * A label centred over its parent that shows the headphone level, read from the store, as
 * translated text, then hides itself after two seconds unless it is pinned. Each show_level call
 * refreshes the text, the size and the position and restarts the single-shot timer. While pinned,
 * the timer is never started, so the toast stays up until dismiss or expiry. The toast watches its
 * parent's resizes so that it stays centred.
 */
#include "ui/screens/mixer/phones_toast.h"

#include <QEvent>

#include "app/core/translate.h"
#include "app/params/convert.h"
#include "app/params/store.h"
#include "ui/widgets/device_frame.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int phones_toast_ms = 2000;
constexpr int phones_toast_padding = 16;
constexpr int phones_toast_radius = 12;
constexpr rgb565 phones_toast_background = 0x2104;

}  // namespace

phones_toast::phones_toast(const param_store& store, QWidget* parent) : QLabel(parent), store_(store) {
  setObjectName("phones_toast");
  setAlignment(Qt::AlignCenter);
  setFont(ui_font(default_text_px));
  setStyleSheet(QString("QLabel#phones_toast { background: %1; color: #FFFFFF; border: 1px solid #FFFFFF;"
                        " border-radius: %2px; padding: %3px; }")
                    .arg(to_qcolor(phones_toast_background).name())
                    .arg(phones_toast_radius)
                    .arg(phones_toast_padding) +
                frame_clear_rule("QLabel#phones_toast"));
  keep_frame_on_device(this, {Qt::white, 1, phones_toast_radius});
  hide();
  // Single-shot, so a second show_level within the two seconds restarts the full 2000 ms rather
  // than adding a second timeout.
  timer_.setSingleShot(true);
  timer_.setInterval(phones_toast_ms);
  connect(&timer_, &QTimer::timeout, this, &phones_toast::expire);
  // Without a parent, nothing watches for resizes, and centre() returns without moving the toast.
  if (parent) parent->installEventFilter(this);
}

void phones_toast::show_level() {
  const std::string level = value_text(store_, headphone_level_id);
  setText(QString::fromUtf8(translate_text("Phone: %s")).replace("%s", QString::fromStdString(level)));
  // The size comes from the new text before centring, because centre() needs the final width and
  // height.
  adjustSize();
  centre();
  show();
  raise();
  if (!pinned_) timer_.start();
}

void phones_toast::pin(bool on) {
  pinned_ = on;
  // Unpinning also stops the countdown and does not restart it, so a visible toast stays up until
  // the next show_level or dismiss.
  timer_.stop();
}

void phones_toast::dismiss() {
  timer_.stop();
  hide();
  pinned_ = false;
}

void phones_toast::expire() {
  hide();
  pinned_ = false;
}

void phones_toast::centre() {
  if (!parentWidget()) return;
  const QSize outer = parentWidget()->size();
  // With a parent of 800x480 and a toast of 200x60, the toast moves to (300, 210); a toast wider
  // than its parent gets a negative x.
  move((outer.width() - width()) / 2, (outer.height() - height()) / 2);
}

bool phones_toast::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) centre();
  // The event is never consumed here, so the parent still handles its own resize.
  return QLabel::eventFilter(watched, event);
}

}  // namespace vorante
