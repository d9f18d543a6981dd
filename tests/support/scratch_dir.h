// A fresh directory under the temporary directory for one test case, removed with all it
// holds when the case ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorante::test {

struct scratch_dir {
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorante-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
  }
  ~scratch_dir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  std::filesystem::path dir;
};

}  // namespace vorante::test
