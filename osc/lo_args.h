// Reading the values of a message liblo has decoded. They sit at 4-byte boundaries inside the
// packet while liblo's lo_arg union asks for 8, so a value is copied out, never read through
// the union.
#pragma once

#include <lo/lo.h>

#include <cstring>

namespace vorante {

template <class T>
T osc_arg(const lo_arg* a) {
  T v;
  std::memcpy(&v, static_cast<const void*>(a), sizeof v);
  return v;
}

inline const char* osc_arg_text(const lo_arg* a) { return reinterpret_cast<const char*>(a); }

}  // namespace vorante
