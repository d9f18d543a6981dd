/*
 * These small widgets paint the media page. icon_button draws an image, which may be turned,
 * tinted or filled behind while pressed, with an optional label centred below it. thin_bar draws a
 * rounded track and a fill for a value clamped to 0..100. picture centres an image at its own
 * size. share_row sets the geometry of its three children from width shares on every resize.
 * Images are loaded by path on each paint and size hint.
 */
#include "ui/screens/media/player_parts.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "ui/foundation/res_images.h"
#include "ui/foundation/assign.h"

namespace vorante {

namespace {
constexpr rgb565 bar_track = 0x4208;
constexpr rgb565 bar_fill = 0x2DBE;
// The pixel gap between an icon and its label. It is counted in both the size hint and the
// painting.
constexpr int label_gap = 4;
}  // namespace

icon_button::icon_button(QWidget* parent, std::string icon, const QString& label)
    : QAbstractButton(parent), icon_(std::move(icon)), label_font_(font()) {
  setText(label);
  setFocusPolicy(Qt::NoFocus);
}

void icon_button::set_icon(std::string icon) {
  if (assign_changed(icon_, std::move(icon))) update();
}

void icon_button::set_angle(double degrees) {
  if (assign_changed(angle_, degrees)) update();
}

// A 64x64 icon whose label font is 20 pixels high gives 64x88. An image that fails to load counts
// as 48x48.
QSize icon_button::sizeHint() const {
  const QImage img = image_file_load(icon_);
  QSize s = img.isNull() ? QSize(48, 48) : img.size();
  if (!text().isEmpty()) s += QSize(0, QFontMetrics(label_font_).height() + label_gap);
  return s;
}

void icon_button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown() && pressed_fill_) p.fillRect(rect(), to_qcolor(*pressed_fill_));
  QImage img = isDown() && pressed_tint_ ? image_file_load_recoloured(icon_, to_qcolor(*pressed_tint_))
                                         : image_file_load(icon_);
  const int label_h = text().isEmpty() ? 0 : QFontMetrics(label_font_).height() + label_gap;
  const int total = img.height() + label_h;
  // The icon and the label are centred as one block. For a height of 100, a 64-pixel icon and a
  // 24-pixel label, top is 6.
  const int top = (height() - total) / 2;
  if (!img.isNull()) {
    if (angle_ != 0) {
      p.save();
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // The origin moves to the icon's centre before rotating, so the image turns in place and is
      // drawn at minus half its size.
      p.translate(width() / 2.0, top + img.height() / 2.0);
      p.rotate(angle_);
      p.drawImage(QPointF(-img.width() / 2.0, -img.height() / 2.0), img);
      p.restore();
    } else {
      p.drawImage(QPoint((width() - img.width()) / 2, top), img);
    }
  }
  if (label_h) {
    p.setFont(label_font_);
    p.setPen(Qt::white);
    p.drawText(QRect(0, top + img.height() + label_gap, width(), label_h - label_gap), Qt::AlignCenter, text());
  }
}

void thin_bar::set_value(int value) {
  // A value of 150 becomes 100 and -5 becomes 0. A repaint is scheduled only when the stored value
  // changes.
  if (assign_changed(value_, std::clamp(value, 0, 100))) update();
}

void thin_bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal r = height() / 2.0;
  p.setBrush(to_qcolor(bar_track));
  p.drawRoundedRect(rect(), r, r);
  if (value_ > 0) {
    p.setBrush(to_qcolor(bar_fill));
    // A 200-pixel bar at 40 is filled 80 pixels wide.
    p.drawRoundedRect(QRectF(0, 0, width() * value_ / 100.0, height()), r, r);
  }
}

picture::picture(QWidget* parent, std::string path) : QWidget(parent), path_(std::move(path)) {}

QSize picture::sizeHint() const {
  const QImage img = image_file_load(path_);
  return img.isNull() ? QSize(0, 0) : img.size();
}

void picture::paintEvent(QPaintEvent*) {
  const QImage img = image_file_load(path_);
  if (img.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint((width() - img.width()) / 2, (height() - img.height()) / 2), img);
}

share_row::share_row(QWidget* parent, double first_share, double last_share, int gap)
    : QWidget(parent), first_share_(first_share), last_share_(last_share), gap_(gap) {}

void share_row::set_parts(QWidget* first, QWidget* middle, QWidget* last) {
  parts_ = {first, middle, last};
  place();
}

void share_row::resizeEvent(QResizeEvent*) { place(); }

// With a width of 1000, shares of 0.12 and 0.37, and a gap of 8, the first part is 120 wide. The
// middle starts at 128 and is 494 wide. The last starts at 630 and is 370 wide. Nothing is placed
// until all three parts are set.
void share_row::place() {
  if (!parts_[0] || !parts_[1] || !parts_[2]) return;
  const int w = width();
  const int h = height();
  const int first = static_cast<int>(std::lround(w * first_share_));
  const int last = static_cast<int>(std::lround(w * last_share_));
  parts_[0]->setGeometry(0, 0, first, h);
  parts_[1]->setGeometry(first + gap_, 0, std::max(0, w - first - last - 2 * gap_), h);
  parts_[2]->setGeometry(w - last, 0, last, h);
}

}  // namespace vorante
