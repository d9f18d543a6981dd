// Rounded cards drawn once and reused. Antialiased rounded shapes with gradients are the
// dearest thing the strips draw, and most of them never change between two paints: a
// card of a given size and look is rasterised once and then only copied.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

#include "ui/foundation/colour.h"

namespace vorante {

struct box_look {
  rgb565 top = 0;     // fill at the top edge ...
  rgb565 bottom = 0;  // ... and at the bottom edge (a vertical gradient)
  bool filled = true;
  rgb565 border = 0;
  int border_alpha = 0;  // 0: no border
  int border_width = 1;
  int radius = 0;
};

// The card of `size` in `look`, transparent outside its rounded edge. The reference stays
// valid until the next call.
const QImage& rounded_box(QSize size, const box_look& look);

// Draws the card of `look` over `target`. At 1x it is the kept picture, copied; where the
// painter scales (the window's scaled picture of the screen) the card is drawn afresh at
// the device's own pixels instead, as draw_card_on_device does, so its border stays a
// whole line however the 1x picture's pixels would fall.
void draw_rounded_box(QPainter& p, const QRect& target, const box_look& look);

// Whether `p` draws at a scale other than 1 (not only moved).
bool draws_scaled(const QPainter& p);

// The pixels of the device where `p` draws `r`: its edges on whole device pixels, exactly
// where the window clips a widget of that rectangle, and never less than one pixel each way
// (a 1 px line stays a line at any scale).
QRect device_pixels(const QPainter& p, const QRect& r);

// A card over `target` (in `p`'s coordinates) drawn in the device's own pixels: its edges on
// whole pixels, a fill from `top` to `bottom`, and a border of `border_width` scaled and
// rounded but never thinner than one device pixel. An invalid colour leaves the fill or
// the border out.
void draw_card_on_device(QPainter& p, const QRect& target, const QColor& top, const QColor& bottom,
                         const QColor& border, int border_width, qreal radius);

// A card of `fill` with a 1 px `border` round it over `target`, its outline moved in by half a
// pixel so the border lies inside (the rows, tiles and entries of the lists): antialiased at
// 1x, and on the device's own pixels where the painter scales, as draw_card_on_device. An
// invalid colour leaves the fill or the border out.
void draw_card(QPainter& p, const QRect& target, const QColor& fill, const QColor& border, qreal radius);

// A line of whole pixels, `r` (one pixel across at 100 %), filled with `c`: as given at 1x, and
// where the painter scales on the device's pixels under it, whole ones and never less than one
// across. Drawn through the scale, such a line falls between the device's pixels: it fades
// below 100 % or vanishes, and comes out one pixel here and two there above it.
void fill_line(QPainter& p, const QRect& r, const QColor& c);

// A bar drawn from two pictures of the same size at `at`: rows above `line` from `above`,
// the rest from `below`. Level bars are painted this way, so a new level costs two copies.
void draw_split(QPainter& p, QPoint at, const QImage& above, const QImage& below, int line);

// How many pictures the cache holds now and their pixels in bytes (it starts over when it
// would grow past its bound on either).
int rounded_box_cache_size();
qsizetype rounded_box_cache_bytes();

}  // namespace vorante
