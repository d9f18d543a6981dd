// What the connect dialog's parts share of its look: the gaps and border of the panel, the
// face of its entries and address field, its white labels and its command buttons.
#pragma once

#include <QLabel>
#include <QString>

#include "ui/foundation/colour.h"
#include "ui/widgets/button.h"
#include "ui/widgets/labels.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante::connect_look {

constexpr int panel_gap = 12;
constexpr int command_button_width = 80;
constexpr int command_button_height = 40;
constexpr int command_text_px = 18;
constexpr rgb565 panel_border = 0x4228;
// The list's entries and the address field share their face.
constexpr int entry_padding_x = 12;
constexpr int entry_radius = 4;
constexpr rgb565 entry_background = 0x2124;
constexpr int address_field_px = 16;

inline QLabel* white_label(const QString& text, int px, QWidget* parent) {
  // Inside the list the labels sit on the scroll area's base, so they draw with the text
  // role rather than the window-text role.
  return text_label(text, px, parent, {.window_text_role = true});
}

inline button* command_button(const char* english, QWidget* parent) {
  auto* b = new button(parent);
  b->set_text(tr_text(english));
  b->setFont(ui_font(command_text_px));
  b->setFixedSize(command_button_width, command_button_height);
  return b;
}

}  // namespace vorante::connect_look
