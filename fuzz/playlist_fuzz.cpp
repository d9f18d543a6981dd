// Reads an arbitrary playlist.json text. Whatever it holds, every name kept fits its field,
// and the list written out again reads back as the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/media/playlist.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorante;

bool same(const playlist& a, const playlist& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].files.size() != b[i].files.size()) return false;
    for (std::size_t j = 0; j < a[i].files.size(); ++j)
      if (a[i].files[j].id != b[i].files[j].id || a[i].files[j].name != b[i].files[j].name) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const playlist list = playlist_from_json(text);
  for (const playlist_folder& folder : list)
    for (const playlist_file& file : folder.files) FUZZ_REQUIRE(file.name.size() <= playlist_name_bytes);

  const std::string written = playlist_to_json(list);
  FUZZ_REQUIRE(!written.empty());
  const playlist back = playlist_from_json(written);
  FUZZ_REQUIRE(same(list, back));
  FUZZ_REQUIRE(playlist_count(back) == playlist_count(list));
  FUZZ_REQUIRE(playlist_to_json(back) == written);
  return 0;
}
