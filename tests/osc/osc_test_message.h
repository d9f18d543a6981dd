// An OSC message as liblo makes it, for the tests; the values end with LO_ARGS_END, as
// lo_message_add takes them.
#pragma once

#include <lo/lo.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> message(const char* path, const char* types, ...) {
  lo_message m = lo_message_new();
  va_list ap;
  va_start(ap, types);
  lo_message_add_varargs(m, types, ap);
  va_end(ap);
  std::vector<uint8_t> out(lo_message_length(m, path));
  std::size_t size = out.size();
  lo_message_serialise(m, path, out.data(), &size);
  lo_message_free(m);
  return out;
}
