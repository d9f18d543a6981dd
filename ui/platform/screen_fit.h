// Where the 1280 x 800 screen sits in a window of any size, and where that window opens:
// plain geometry, so the rules are tested without a window.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

namespace vorante {

// The factor that shows all of `design` inside `area` with its proportions kept; the rest
// of the area is bars.
double fit_scale(QSize area, QSize design);

// The largest window of the design's proportions inside `available` (a screen's area free of
// panels), centred in it: the window a first start opens.
QRect start_geometry(QRect available, QSize design);

// The window at 100 %: the design size when `available` holds it, else the largest fit; it
// keeps the centre of `current` as far as it can while staying inside `available`.
QRect actual_size_geometry(QRect current, QRect available, QSize design);

// A geometry kept from an earlier run, when it can still be used: at least `least` and no
// larger than the available area of a screen it overlaps by at least `grip` (the user can
// still take hold of it there). Nothing when it overlaps no screen that well: the window
// then opens as on a first start.
std::optional<QRect> usable_saved_geometry(QRect saved, const QList<QRect>& available, QSize least, QSize grip);

}  // namespace vorante
