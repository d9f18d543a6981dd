// The media page's rules without its widgets: the claim on the player, the sources and the
// console's play devices, the playing position, and when the play list is scanned or kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/media/disk_scanner.h"
#include "app/media/media_sources.h"
#include "app/media/player_claim.h"
#include "app/media/player_rules.h"
#include "tests/support/media_test_support.h"
#include "tests/support/store_fixture.h"

namespace vorante {
namespace {

// Each row writes the holder's words, the claim word and this client's words into a fresh store,
// then asks player_free. In these rows the player is taken only when three things hold: the
// holder's first word has 0x8000 set, the claim is nonzero, and the holder words, with 0x8000 left
// out, differ from this client's in at least one word.
TEST(player_claim, the_player_is_free_unless_another_client_holds_and_claims_it) {
  struct row {
    const char* name;
    std::vector<uint16_t> holder;  // the four words from 3181
    uint16_t claim;
    std::vector<uint16_t> mine;    // the four words from 3185
    bool free;
  };
  const row rows[] = {
      {"nobody holds it", {0x1111, 1, 2, 3}, 1, {0x2222, 1, 2, 3}, true},
      {"held but nobody claims it", {0x8000 | 0x1111, 1, 2, 3}, 0, {0x2222, 1, 2, 3}, true},
      {"held and claimed by this client", {0x8000 | 0x2222, 7, 8, 9}, 1, {0x2222, 7, 8, 9}, true},
      {"the held bit is no part of the identity", {0x8000 | 0x2222, 7, 8, 9}, 1, {0x8000 | 0x2222, 7, 8, 9}, true},
      {"another client", {0x8000 | 0x1111, 7, 8, 9}, 1, {0x2222, 7, 8, 9}, false},
      {"another client differing only in the second word", {0x8000 | 0x2222, 6, 8, 9}, 1, {0x2222, 7, 8, 9}, false},
      {"another client differing only in the last word", {0x8000 | 0x2222, 7, 8, 0}, 1, {0x2222, 7, 8, 9}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new fixture for each row, so no row's words carry into the next.
    test::store_fixture f;
    // Index i reads both row vectors, so each needs at least media_id_words entries.
    for (int i = 0; i < media_id_words; ++i) {
      f.store.set_local(media_holder_id + i, r.holder[static_cast<std::size_t>(i)]);
      f.store.set_local(media_client_id + i, r.mine[static_cast<std::size_t>(i)]);
    }
    f.store.set_local(media_claim_id, r.claim);
    EXPECT_EQ(player_free(f.store), r.free);
  }
}

// Checks three things: which menu entry follows the console's play device and transport state, the
// maps from source and view with their fallbacks, and the single frame each source sends.
TEST(media_sources, the_menu_follows_the_play_device_and_each_source_sends_its_command) {
  // The entry shown for a play device and transport state; none keeps what is shown.
  struct follow {
    int device;
    int transport;
    std::optional<int> index;
  };
  const follow follows[] = {
      {play_device_udisk, transport_playing_state, 0},
      {play_device_recorder, transport_idle_state, 1},
      {play_device_bluetooth, transport_playing_state, 2},
      {play_device_spdif, 0, 4},                        // coax while nothing is reported
      {play_device_spdif, transport_playing_state, {}}, // which input plays is not known
      {play_device_none, 0, 0},                         // not in the menu: the player
      {play_device_usb_audio, 0, 0},
  };
  for (const follow& f : follows)
    EXPECT_EQ(followed_source_index(f.device, f.transport), f.index) << f.device << " " << f.transport;

  // Optical sits at menu index 3, while USB audio has no menu entry and maps to -1.
  EXPECT_EQ(media_source_index(source_optical), 3);
  EXPECT_EQ(media_source_index(source_usb_audio), -1);
  EXPECT_EQ(media_view_source(view_usb_audio), source_usb_audio);
  EXPECT_EQ(media_view_source(view_coax), source_spdif);
  // view_count lies past the last view, and the map gives 0 for it.
  EXPECT_EQ(media_view_source(view_count), 0);
  EXPECT_STREQ(media_source_name(source_optical), "Optical");
  // A type with no name reads as "undef" instead of failing.
  EXPECT_STREQ(media_source_name(0x30A), "undef");

  struct command {
    int type;
    std::vector<uint8_t> bytes;
  };
  // Each source sends three bytes. S/PDIF and optical share the last byte 0xC3 and differ only in
  // the first: 1 for coax, 3 for optical.
  const command commands[] = {
      {source_player, {0, 0, 0xA8}},   {source_recorder, {0, 0, 0xC8}}, {source_bluetooth, {0, 0, 0xC7}},
      {source_usb_audio, {0, 0, 0xB5}}, {source_spdif, {1, 0, 0xC3}},   {source_optical, {3, 0, 0xC3}},
  };
  test::media_bench b;
  for (const command& c : commands) {
    // Cleared before each selection so the size check sees only this command's frame.
    b.sent.clear();
    select_media_source(b.client, c.type);
    ASSERT_EQ(b.sent.size(), 1u) << c.type;
    EXPECT_EQ(b.sent[0].bytes, c.bytes) << c.type;
  }
  b.sent.clear();
  // Type 7 matches no source above, and selecting it sends nothing.
  select_media_source(b.client, 7);
  EXPECT_TRUE(b.sent.empty());
}

// Minutes come from status reports and seconds from time reports, and the position adds a minute
// itself when the seconds fall from 59 to 0. So status(2, 58), then time 59, then time 0 gives 3.
TEST(player_position, a_time_report_wrapping_to_zero_moves_the_minutes_on_once) {
  play_position p;
  p.status(2, 58);
  p.time(59);
  p.time(0);
  EXPECT_EQ(p.minutes(), 3);
  // Repeated zeros, or the status report that follows with the new minute, add nothing.
  p.time(0);
  EXPECT_EQ(p.minutes(), 3);
  p.status(3, 1);
  p.time(1);
  EXPECT_EQ(p.minutes(), 3);
  // A wrap after the status report already moved the minutes is not counted twice.
  p.time(59);
  p.status(4, 0);
  p.time(0);
  EXPECT_EQ(p.minutes(), 4);

  // With a total of 3:00, 1:30 gives 50 and 2:59 gives 99. A total of 0:00 gives no value at all.
  EXPECT_EQ(play_progress_percent(30, 1, 3, 0), 50);
  EXPECT_EQ(play_progress_percent(59, 2, 3, 0), 99);
  EXPECT_EQ(play_progress_percent(10, 0, 0, 0), std::nullopt);
  // Format codes without a name, here 0 and 6, give an empty string.
  EXPECT_STREQ(media_format_name(5), "FLAC");
  EXPECT_STREQ(media_format_name(0), "");
  EXPECT_STREQ(media_format_name(6), "");
}

TEST(player_list, a_status_rescans_a_changed_disk_takes_a_matching_saved_list_and_a_scan_keeps_the_longer_list) {
  struct row {
    const char* name;
    list_state state;
    list_step step;
  };
  // Builds a list_state from six values, in the order of the fields set below, so each row fits on
  // one line.
  const auto state = [](bool usable, bool blocked, bool scanning, int console, std::size_t list, bool waiting) {
    list_state s;
    s.usable = usable;
    s.rescan_blocked = blocked;
    s.scanning = scanning;
    s.console_songs = console;
    s.list_songs = list;
    s.saved_list_waiting = waiting;
    return s;
  };
  // Only a usable, unblocked, idle state with a nonzero console count acts. A count unlike the
  // list's means a rescan, and an equal count takes the saved list while one waits.
  const row rows[] = {
      {"the count differs", state(true, false, false, 12, 10, true), list_step::rescan},
      {"the count matches the saved list", state(true, false, false, 12, 12, true), list_step::take_saved},
      {"the list is in use already", state(true, false, false, 12, 12, false), list_step::none},
      {"another client holds the player", state(false, false, false, 12, 10, true), list_step::none},
      {"rescans are blocked", state(true, true, false, 12, 10, true), list_step::none},
      {"a scan runs", state(true, false, true, 12, 10, true), list_step::none},
      {"no songs reported", state(true, false, false, 0, 10, true), list_step::none},
  };
  for (const row& r : rows) EXPECT_EQ(list_step_for(r.state), r.step) << r.name;

  // scan_may_replace_saved takes the finish as an int, so the enum is cast to its code.
  const auto code = [](scan_finish f) { return static_cast<int>(f); };
  // A complete scan may replace the saved list even when shorter, 3 songs against 10. A stopped
  // scan may only when it reached the saved length: 10 of 10 passes, 9 of 10 does not.
  EXPECT_TRUE(scan_may_replace_saved(code(scan_finish::complete), 3, 10));
  EXPECT_TRUE(scan_may_replace_saved(code(scan_finish::stopped), 10, 10));
  EXPECT_FALSE(scan_may_replace_saved(code(scan_finish::stopped), 9, 10));
  // Unanswered and too-large scans are refused here even with nearly as many songs.
  EXPECT_FALSE(scan_may_replace_saved(code(scan_finish::unanswered), 0, 1));
  EXPECT_FALSE(scan_may_replace_saved(code(scan_finish::too_large), 5, 6));
}

}  // namespace
}  // namespace vorante
