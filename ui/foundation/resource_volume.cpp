/*
 * Mounts the FAT image linked into the program as drive 0 on first use and resolves bare or
 * "N:"-prefixed paths onto it. Every open, read and search reaches the volume through
 * resource_volume(), after res_volume_relative has stripped the drive prefix. find_file_by_ext
 * scans one directory for an extension and writes the full path into the caller's buffer;
 * font_path uses it to find the UI font.
 */
#include "ui/foundation/resource_volume.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/core/log.h"
#include "resources/embedded.h"

namespace vorante {

namespace {

constexpr int resource_drive = 0;
constexpr int drive_count = 4;  // "0:" .. "3:" are drive names; only drive 0 is mounted
// Paths in use stay well below 64 characters; the rest is headroom.
constexpr std::size_t path_buffer_size = 256;

struct mounted_volume {
  fat_volume volume;
  bool ok = false;
};

// The function-local static runs the mount once, so a failed mount stays failed for the run. An
// empty image was already logged by ramdisk_base, so only an image that is present but cannot be
// mounted is logged here.
mounted_volume& drive0() {
  static mounted_volume drive = [] {
    mounted_volume d;
    const std::span<const std::uint8_t> image = ramdisk_base();
    d.ok = !image.empty() && d.volume.mount(image);
    if (!image.empty() && !d.ok) log_print("[ERROR] resource volume unreadable\n");
    return d;
  }();
  return drive;
}

}  // namespace

std::span<const std::uint8_t> ramdisk_base() {
  const std::span<const std::uint8_t> image = embedded_volume_image();
  if (image.size() < ramdisk_size) {
    log_print("RAMDISK ERROR!\n");
    return {};
  }
  return image;
}

bool resource_volume_mount() { return drive0().ok; }

const fat_volume* resource_volume() {
  mounted_volume& d = drive0();
  return d.ok ? &d.volume : nullptr;
}

std::optional<std::string_view> res_volume_relative(std::string_view path) {
  // Only a ':' as the second character marks a prefix: "0:res/a.png" becomes "res/a.png",
  // "1:res/a.png" and "7:x" give nothing, and "res/a.png" passes unchanged.
  if (path.size() >= 2 && path[1] == ':') {
    const char drive = path[0];
    if (drive < '0' || drive >= '0' + drive_count) return std::nullopt;
    if (drive - '0' != resource_drive) return std::nullopt;  // named but never mounted
    path.remove_prefix(2);
  }
  return path;
}

std::string res_path(std::string_view relative) {
  std::string path{static_cast<char>('0' + resource_drive), ':'};
  path += relative;
  return path;
}

std::size_t find_file_by_ext(const fat_volume& volume, const char* dir, const char* ext,
                             char* out, std::size_t out_size) {
  // Emptied first so that every failure below leaves an empty string.
  if (out && out_size > 0) out[0] = '\0';
  if (!dir || !ext || !out || out_size == 0) return 0;
  const std::optional<std::string_view> relative = res_volume_relative(dir);
  if (!relative) return 0;
  std::optional<fat_dir> listing = volume.open_dir(*relative);
  if (!listing) return 0;

  const std::string_view wanted(ext);
  while (const std::optional<fat_dir_entry> entry = listing->next()) {
    if (entry->is_directory()) continue;
    const std::string& name = entry->name();
    const std::size_t dot = name.rfind('.');
    // The length counted includes the dot, so `ext` must carry it: for "ARIAL.TTF" the dot is at
    // 5, and 9 - 5 = 4 matches ".ttf".
    if (dot == std::string::npos || name.size() - dot != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < wanted.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[dot + i])) ==
             std::tolower(static_cast<unsigned char>(wanted[i]));
    if (!same) continue;

    const std::size_t dir_length = std::strlen(dir);
    // For dir "0:font" and name "A.TTF" the result is "0:font/A.TTF", length 12.
    const bool needs_slash = dir_length == 0 || dir[dir_length - 1] != '/';
    const std::size_t length = dir_length + (needs_slash ? 1 : 0) + name.size();
    // The +1 is the terminating zero.
    if (length + 1 > out_size) return 0;  // would not fit: no half path
    std::snprintf(out, out_size, "%s%s%s", dir, needs_slash ? "/" : "", name.c_str());
    return length;
  }
  return 0;
}

std::size_t find_file_by_ext(const char* dir, const char* ext, char* out, std::size_t out_size) {
  const fat_volume* volume = resource_volume();
  if (!volume) {
    if (out && out_size > 0) out[0] = '\0';
    return 0;
  }
  return find_file_by_ext(*volume, dir, ext, out, out_size);
}

std::string font_path() {
  char found[path_buffer_size];
  const std::size_t length = find_file_by_ext(res_path("font").c_str(), ".ttf", found, sizeof found);
  return std::string(found, length);
}

std::optional<fat_file> res_file_open(std::string_view path, std::string_view mode) {
  // The mode must start with 'r' and hold no '+'; "w", "a" or "r+" fail before the volume is
  // touched.
  if (mode.empty() || mode[0] != 'r' || mode.find('+') != std::string_view::npos)
    return std::nullopt;
  const fat_volume* volume = resource_volume();
  const std::optional<std::string_view> relative = res_volume_relative(path);
  if (!volume || !relative) return std::nullopt;
  return volume->open_file(*relative);
}

std::optional<fat_dir> res_dir_open(std::string_view path) {
  const fat_volume* volume = resource_volume();
  const std::optional<std::string_view> relative = res_volume_relative(path);
  if (!volume || !relative) return std::nullopt;
  return volume->open_dir(*relative);
}

std::optional<std::vector<std::uint8_t>> res_file_read_all(std::string_view path) {
  std::optional<fat_file> file = res_file_open(path);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(file->size());
  // A short read gives nothing rather than a partial buffer.
  if (file->read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace vorante
