// The player page's rules that need no widget: what the playing file's format is called,
// where the progress bar stands, how the position's minutes follow the time reports, when
// the play list is scanned again, and when a scan may replace the saved list.
#pragma once

#include <cstddef>
#include <optional>

namespace vorante {

// "MP3", "WAV", "WMA", "APE" or "FLAC" for formats 1..5; "" for none or another.
const char* media_format_name(int format);

// The bar's percent of a file's length; none while the length is unknown (0).
std::optional<int> play_progress_percent(int position_seconds, int minutes, int length_minutes, int length_seconds);

// The playing position. Status reports carry minutes and seconds; the more frequent time
// reports carry only the seconds, so a time report that wraps from 59 to 0 before the next
// status report moves the minutes on by itself.
class play_position {
 public:
  void status(int minutes, int seconds) {
    minutes_ = minutes;
    seconds_ = seconds;
  }
  void time(int seconds);
  int minutes() const { return minutes_; }
  int seconds() const { return seconds_; }

 private:
  int minutes_ = 0, seconds_ = 0;
  int last_time_seconds_ = -1, last_time_minutes_ = -1;
};

// What a playback status asks of the play list.
enum class list_step { none, rescan, take_saved };

struct list_state {
  bool usable = false;          // this client may use the player
  bool rescan_blocked = false;  // a scan ran or the disk is gone or too large
  bool scanning = false;
  int console_songs = 0;        // the console's count of songs on the disk
  std::size_t list_songs = 0;   // songs in the list the page holds
  bool saved_list_waiting = false;  // the saved list is loaded but not yet shown
};

// A disk whose song count differs from the list is scanned again; one that matches takes
// the saved list into use, once.
list_step list_step_for(const list_state& s);

// A walk cut short (stopped, unanswered, a module gone quiet) has seen only part of the
// disk: it may add to the saved list but never shrink it.
bool scan_may_replace_saved(int finish_code, std::size_t found, std::size_t saved);

}  // namespace vorante
