/*
 * Turns each 12-byte report payload into listener events and feeds item records to the disk
 * scanner, while step drives the timing. step resets the state after 4000 ms without a report and
 * holds the walk back for 2000 ms after a user command. It then lets the scanner retry and hands
 * it one record or an idle tick. Listeners sit in a std::list with a notification depth, so one
 * removed during an event is only marked until the outermost notify ends.
 */
#include "app/media/media_client.h"

#include "app/media/media_log.h"
#include "app/protocol/frame.h"

namespace vorante {

namespace {

constexpr uint8_t report_time = 0x80;
constexpr uint8_t report_items = 0x82;
constexpr uint16_t action_play_file = 1;
constexpr uint8_t repeat_one_mode = 8;

bool passed(uint32_t now, uint32_t since, uint32_t ms) { return now - since > ms; }

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

const char* play_device_name(int code) {
  static constexpr const char* names[] = {"none",      "sd card", "u-disk",           "fm",
                                          "linein",    "unknown", "bluetooth",        "linein to u-disk",
                                          "linein to sd card", "usb audio", "spdif"};
  // Codes outside the table, negative ones included, print as "unknown".
  if (code < 0 || code >= static_cast<int>(std::size(names))) return "unknown";
  return names[code];
}

media_client::media_client(send_fn send, const int& log_level)
    : send_(std::move(send)),
      log_level_(log_level),
      scanner_(
          {
              [this](std::span<const uint8_t> payload) {
                if (send_) send_(payload);
              },
              [this] { stream_.clear(); },
              [this](const folder_node& folder, std::string_view name, uint32_t id, uint16_t index, bool first) {
                notify(&media_events::file_found, folder, name, id, index, first);
              },
              [this](int songs, scan_finish code) { notify(&media_events::scan_finished, songs, static_cast<int>(code)); },
          },
          log_level) {}

media_client::~media_client() = default;

// --- listeners --------------------------------------------------------------------------

media_client::listener_id media_client::add_listener(media_events events) {
  // IDs count up from 1, so an unknown or already removed ID finds no match and is ignored.
  const listener_id id = next_listener_++;
  listeners_.push_back({id, std::move(events)});
  return id;
}

void media_client::remove_listener(listener_id id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->id != id) continue;
    // An event being told may be running this very listener: it goes once the telling ends.
    if (notifying_ > 0)
      it->removed = true;
    else
      listeners_.erase(it);
    return;
  }
}

template <class... P, class... A>
void media_client::notify(std::function<void(P...)> media_events::*event, A&&... args) {
  // The depth counter covers nested events, and only the outermost call purges marked listeners. A
  // listener added during the loop is appended to the std::list, so it hears this same event.
  ++notifying_;
  for (listener& l : listeners_)
    if (!l.removed && l.events.*event) (l.events.*event)(args...);
  if (--notifying_ == 0) listeners_.remove_if([](const listener& l) { return l.removed; });
}

template <class F>
bool media_client::any_listens(F media_events::*event) const {
  for (const listener& l : listeners_)
    if (!l.removed && l.events.*event) return true;
  return false;
}

// --- commands ---------------------------------------------------------------------------

void media_client::send(std::initializer_list<media_unit> units) {
  if (send_) send_(media_payload(units));
}

void media_client::user(media_unit u) {
  send({u});
  hold_ = true;
  hold_start_ = now_;
}

void media_client::play_file(uint32_t id) {
  send({{static_cast<uint16_t>(id >> 16), media_reg_high},
        {static_cast<uint16_t>(id), media_reg_low},
        {action_play_file, media_reg_action}});
  hold_ = true;
  hold_start_ = now_;
}

// --- reports ----------------------------------------------------------------------------

void media_client::media_report(std::span<const uint8_t> frame, uint32_t now) {
  // A report frame is the 12 payload bytes plus the frame overhead; any other size is dropped
  // before decoding.
  if (frame.size() != media_report_payload + frame_overhead) return;
  report_payload(frame_payload(frame), now);
}

void media_client::report_payload(std::span<const uint8_t> p, uint32_t now) {
  if (p.size() != media_report_payload) return;
  now_ = now;
  // Only the three known kinds restart the silence timer; any other kind with the top bit set is
  // ignored altogether.
  if (!(p[0] & 0x80)) {
    last_report_ = now;
    status_report(p);
  } else if (p[0] == report_time) {
    last_report_ = now;
    time_report(p);
  } else if (p[0] == report_items) {
    last_report_ = now;
    // p[1] is the byte count, clamped to the 10 bytes present, so a count of 0x30 appends 10
    // bytes.
    const std::size_t n = std::min<std::size_t>(p[1], p.size() - 2);
    stream_.append(p.subspan(2, n));
  }
}

void media_client::follow_usb(bool& present, uint8_t port, const char* name, std::function<void()> media_events::*plugged,
                              std::function<void()> media_events::*pulled) {
  // Only a change is told. When the port moves from the u-disk code to the audio code, the first
  // call reports the u-disk removed and the second reports the audio connected.
  const bool there = usb_ == port;
  if (there == present) return;
  present = there;
  media_log(log_level_, media_level_info, "[INFO] %s %s!", name, there ? "plugged" : "pulled");
  notify(there ? plugged : pulled);
}

void media_client::status_report(std::span<const uint8_t> p) {
  reporting_ = true;
  if (p[0] != usb_) {
    usb_ = p[0];
    follow_usb(udisk_, usb_port_udisk, "u-disk", &media_events::udisk_inserted, &media_events::udisk_removed);
    follow_usb(usb_audio_, usb_port_audio, "usb audio", &media_events::usb_audio_connected,
               &media_events::usb_audio_disconnected);
  }
  if (p[1] != device_) {
    device_ = p[1];
    notify(&media_events::play_device_changed, static_cast<int>(device_));
  }
  // Bytes 10 and 11 mean bluetooth state only while bluetooth is the device; for u-disk and
  // recorder the same bytes are the seconds and the format.
  const bool connected = device_ == play_device_bluetooth && p[10] == 0;
  const bool playing = connected && p[11] == 0;
  if (connected != bt_connected_ || playing != bt_playing_) {
    bt_connected_ = connected;
    bt_playing_ = playing;
    notify(&media_events::bluetooth_changed, connected, playing);
  }
  if (p[2] != transport_) {
    transport_ = p[2];
    notify(&media_events::transport_changed, static_cast<int>(transport_));
  }
  if ((device_ == play_device_udisk || device_ == play_device_recorder) && any_listens(&media_events::playback)) {
    playback_status s;
    // Counts are little-endian: p[5] 0x2C and p[6] 0x01 give 300.
    s.song_count = p[5] | p[6] << 8;
    s.current_song = p[7] | p[8] << 8;
    s.minutes = p[9];
    s.seconds = p[10];
    s.format = p[11] >> 4;
    s.repeat_one = (p[11] & 0x0F) == repeat_one_mode;
    notify(&media_events::playback, s);
  }
  notify(&media_events::status_report, p);
}

void media_client::time_report(std::span<const uint8_t> p) {
  if (!any_listens(&media_events::time)) return;
  media_time_report t;
  t.position_seconds = p[1];
  t.length_minutes = p[2];
  t.length_seconds = p[3];
  t.file_id = be32(&p[4]);
  t.second_value = be32(&p[8]);
  notify(&media_events::time, t);
}

// --- the periodic step ------------------------------------------------------------------

void media_client::silence() {
  reporting_ = false;
  // Each field goes back to its default and is told only if it changed, so later silent steps
  // notify nothing more.
  if (transport_ != transport_idle_state) {
    transport_ = transport_idle_state;
    notify(&media_events::transport_changed, static_cast<int>(transport_));
  }
  if (device_ != play_device_none) {
    device_ = play_device_none;
    notify(&media_events::play_device_changed, static_cast<int>(device_));
  }
  if (bt_connected_ || bt_playing_) {
    bt_connected_ = bt_playing_ = false;
    notify(&media_events::bluetooth_changed, false, false);
  }
  if (udisk_ && usb_ != 0) {
    udisk_ = false;
    usb_ = 0;
    notify(&media_events::udisk_removed);
  } else if (usb_audio_ && usb_ != 0) {
    usb_audio_ = false;
    usb_ = 0;
    notify(&media_events::usb_audio_disconnected);
  }
}

void media_client::step(uint32_t now) {
  now_ = now;
  if (passed(now, last_report_, media_silence_ms)) silence();

  if (hold_) {
    // For 2000 ms after a user command the step stops here, with no retry and no record taken, so
    // records wait in the stream.
    if (!passed(now, hold_start_, media_user_hold_ms - 1)) return;
    hold_ = false;
    // The hold kept the scanner's answer waiting in the ring: asking again now would get
    // a second answer that the walk takes for the next item.
    if (scanning()) scanner_.resume(now);
  }

  if (!scanner_.retry(now)) return;

  // At most one record is handled per step; with none queued, the scanner gets an idle tick for an
  // empty-folder wait.
  if (std::optional<item_record> r = stream_.next())
    handle_record(*r);
  else
    scanner_.idle(now);
}

void media_client::handle_record(const item_record& r) {
  // A now-playing record arrives through the same stream but is not part of the walk, so it goes
  // to listeners and never to the scanner.
  if (r.kind == item_kind_now_playing) {
    media_log(log_level_, media_level_info, "[INFO] got playing file: %s", r.name.c_str());
    notify(&media_events::now_playing, std::string_view(r.name), r.id(), r.index);
    return;
  }
  scanner_.item(r, now_);
}

void media_client::scan_start() {
  if (!scanner_.start(now_)) return;
  // The silence timer restarts and any user-command hold is dropped, so the next step goes
  // straight on with the walk.
  last_report_ = now_;
  hold_ = false;
}

}  // namespace vorante
