/*
 * Builds the navigation link icon: the online or offline image, recoloured with a colour picked by
 * the same flag.
 */
#include "ui/screens/shared/link_state_icon.h"

#include "ui/foundation/colour.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"

namespace vorante {

namespace {

constexpr rgb565 link_online_colour = 0x57EF;
constexpr rgb565 link_offline_colour = theme::failure;

}  // namespace

QImage link_state_icon(bool online) {
  // The flag chooses both the image file and its tint, so the two always agree.
  return image_file_load_recoloured(res_path(online ? link_online_icon : link_offline_icon),
                                    to_qcolor(online ? link_online_colour : link_offline_colour));
}

}  // namespace vorante
