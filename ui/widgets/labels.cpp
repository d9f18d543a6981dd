/*
 * Builds a QLabel from a label_look. It uses the eliding label when look.elided is set. Alignment,
 * mouse transparency and the palette role are applied only when set in the look; the colour is
 * always applied.
 */
#include "ui/widgets/labels.h"

#include "ui/widgets/elide.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

QLabel* text_label(const QString& text, const QFont& font, QWidget* parent, const label_look& look) {
  auto* l = look.elided ? new elided_label(text, parent) : new QLabel(text, parent);
  l->setFont(font);
  // Zero alignment flags leave the label's own default alignment.
  if (look.alignment) l->setAlignment(look.alignment);
  if (look.mouse_transparent) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (look.window_text_role) l->setForegroundRole(QPalette::WindowText);
  set_text_colour(l, look.colour);
  return l;
}

// Same as the font overload, with the font built from a pixel size.
QLabel* text_label(const QString& text, int px, QWidget* parent, const label_look& look) {
  return text_label(text, ui_font(px), parent, look);
}

}  // namespace vorante
