#include "ui/widgets/box_cache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vorante {

namespace {

// Enough for every card size on every page; beyond it something makes sizes up as it
// goes (a window being dragged larger), and starting over is cheaper than tracking use.
constexpr std::size_t cache_bound = 512;
// And a bound on the pixels, for the few large cards: a page's cards take a fraction of it.
constexpr qsizetype cache_bytes_bound = 8 << 20;
qsizetype cache_bytes = 0;

uint64_t key_of(QSize size, const box_look& look) {
  uint64_t k = static_cast<uint64_t>(size.width() & 0xFFF);
  k = k << 12 | static_cast<uint64_t>(size.height() & 0xFFF);
  k = k * 1000003u ^ look.top;
  k = k * 1000003u ^ look.bottom;
  k = k * 1000003u ^ look.border;
  k = k * 1000003u ^ static_cast<uint64_t>(look.border_alpha & 0xFF);
  k = k * 1000003u ^ static_cast<uint64_t>(look.border_width & 0xFF);
  k = k * 1000003u ^ static_cast<uint64_t>(look.radius & 0xFF);
  k = k * 2 + (look.filled ? 1 : 0);
  return k;
}

struct entry {
  QSize size;
  box_look look;
  QImage image;
};

bool same(const entry& e, QSize size, const box_look& look) {
  return e.size == size && e.look.top == look.top && e.look.bottom == look.bottom &&
         e.look.filled == look.filled && e.look.border == look.border &&
         e.look.border_alpha == look.border_alpha && e.look.border_width == look.border_width &&
         e.look.radius == look.radius;
}

std::unordered_multimap<uint64_t, entry>& cache() {
  static std::unordered_multimap<uint64_t, entry> c;
  return c;
}

QImage draw_box(QSize size, const box_look& look) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  if (size.isEmpty()) return img;
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  if (look.filled) {
    QPainterPath face;
    face.addRoundedRect(r, look.radius, look.radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, to_qcolor(look.top));
    fill.setColorAt(1, to_qcolor(look.bottom));
    p.fillPath(face, fill);
  }
  if (look.border_alpha > 0 && look.border_width > 0) {
    p.setPen(QPen(to_qcolor(look.border, look.border_alpha), look.border_width));
    p.setBrush(Qt::NoBrush);
    const qreal half = look.border_width / 2.0;
    p.drawRoundedRect(r.adjusted(half, half, -half, -half), look.radius - half, look.radius - half);
  }
  return img;
}

}  // namespace

const QImage& rounded_box(QSize size, const box_look& look) {
  auto& c = cache();
  const uint64_t k = key_of(size, look);
  for (auto [it, end] = c.equal_range(k); it != end; ++it) {
    if (same(it->second, size, look)) return it->second.image;
  }
  QImage image = draw_box(size, look);
  if (c.size() >= cache_bound || cache_bytes + image.sizeInBytes() > cache_bytes_bound) {
    c.clear();
    cache_bytes = 0;
  }
  cache_bytes += image.sizeInBytes();
  return c.emplace(k, entry{size, look, std::move(image)})->second.image;
}

bool draws_scaled(const QPainter& p) { return p.deviceTransform().type() > QTransform::TxTranslate; }

QRect device_pixels(const QPainter& p, const QRect& r) {
  // The rounding Qt gives a widget's clip under a scale (a region mapped through the
  // transform: each edge rounded on its own): a card drawn on other pixels would lose its
  // far edge to the clip or leave a seam.
  const QRectF exact = p.deviceTransform().mapRect(QRectF(r));
  const int left = qRound(exact.left()), top = qRound(exact.top());
  QRect d(left, top, qRound(exact.right()) - left, qRound(exact.bottom()) - top);
  if (!r.isEmpty()) d.setSize(d.size().expandedTo(QSize(1, 1)));
  return d;
}

void draw_card_on_device(QPainter& p, const QRect& target, const QColor& top, const QColor& bottom,
                         const QColor& border, int border_width, qreal radius) {
  if (target.isEmpty()) return;
  const QTransform to_device = p.deviceTransform();
  const double scale = std::sqrt(std::abs(to_device.determinant()));
  const QRectF outer(device_pixels(p, target));
  const qreal r = std::max(0.0, radius * scale);
  p.save();
  // The painter draws in the device's pixels from here: its world is what undoes the rest
  // of its way to the device (the offset and scale it was handed).
  p.setWorldTransform(to_device.inverted() * p.worldTransform());
  p.setRenderHint(QPainter::Antialiasing, r > 0);
  p.setPen(Qt::NoPen);
  QPainterPath face;
  if (r > 0) face.addRoundedRect(outer, r, r);
  else face.addRect(outer);
  if (top.isValid() && bottom.isValid()) {
    if (top == bottom) {
      p.fillPath(face, top);
    } else {
      QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
      fill.setColorAt(0, top);
      fill.setColorAt(1, bottom);
      p.fillPath(face, fill);
    }
  }
  if (border.isValid() && border.alpha() > 0 && border_width > 0) {
    const qreal w = std::max<qreal>(1, std::round(border_width * scale));
    QPainterPath ring = face;
    const QRectF inner = outer.adjusted(w, w, -w, -w);
    if (!inner.isEmpty()) {
      QPainterPath hole;
      const qreal ir = std::max<qreal>(0, r - w);
      if (ir > 0) hole.addRoundedRect(inner, ir, ir);
      else hole.addRect(inner);
      ring = ring.subtracted(hole);
    }
    p.fillPath(ring, border);
  }
  p.restore();
}

void draw_rounded_box(QPainter& p, const QRect& target, const box_look& look) {
  if (!draws_scaled(p)) {
    p.drawImage(target.topLeft(), rounded_box(target.size(), look));
    return;
  }
  // The 1x picture's border is a pixel of its own; scaled smooth it would fade into the fill
  // below 2x and blur above. So the card is kept at the device's own size instead, its
  // radius and border scaled and rounded (the border never under a pixel), and copied onto
  // the device's pixels where the window clips the widget.
  if (target.isEmpty()) return;
  const QRect device = device_pixels(p, target);
  const double scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
  box_look on_device = look;
  on_device.radius = static_cast<int>(std::lround(look.radius * scale));
  if (look.border_width > 0) on_device.border_width = std::max(1, static_cast<int>(std::lround(look.border_width * scale)));
  p.save();
  p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
  p.drawImage(device.topLeft(), rounded_box(device.size(), on_device));
  p.restore();
}

void draw_card(QPainter& p, const QRect& target, const QColor& fill, const QColor& border, qreal radius) {
  if (draws_scaled(p)) {
    draw_card_on_device(p, target, fill, fill, border, 1, radius);
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
  p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  p.drawRoundedRect(QRectF(target).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

void fill_line(QPainter& p, const QRect& r, const QColor& c) {
  if (r.isEmpty()) return;
  if (!draws_scaled(p)) {
    p.fillRect(r, c);
    return;
  }
  // Where the line starts, and as many pixels across as it is wide scaled and rounded: every
  // line of one width comes out equally wide wherever it falls.
  QRect device = p.deviceTransform().mapRect(r);
  device.setSize(device.size().expandedTo(QSize(1, 1)));
  p.save();
  p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
  p.fillRect(device, c);
  p.restore();
}

void draw_split(QPainter& p, QPoint at, const QImage& above, const QImage& below, int line) {
  const int w = above.width();
  const int h = above.height();
  line = std::clamp(line, 0, h);
  if (line > 0) p.drawImage(at, above, QRect(0, 0, w, line));
  if (line < h) p.drawImage(QPoint(at.x(), at.y() + line), below, QRect(0, line, w, h - line));
}

int rounded_box_cache_size() { return static_cast<int>(cache().size()); }

qsizetype rounded_box_cache_bytes() { return cache_bytes; }

}  // namespace vorante
