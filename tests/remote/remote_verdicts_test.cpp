// The remote's decisions without sockets: what a request head is answered with, how
// WebSocket frames are read, which hellos are judged and how, which connections get a
// place and which WebSockets are kept, how a refusal is told, which sets are written, and
// how many log lines a flood leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "remote/access_rules.h"
#include "remote/http_request.h"
#include "remote/mix_faders.h"
#include "remote/mixes.h"
#include "remote/page_files.h"
#include "remote/phone_verdicts.h"
#include "remote/ws_codec.h"

namespace vorante {
namespace {

// ---- requests ----

const own_place place{{"192.168.1.20", "127.0.0.1"}, 8088};

// Builds a WebSocket upgrade head for the server's own place, with version 13 and a fixed key.
// `extra` goes in just before the closing blank line, so passing "" leaves out the Origin
// entirely. A different `path` moves the upgrade off /ws.
std::string upgrade_head(const std::string& extra = "Origin: http://192.168.1.20:8088\r\n",
                         const std::string& path = "/ws") {
  return "GET " + path +
         " HTTP/1.1\r\nHost: 192.168.1.20:8088\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
         "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
         extra + "\r\n";
}

// Runs a head through the same two steps a connection takes. First scan_request_head finds where
// the head ends, then parse_request_head reads only that much, and judge_request decides against
// `place`.
request_verdict judged(const std::string& head) {
  const head_scan scan = scan_request_head(head);
  // Every head in these tables is whole, so anything other than complete means the row itself is
  // malformed.
  EXPECT_EQ(scan.state, head_scan_state::complete) << head;
  const std::optional<request_head> h = parse_request_head(std::string_view(head).substr(0, scan.length));
  // A head that does not parse gets status 0 here. Any row expecting a real status then fails
  // instead of passing by accident.
  if (!h) return {request_action::refuse, 0, "unreadable", {}, false, false, false};
  return judge_request(*h, place);
}

// Each row is judged alone through judged, and every field is compared with the row's name
// attached so a failing row names itself. HTTP/1.0 never keeps the connection alive, even when it
// asks to, and an upgrade is not counted as keep-alive either.
TEST(request_verdicts, only_the_pages_files_and_the_websocket_are_served) {
  struct row {
    const char* what;
    std::string head;
    request_action action;
    int status;
    bool keep_alive;
    bool head_only;
  };
  // Without its closing blank line, so rows can add one more header before their own "\r\n".
  const std::string get = "GET /mix/1 HTTP/1.1\r\nHost: x\r\n";
  // In the other-version row, the first "13" in the head is the Sec-WebSocket-Version value: the
  // Host, path and key hold no "13" before it, so replacing it gives version 8.
  const row rows[] = {
      {"the page", get + "\r\n", request_action::serve, 200, true, false},
      {"an asset with a query", "GET /remote.js?v=2 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::serve, 200, true, false},
      {"HEAD of the page", "HEAD /mix/8 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::serve, 200, true, true},
      {"Connection: close", get + "Connection: close\r\n\r\n", request_action::serve, 200, false, false},
      {"HTTP/1.0", "GET /mix/1 HTTP/1.0\r\n\r\n", request_action::serve, 200, false, false},
      {"HTTP/1.0 asking to keep alive", "GET /mix/1 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", request_action::serve, 200, false, false},
      {"mix 9", "GET /mix/9 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::refuse, 404, false, false},
      {"an encoded line feed", "GET /mix/1%0a HTTP/1.1\r\nHost: x\r\n\r\n", request_action::refuse, 404, false, false},
      {"a path climbing out", "GET /../mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::refuse, 404, false, false},
      {"a POST with a huge body", "POST /mix/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 500000000\r\n\r\n", request_action::refuse, 405, false, false},
      {"a GET with a body", get + "Content-Length: 10\r\n\r\n", request_action::refuse, 400, false, false},
      {"a chunked GET", get + "Transfer-Encoding: chunked\r\n\r\n", request_action::refuse, 400, false, false},
      {"an empty body is no body", get + "Content-Length: 0\r\n\r\n", request_action::serve, 200, true, false},
      {"no Host in 1.1", "GET /mix/1 HTTP/1.1\r\n\r\n", request_action::refuse, 400, false, false},
      {"HTTP/2 text", "GET /mix/1 HTTP/2.0\r\nHost: x\r\n\r\n", request_action::refuse, 505, false, false},
      {"OPTIONS", "OPTIONS /mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::refuse, 405, false, false},
      {"an absolute target", "GET http://x/mix/1 HTTP/1.1\r\nHost: x\r\n\r\n", request_action::refuse, 400, false, false},
      {"the WebSocket", upgrade_head(), request_action::upgrade, 101, false, false},
      {"a WebSocket elsewhere", upgrade_head("", "/mix/3"), request_action::refuse, 404, false, false},
      {"a WebSocket of another version", upgrade_head("").replace(upgrade_head("").find("13"), 2, "8"), request_action::refuse, 426, false, false},
  };
  for (const row& r : rows) {
    const request_verdict v = judged(r.head);
    EXPECT_EQ(v.action, r.action) << r.what;
    EXPECT_EQ(v.status, r.status) << r.what;
    EXPECT_EQ(v.keep_alive, r.keep_alive) << r.what;
    EXPECT_EQ(v.head_only, r.head_only) << r.what;
  }
}

TEST(request_verdicts, a_head_is_read_to_8_KiB_and_no_further) {
  // No blank line yet, so the scan must wait for more bytes rather than judge.
  EXPECT_EQ(scan_request_head("GET /mix/1 HTTP/1.1\r\nHost: x\r\n").state, head_scan_state::incomplete);
  // A 20 MB header is refused once 8 KiB of it have come, whatever follows.
  const std::string big = "GET /mix/1 HTTP/1.1\r\nX-Big: " + std::string(max_request_head_bytes, 'a');
  // The prefix plus max_request_head_bytes of 'a' already passes the limit before any line end.
  // The scan must say too_large without waiting for the end of the head.
  EXPECT_EQ(scan_request_head(big).state, head_scan_state::too_large);
  // Adding the blank line afterwards does not rescue it: the size is judged first.
  EXPECT_EQ(scan_request_head(big + "\r\n\r\n").state, head_scan_state::too_large);
  // The blank line may be followed by the next request or a frame: only the head is measured.
  const std::string two = "GET /mix/1 HTTP/1.1\r\nHost: x\r\n\r\nGET /mix/2";
  // The length stops just after "\r\n\r\n", so the bytes of the following request are left for the
  // next scan.
  EXPECT_EQ(scan_request_head(two).length, two.find("GET /mix/2"));

  // In order, these are: no version, a double space, a folded continuation line, a header without
  // a colon, a control byte in a value, non-ASCII bytes in a value, and a method with a character
  // a method cannot hold. Each one must fail to parse.
  for (const char* bad : {"GET /mix/1\r\n\r\n", "GET  /mix/1 HTTP/1.1\r\n\r\n", "GET /mix/1 HTTP/1.1\r\n folded\r\n\r\n",
                          "GET /mix/1 HTTP/1.1\r\nNo colon\r\n\r\n", "GET /mix/1 HTTP/1.1\r\nX: a\x01b\r\n\r\n",
                          "GET /mix/1 HTTP/1.1\r\nX: \xc3\xa9\r\n\r\n", "G(T /mix/1 HTTP/1.1\r\n\r\n"})
    EXPECT_FALSE(parse_request_head(bad)) << bad;
  std::string many = "GET /mix/1 HTTP/1.1\r\n";
  // The loop runs max_request_headers + 1 times, one header more than allowed.
  for (std::size_t i = 0; i <= max_request_headers; ++i) many += "X: y\r\n";
  EXPECT_FALSE(parse_request_head(many + "\r\n"));
}

TEST(request_verdicts, the_origin_is_held_against_the_servers_own_places_not_the_hosts_header) {
  struct row {
    std::string origin;
    bool own;
  };
  // The scheme is matched without regard to case, but host and port must match the place exactly.
  // A missing port, https, a name instead of an address (localhost too), a trailing slash, a
  // longer address, "null" and an empty value are all foreign.
  const row rows[] = {
      {"http://192.168.1.20:8088", true},
      {"HTTP://127.0.0.1:8088", true},
      {"http://192.168.1.20:8089", false},
      {"http://192.168.1.20", false},
      {"https://192.168.1.20:8088", false},
      {"http://evil.example:8088", false},
      {"http://localhost:8088", false},
      {"http://192.168.1.20:8088/", false},
      {"http://192.168.1.200:8088", false},
      {"null", false},
      {"", false},
  };
  for (const row& r : rows) EXPECT_EQ(origin_is_own(r.origin, place), r.own) << r.origin;

  // A page that renamed itself to this address (DNS rebinding) names its own host in both.
  const request_verdict rebound =
      judged(upgrade_head("Origin: http://evil.example:8088\r\n").replace(upgrade_head().find("192.168.1.20:8088"), 17, "evil.example:8088"));
  EXPECT_EQ(rebound.action, request_action::upgrade);
  // The origin is still flagged, because it is compared with the place and not with Host.
  EXPECT_TRUE(rebound.foreign_origin);
  // The default Origin names the place itself.
  EXPECT_FALSE(judged(upgrade_head()).foreign_origin);
  // A program names no page at all.
  EXPECT_FALSE(judged(upgrade_head("")).foreign_origin);
}

// ---- frames ----

std::string client_frame(uint8_t first, const std::string& payload, bool masked = true) {
  // Builds a frame as a client would send it: first byte as given, then the length, mask key and
  // payload.
  std::string f;
  f.push_back(static_cast<char>(first));
  const std::size_t n = payload.size();
  // Clients must mask, so the mask bit is set unless a test wants an unmasked frame.
  const char mask_bit = masked ? static_cast<char>(0x80) : 0;
  // Up to 125 bytes, the length fits in the 7 bits beside the mask bit.
  if (n < 126) {
    f.push_back(static_cast<char>(mask_bit | static_cast<char>(n)));
  } else if (n < 65536) {
    // Marker 126, then a 16-bit big-endian length. For example, 300 bytes masked gives 0xFE 0x01
    // 0x2C.
    f.push_back(static_cast<char>(mask_bit | 126));
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n & 0xFF));
  } else {
    // Marker 127, then a 64-bit big-endian length, most significant byte first.
    f.push_back(static_cast<char>(mask_bit | 127));
    for (int s = 56; s >= 0; s -= 8) f.push_back(static_cast<char>((static_cast<uint64_t>(n) >> s) & 0xFF));
  }
  // An unmasked frame carries no key, and its payload goes out as is.
  if (!masked) return f + payload;
  // A fixed mask key; the reader must undo it whatever its value.
  const char key[4] = {0x37, static_cast<char>(0xFA), 0x21, 0x3D};
  f.append(key, 4);
  // Each payload byte is XORed with key[i % 4], as the reader reverses it.
  for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
  return f;
}

// Feeds `bytes` to a fresh reader with a 4096-byte message limit, `cut` bytes at a time (0 means
// all at once). This shows whether the reader keeps state across partial frames.
std::vector<ws_event> read(const std::string& bytes, std::size_t cut = 0) {
  ws_reader r(4096);
  std::vector<ws_event> out;
  for (std::size_t at = 0; at < bytes.size();) {
    // The last piece may be shorter than `cut`.
    const std::size_t n = cut == 0 ? bytes.size() : std::min(cut, bytes.size() - at);
    r.feed(std::string_view(bytes).substr(at, n), out);
    at += n;
  }
  return out;
}

TEST(ws_reader, reads_what_a_browser_sends_however_it_is_cut) {
  // Besides a plain text, the stream holds a text split in two fragments with a ping between them,
  // 300 binary bytes (16-bit length), an empty pong, and a text of exactly 4096 bytes. It ends
  // with a close carrying code 0x03E8 and a reason.
  const std::string bytes = client_frame(0x81, R"({"kind":"hello","mix":3,"code":"4711"})") +
                            client_frame(0x01, "{\"kind\":") + client_frame(0x89, "are you there") +
                            client_frame(0x80, "\"set\"}") + client_frame(0x82, std::string(300, '\0')) +
                            client_frame(0x8A, "") + client_frame(0x81, std::string(4096, 'x')) +
                            client_frame(0x88, std::string("\x03\xe8", 2) + "bye");
  // Cutting at 1, 3 and 7 bytes splits headers, extended lengths and mask keys across feeds; 125
  // splits payloads.
  for (const std::size_t cut : {0u, 1u, 3u, 7u, 125u}) {
    const std::vector<ws_event> e = read(bytes, cut);
    // The ping comes out before the message it interrupted, because the text is only delivered
    // once its last fragment arrives.
    ASSERT_EQ(e.size(), 7u) << cut;
    EXPECT_EQ(e[0].kind, ws_event_kind::text);
    EXPECT_EQ(e[0].data, R"({"kind":"hello","mix":3,"code":"4711"})");
    EXPECT_EQ(e[1].kind, ws_event_kind::ping);  // between the fragments of a message
    EXPECT_EQ(e[1].data, "are you there");
    EXPECT_EQ(e[2].data, "{\"kind\":\"set\"}");
    EXPECT_EQ(e[3].kind, ws_event_kind::binary);
    EXPECT_EQ(e[3].data.size(), 300u);
    EXPECT_EQ(e[4].kind, ws_event_kind::pong);
    // A message of exactly the limit is accepted; one byte more faults below.
    EXPECT_EQ(e[5].data.size(), 4096u);
    EXPECT_EQ(e[6].kind, ws_event_kind::close);
    // 0x03 0xE8 is 1000.
    EXPECT_EQ(e[6].code, 1000);
    EXPECT_EQ(e[6].data, "bye");
  }
}

TEST(ws_reader, a_breach_of_the_protocol_is_a_fault_with_its_code) {
  struct row {
    const char* what;
    std::string bytes;
    uint16_t code;
  };
  // 0x81 then 0xFF: the mask bit with the 127 marker. Eight 0xFF bytes follow, so the 64-bit
  // length has its top bit set. "abcd" is the mask key.
  std::string huge_length = {static_cast<char>(0x81), static_cast<char>(0xFF)};
  huge_length += std::string(8, static_cast<char>(0xFF)) + "abcd";
  // 0xC1 sets a reserved bit, opcode 3 is an unused data opcode, 0x8B is an unused control opcode,
  // and 0x09 is a ping without FIN. 126 bytes is past a control frame's 125. A lone 0x80 continues
  // nothing, and a close's 0x03ED is 1005. The last row is 4000 + 97 = 4097 bytes across
  // fragments, so the limit holds for the whole message.
  const row rows[] = {
      {"an unmasked frame", client_frame(0x81, R"({"kind":"hello"})", false), ws_close_protocol_error},
      {"extension bits", client_frame(0xC1, "x"), ws_close_protocol_error},
      {"an unknown opcode", client_frame(0x83, "x"), ws_close_protocol_error},
      {"an unknown control", client_frame(0x8B, "x"), ws_close_protocol_error},
      {"a fragmented ping", client_frame(0x09, "x"), ws_close_protocol_error},
      {"a long ping", client_frame(0x89, std::string(126, 'p')), ws_close_protocol_error},
      {"a continuation alone", client_frame(0x80, "x"), ws_close_protocol_error},
      {"a message in a message", client_frame(0x01, "a") + client_frame(0x81, "b"), ws_close_protocol_error},
      {"a length with its top bit", huge_length, ws_close_protocol_error},
      {"a close of one byte", client_frame(0x88, "x"), ws_close_protocol_error},
      {"a close with a reserved code", client_frame(0x88, std::string("\x03\xed", 2)), ws_close_protocol_error},
      {"text that is not UTF-8", client_frame(0x81, "\xc0\xaf"), ws_close_invalid_data},
      {"a surrogate", client_frame(0x81, "\xed\xa0\x80"), ws_close_invalid_data},
      {"over 4 KiB", client_frame(0x81, std::string(4097, 'x')), ws_close_too_big},
      {"over 4 KiB in fragments", client_frame(0x01, std::string(4000, 'x')) + client_frame(0x80, std::string(97, 'x')), ws_close_too_big},
  };
  for (const row& r : rows) {
    const std::vector<ws_event> e = read(r.bytes);
    ASSERT_FALSE(e.empty()) << r.what;
    // Events before the fault may come out first; only the last one has to be the fault with the
    // row's code.
    EXPECT_EQ(e.back().kind, ws_event_kind::fault) << r.what;
    EXPECT_EQ(e.back().code, r.code) << r.what;
  }
}

TEST(ws_reader, an_announced_huge_message_is_refused_before_its_payload) {
  ws_reader r(4096);
  std::vector<ws_event> out;
  // A header announcing 500 MB: refused from the header alone, nothing of it is held.
  std::string header = {static_cast<char>(0x81), static_cast<char>(0xFF), 0, 0, 0, 0, 0x1D, static_cast<char>(0xCD), 0x65, 0};
  header += "abcd";
  r.feed(header, out);
  // The one event is the fault, raised from the header before any payload arrives.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, ws_close_too_big);
  EXPECT_TRUE(r.ended());
  // Once ended, the reader ignores further bytes: no new events and nothing buffered.
  r.feed(std::string(100000, 'x'), out);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(r.held_bytes(), 0u);
}

TEST(ws_codec, writes_unmasked_frames_and_the_accept_key) {
  // Server frames are unmasked: 0x81 for a final text frame, then the length 2 directly.
  EXPECT_EQ(ws_text_frame("hi"), std::string("\x81\x02hi"));
  // 200 bytes needs the 126 marker and 0x00C8.
  EXPECT_EQ(ws_text_frame(std::string(200, 'a')).substr(0, 4), std::string("\x81\x7e\x00\xc8", 4));
  // 70000 is 0x11170, so the 127 marker is followed by 00 00 00 00 00 01 11 70.
  EXPECT_EQ(ws_text_frame(std::string(70000, 'a')).substr(0, 10), std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x11\x70", 10));
  // A close's reason is cut to what a control frame holds, at a character's start.
  std::string long_reason;
  // 100 two-byte characters are 200 bytes, more than the 123 a close leaves after its 2-byte code.
  for (int i = 0; i < 100; ++i) long_reason += "\xc3\xa9";
  const std::string close = ws_close_frame(1008, long_reason);
  EXPECT_LE(close.size(), 2u + 125u);
  // substr(4) skips the two header bytes and the two code bytes. What remains must not end inside
  // a character.
  EXPECT_TRUE(valid_utf8(close.substr(4)));
  // The example of the WebSocket protocol's own text.
  EXPECT_EQ(ws_accept_key("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

// ---- hellos ----

mix_locks locks() {
  mix_locks l;
  // Mix i+1 gets "10" followed by its number twice: mix 1 is "1011", mix 3 is "1033". Every mix
  // has its own code.
  for (std::size_t i = 0; i < l.codes.size(); ++i) l.codes[i] = "10" + std::to_string(i + 1) + std::to_string(i + 1);
  return l;
}

TEST(hello_judge, a_right_code_does_not_clear_the_wrong_ones) {
  hello_judge j;
  const mix_locks l = locks();
  // The attacker has mix 3's code (their own) and guesses mix 5's between welcomes.
  uint32_t t = 1000;
  int wrong = 0;
  // Twenty rounds, 100 ms apart, each one welcome attempt on mix 3 and one guess on mix 5.
  for (int i = 0; i < 20; ++i, t += 100) {
    // The address's right code is welcomed for the first five rounds only. From then on it waits,
    // so the welcomes do not reset the tally of its wrong guesses.
    EXPECT_EQ(j.judge("127.0.9.9", 3, l.codes[2], l, t), i < 5 ? hello_verdict::welcome : hello_verdict::wait) << i;
    // 100000 + i has six digits, so it never equals a four-digit code and is always wrong.
    const hello_verdict v = j.judge("127.0.9.9", 5, std::to_string(100000 + i), l, t);
    wrong += v == hello_verdict::wrong_code ? 1 : 0;
  }
  EXPECT_EQ(wrong, wrong_code_limit - 1);
  // The judge counts one wrong code more than it answered with wrong_code: the guess that reached
  // the limit was counted while answered otherwise.
  EXPECT_EQ(j.wrong_codes(), static_cast<uint64_t>(wrong_code_limit));
}

TEST(hello_judge, verdicts) {
  struct row {
    const char* what;
    int mix;
    std::string code;
    bool off;
    hello_verdict verdict;
  };
  const mix_locks base = locks();
  // On a mix that is off, only the right code learns that it is off; a wrong code is told
  // wrong_code, as on any mix. Mixes 0 and 9 are outside 1..8.
  const row rows[] = {
      {"the right code", 2, base.codes[1], false, hello_verdict::welcome},
      {"another mix's code", 2, base.codes[2], false, hello_verdict::wrong_code},
      {"a mix that is off, right code", 2, base.codes[1], true, hello_verdict::mix_off},
      {"a mix that is off, wrong code", 2, "0000", true, hello_verdict::wrong_code},
      {"mix 0", 0, base.codes[0], false, hello_verdict::no_such_mix},
      {"mix 9", 9, base.codes[0], false, hello_verdict::no_such_mix},
  };
  for (const row& r : rows) {
    // A fresh judge and fresh locks for each row, so no tally carries over between rows.
    hello_judge j;
    mix_locks l = base;
    // The clamp keeps the index in range for mixes 0 and 9. Those rows only touch mix 1 or mix 8,
    // and with false.
    l.off[static_cast<std::size_t>(std::clamp(r.mix, 1, 8) - 1)] = r.off;
    EXPECT_EQ(j.judge("127.0.9.2", r.mix, r.code, l, 0), r.verdict) << r.what;
  }
}

// An hour of the fastest guessing 250 addresses can do, each at its own limit: the bound in
// all holds the judged wrong codes to ten a minute, while musicians coming back to their
// mixes get in throughout and a new one gets in once the guessing stops.
TEST(hello_judge, a_spread_of_addresses_guesses_no_more_than_the_bound_in_all) {
  hello_judge j;
  const mix_locks l = locks();
  // Known to mix 4 before the flood starts.
  ASSERT_EQ(j.judge("127.0.10.1", 4, l.codes[3], l, 0), hello_verdict::welcome);  // a musician, earlier
  uint64_t welcomes_back = 0;
  uint32_t t = 1;
  for (int second = 0; second < 3600; ++second, t += 1000) {
    for (int a = 0; a < 250; ++a) {
      const std::string address = "127.1." + std::to_string(a / 100) + "." + std::to_string(a % 100);
      // Each address guesses once a second on a rotating mix. Its code, 200000 + second·1000 +
      // address, is unique and never a real four-digit code.
      j.judge(address, 1 + (a + second) % 8, std::to_string(200000 + second * 1000 + a), l, t);
    }
    // In second 30 of each minute the musician comes back, 60 times in the hour.
    if (second % 60 == 30) welcomes_back += j.judge("127.0.10.1", 4, l.codes[3], l, t) == hello_verdict::welcome ? 1 : 0;
  }
  std::printf("wrong codes judged in an hour from 250 addresses: %llu\n", static_cast<unsigned long long>(j.wrong_codes()));
  // At most one window's bound per minute, plus one more for the minute the hour straddles.
  EXPECT_LE(j.wrong_codes(), 60u * wrong_codes_per_minute + wrong_codes_per_minute);
  EXPECT_GT(j.wrong_codes(), 0u);
  // Every return is welcomed despite the flood.
  EXPECT_EQ(welcomes_back, 60u);
  // Meanwhile (in the last second of the hour) a phone new to mix 6 waits, unjudged, even
  // with the right code...
  const uint32_t last = t - 1000;
  EXPECT_EQ(j.judge("127.0.10.2", 6, l.codes[5], l, last), hello_verdict::wait);
  EXPECT_TRUE(j.last_wait_was_global());
  // ...and gets in a minute after the guessing stopped.
  EXPECT_EQ(j.judge("127.0.10.2", 6, l.codes[5], l, last + wrong_code_window_ms), hello_verdict::welcome);
}

TEST(hello_judge, a_new_code_makes_nobody_known_to_the_mix) {
  hello_judge j;
  mix_locks l = locks();
  ASSERT_EQ(j.judge("127.0.10.1", 4, l.codes[3], l, 0), hello_verdict::welcome);
  // Ten wrong codes from ten addresses spend the bound in all.
  for (int a = 0; a < wrong_codes_per_minute; ++a) j.judge("127.0.11." + std::to_string(a), 2, "0000", l, 10);
  EXPECT_EQ(j.judge("127.0.10.1", 4, l.codes[3], l, 20), hello_verdict::welcome);
  j.forget_mix(4);
  l.codes[3] = "5555";
  // Forgetting mix 4 and changing its code leaves the phone a stranger. With the shared bound
  // spent at t = 10, even the new right code waits.
  EXPECT_EQ(j.judge("127.0.10.1", 4, "5555", l, 30), hello_verdict::wait);
}

// ---- places and log lines ----

TEST(connection_places, are_given_back_and_bound_each_address) {
  // From the verdicts below: five places in all, three per address.
  connection_places p(5, 3);
  EXPECT_EQ(p.admit("a"), admission::admitted);
  EXPECT_EQ(p.admit("a"), admission::admitted);
  EXPECT_EQ(p.admit("a"), admission::admitted);
  EXPECT_EQ(p.admit("a"), admission::over_address);
  EXPECT_EQ(p.admit("b"), admission::admitted);
  EXPECT_EQ(p.admit("c"), admission::admitted);
  EXPECT_EQ(p.admit("d"), admission::over_total);
  EXPECT_EQ(p.open(), 5);
  // Opened and dropped a thousand times over, the places come back every time.
  for (int i = 0; i < 1000; ++i) {
    // Each release gives back exactly one place, so the count stays at five through a thousand
    // cycles.
    p.release("a");
    EXPECT_EQ(p.admit("a"), admission::admitted) << i;
  }
  for (const char* who : {"a", "a", "a", "b", "c"}) p.release(who);
  EXPECT_EQ(p.open(), 0);
  EXPECT_EQ(p.open_from("a"), 0);
  // Releasing an address that holds nothing leaves the count at 0.
  p.release("never seen");
  EXPECT_EQ(p.open(), 0);
}

TEST(log_budget, a_flood_leaves_a_burst_then_a_line_every_few_seconds) {
  log_budget b;
  int lines = 0;
  // 30 s of 1000 events a second.
  for (uint32_t t = 0xFFFF0000u, i = 0; i < 30000; ++i, t += 1) lines += b.allow(t) ? 1 : 0;
  // The burst, then one line per log_line_period_ms over the 30 s, less one.
  EXPECT_EQ(lines, log_lines_burst + static_cast<int>(30000 / log_line_period_ms) - 1);
  // The events not logged are counted, and take_held returns the count and resets it to zero.
  EXPECT_GT(b.take_held(), 29000u);
  EXPECT_EQ(b.take_held(), 0u);
}

TEST(request_verdicts, a_page_path_names_a_mix_only_as_its_link_writes_it) {
  // A path names a mix only as a plain decimal from 1 to last_mix with nothing around it. Zero, a
  // leading zero, a sign, a trailing slash or character, an empty number, an overflowing number, a
  // missing slash and other files all give 0.
  const std::string last = std::to_string(last_mix);
  const struct {
    std::string path;
    int mix;
  } rows[] = {
      {"/mix/1", 1},
      {"/mix/" + last, last_mix},
      {"/mix/" + std::to_string(last_mix + 1), 0},
      {"/mix/0", 0},
      {"/mix/01", 0},
      {"/mix/+1", 0},
      {"/mix/-1", 0},
      {"/mix/1/", 0},
      {"/mix/1x", 0},
      {"/mix/", 0},
      {"/mix/99999999999999999999", 0},
      {"/mix1", 0},
      {"/remote.js", 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(mix_of_path(r.path), r.mix) << r.path;
    // For /mix paths, a page path and a named mix go together; "/mix1" starts with "/mix" and is
    // neither.
    if (r.path.starts_with("/mix")) EXPECT_EQ(is_page_path(r.path), r.mix != 0) << r.path;
  }
}

TEST(page_files, the_page_is_served_the_limits_the_server_keeps) {
  // The page paces its sets under these and knows the mixes by them: served, not copied.
  const std::optional<served_file> limits = page_file("/limits.js");
  ASSERT_TRUE(limits);
  EXPECT_TRUE(limits->mime.startsWith("text/javascript"));
  const std::string text = limits->body.toStdString();
  // Each constant must appear as "name: value" in the served script, so the page paces and counts
  // with the server's own numbers.
  for (const std::string& named :
       {"mixes: " + std::to_string(remote_mix_count), "sets_per_second: " + std::to_string(sets_per_second),
        "set_window_ms: " + std::to_string(set_window_ms)})
    EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
  for (const char* asset : {"/pacing.js", "/remote.js", "/mix/1"}) {
    const std::optional<served_file> f = page_file(asset);
    ASSERT_TRUE(f) << asset;
    EXPECT_FALSE(f->body.isEmpty()) << asset;
  }
  // The page itself loads the limits script.
  EXPECT_TRUE(page_file("/mix/1")->body.contains("<script src=\"/limits.js\"></script>"));
}

TEST(mix_access, each_access_is_written_by_one_name_and_the_old_spelling_still_reads) {
  // Each access survives a round trip through its name.
  for (const mix_access a : {mix_access::allowed, mix_access::read_only, mix_access::off})
    EXPECT_EQ(access_from_name(access_name(a)), a) << access_name(a);
  EXPECT_STREQ(access_name(mix_access::read_only), "read_only");
  // The hyphenated spelling still reads, while the name written is the underscore one.
  EXPECT_EQ(access_from_name("read-only"), mix_access::read_only);
  // Empty, upper case, unseparated, other words and a trailing space are all refused.
  for (const char* other : {"", "READ_ONLY", "readonly", "on", "allowed "})
    EXPECT_EQ(access_from_name(other), std::nullopt) << other;
}

TEST(phone_verdicts, a_websocket_is_kept_only_from_the_remotes_page_and_within_the_phone_limit) {
  const struct {
    bool foreign;
    int phones;  // open, this one among them
    socket_verdict verdict;
  } rows[] = {
      {false, 1, socket_verdict::keep},
      {false, max_phones, socket_verdict::keep},
      {false, max_phones + 1, socket_verdict::too_many_phones},
      {true, 1, socket_verdict::foreign_page},
      // Another site's page is told so even when the phones are full.
      {true, max_phones + 1, socket_verdict::foreign_page},
  };
  // A foreign page is judged before the phone count, and max_phones itself still fits.
  for (const auto& r : rows)
    EXPECT_EQ(judge_socket(r.foreign, r.phones), r.verdict) << r.foreign << " " << r.phones;
}

TEST(phone_verdicts, each_refused_hello_has_a_code_of_its_own) {
  EXPECT_EQ(refusal_of(hello_verdict::welcome), std::nullopt);
  std::vector<std::string> codes;
  // Each refused verdict must have a non-empty reason and a code unlike every code seen before it.
  for (const hello_verdict v :
       {hello_verdict::wrong_code, hello_verdict::no_such_mix, hello_verdict::mix_off, hello_verdict::wait}) {
    const std::optional<hello_refusal> r = refusal_of(v);
    ASSERT_TRUE(r);
    EXPECT_GT(std::strlen(r->reason), 0u);
    for (const std::string& c : codes) EXPECT_NE(c, r->code);
    codes.emplace_back(r->code);
  }
  // The page forgets a remembered code on this one alone.
  EXPECT_STREQ(refusal_of(hello_verdict::wrong_code)->code, "wrong_code");
}

TEST(phone_verdicts, a_set_is_written_only_by_a_welcomed_phone_to_a_fader_of_its_allowed_mix) {
  const std::vector<mix_fader> two = mix_faders(2);
  const std::vector<mix_fader> three = mix_faders(3);
  // The test uses the first fader as a send and the last as the master, so it needs two different
  // ones.
  ASSERT_GE(two.size(), 2u);
  const unsigned send = two.front().param;
  const unsigned master = two.back().param;
  // A fader of mix 3 serves as a parameter that mix 2 may not write.
  const unsigned other_mix = three.front().param;
  const struct {
    const char* what;
    int mix;
    mix_access access;
    bool live;
    unsigned param;
    set_verdict verdict;
  } rows[] = {
      {"a send of its mix", 2, mix_access::allowed, true, send, set_verdict::write},
      {"its master", 2, mix_access::allowed, true, master, set_verdict::write},
      {"no welcome yet", 0, mix_access::allowed, true, send, set_verdict::no_welcome},
      {"a read-only mix", 2, mix_access::read_only, true, send, set_verdict::not_allowed},
      {"a mix turned off", 2, mix_access::off, true, send, set_verdict::not_allowed},
      {"the console not reachable", 2, mix_access::allowed, false, send, set_verdict::console_unreachable},
      {"a fader of another mix", 2, mix_access::allowed, true, other_mix, set_verdict::not_a_fader},
      {"no parameter at all", 2, mix_access::allowed, true, 65535, set_verdict::not_a_fader},
      // The first reason that holds is the one given: a phone on a read-only mix learns
      // nothing of the console, one without a welcome nothing of any mix.
      {"read-only while the console is away", 2, mix_access::read_only, false, other_mix, set_verdict::not_allowed},
      {"no welcome, a stranger's fader", 0, mix_access::read_only, false, other_mix, set_verdict::no_welcome},
  };
  for (const auto& r : rows) {
    const set_judgement j = judge_set(r.mix, r.access, r.live, r.param);
    EXPECT_EQ(j.verdict, r.verdict) << r.what;
    // A fader comes back only with a write, and it is the fader of the parameter asked for.
    EXPECT_EQ(j.fader.has_value(), r.verdict == set_verdict::write) << r.what;
    if (j.fader) EXPECT_EQ(j.fader->param, r.param) << r.what;
    // Every refusal has a text; a write has none.
    EXPECT_EQ(std::string(set_refusal_text(r.verdict)).empty(), r.verdict == set_verdict::write) << r.what;
  }
}

}  // namespace
}  // namespace vorante
