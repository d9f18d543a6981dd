/*
 * Draws the splash artwork once into a pixmap and shows it in a frameless, stay-on-top window
 * whose opacity a 16 ms timer moves along a fade-in-then-hold curve. splash_opacity turns the
 * elapsed time into an opacity; tick reads the clock, applies that opacity and closes the window
 * once the curve goes negative. closeEvent stops the timer, sets closed_ and emits finished, which
 * is what wait()'s local event loop quits on. begin() has to run before wait(), since the clock
 * and timer it starts are what lead to the close.
 */
#include "ui/platform/splash.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include "app/core/identity.h"

namespace vorante {
namespace {

// The fade-in takes 1000 ms and the hold 2000 ms, so the splash closes on the first tick after
// 3000 ms.
constexpr int splash_fade_ms = 1000;
constexpr int splash_hold_ms = 2000;
// At 16 ms per tick the fade-in takes about 62 opacity steps.
constexpr int splash_tick_ms = 16;
// The same radius is used for the paint clip, the border and the window mask, so all three corners
// coincide.
constexpr int splash_radius = 12;

// cap_positions is sized by this count, so both must change together.
constexpr int strip_count = 12;
// Fader cap positions of the motif, as fractions of the travel from the top.
constexpr double cap_positions[strip_count] = {0.42, 0.30, 0.55, 0.36, 0.62, 0.48,
                                               0.28, 0.40, 0.66, 0.52, 0.34, 0.20};

// A two-stop diagonal gradient, then a radial glow centred 15 % of the height below the middle,
// with a radius of 55 % of the width, fading from alpha 70 to transparent.
void draw_background(QPainter& p, const QRectF& area) {
  QLinearGradient fill(area.topLeft(), area.bottomRight());
  fill.setColorAt(0.0, QColor(0x0B, 0x2A, 0x30));
  fill.setColorAt(1.0, QColor(0x10, 0x41, 0x4A));
  p.fillRect(area, fill);
  QRadialGradient glow(area.center() + QPointF(0, area.height() * 0.15), area.width() * 0.55);
  glow.setColorAt(0.0, QColor(0x2B, 0xB3, 0xC0, 70));
  glow.setColorAt(1.0, QColor(0x2B, 0xB3, 0xC0, 0));
  p.fillRect(area, glow);
}

// A row of channel strips: meter, fader slot and cap, the way the console's own surface
// reads from a distance.
void draw_strips(QPainter& p, const QRectF& area) {
  // Strips share the width equally and each centre sits half a pitch in: for the 520 px area (640
  // minus 60 on each side) the pitch is about 43.3 and the first centre is at 60 + 21.7 = 81.7.
  const double pitch = area.width() / strip_count;
  for (int i = 0; i < strip_count; ++i) {
    const double x = area.left() + pitch * (i + 0.5);
    const QRectF slot(x - 2, area.top(), 4, area.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(slot, 2, 2);

    // The meter beside the slot, lit up to the cap's level.
    const double lit = 1.0 - cap_positions[i];
    const int segments = 14;
    for (int s = 0; s < segments; ++s) {
      const double frac = double(s) / segments;
      // Segment s is stacked up from the bottom, with 1 px left free above and below: at 150 px
      // each cell is about 10.7 px and its LED about 8.7 px.
      const QRectF led(x + 8, area.bottom() - (s + 1) * area.height() / segments + 1, 4,
                       area.height() / segments - 2);
      // The colour goes by band: below 0.65, below 0.85, then the top band. Unlit segments keep
      // their colour at alpha 40, so the whole scale stays faintly visible.
      QColor colour = frac < 0.65 ? QColor(0x3C, 0xD6, 0x70) : frac < 0.85 ? QColor(0xF2, 0xC1, 0x3A) : QColor(0xF0, 0x4E, 0x3E);
      colour.setAlpha(frac < lit ? 230 : 40);
      p.setBrush(colour);
      p.drawRect(led);
    }

    // The cap is centred on its position down the slot, and a dark line marks its middle.
    const double y = area.top() + cap_positions[i] * area.height();
    const QRectF cap(x - 11, y - 6, 22, 12);
    QLinearGradient cap_fill(cap.topLeft(), cap.bottomLeft());
    cap_fill.setColorAt(0.0, QColor(0xF4, 0xF6, 0xF7));
    cap_fill.setColorAt(1.0, QColor(0x9A, 0xA4, 0xA8));
    p.setBrush(cap_fill);
    p.drawRoundedRect(cap, 2.5, 2.5);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    p.drawLine(QPointF(cap.left() + 3, y), QPointF(cap.right() - 3, y));
  }
}

}  // namespace

// Negative time gives 0. For example, 250 ms gives 0.25, 1500 ms gives 1, and 3000 ms or more
// gives -1, which tick takes as the cue to close.
double splash_opacity(int elapsed_ms) {
  if (elapsed_ms < 0) return 0.0;
  if (elapsed_ms < splash_fade_ms) return double(elapsed_ms) / splash_fade_ms;
  if (elapsed_ms < splash_fade_ms + splash_hold_ms) return 1.0;
  return -1.0;
}

QPixmap splash_picture() {
  QPixmap picture(splash_size);
  // A transparent start keeps the corners outside the rounded clip see-through on the translucent
  // window.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(splash_size));
  QPainterPath rounded;
  rounded.addRoundedRect(area, splash_radius, splash_radius);
  p.setClipPath(rounded);
  draw_background(p, area);
  // The strips are inset 60 px on each side, from y 150 down for 150 px, below the title and
  // subtitle.
  draw_strips(p, QRectF(60, 150, area.width() - 120, 150));

  QFont title;
  title.setPixelSize(56);
  title.setWeight(QFont::Bold);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 34, area.width(), 70), Qt::AlignCenter, QString::fromUtf8(product_name()));

  QFont subtitle;
  subtitle.setPixelSize(16);
  subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  p.setFont(subtitle);
  p.setPen(QColor(0xB8, 0xDD, 0xE2));
  p.drawText(QRectF(0, 100, area.width(), 28), Qt::AlignCenter, QStringLiteral("DIGITAL MIXING CONSOLE"));

  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the 1 px border on pixel centres, so it stays inside the rounded
  // clip.
  p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), splash_radius, splash_radius);
  return picture;
}

splash_window::splash_window() : picture_(splash_picture()) {
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(splash_size);
  // Without a compositor the translucent corners would show black; the mask cuts them.
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(rect()), splash_radius, splash_radius);
  // The mask is the rounded rectangle turned into a polygon, so clicks and drawing stop at the
  // rounded edge.
  setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  timer_.setInterval(splash_tick_ms);
  connect(&timer_, &QTimer::timeout, this, &splash_window::tick);
}

void splash_window::run() {
  begin();
  wait();
}

void splash_window::begin() {
  // The window is centred on the primary screen's free area; with no primary screen it stays where
  // the window system puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area(QPoint(), splash_size);
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }
  // Opacity is set to 0 before show() so the first frame does not flash at full strength. The
  // clock starts after show(), so the curve is measured from when the splash appears.
  setWindowOpacity(0.0);
  show();
  clock_.start();
  timer_.start();
}

void splash_window::wait() {
  // If the splash has already closed, finished has already been emitted and the loop below would
  // never quit.
  if (closed_) return;
  QEventLoop loop;
  connect(this, &splash_window::finished, &loop, &QEventLoop::quit);
  // The local loop keeps events and timer ticks running until finished quits it.
  loop.exec();
}

void splash_window::tick() {
  const double opacity = splash_opacity(static_cast<int>(clock_.elapsed()));
  if (opacity < 0) {
    close();
    return;
  }
  setWindowOpacity(opacity);
}

// Also when closed early by the window manager: start-up goes on either way.
void splash_window::closeEvent(QCloseEvent* event) {
  // The timer stops first so that no later tick calls close() again.
  timer_.stop();
  closed_ = true;
  QWidget::closeEvent(event);
  emit finished();
}

void splash_window::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the pre-drawn pixmap is copied; the artwork is never redrawn per paint.
  p.drawPixmap(0, 0, picture_);
}

}  // namespace vorante
