// A plain container painted as one rounded card: the backgrounds, frames and boxes that
// group a few controls on a page or a dialog. The cards differ only in the few things
// `panel_look` holds, so every page paints them through this one widget.
#pragma once

#include <QWidget>

#include "ui/foundation/colour.h"

namespace vorante {

struct panel_look {
  rgb565 fill = 0;
  int fill_alpha = 255;
  bool filled = true;      // false: only the border is drawn
  rgb565 border = 0;
  int border_alpha = 0;    // 0: no border
  int border_width = 1;    // the border lies inside the card, never cut by its edge
  int radius = 0;          // 0: square corners
  bool antialiased = true;
  bool cached = false;     // rasterised once per size and look, then only copied (opaque, no glow)
  // The outline moves in by half a pixel even without a border, as the settings screens'
  // boxes and notices have always been drawn: their rounded edges fall on pixel centres.
  bool half_pixel_inset = false;
  // A soft glow of this colour around the card, `glow_width` wide on every side; the card
  // keeps the width as contents margins, so its layout sits inside the glow.
  rgb565 glow = 0;
  int glow_width = 0;
};

class box_panel : public QWidget {
 public:
  box_panel(const panel_look& look, QWidget* parent = nullptr);

  const panel_look& look() const { return look_; }
  void set_fill(rgb565 fill);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  panel_look look_;
};

}  // namespace vorante
