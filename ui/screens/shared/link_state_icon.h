// The link icon of the navigation bar and the editor frame: the console heard or not.
#pragma once

#include <QImage>

namespace vorante {

inline constexpr const char* link_online_icon = "res/setting/png_icon_wifi_conn.png";
inline constexpr const char* link_offline_icon = "res/setting/png_icon_wifi_disconn.png";

// The icon recoloured green while the console is heard, red while it is not.
QImage link_state_icon(bool online);

}  // namespace vorante
