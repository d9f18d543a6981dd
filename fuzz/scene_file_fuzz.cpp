// Feeds arbitrary bytes to the scene import the way the scene page and the client take a
// file: written to a file, read back through the shared scene-file reader, decoded and
// checked. Traps when the reader returns other than the file's decoded text, or when a
// text that passed the checks does not come back the same after writing it out.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "app/core/log.h"
#include "app/scenes/scene_file_read.h"
#include "tests/support/scene_import_harness.h"

namespace {

// One scratch file for every run, in the temporary directory.
const std::string& scratch_path() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorante-scene-fuzz-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) __builtin_trap();
    ::close(fd);
    std::atexit([] { ::unlink(scratch_path().c_str()); });
    return pattern;
  }();
  return path;
}

bool write_file(const std::string& path, const uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < size;) {
    const ssize_t n = ::write(fd, data + at, size - at);
    ok = n > 0;
    if (ok) at += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vorante::set_log_stream(nullptr);
  const std::string& path = scratch_path();
  if (!write_file(path, data, size)) __builtin_trap();
  const vorante::scene_file_load load = vorante::read_scene_file(path);
  if (!load.ok()) __builtin_trap();  // a regular file of a fuzz input's size is always read
  if (load.text != vorante::scene_file_text(std::span(data, size))) __builtin_trap();
  const auto* text = reinterpret_cast<const uint8_t*>(load.text.data());
  if (!vorante::run_scene_import_harness(text, load.text.size()).consistent) __builtin_trap();
  return 0;
}
