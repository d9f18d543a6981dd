/*
 * Maps each mix access to its one written name and back; the older hyphenated spelling also reads
 * as read_only.
 */
#include "remote/mixes.h"

namespace vorante {

const char* access_name(mix_access access) {
  switch (access) {
    case mix_access::allowed: return "allowed";
    case mix_access::read_only: return "read_only";
    case mix_access::off: return "off";
  }
  // Reached only for a value outside the three enumerators.
  return "off";
}

std::optional<mix_access> access_from_name(std::string_view name) {
  for (const mix_access a : {mix_access::allowed, mix_access::read_only, mix_access::off})
    if (name == access_name(a)) return a;
  if (name == "read-only") return mix_access::read_only;
  return std::nullopt;
}

}  // namespace vorante
