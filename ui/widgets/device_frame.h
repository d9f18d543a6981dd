// Frames a widget's style sheet draws (a field's border, a check box's ring) at every size
// of the window. Drawn by the style sheet, such a frame goes through the window's scale like
// any shape: a 1 px border then falls between the window's pixels, fades below 100 % and
// comes out uneven above it. A widget given to keep_frame_on_device has its frame drawn as
// the style sheet draws it at 100 %; where the window scales, the style sheet leaves the
// frame clear (its width kept, so nothing moves) and the frame is drawn on the window's own
// pixels instead, as the cards are (box_cache).
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace vorante {

struct frame_look {
  QColor colour;
  int width = 1;
  qreal radius = 0;
};

// Where a widget's frame lies in it; its whole rectangle when none is given.
using frame_place = std::function<QRect(const QWidget&)>;

// From now on `w`'s frame is kept on the window's pixels where the window scales. Its style
// sheet must name the rule of frame_clear_rule for the frame's selector.
void keep_frame_on_device(QWidget* w, const frame_look& look, frame_place place = {});

// The style sheet rule that leaves the frame clear while it is drawn on the window's pixels:
// `selector` names the widget as the sheet's own frame rule does ("QLineEdit#name"), `sub`
// the part that has the frame ("::indicator"), if any.
QString frame_clear_rule(const QString& selector, const QString& sub = {});

// Where a check box's indicator lies in it.
QRect check_box_indicator(const QWidget& box);

}  // namespace vorante
