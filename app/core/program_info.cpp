/*
 * Builds the lines for --version and --help, finding the documentation folder from the running
 * program's own file through /proc/self/exe, and falling back to the source tree's wording when
 * that link cannot be read or the folder is not there.
 */
#include "app/core/program_info.h"

#include <optional>
#include <system_error>

#include "app/core/version.h"

namespace vorante {

std::string version_line(std::string_view program) {
  return std::string(program) + " " + program_version_text + "\n";
}

std::filesystem::path installed_docs_dir(const std::filesystem::path& program_file) {
  // lexically_normal folds any "." and ".." parts of the joined path on paper, without touching
  // the disk.
  return (program_file.parent_path() / docs_dir_from_programs).lexically_normal();
}

namespace {

// The installed documentation folder of the running program, when there is one.
std::optional<std::filesystem::path> installed_docs() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  auto docs = installed_docs_dir(self);
  if (!std::filesystem::is_directory(docs, ec)) return std::nullopt;
  return docs;
}

}  // namespace

// installed_docs() runs again on each call, so this line and guide_line() each check the disk
// anew.
std::string docs_line() {
  if (const auto docs = installed_docs()) return "documentation: " + docs->string() + "\n";
  return "documentation: README.md and docs/ in the source tree\n";
}

std::string guide_line() {
  if (const auto docs = installed_docs()) return "guide: " + (*docs / "user-guide.md").string() + "\n";
  return "guide: docs/user-guide.md in the source tree\n";
}

}  // namespace vorante
