/*
 * Widget-free player rules: format names, progress percent, minute carry between status reports,
 * and play list decisions.
 */
#include "app/media/player_rules.h"

#include "app/media/disk_scanner.h"

namespace vorante {

const char* media_format_name(int format) {
  static constexpr const char* names[] = {"", "MP3", "WAV", "WMA", "APE", "FLAC"};
  // Index 0 and out-of-range formats both give the empty name.
  return format >= 1 && format <= 5 ? names[format] : "";
}

std::optional<int> play_progress_percent(int position_seconds, int minutes, int length_minutes, int length_seconds) {
  const int length = length_seconds + 60 * length_minutes;
  if (length == 0) return std::nullopt;
  // Integer division truncates: 1:30 into a 3:00 file is 90*100/180 = 50.
  return (position_seconds + 60 * minutes) * 100 / length;
}

void play_position::time(int seconds) {
  // A 59-to-0 wrap adds a minute only if no status report changed minutes since, so it is never
  // counted twice.
  if (seconds == 0 && last_time_seconds_ == 59 && minutes_ == last_time_minutes_) ++minutes_;
  last_time_seconds_ = seconds;
  last_time_minutes_ = minutes_;
}

list_step list_step_for(const list_state& s) {
  if (!s.usable || s.rescan_blocked || s.console_songs <= 0 || s.scanning) return list_step::none;
  if (static_cast<std::size_t>(s.console_songs) != s.list_songs) return list_step::rescan;
  return s.saved_list_waiting ? list_step::take_saved : list_step::none;
}

bool scan_may_replace_saved(int finish_code, std::size_t found, std::size_t saved) {
  return finish_code == static_cast<int>(scan_finish::complete) || found >= saved;
}

}  // namespace vorante
