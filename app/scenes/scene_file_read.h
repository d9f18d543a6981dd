// Reading a scene file the user named, the one way the scene page and the client both do
// it: never blocking on a pipe or a device, a link followed once to a regular file and
// checked there, and no more than a scene file can sensibly hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "app/core/safe_file.h"

namespace vorante {

// A scene file is some 30 KB; anything far larger is no scene file and is not read.
constexpr std::size_t max_scene_file_bytes = 4u << 20;

// What the user is told about a file that could not be read as a scene file.
constexpr const char* scene_file_refused_text = "WRONG SCENE FILE!";
constexpr int scene_file_refused_ms = 1500;

struct scene_file_load {
  file_status status = file_status::failed;
  std::string reason;  // why it was not read, for a log line or standard error
  std::string text;    // the decoded text, up to its first zero byte, when ok
  bool ok() const { return status == file_status::ok; }
};

scene_file_load read_scene_file(const std::filesystem::path& path);

}  // namespace vorante
