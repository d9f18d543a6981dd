/*
 * Finds and enters the program's own data directory, taking XDG_DATA_HOME first and the user's
 * home second, with the home looked up in the password database when HOME is unusable. It also
 * remembers the directory the program started in, so that relative paths typed on the command line
 * can be resolved against it after a move into the data directory.
 */
#include "app/core/data_home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/log.h"

namespace vorante {

namespace fs = std::filesystem;

std::optional<fs::path> data_home_dir(const char* xdg_data_home, const char* home) {
  // Only absolute paths count, so a relative or empty XDG_DATA_HOME falls through to the home
  // directory.
  if (xdg_data_home && xdg_data_home[0] == '/') return fs::path(xdg_data_home) / data_home_name;
  if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / data_home_name;
  return std::nullopt;
}

namespace {

// HOME is missing in some service and sudo environments; the password database still
// knows the home directory.
std::string home_of_user() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may give -1 when there is no fixed limit; 16384 bytes is used instead.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A zero return with `found` still null means the user has no entry, which leads to the empty
  // result.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

bool enter_data_home() {
  const std::string home = home_of_user();
  // An empty home gives an empty C string, whose first character is not '/', so data_home_dir
  // gives nothing.
  const auto dir = data_home_dir(std::getenv("XDG_DATA_HOME"), home.c_str());
  if (!dir) {
    log_print("[WARN] no home directory for '--home'\n");
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(*dir, ec)) {
    // Any error creating the parents is left to the mkdir below, which reports its own failure.
    fs::create_directories(dir->parent_path(), ec);
    // Mode 0700 applies only to the last directory; EEXIST is accepted when the directory appears
    // between the check and the mkdir.
    if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) {
      log_print("[WARN] cannot create '%s': %s\n", dir->c_str(), std::strerror(errno));
      return false;
    }
  }
  if (::chdir(dir->c_str()) != 0) {
    log_print("[WARN] cannot enter '%s': %s\n", dir->c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

const fs::path& start_directory() {
  // Taken once, on the first call; later calls return the same path even after chdir.
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? fs::path() : p;
  }();
  return dir;
}

fs::path from_start_directory(const fs::path& path) {
  // An empty start directory leaves a relative path relative to the current one.
  if (path.empty() || path.is_absolute() || start_directory().empty()) return path;
  return start_directory() / path;
}

}  // namespace vorante
