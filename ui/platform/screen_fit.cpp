/*
 * Computes window geometry for a fixed design size without touching a widget. fit_scale gives the
 * smaller of the width and height ratios. largest_fit applies that scale with rounding, capped by
 * the area. kept_inside shifts a rectangle into an area without resizing it. start_geometry and
 * actual_size_geometry size with these helpers, centre the result, then shift it inside.
 * usable_saved_geometry accepts a saved rectangle only if it is large enough and fits, and is
 * sufficiently gripped by, at least one screen.
 */
#include "ui/platform/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace vorante {

namespace {

QSize largest_fit(QSize area, QSize design) {
  const double scale = fit_scale(area, design);
  // Rounded, not cut: 1366 x 768 gives 1229 x 768, a tenth of a pixel of bar.
  const int w = std::min(area.width(), static_cast<int>(std::lround(design.width() * scale)));
  const int h = std::min(area.height(), static_cast<int>(std::lround(design.height() * scale)));
  return {w, h};
}

// `r` moved (not resized) as little as it takes to lie inside `area`, its top left first
// when it is the larger.
QRect kept_inside(QRect r, QRect area) {
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

}  // namespace

double fit_scale(QSize area, QSize design) {
  // An empty design or area gives 1.0, so there is never a division by zero.
  if (design.isEmpty() || area.isEmpty()) return 1.0;
  // For example, 1366 x 768 against 1280 x 800 gives min(1.067, 0.96), which is 0.96.
  return std::min(static_cast<double>(area.width()) / design.width(),
                  static_cast<double>(area.height()) / design.height());
}

QRect start_geometry(QRect available, QSize design) {
  QRect r(QPoint(), largest_fit(available.size(), design));
  r.moveCenter(available.center());
  return kept_inside(r, available);
}

QRect actual_size_geometry(QRect current, QRect available, QSize design) {
  // Both dimensions must hold the design; otherwise the window shrinks to the largest fit.
  const bool fits = available.width() >= design.width() && available.height() >= design.height();
  QRect r(QPoint(), fits ? design : largest_fit(available.size(), design));
  r.moveCenter(current.center());
  return kept_inside(r, available);
}

std::optional<QRect> usable_saved_geometry(QRect saved, const QList<QRect>& available, QSize least, QSize grip) {
  // An invalid rectangle, or one below least, is rejected before any screen is looked at.
  if (!saved.isValid() || saved.width() < least.width() || saved.height() < least.height()) return std::nullopt;
  for (const QRect& area : available) {
    // A screen smaller than the saved rectangle is skipped even when the two overlap, so the first
    // screen that both holds it and grips it wins.
    if (saved.width() > area.width() || saved.height() > area.height()) continue;
    const QRect seen = saved.intersected(area);
    if (seen.width() >= grip.width() && seen.height() >= grip.height()) return saved;
  }
  return std::nullopt;
}

}  // namespace vorante
