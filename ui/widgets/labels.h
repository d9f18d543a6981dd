// The one way a page makes a line of text: a QLabel in a given font and colour. The few
// things the pages differ in (colour, alignment, whether clicks pass through, whether it
// sits on a button or a list) are the options of `label_look`.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace vorante {

struct label_look {
  QColor colour = Qt::white;
  Qt::Alignment alignment = {};  // empty: the label's own (left, centred vertically)
  bool mouse_transparent = false;  // clicks go to the widget under the text
  // On a button or a scroll area's base a label draws with the button-text or text role
  // unless told to draw with the window-text role its colour is set in.
  bool window_text_role = false;
  // A name: shortened at its end to the label's width, never widening it (elide.h).
  bool elided = false;
};

QLabel* text_label(const QString& text, const QFont& font, QWidget* parent, const label_look& look = {});
// The same in the program's font at `px` pixels.
QLabel* text_label(const QString& text, int px, QWidget* parent, const label_look& look = {});

}  // namespace vorante
