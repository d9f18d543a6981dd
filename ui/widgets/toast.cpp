#include "ui/widgets/toast.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "app/core/steady_clock.h"
#include "ui/widgets/device_frame.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int toast_check_period_ms = 100;
constexpr int toast_padding_x = 48;
constexpr int toast_padding_y = 16;
constexpr int toast_radius = 12;
constexpr rgb565 toast_background = 0x2104;

// Keeps a long text clear of the screen edges; it wraps instead.
constexpr int toast_screen_margin = 32;

}  // namespace

// The full-screen layer: transparent, and either swallowing touches (modal) or not.
class toast_layer : public overlay_layer {
 public:
  explicit toast_layer(QWidget* host) : overlay_layer(host) {
    setObjectName("toast_layer");
    bubble = new QLabel(this);
    bubble->setObjectName("toast_bubble");
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setWordWrap(true);
    keep_frame_on_device(bubble, {Qt::white, 1, toast_radius});
  }

  void set_modal(bool modal) { setAttribute(Qt::WA_TransparentForMouseEvents, !modal); }

  void place_bubble() {
    const QFontMetrics fm(bubble->font());
    const int frame = 1;
    const int chrome_w = 2 * (toast_padding_x + frame);
    const int chrome_h = 2 * (toast_padding_y + frame);
    const int max_text_w = std::max(1, width() - 2 * toast_screen_margin - chrome_w);
    const QRect text = fm.boundingRect(QRect(0, 0, max_text_w, 100000),
                                       Qt::AlignCenter | Qt::TextWordWrap, bubble->text());
    const QSize s(text.width() + chrome_w, text.height() + chrome_h);
    bubble->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
  }

  QLabel* bubble = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void resizeEvent(QResizeEvent*) override { place_bubble(); }
};

namespace {

// The toast's colour names what happened (red for a failure); a colour too dark to read on
// the bubble is taken lighter, as little as reading at 4.5:1 asks of the strokes as drawn
// (their antialiased edges come out a little fainter than the colour itself).
constexpr double toast_text_contrast = 4.7;

QString bubble_style(rgb565 colour) {
  const QColor ground = to_qcolor(toast_background);
  return QString("QLabel#toast_bubble { background: %1; color: %2; border: 1px solid #FFFFFF;"
                 " border-radius: %3px; padding: %4px %5px; }")
      .arg(ground.name(), readable_text(to_qcolor(colour), ground, toast_text_contrast).name())
      .arg(toast_radius)
      .arg(toast_padding_y)
      .arg(toast_padding_x) +
      frame_clear_rule("QLabel#toast_bubble");
}

}  // namespace

toast::toast(QWidget* host, clock_fn clock) : host_(host), clock_(clock ? std::move(clock) : clock_fn(steady_ms)) {}

// The layer sits on the host, which may outlive the toast; its timer calls back here.
toast::~toast() { delete layer_.data(); }

QWidget* toast::show(const QString& text, rgb565 colour, int duration_ms, bool modal,
                     const std::optional<QFont>& font) {
  if (!host_) return nullptr;
  if (!layer_) layer_ = new toast_layer(host_.data());
  toast_layer* layer = layer_.data();

  layer->bubble->setFont(font ? *font : ui_font(small_title_px));
  layer->bubble->setStyleSheet(bubble_style(colour));
  layer->bubble->setText(text);
  duration_ms_ = static_cast<uint32_t>(std::max(0, duration_ms));
  start_ms_ = clock_();
  if (!check_timer_) {
    check_timer_ = new QTimer(layer);
    check_timer_->setInterval(toast_check_period_ms);
    QObject::connect(check_timer_.data(), &QTimer::timeout, layer, [this] { tick(); });
    check_timer_->start();
  }

  layer->set_modal(modal);
  layer->place_bubble();
  layer->show();
  layer->raise();
  return layer;
}

void toast::hide() {
  if (check_timer_) {
    check_timer_->stop();
    delete check_timer_.data();
  }
  if (layer_) layer_->hide();
}

void toast::tick() {
  if (!check_timer_) return;
  // Unsigned, so a clock that wraps between show and check still measures right.
  if (static_cast<uint32_t>(clock_() - start_ms_) >= duration_ms_) hide();
}

void call_later(int delay_ms, std::function<void()> fn) {
  call_later(delay_ms, QCoreApplication::instance(), std::move(fn));
}

void call_later(int delay_ms, QObject* context, std::function<void()> fn) {
  if (!fn || context == nullptr) return;
  QTimer::singleShot(std::max(0, delay_ms), context, std::move(fn));
}

}  // namespace vorante
