// The media page's colours, sizes and icons, shared by its views and the handlers that
// change them.
#pragma once

#include <QString>

#include "ui/foundation/colour.h"

namespace vorante::player_look {

constexpr rgb565 page_background = 0x3186;
constexpr rgb565 header_background = 0x2ACF;
constexpr rgb565 list_background = 0x2104;
constexpr rgb565 pressed_background = 0x0396;
constexpr rgb565 pressed_tint = 0x2DBE;
constexpr rgb565 format_background = 0x4208;
constexpr rgb565 transport_background = 0x0188;
constexpr rgb565 connected_green = theme::success;
constexpr int header_height = 58;
constexpr int refresh_width = 54;
constexpr int spare_row_height = 56;
constexpr int menu_width = 200;
// The player view's row: the list buttons and the turntable side take these shares of its
// width, the lists the rest.
constexpr double list_buttons_share = 0.12;
constexpr double turntable_share = 0.37;
constexpr int view_gap = 8;

constexpr const char* icon_play = "res/media/png_icon_play.png";
constexpr const char* icon_pause = "res/media/png_icon_pause.png";
constexpr const char* icon_repeat_all = "res/media/png_icon_repeat_all.png";
constexpr const char* icon_repeat_one = "res/media/png_icon_repeat_one.png";

inline QString css_colour(rgb565 c) { return to_qcolor(c).name(); }

// "mm:ss" of a position or a length.
inline QString two_digits(int a, int b) { return QString::asprintf("%02d:%02d", a, b); }

}  // namespace vorante::player_look
