// The program's log lines written while one lives, for a test to read back.
#pragma once

#include <cstdio>
#include <string>

#include "app/core/log.h"

namespace vorante::test {

class log_capture {
 public:
  log_capture() : file_(std::tmpfile()) { set_log_stream(file_); }
  ~log_capture() {
    set_log_stream(stdout);
    if (file_) std::fclose(file_);
  }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  std::string text() const {
    std::string out;
    if (!file_) return out;
    std::fflush(file_);
    std::rewind(file_);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) out.append(buf, n);
    return out;
  }

 private:
  std::FILE* file_;
};

}  // namespace vorante::test
