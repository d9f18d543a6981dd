// Feeds arbitrary bytes to the remote as a phone's connection carries them: first as the
// head of an HTTP request, then as WebSocket frames cut at arbitrary points, each text
// message read as a phone's message. Whatever arrives, the reader holds no more than one
// bounded message, reads the same events however the bytes are cut, and every message is
// a hello, a set or a fault with a short reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "remote/http_request.h"
#include "remote/phone_messages.h"
#include "remote/ws_codec.h"

namespace {

using namespace vorante;

constexpr std::size_t max_message = 4096;

std::vector<ws_event> read_all(std::string_view bytes, std::size_t cut) {
  ws_reader r(max_message);
  std::vector<ws_event> out;
  while (!bytes.empty()) {
    const std::size_t n = cut == 0 ? bytes.size() : std::min(cut, bytes.size());
    r.feed(bytes.substr(0, n), out);
    FUZZ_REQUIRE(r.held_bytes() <= max_message + 14);
    bytes.remove_prefix(n);
  }
  return out;
}

}  // namespace

// Byte 0 chooses where the frames are cut (0: all at once); the rest is the request head
// up to its blank line, and the frames after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t cut = data[0] % 17;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);

  const head_scan scan = scan_request_head(all);
  std::string_view frames = all;
  if (scan.state == head_scan_state::complete) {
    FUZZ_REQUIRE(scan.length <= max_request_head_bytes);
    if (const auto head = parse_request_head(all.substr(0, scan.length))) {
      const request_verdict v = judge_request(*head, own_place{{"127.0.0.1"}, 8088});
      FUZZ_REQUIRE(v.action != request_action::serve || is_page_path(v.path));
      FUZZ_REQUIRE(v.action != request_action::upgrade || v.path == "/ws");
      FUZZ_REQUIRE(v.action == request_action::refuse || head->method == "GET" || head->method == "HEAD");
    }
    frames = all.substr(scan.length);
  }

  const std::vector<ws_event> whole = read_all(frames, 0);
  const std::vector<ws_event> pieces = read_all(frames, cut);
  FUZZ_REQUIRE(whole.size() == pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    FUZZ_REQUIRE(whole[i].kind == pieces[i].kind && whole[i].data == pieces[i].data && whole[i].code == pieces[i].code);
    if (whole[i].kind != ws_event_kind::text) continue;
    FUZZ_REQUIRE(whole[i].data.size() <= max_message);
    FUZZ_REQUIRE(valid_utf8(whole[i].data));
    const phone_message m = read_phone_message(QByteArray::fromStdString(whole[i].data));
    if (const auto* f = std::get_if<message_fault>(&m)) FUZZ_REQUIRE(!f->reason.isEmpty() && f->reason.size() < 40);
  }
  return 0;
}
