// What the media reports do to the page: the disk coming and going, the play device, the
// transport, Bluetooth, the playback status and the time of the playing file.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/core/log.h"
#include "app/core/translate.h"
#include "app/media/player_rules.h"
#include "app/link/session.h"
#include "ui/foundation/assign.h"
#include "ui/pages/navigator.h"
#include "ui/screens/media/player.h"
#include "ui/screens/media/player_look.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/disc.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

using namespace player_look;

// Each handler checks the QPointer before calling, so a report that comes after the page is
// destroyed does nothing.
void player_page::register_events() {
  // The session may outlive the page: events for a page that is gone are dropped.
  QPointer<player_page> self(this);
  media_events e;
  e.udisk_inserted = [self] { if (self) self->on_udisk_inserted(); };
  e.udisk_removed = [self] { if (self) self->on_udisk_removed(); };
  e.play_device_changed = [self](int d) { if (self) self->on_play_device(d); };
  e.transport_changed = [self](int s) { if (self) self->on_transport(s); };
  e.bluetooth_changed = [self](bool c, bool p) { if (self) self->on_bluetooth(c, p); };
  e.playback = [self](const playback_status& s) { if (self) self->on_playback(s); };
  e.time = [self](const media_time_report& t) { if (self) self->on_time(t); };
  e.status_report = [self](std::span<const uint8_t>) { if (self) self->on_status(); };
  // The unnamed uint16_t argument is dropped. `first` marks a folder's first file, and
  // on_folder_file then opens a new folder row before it adds the file.
  e.file_found = [self](const folder_node& f, std::string_view name, uint32_t id, uint16_t, bool first) {
    if (self) self->on_folder_file(f, name, id, first);
  };
  e.scan_finished = [self](int count, int code) { if (self) self->on_scan_finished(count, code); };
  media_.add_listener(std::move(e));
}

// Clearing both flags lets the next playback status start a rescan of the new disk. This includes
// a disk whose last walk hit the scanner's limits.
void player_page::on_udisk_inserted() {
  log_print("==== usb disk plug in ====\n");
  rescan_blocked_ = false;
  disk_too_large_ = false;
  udisk_present_ = true;
}

// Blocking rescans here keeps playback reports from starting a walk of a disk that is gone.
void player_page::on_udisk_removed() {
  log_print("==== usb disk pull out ====\n");
  rescan_blocked_ = true;
  udisk_present_ = false;
  if (media_.scanning()) media_.scan_stop();
  // The swap puts the scanned folders in the hidden spare slot, where on_playback counts them as a
  // waiting saved list. clear_display then empties only the former spare list, which now sits in
  // the visible place.
  if (playlist_count_ > 0 && folders_->count() > 0) {
    swap_lists();
    spare_->hide();
  }
  clear_display();
}

// A scan only makes sense while the u-disk plays, so any other device stops it.
void player_page::on_play_device(int device) {
  if (device != play_device_udisk && media_.scanning()) media_.scan_stop();
  log_print("play device: %s\n", play_device_name(device));
}

// Only an idle state ends a recording. Other states that arrive while recording leave the button's
// text and the time alone.
void player_page::on_transport(int state) {
  if (state == transport_recording_state) {
    recording_ = true;
    record_->setText(tr_text("stop"));
  } else if (state == transport_idle_state && recording_) {
    recording_ = false;
    record_->setText(tr_text("start"));
    record_time_->setText("00:00");
  }
}

void player_page::on_bluetooth(bool connected, bool playing) {
  bt_play_->set_icon(playing ? icon_pause : icon_play);
  bt_state_->setText(tr_text(connected ? "Connected" : "Disconnected"));
  bt_state_->setStyleSheet(QString("color: %1; background: transparent;").arg(connected ? css_colour(connected_green) : "white"));
}

// The icon and the disc are touched only when assign_changed reports that playing_ took a new
// value.
void player_page::set_playing(bool playing) {
  if (!assign_changed(playing_, playing)) return;
  play_->set_icon(playing ? icon_pause : icon_play);
  if (playing)
    disc_->play();
  else
    disc_->stop();
}

// The waiting flag is cleared even when the page is hidden. This way a source is chosen at most
// once, and only if the page is on screen at the first report.
void player_page::on_status() {
  if (source_choice_waiting_) {
    source_choice_waiting_ = false;
    if (isVisible()) choose_source_for_idle_console();
  }
  set_media_lights();
  set_playing(media_.transport_state() == transport_playing_state);
  follow_console();
}

void player_page::set_media_lights() {
  env_.session.engine.surface().media_lights(env_.nav.now(), env_.nav.surface_state());
}

void player_page::on_playback(const playback_status& s) {
  // While the recorder is the play device, playback reports only drive the record time. Song
  // labels, the position and the list steps are skipped.
  if (media_.play_device() == play_device_recorder) {
    if (recording_) record_time_->setText(two_digits(s.minutes, s.seconds));
    return;
  }
  // console_songs_ is kept even outside play. on_file_found stops a scan once it finds more songs
  // than this.
  console_songs_ = s.song_count;
  const int transport = media_.transport_state();
  if (transport == transport_playing_state || transport == transport_paused_state) {
    if (s.current_song != current_song_) {
      current_song_ = s.current_song;
      log_print("song change: %d\n", current_song_);
    }
    song_->setText(QString::number(s.current_song));
    song_count_->setText(QString::number(s.song_count));
    scan_console_count_->setText(QString::number(s.song_count));
  }
  position_clock_.status(s.minutes, s.seconds);
  position_->setText(two_digits(s.minutes, s.seconds));
  if (s.format != last_format_) {
    last_format_ = s.format;
    format_->setText(media_format_name(s.format));
  }
  set_repeat_icon(s.repeat_one);

  // list_step_for decides from these inputs. A rescan clears the display and the spare list, then
  // starts a scan. Taking the saved list moves the spare list onto the screen.
  list_state state;
  state.usable = usable_;
  state.rescan_blocked = rescan_blocked_;
  state.scanning = media_.scanning();
  state.console_songs = s.song_count;
  state.list_songs = playlist_count_;
  state.saved_list_waiting = spare_->count() > 0;
  switch (list_step_for(state)) {
    case list_step::rescan: start_rescan(); break;
    case list_step::take_saved: take_saved_list(); break;
    case list_step::none: break;
  }
}

// repeat_one_ starts at -1, and a bool casts only to 0 or 1. So the first report always sets the
// icon.
void player_page::set_repeat_icon(bool one) {
  if (!assign_changed(repeat_one_, static_cast<int>(one))) return;
  repeat_->set_icon(one ? icon_repeat_one : icon_repeat_all);
}

void player_page::on_time(const media_time_report& t) {
  // reselect_ is set when the saved list is taken. It forces the playing file to be found again
  // even when its id has not changed.
  if (reselect_ || !playing_id_known_ || t.file_id != playing_id_) {
    reselect_ = false;
    playing_id_ = t.file_id;
    playing_id_known_ = true;
    select_playing_file();
    show_playing_name();
  }
  position_clock_.time(t.position_seconds);
  length_m_ = t.length_minutes;
  length_s_ = t.length_seconds;
  // When play_progress_percent yields nothing, the bar keeps its last value.
  if (const auto percent = play_progress_percent(t.position_seconds, position_clock_.minutes(), length_m_, length_s_))
    progress_->set_value(*percent);
  length_->setText(two_digits(length_m_, length_s_));
}

}  // namespace vorante
