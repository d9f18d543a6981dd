#include "app/scenes/scene_file_read.h"

#include <span>
#include <system_error>

#include "app/scenes/scene_file.h"

namespace vorante {

scene_file_load read_scene_file(const std::filesystem::path& path) {
  scene_file_load load;
  // A link the user picked leads to the file it names; that file gets every check (the
  // read itself follows nothing, so a link swapped in meanwhile is refused, not followed).
  std::filesystem::path target = path;
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    if (ec) {
      load.status = file_status::missing;
      load.reason = "it is a link to nothing readable (" + ec.message() + ")";
      return load;
    }
    target = resolved;
  }
  // The user chose this file: whose it is does not matter, what it is does.
  file_read read = read_regular_file(target, max_scene_file_bytes, file_owner::anyone);
  load.status = read.status;
  load.reason = std::move(read.reason);
  if (!read.ok()) return load;
  load.text = scene_file_text(
      std::span(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size()));
  return load;
}

}  // namespace vorante
