// Feeds arbitrary text, as a person may type or paste it, to the reader of typed values of
// every value type: a text is a value or a reason, never both; a reason is short plain
// text; a value keeps the level flags it found and reads back as the text it shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/params/convert.h"
#include "app/params/value_parse.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorante;

constexpr std::size_t max_reason = 120;

bool plain_text(const std::string& s) {
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

// Byte 0 picks the value type, bytes 1 and 2 the word held now; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto type = static_cast<value_type>(data[0] % value_type_count);
  const auto current = static_cast<uint16_t>(data[1] | data[2] << 8);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  for (const int effect_type : {0, 1, 8, 11, 13, 40}) {
    const typed_value v = read_typed_value(type, text, current, effect_type);
    if (!v) {
      FUZZ_REQUIRE(!v.reason.empty() && v.reason.size() <= max_reason && plain_text(v.reason));
      continue;
    }
    FUZZ_REQUIRE(v.reason.empty());
    if (is_level_type(type)) FUZZ_REQUIRE((*v.raw & level_flags) == (current & level_flags));
    // What the field would open with next time is read as the same value.
    const std::string shown = value_text_of_type(type, *v.raw, effect_type);
    const typed_value again = read_typed_value(type, shown, *v.raw, effect_type);
    if (again) FUZZ_REQUIRE(value_text_of_type(type, *again.raw, effect_type) == shown);
  }
  return 0;
}
