// The one way a scene file the user named is read, by the scene page and the client alike:
// what it takes, what it refuses without waiting on it, and what it makes of the bytes.
#include "app/scenes/scene_file_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/scenes/scene_file.h"
#include "tests/support/scratch_dir.h"

namespace vorante {
namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the file is complete before it is
// read.
void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Encodes the text with scene_file_code, as a stored scene file is. read_scene_file must decode
// it, which is why the ok cases compare against the plain JSON.
std::string coded(const std::string& text) {
  const std::vector<uint8_t> c = scene_file_code(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return {c.begin(), c.end()};
}

using scratch = test::scratch_dir;

// Each case makes x.scn in a fresh scratch directory and reads it once. A scene file, or a link to
// one, loads. A file over max_scene_file_bytes, a named pipe, a device, a directory, a missing
// path and a dangling link are each refused with their own status and a reason naming the cause.
TEST(scene_file_read, takes_a_scene_file_or_a_link_to_one_and_refuses_the_rest_at_once) {
  const std::string json = build_scene_json(transfer_image{}, 3);
  struct read_case {
    const char* name;
    // Makes what dir/"x.scn" is; false when this machine cannot make it.
    std::function<bool(const fs::path& dir)> make;
    file_status status;
    const char* reason;  // part of the reason
  };
  const read_case cases[] = {
      {"scene file", [&](const fs::path& d) { write_bytes(d / "x.scn", coded(json)); return true; }, file_status::ok, ""},
      {"link to a scene file",
       [&](const fs::path& d) {
         write_bytes(d / "real.scn", coded(json));
         fs::create_symlink(d / "real.scn", d / "x.scn");
         return true;
       },
       file_status::ok, ""},
      {"file of another user",
       [&](const fs::path& d) {
         write_bytes(d / "x.scn", coded(json));
         // Changing the owner needs privilege; without it the case is skipped.
         return ::chown((d / "x.scn").c_str(), 4242, 4242) == 0;
       },
       file_status::ok, ""},
      {"exactly the limit",
       [&](const fs::path& d) {
         // Zero padding makes the text exactly max_scene_file_bytes long before encoding; the
         // loaded text must stop at the first zero.
         write_bytes(d / "x.scn", coded(json + std::string(max_scene_file_bytes - json.size(), '\0')));
         return true;
       },
       file_status::ok, ""},
      {"one byte over the limit",
       [](const fs::path& d) { write_bytes(d / "x.scn", std::string(max_scene_file_bytes + 1, 'x')); return true; },
       file_status::too_large, "larger than"},
      {"named pipe", [](const fs::path& d) { return ::mkfifo((d / "x.scn").c_str(), 0600) == 0; },
       file_status::not_regular, "named pipe"},
      {"link to a named pipe",
       [](const fs::path& d) {
         if (::mkfifo((d / "fifo").c_str(), 0600) != 0) return false;
         fs::create_symlink(d / "fifo", d / "x.scn");
         return true;
       },
       file_status::not_regular, "named pipe"},
      {"link to a device",
       [](const fs::path& d) {
         fs::create_symlink("/dev/zero", d / "x.scn");
         return true;
       },
       file_status::not_regular, "device"},
      {"directory", [](const fs::path& d) { return fs::create_directory(d / "x.scn"); }, file_status::not_regular,
       "directory"},
      {"nothing there", [](const fs::path&) { return true; }, file_status::missing, "does not exist"},
      {"dangling link",
       [](const fs::path& d) {
         fs::create_symlink(d / "nowhere", d / "x.scn");
         return true;
       },
       file_status::missing, "link"},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch s;
    ASSERT_FALSE(s.dir.empty());
    // A case this machine cannot set up is reported and skipped rather than failed.
    if (!c.make(s.dir)) {
      std::printf("  skipped '%s': this machine cannot make it\n", c.name);
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const scene_file_load load = read_scene_file(s.dir / "x.scn");
    // Under POSIX, opening a named pipe with no writer blocks, so a read that waited on it would
    // break the five-second bound.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << "waited on it";
    EXPECT_EQ(load.status, c.status) << load.reason;
    // The ok cases expect an empty reason, which every string contains.
    EXPECT_NE(load.reason.find(c.reason), std::string::npos) << load.reason;
    if (c.status == file_status::ok) {
      // Decoded, and cut at the first zero byte.
      EXPECT_EQ(load.text, json);
      transfer_image image;
      EXPECT_EQ(check_scene_text(load.text, image), scene_check::ok);
    } else {
      // A refused file leaves the text empty.
      EXPECT_TRUE(load.text.empty());
    }
  }
}

}  // namespace
}  // namespace vorante
