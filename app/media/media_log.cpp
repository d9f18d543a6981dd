/*
 * Gates printf-style lines on a level setting and hands them to log_print.
 */
#include "app/media/media_log.h"

#include <cstdarg>
#include <cstdio>

#include "app/core/log.h"

namespace vorante {

void media_log(int setting, int level, const char* format, ...) {
  if (setting < level) return;
  char line[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 bytes is cut off.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_print("%s\n", line);
}

}  // namespace vorante
