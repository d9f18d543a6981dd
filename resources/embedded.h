#pragma once
// Bytes linked into the program by the resources build: the FAT resource volume and
// the PNGs of the built-in logo and of the desktop icon at 256 x 256.

#include <cstdint>
#include <span>

namespace vorante {

std::span<const std::uint8_t> embedded_volume_image();
std::span<const std::uint8_t> embedded_logo_png();
std::span<const std::uint8_t> embedded_desktop_icon_png();

} // namespace vorante
