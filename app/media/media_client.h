// The media client between the link and the player screen: it decodes the media module's
// reports into events, sends the media commands, and walks the folders of the u-disk one
// item at a time to learn every playable file. It runs inside the engine's step, on the
// time the step gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/media/disk_scanner.h"
#include "app/media/item_stream.h"
#include "app/media/media_commands.h"
#include "app/protocol/media_codes.h"

namespace vorante {

constexpr std::size_t media_report_payload = 12;  // only 17-byte frames carry a report
constexpr uint32_t media_silence_ms = 4000;
constexpr uint32_t media_user_hold_ms = 2000;


// The name of a play device as the log prints it.
const char* play_device_name(int code);

struct playback_status {
  int song_count = 0;
  int current_song = 0;
  int minutes = 0;
  int seconds = 0;
  int format = 0;  // 1 MP3, 2 WAV, 3 WMA, 4 APE, 5 FLAC
  bool repeat_one = false;
};

struct media_time_report {
  int position_seconds = 0;
  int length_minutes = 0;
  int length_seconds = 0;
  uint32_t file_id = 0;
  uint32_t second_value = 0;
};

// What one listener hears; any entry may be empty. Within one status report they fire in
// the order udisk, usb audio, play device, bluetooth, transport, playback, status.
struct media_events {
  std::function<void()> udisk_inserted;
  std::function<void()> udisk_removed;
  std::function<void()> usb_audio_connected;
  std::function<void()> usb_audio_disconnected;
  std::function<void(int device)> play_device_changed;
  std::function<void(int state)> transport_changed;
  std::function<void(bool connected, bool playing)> bluetooth_changed;
  std::function<void(const playback_status&)> playback;
  std::function<void(const media_time_report&)> time;
  std::function<void(std::span<const uint8_t> report)> status_report;
  std::function<void(const folder_node& folder, std::string_view name, uint32_t id, uint16_t index, bool first)> file_found;
  std::function<void(int song_count, int code)> scan_finished;
  std::function<void(std::string_view name, uint32_t id, uint16_t index)> now_playing;
};

class media_client {
 public:
  using send_fn = std::function<void(std::span<const uint8_t> payload)>;

  // `log_level` is read at every line: 3 prints info, 2 warnings, 1 errors.
  media_client(send_fn send, const int& log_level);
  ~media_client();
  media_client(const media_client&) = delete;
  media_client& operator=(const media_client&) = delete;

  // Every listener hears every event, in the order they were added. A listener stays
  // until it is removed; one whose owner may go before the client guards itself. Adding or
  // removing one from within an event is safe.
  using listener_id = int;
  listener_id add_listener(media_events events);
  void remove_listener(listener_id id);

  // A whole frame of message 113; frames other than 17 bytes are ignored.
  void media_report(std::span<const uint8_t> frame, uint32_t now);
  // The report's 12 payload bytes.
  void report_payload(std::span<const uint8_t> p, uint32_t now);
  // Once per main-loop step.
  void step(uint32_t now);
  uint32_t now() const { return now_; }

  // --- scanner ---
  void scan_start();
  void scan_stop() { scanner_.stop(); }
  bool scanning() const { return scanner_.scanning(); }
  int song_count() const { return scanner_.song_count(); }
  // Nodes and name buffers held; 0 between scans.
  int node_count() const { return scanner_.node_count(); }

  // --- state ---
  int usb_port_state() const { return usb_; }
  int play_device() const { return device_; }
  int transport_state() const { return transport_; }
  bool bluetooth_connected() const { return bt_connected_; }
  bool bluetooth_playing() const { return bt_playing_; }
  bool udisk_present() const { return udisk_; }
  // The console has reported its media state since the link came up or went quiet: until
  // then the play device and the USB port above are not the console's but defaults.
  bool reporting() const { return reporting_; }

  // --- user commands (each starts the user-command hold) ---
  void select_udisk() { user({0, 0xA8}); }
  void select_recorder() { user({0, 0xC8}); }
  void select_bluetooth() { user({0, 0xC7}); }
  void select_usb_audio() { user({0, 0xB5}); }
  // k = 0 coax, 2 optical.
  void select_spdif(int k) { user({static_cast<uint16_t>(k + 1), 0xC3}); }
  void play() { user({0, 0xA0}); }
  void pause() { user({0, 0xA1}); }
  void bluetooth_play_pause() { user({0, 0xA2}); }
  void previous() { user({0, 0xA4}); }
  void next() { user({0, 0xA6}); }
  void repeat_mode() { user({0, 0xAA}); }
  void record() { user({0, 0xE0}); }
  // The saved play list is taken into use.
  void take_playlist() { user({5, 0xD0}); }
  void play_file(uint32_t id);

 private:
  struct listener {
    listener_id id;
    media_events events;
    bool removed = false;
  };

  void send(std::initializer_list<media_unit> units);
  void user(media_unit u);
  void status_report(std::span<const uint8_t> p);
  void time_report(std::span<const uint8_t> p);
  void silence();
  void handle_record(const item_record& r);
  // One kind of device on the USB port: `present` follows whether the port reports `port`, and
  // a change is logged under `name` and told through `plugged` or `pulled`.
  void follow_usb(bool& present, uint8_t port, const char* name, std::function<void()> media_events::*plugged,
                  std::function<void()> media_events::*pulled);
  // Tells every listener that has the event.
  template <class... P, class... A>
  void notify(std::function<void(P...)> media_events::*event, A&&... args);
  // Whether any listener has the event (a report is decoded only for someone).
  template <class F>
  bool any_listens(F media_events::*event) const;

  send_fn send_;
  const int& log_level_;
  std::list<listener> listeners_;
  listener_id next_listener_ = 1;
  int notifying_ = 0;
  uint32_t now_ = 0;

  uint8_t usb_ = 0, device_ = 0, transport_ = 0;
  bool bt_connected_ = false, bt_playing_ = false, udisk_ = false, usb_audio_ = false;
  bool reporting_ = false;
  uint32_t last_report_ = 0;
  bool hold_ = false;
  uint32_t hold_start_ = 0;

  item_stream stream_;
  disk_scanner scanner_;
};

}  // namespace vorante
