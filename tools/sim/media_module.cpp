/*
 * Simulates the console's media module: a u-disk player, recorder, Bluetooth, USB audio and S/PDIF
 * source. The program drives it with register commands, and it answers in fixed-size media report
 * frames. command() walks three-byte units into unit() and action(), which change the device,
 * transport, song and folder state. tick() advances play and record time and sends the periodic
 * status and time reports. Browsing answers one item record per request, built by item_record and
 * cut into reports by append_item_reports, and songs are 1-based positions in the disk's play
 * order, 0 meaning none.
 */
#include "tools/sim/media_module.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/protocol/frame.h"

namespace vorante::sim {

namespace {

constexpr uint8_t record_start = 0xAA;
constexpr uint8_t report_time = 0x80;
constexpr uint8_t report_items = 0x82;
constexpr std::size_t record_head = 12;    // start through the item ID
constexpr std::size_t max_record = 256;    // longer records are skipped by the program

// ASCII names go out as plain bytes. Any byte of 0x80 or above sends the whole name as UTF-16
// instead.
bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-8 to 16-bit units; what cannot be one unit becomes "?".
std::vector<uint16_t> utf16_units(std::string_view s) {
  std::vector<uint16_t> units;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The sequence must fit before the end of the string. A bad lead byte, a missing byte or a
    // wrong continuation byte yields one '?' and moves on by a single byte, so decoding picks up
    // again at the next byte.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(std::max(extra, 0)) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      units.push_back('?');
      ++i;
      continue;
    }
    // A four-byte character or a surrogate code point becomes one '?' for the whole sequence.
    units.push_back(cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? uint16_t{'?'} : static_cast<uint16_t>(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return units;
}

frame_bytes report(const std::array<uint8_t, media_payload_size>& payload) { return make_media_report(payload); }

}  // namespace

// Record layout: 0xAA, a big-endian length L (total minus 3), kind, big-endian index, flags, a
// zero byte, the big-endian 32-bit ID, the name, and a last byte that is the 8-bit sum of all
// bytes before it. A 5-byte ASCII name gives 12 + 5 + 1 = 18 bytes and L = 15.
std::vector<uint8_t> item_record(uint8_t kind, uint16_t index, uint8_t flags, uint32_t id, std::string_view name) {
  std::vector<uint8_t> name_bytes;
  if (is_ascii(name)) {
    name_bytes.assign(name.begin(), name.end());
    // The UTF-16 flag is set or cleared here from the name itself, whatever the caller passed.
    flags = static_cast<uint8_t>(flags & ~item_flag_utf16);
  } else {
    for (uint16_t u : utf16_units(name)) {
      // The UTF-16 units go low byte first and end with two zero bytes; ASCII names get no
      // terminator.
      name_bytes.push_back(static_cast<uint8_t>(u & 0xFF));
      name_bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    name_bytes.push_back(0);
    name_bytes.push_back(0);
    flags = static_cast<uint8_t>(flags | item_flag_utf16);
  }
  // The room is 256 - 12 - 1 = 243 bytes. A longer name is cut to 242, an even count, so no UTF-16
  // unit is split and the record stays under max_record.
  const std::size_t room = max_record - record_head - 1;
  if (name_bytes.size() > room) name_bytes.resize(room & ~std::size_t{1});

  std::vector<uint8_t> r(record_head + name_bytes.size() + 1);
  const std::size_t length = r.size() - 3;  // the record is L + 3 bytes
  r[0] = record_start;
  put_be16(&r[1], static_cast<uint16_t>(length));
  r[3] = kind;
  put_be16(&r[4], index);
  r[6] = flags;
  r[7] = 0;
  r[8] = static_cast<uint8_t>(id >> 24);
  r[9] = static_cast<uint8_t>(id >> 16);
  r[10] = static_cast<uint8_t>(id >> 8);
  r[11] = static_cast<uint8_t>(id);
  std::copy(name_bytes.begin(), name_bytes.end(), r.begin() + record_head);
  uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) sum = static_cast<uint8_t>(sum + r[i]);
  r.back() = sum;
  return r;
}

void append_item_reports(std::span<const uint8_t> record, frame_list& out) {
  // Each report carries 0x82, the byte count, then up to item_bytes_per_report record bytes, with
  // the rest of the payload zero. An empty record sends no report.
  for (std::size_t at = 0; at < record.size(); at += item_bytes_per_report) {
    const std::size_t n = std::min(item_bytes_per_report, record.size() - at);
    std::array<uint8_t, media_payload_size> p{};
    p[0] = report_items;
    p[1] = static_cast<uint8_t>(n);
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(at), n, p.begin() + 2);
    out.push_back(report(p));
  }
}

media_module::media_module(media_disk disk, uint32_t now)
    : disk_(std::move(disk)), last_tick_(now), last_report_(now) {
  // A disk with songs starts on song 1. Without a disk or songs, song_ keeps its initial value.
  if (song_count() > 0) song_ = 1;
}

uint16_t media_module::song_count() const {
  // The count is capped at 0xFFFF because the status report carries it in 16 bits.
  return disk_ready() ? static_cast<uint16_t>(std::min<std::size_t>(disk_.play_order().size(), 0xFFFF)) : 0;
}

int media_module::song_item() const {
  // Returns -1 when there is no disk, no song is chosen, or song_ lies past the end of the play
  // order. Otherwise it returns the item index of the song.
  if (!disk_ready() || song_ < 1 || static_cast<std::size_t>(song_) > disk_.play_order().size()) return -1;
  return disk_.play_order()[static_cast<std::size_t>(song_ - 1)];
}

std::array<uint8_t, media_payload_size> media_module::status_payload() const {
  std::array<uint8_t, media_payload_size> p{};
  p[0] = usb_;
  p[1] = device_;
  // S/PDIF has no transport; the byte names the input instead (0 coax, 2 optical).
  p[2] = device_ == device_spdif ? spdif_input_ : transport_;
  const uint16_t count = song_count();
  // Song count and song number go low byte first, unlike the big-endian fields of item records.
  p[5] = static_cast<uint8_t>(count & 0xFF);
  p[6] = static_cast<uint8_t>(count >> 8);
  const auto song = static_cast<uint16_t>(song_item() >= 0 ? song_ : 0);
  p[7] = static_cast<uint8_t>(song & 0xFF);
  p[8] = static_cast<uint8_t>(song >> 8);
  if (device_ == device_bluetooth) {
    // These two bytes are inverted: 0 means connected and 0 means playing.
    p[10] = bt_connected_ ? 0 : 1;
    p[11] = bt_playing_ ? 0 : 1;
    return p;
  }
  // The recorder shows the take's time and the player shows the song position. Minutes are capped
  // at 255, so 3725 s shows as 62 min 5 s.
  const uint32_t shown_s = (device_ == device_recorder ? record_ms_ : position_ms_) / 1000;
  p[9] = static_cast<uint8_t>(std::min<uint32_t>(shown_s / 60, 255));
  p[10] = static_cast<uint8_t>(shown_s % 60);
  const int item = song_item();
  // The format of the song's file name goes in the high nibble, 1 when there is no song, and bit 3
  // carries repeat-one.
  const auto format = item >= 0 ? static_cast<uint8_t>(format_of(disk_.item(item).name)) : uint8_t{1};
  p[11] = static_cast<uint8_t>((format << 4) | (repeat_one_ ? 8 : 0));
  return p;
}

std::array<uint8_t, media_payload_size> media_module::time_payload() const {
  std::array<uint8_t, media_payload_size> p{};
  p[0] = report_time;
  const int item = song_item();
  if (item < 0) return p;
  const disk_item& f = disk_.item(item);
  // The position goes as seconds within the minute only, while the song's length goes as minutes
  // and seconds.
  p[1] = static_cast<uint8_t>(position_ms_ / 1000 % 60);
  p[2] = static_cast<uint8_t>(f.length_s / 60);
  p[3] = static_cast<uint8_t>(f.length_s % 60);
  p[4] = static_cast<uint8_t>(f.id >> 24);
  p[5] = static_cast<uint8_t>(f.id >> 16);
  p[6] = static_cast<uint8_t>(f.id >> 8);
  p[7] = static_cast<uint8_t>(f.id);
  return p;
}

// Any change of the port forgets the browsed folder. Losing the disk also stops and clears the
// u-disk player and the recorder, while other sources keep playing.
void media_module::set_usb(usb_port state) {
  if (state == usb_) return;
  usb_ = state;
  folder_ = -1;
  if (state != usb_disk && (device_ == device_udisk || device_ == device_recorder)) {
    transport_ = transport_idle;
    song_ = 0;
    position_ms_ = 0;
    record_ms_ = 0;
  }
  // When a disk arrives with no song chosen, song 1 is chosen.
  if (state == usb_disk && song_ == 0 && song_count() > 0) song_ = 1;
}

void media_module::tick(uint32_t now, bool report_now, frame_list& out) {
  // Unsigned subtraction keeps dt right across a wrap of the 32-bit millisecond clock.
  const uint32_t dt = now - last_tick_;
  last_tick_ = now;
  if (device_ == device_udisk && transport_ == transport_playing) {
    position_ms_ += dt;
    const int item = song_item();
    if (item < 0) {
      transport_ = transport_idle;
    } else if (position_ms_ >= disk_.item(item).length_s * 1000u) {
      // The song ran out: again, or the next one round the disk.
      position_ms_ = 0;
      // Song 5 of 5 moves to 5 % 5 + 1 = 1.
      if (!repeat_one_) song_ = song_ % static_cast<int>(song_count()) + 1;
      // Without report_now the song still changes, but no record of the new song is sent.
      if (report_now) now_playing(out);
    }
  }
  if (device_ == device_recorder && transport_ == transport_recording) record_ms_ += dt;

  // last_report_ moves on even when reports are held back, so a silent period skips its report
  // rather than sending it late.
  if (now - last_report_ < media_report_period_ms) return;
  last_report_ = now;
  if (!report_now) return;
  out.push_back(report(status_payload()));
  // A time report follows only on the u-disk player with a song playing or paused.
  if (device_ == device_udisk && song_item() >= 0 && (transport_ == transport_playing || transport_ == transport_paused))
    out.push_back(report(time_payload()));
}

void media_module::command(std::span<const uint8_t> payload, uint32_t now, frame_list& out) {
  bool user = false;
  // Each unit is a little-endian value and then the register. The bytes 05 01 R write 0x0105 to
  // register R, and one or two leftover bytes are ignored.
  for (std::size_t at = 0; at + 3 <= payload.size(); at += 3) {
    const auto value = static_cast<uint16_t>(payload[at] | (payload[at + 1] << 8));
    unit(payload[at + 2], value, now, out, user);
  }
  // A user command shows its effect at once rather than at the next report.
  if (user) {
    out.push_back(report(status_payload()));
    if (device_ == device_udisk && song_item() >= 0) out.push_back(report(time_payload()));
  }
}

void media_module::unit(uint8_t reg, uint16_t value, uint32_t now, frame_list& out, bool& user) {
  switch (reg) {
    // The high and low registers only latch the halves of a 32-bit argument for a later action.
    // Neither they nor the action register count as user commands here.
    case reg_high: reg_high_ = value; return;
    case reg_low: reg_low_ = value; return;
    case reg_action: action(value, now, out, user); return;
    default: break;
  }
  user = true;
  switch (reg) {
    case reg_select_udisk: select(device_udisk); break;
    case reg_select_recorder: select(device_recorder); break;
    case reg_select_bluetooth:
      select(device_bluetooth);
      bt_connected_ = true;  // a phone is paired with the console
      break;
    case reg_select_usb_audio: select(device_usb_audio); break;
    case reg_select_spdif:
      // Values 1..3 pick input 0..2. Any other value selects nothing, but the command still counts
      // as a user command.
      if (value >= 1 && value <= 3) {
        select(device_spdif);
        spdif_input_ = static_cast<uint8_t>(value - 1);
      }
      break;
    case reg_play:
      if (device_ == device_udisk && song_count() > 0) {
        // Play resumes a paused song where it stopped. Otherwise it starts the current song, or
        // song 1, from zero and sends its record.
        const bool resume = transport_ == transport_paused && song_item() >= 0;
        transport_ = transport_playing;
        if (!resume) play_song(song_ < 1 ? 1 : song_, out);
      } else if (device_ == device_bluetooth && bt_connected_) {
        bt_playing_ = true;
      }
      break;
    case reg_pause:
      if (device_ == device_udisk && transport_ == transport_playing) transport_ = transport_paused;
      if (device_ == device_bluetooth) bt_playing_ = false;
      break;
    case reg_bt_play_pause:
      if (device_ == device_bluetooth && bt_connected_) bt_playing_ = !bt_playing_;
      break;
    case reg_previous: step_song(-1, out); break;
    case reg_next: step_song(+1, out); break;
    case reg_repeat: repeat_one_ = !repeat_one_; break;
    case reg_record: toggle_recording(); break;
    default: user = false; break;  // a register this module does not have
  }
}

void media_module::action(uint16_t what, uint32_t, frame_list& out, bool& user) {
  switch (what) {
    // The ID is reg_high_ then reg_low_, so both must be written before this action, in this
    // command or an earlier one.
    case action_enter_folder: enter_folder((static_cast<uint32_t>(reg_high_) << 16) | reg_low_, out); break;
    case action_query_item: query_item(reg_high_, out); break;
    case action_play_file: {
      user = true;
      const int item = disk_ready() ? disk_.find((static_cast<uint32_t>(reg_high_) << 16) | reg_low_) : -1;
      // An unknown ID or a folder plays nothing, but the status report still follows because user
      // is already set.
      if (item < 0 || !disk_.item(item).file) break;
      const auto& order = disk_.play_order();
      const auto at = std::find(order.begin(), order.end(), item);
      select(device_udisk);
      transport_ = transport_playing;
      play_song(static_cast<int>(at - order.begin()) + 1, out);
      break;
    }
    case action_take_playlist:
      // The program has taken its saved list into use; it learns the playing file anew.
      user = true;
      if (song_item() >= 0) now_playing(out);
      break;
    default: break;
  }
}

// Selecting the device already in use changes nothing. Any other choice stops the transport,
// resets the position and drops the Bluetooth link unless Bluetooth is the new device.
void media_module::select(uint8_t device) {
  if (device == device_) return;
  device_ = device;
  transport_ = transport_idle;
  position_ms_ = 0;
  bt_playing_ = false;
  if (device != device_bluetooth) bt_connected_ = false;
}

void media_module::play_song(int song, frame_list& out) {
  song_ = song;
  position_ms_ = 0;
  now_playing(out);
}

void media_module::step_song(int delta, frame_list& out) {
  const int count = song_count();
  if (device_ != device_udisk || count == 0) return;
  const int from = song_ < 1 ? 1 : song_;
  // Steps wrap both ways: song 1 of 4 with delta -1 gives (0 - 1 + 4) % 4 + 1 = 4.
  play_song((from - 1 + delta + count) % count + 1, out);
}

void media_module::toggle_recording() {
  // The first press starts a take from zero. The second press stops it and adds the take to the
  // disk as a file.
  if (device_ != device_recorder || !disk_ready()) return;
  if (transport_ != transport_recording) {
    transport_ = transport_recording;
    record_ms_ = 0;
    return;
  }
  transport_ = transport_idle;
  // The take lands on the disk, so the song count changes as on the real recorder.
  int folder = -1;
  for (int c : disk_.item(disk_.root()).children)
    if (!disk_.item(c).file && disk_.item(c).name == "RECORD") folder = c;
  if (folder < 0) folder = disk_.add(disk_.root(), "RECORD", false);
  char name[32];
  // Takes are numbered by a counter kept for the module's lifetime: REC0001.WAV, then REC0002.WAV.
  std::snprintf(name, sizeof name, "REC%04d.WAV", ++recordings_);
  disk_.add(folder, name, true);
  record_ms_ = 0;
}

void media_module::now_playing(frame_list& out) {
  const int item = song_item();
  if (item < 0) return;
  const disk_item& f = disk_.item(item);
  const auto& siblings = disk_.item(f.parent).children;
  // The index is the song's position among its folder's children, the same numbering browsing
  // uses.
  const auto index = static_cast<uint16_t>(std::find(siblings.begin(), siblings.end(), item) - siblings.begin());
  append_item_reports(item_record(item_kind_playing, index, item_flag_file, f.id, f.name), out);
}

std::optional<disk_walk> disk_walk_named(std::string_view name) {
  if (name == "deeper") return disk_walk::deeper;
  if (name == "wider") return disk_walk::wider;
  return std::nullopt;
}

void media_module::endless_record(uint32_t folder, int index, frame_list& out) {
  // Entering a folder passes -1, so the first record has index 0; query index i answers i + 1.
  const uint16_t at = static_cast<uint16_t>(index + 1);
  if (walk_ == disk_walk::deeper) {
    // The only item of every folder is the next folder down.
    append_item_reports(item_record(item_kind_entry, 0, item_flag_last, folder + 1, "deeper"), out);
  } else {
    // Folder after folder, none of them the last; the index wraps as a 16-bit one does.
    append_item_reports(item_record(item_kind_entry, at, 0, 0x01000000u + at, "wider " + std::to_string(at)), out);
  }
}

void media_module::enter_folder(uint32_t id, frame_list& out) {
  if (!disk_ready()) return;  // no disk: the scanner's retries run out
  if (walk_ != disk_walk::normal) {
    // The folder ID is kept so later queries keep answering from the same endless folder.
    endless_folder_ = id;
    endless_record(id, -1, out);
    return;
  }
  const int folder = disk_.find(id);
  // An unknown ID or a file gets no answer.
  if (folder < 0 || disk_.item(folder).file) return;
  folder_ = folder;
  if (disk_.item(folder).children.empty()) {
    // An empty folder answers with a single record of its own kind, with no name.
    append_item_reports(item_record(item_kind_empty_folder, 0, 0, id, ""), out);
    return;
  }
  entry_record(folder, 0, out);
}

void media_module::query_item(uint16_t index, frame_list& out) {
  if (walk_ != disk_walk::normal) {
    if (disk_ready()) endless_record(endless_folder_, index, out);
    return;
  }
  if (!disk_ready() || folder_ < 0) return;
  // The index is the last one the program received, and the answer is the entry after it. Past the
  // last child there is no answer.
  const std::size_t next = static_cast<std::size_t>(index) + 1;
  if (next >= disk_.item(folder_).children.size()) return;
  entry_record(folder_, next, out);
}

void media_module::entry_record(int folder, std::size_t position, frame_list& out) {
  const auto& children = disk_.item(folder).children;
  const disk_item& e = disk_.item(children[position]);
  uint8_t flags = e.file ? item_flag_file : 0;
  // The final child carries the last flag, which tells the program there is nothing more to query.
  if (position + 1 == children.size()) flags |= item_flag_last;
  append_item_reports(item_record(item_kind_entry, static_cast<uint16_t>(position), flags, e.id, e.name), out);
}

}  // namespace vorante::sim
