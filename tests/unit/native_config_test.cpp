// nativecfg.ini lives in whatever folder the program runs in, so its name may hold
// anything: a pipe, a link to a device or to someone's private file. Such a name reads as
// no file (English, no launcher), says why in the log, and is never replaced; a real file
// keeps its permission bits when the language is stored.
#include "app/core/native_config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace vorante {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

using scratch = test::scratch_dir;
using test::log_capture;

constexpr const char* settings_text = "[app]\nDEBUG=yes\nLANG=zh-cn\n";

TEST(native_config, a_planted_name_reads_as_no_file_and_is_left_alone) {
  struct planted {
    const char* name;
    // Puts the thing at `path`; `elsewhere` is a second folder for link targets.
    std::function<void(const fs::path& path, const fs::path& elsewhere)> make;
    const char* reason;  // what the log line says
  };
  const planted cases[] = {
      {"named pipe", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "named pipe"},
      {"link to /dev/zero", [](const fs::path& p, const fs::path&) { fs::create_symlink("/dev/zero", p); },
       "symbolic link"},
      {"link to a private file",
       [](const fs::path& p, const fs::path& elsewhere) {
         write_text(elsewhere / "private", settings_text);
         fs::permissions(elsewhere / "private", fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink(elsewhere / "private", p);
       },
       "symbolic link"},
      {"directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, "directory"},
      {"far too large",
       [](const fs::path& p, const fs::path&) {
         write_text(p, settings_text + std::string(native_config_max_bytes, ';'));
       },
       "larger than"},
  };
  for (const planted& c : cases) {
    SCOPED_TRACE(c.name);
    scratch here, elsewhere;
    const fs::path path = here.dir / "nativecfg.ini";
    c.make(path, elsewhere.dir);
    const mode_t kind_before = mode_of(path) & S_IFMT;
    const auto target_before = fs::is_symlink(path) ? fs::read_symlink(path) : fs::path();
    const std::string private_before = read_text(elsewhere.dir / "private");

    log_capture log;
    EXPECT_FALSE(debug_launcher_wanted(path.string()));
    EXPECT_EQ(configured_language(path.string()), "en");
    EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("defaults used"), std::string::npos) << log.text();

    EXPECT_FALSE(store_language("en", path.string()));
    EXPECT_NE(log.text().find("not written"), std::string::npos) << log.text();
    // Still the same thing at the name, nothing beside it, the private file untouched.
    EXPECT_EQ(mode_of(path) & S_IFMT, kind_before);
    if (!target_before.empty()) {
      EXPECT_EQ(fs::read_symlink(path), target_before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(here.dir), fs::directory_iterator()), 1);
    EXPECT_EQ(read_text(elsewhere.dir / "private"), private_before);
  }
}

TEST(native_config, storing_the_language_keeps_the_files_mode) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}}) {
    SCOPED_TRACE(mode);
    scratch here;
    const fs::path path = here.dir / "nativecfg.ini";
    write_text(path, "[app]\nDEBUG=no\nLANG=en\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(store_language("zh-cn", path.string()));
    EXPECT_EQ(read_text(path), "[app]\nDEBUG=no\nLANG=zh-cn\n");
    EXPECT_EQ(mode_of(path) & 07777, mode);
    EXPECT_TRUE(S_ISREG(mode_of(path)));
  }
}

TEST(native_config, a_missing_file_is_made_on_the_first_store) {
  scratch here;
  const fs::path path = here.dir / "nativecfg.ini";
  log_capture log;
  EXPECT_EQ(configured_language(path.string()), "en");
  ASSERT_TRUE(store_language("zh-cn", path.string()));
  EXPECT_EQ(configured_language(path.string()), "zh-cn");
  // No file yet is the usual first start, not worth a line.
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace vorante
