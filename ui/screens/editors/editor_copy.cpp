/*
 * Drives the pending-copy indicators and the outcome toasts for the editors' shared clipboard. A
 * copy starts two repeating timers. One flips the console's copy-key light through the link
 * session's surface, stamped with the injected clock. The other flips the visibility of a name
 * badge placed on the overlay host. Cancelling, a refused stereo copy or a completed paste stops
 * both timers, turns the copy light off once any copy has started, and deletes the badge; a paste
 * also lights the paste key for a fixed time. The badge is held through a QPointer, so a destroyed
 * host leaves it null rather than dangling.
 */
#include "ui/screens/editors/editor_copy.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/names.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr rgb565 badge_colour = 0x07E0;
constexpr int badge_alpha = 153;  // black at 60 %
constexpr int badge_radius = 6;
constexpr int badge_padding = 8;
constexpr int badge_text_px = 16;
constexpr const char* copy_icon = "res/setting/png_icon_copy.png";

// Icon and name in green on a dark rounded box; it never takes a touch.
class copy_badge : public QWidget {
 public:
  // Sized once from the recoloured icon and the name's metrics: the taller of the two plus padding
  // above and below, and icon, gap, text and padding on both sides across. For example, a 24 px
  // icon, a 20 px font height and 60 px of text give 24+8+60+16 = 108 wide by 24+16 = 40 high.
  copy_badge(QWidget* parent, const QString& name) : QWidget(parent), name_(name) {
    setObjectName("copy_badge");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    icon_ = image_file_load_recoloured(res_path(copy_icon), to_qcolor(badge_colour));
    const QFontMetrics fm(ui_font(badge_text_px));
    const int h = std::max(icon_.height(), fm.height()) + 2 * badge_padding;
    const int w = icon_.width() + badge_padding + fm.horizontalAdvance(name_) + 2 * badge_padding;
    resize(w, h);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, badge_alpha));
    p.drawRoundedRect(QRectF(rect()), badge_radius, badge_radius);
    p.drawImage(QPoint(badge_padding, (height() - icon_.height()) / 2), icon_);
    p.setFont(ui_font(badge_text_px));
    p.setPen(to_qcolor(badge_colour));
    // If the icon failed to load, its gap is dropped too, so the text starts right after the left
    // padding.
    const int x = badge_padding + icon_.width() + (icon_.isNull() ? 0 : badge_padding);
    p.drawText(QRect(x, 0, width() - x - badge_padding, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
  }

 private:
  QString name_;
  QImage icon_;
};

}  // namespace

editor_clipboard::editor_clipboard(link_session& session, overlays& on_screen, clock_fn clock)
    : session_(session), overlays_(on_screen), clock_(std::move(clock)) {
  // Toggles rather than sets, so each copy_light_blink_ms tick flips the copy light; light_on_
  // carries the phase from one tick to the next.
  connect(&light_timer_, &QTimer::timeout, this, [this] {
    light_on_ = !light_on_;
    set_light(key_copy, light_on_);
  });
  // The badge may already be gone, either deleted or destroyed with its host; the QPointer then
  // reads null and the tick does nothing.
  connect(&badge_timer_, &QTimer::timeout, this, [this] {
    if (badge_) badge_->setVisible(!badge_->isVisible());
  });
}

// The badge sits on the overlay host, which may outlive the clipboard.
editor_clipboard::~editor_clipboard() { delete badge_.data(); }

// The light timer of the surface runs on the engine's clock.
void editor_clipboard::set_light(int key, bool on) { session_.engine.surface().set_light(key, on, clock_()); }

void editor_clipboard::indicator_start(int kind, int index) {
  started_ = true;
  light_on_ = true;
  set_light(key_copy, true);
  light_timer_.start(copy_light_blink_ms);
  // A new copy replaces any badge left from an earlier one; deleting through a null QPointer does
  // nothing.
  delete badge_.data();
  if (QWidget* host = overlays_.host()) {
    const std::string name = default_channel_name(kind, index);
    auto* b = new copy_badge(host, QString::fromStdString(name));
    // Centred horizontally on the host, copy_badge_top pixels below its top edge.
    b->move((host->width() - b->width()) / 2, copy_badge_top);
    b->show();
    b->raise();
    badge_ = b;
  }
  // Started even when there was no host and so no badge; its ticks then find a null pointer.
  badge_timer_.start(copy_badge_blink_ms);
}

void editor_clipboard::indicator_stop() {
  light_timer_.stop();
  badge_timer_.stop();
  // Nothing to put out (and no light word to send) before the first copy.
  if (started_) set_light(key_copy, false);
  light_on_ = false;
  delete badge_.data();
}

void editor_clipboard::paste_flash() {
  set_light(key_paste, true);
  // The single-shot is bound to this object, so it never fires after the clipboard is destroyed.
  QTimer::singleShot(paste_light_ms, this, [this] { set_light(key_paste, false); });
}

namespace {

constexpr rgb565 toast_refused = theme::failure;
constexpr rgb565 toast_done = theme::success;
constexpr int toast_ms = 1500;

}  // namespace

void editor_clipboard::show_refused() {
  // A refusal also cancels any pending-copy indication before showing the failure-coloured toast.
  indicator_stop();
  overlays_.show_toast(QString::fromUtf8(translate_text("Stereo copying is unsupported!")), toast_refused, toast_ms, true);
}

void editor_clipboard::show_copy_outcome(int kind, int index, copy_outcome outcome) {
  switch (outcome) {
    case copy_outcome::copied: indicator_start(kind, index); break;
    case copy_outcome::cancelled: indicator_stop(); break;
    case copy_outcome::stereo_refused: show_refused(); break;
  }
}

void editor_clipboard::show_paste_outcome(paste_outcome outcome) {
  switch (outcome) {
    case paste_outcome::nothing: break;
    case paste_outcome::stereo_refused: show_refused(); break;
    // A paste ends the pending copy: the paste key lights for paste_light_ms, the copy blinking
    // stops and the success toast shows.
    case paste_outcome::pasted:
      paste_flash();
      indicator_stop();
      overlays_.show_toast(QString::fromUtf8(translate_text("COPY DONE!")), toast_done, toast_ms, false);
      break;
  }
}

}  // namespace vorante
