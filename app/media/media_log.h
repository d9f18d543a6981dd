// The media client's log lines, by level: the level setting is read at every line, so a
// change of the log level takes effect at once.
#pragma once

namespace vorante {

constexpr int media_level_error = 1;
constexpr int media_level_warning = 2;
constexpr int media_level_info = 3;

// Prints one line when `setting` reaches `level`.
void media_log(int setting, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace vorante
