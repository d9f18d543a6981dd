// Keeping the copy of the console right. The supervision only notices an outage after the
// 5.1 s alive window, and a change the console pushed into a shorter one is lost for good:
// nothing would ever read it again. So every sign that the link had a gap (a heartbeat
// left unanswered, a read or write that ran out of sends, values arriving after a silence)
// opens a gap, and once the console answers again the whole console is read at once. While
// the link is up and quiet a slow background check reads every parameter again, a frame at
// a time, so a difference nobody noticed heals within one round of it as well.
#pragma once

#include <cstdint>
#include <functional>

#include "app/params/ids.h"
#include "app/params/store.h"
#include "app/protocol/device_link.h"
#include "app/protocol/link_stats.h"
#include "app/protocol/ticks.h"
#include "app/protocol/ui_port.h"

namespace vorante {

// Values every second answer the heartbeat; this much silence between two of them is a gap.
constexpr uint32_t silence_gap_ms = 1600;
// While a gap is open and the console has not answered since, a one-word read goes out this
// often, so that the re-read follows the end of an outage closely rather than at the next
// heartbeat.
constexpr uint32_t gap_probe_period_ms = 200;
// The background check: one read frame of this many IDs every period, while nothing else
// is pending. 58 frames cover the console; one round takes about 5.8 s.
constexpr uint32_t check_frame_period_ms = 100;
constexpr std::size_t check_frame_ids = 60;

// What opened a gap, for the log and the link section.
enum class gap_cause : uint8_t { heartbeat_missed, silence, write_given_up };

// A re-read that keeps ending without its end marker (a console that answers too slowly for
// the retry rule) is started again this often, then left to the background check.
constexpr int max_reread_restarts = 2;

// The IDs the background check reads and whose difference counts as healed: everything but
// the meters, the words the supervision polls every second and the end marker.
constexpr bool is_checked_id(unsigned id) {
  return id <= last_param_id && !is_meter_id(id) && id != online_lock_poll_id && id != end_marker_id &&
         !(id >= first_status_word_id && id <= last_status_word_id);
}

class link_healing {
 public:
  link_healing(param_store& store, device_link& device, link_stats& stats, ui_port& ui)
      : store_(store), device_(device), stats_(stats), ui_(ui) {}

  // Something says the link lost frames at `now`. Opens a gap (once until it is healed).
  void gap(gap_cause cause, uint32_t now);
  bool gap_open() const { return gap_open_; }
  // Values arrived from the console at `now`: an open gap is read again at once.
  void heard(uint32_t now);
  // Every engine step: the probe while a gap waits for the console, the background check
  // while the link is up; `alive` is the supervision's verdict, `quiet` says that no read,
  // write or scene request waits to be sent.
  void step(uint32_t now, bool alive, bool quiet);

  // A full read restarted. `own` tells whether this healer asked for it; a read asked for
  // elsewhere (a console chosen, a scene recalled) makes a new starting point: until it
  // ends, what it brings is no difference to count.
  void read_restarted(bool own);
  bool reading_own() const { return starting_read_; }
  // A full read ended (end marker seen, every request answered).
  void read_finished(uint32_t now);
  // A full read ran out of sends without ending: it runs again when the console answers,
  // a bounded number of times.
  void read_broken_off();

  // A reply brought `value` for `id` while the copy held `before`: counted as healed when
  // the copy had been read whole before.
  void difference(uint16_t id, uint16_t before, uint16_t value, uint32_t now);

  // The gap probes and the check stop while no console is chosen (the connect dialog).
  void set_enabled(bool on) { enabled_ = on; }
  // The background check may be switched off (the benchmark compares the link without it).
  void set_check(bool on) { check_on_ = on; }

 private:
  void start_reread(uint32_t now);
  void check_step(uint32_t now);

  param_store& store_;
  device_link& device_;
  link_stats& stats_;
  ui_port& ui_;
  bool enabled_ = true;
  bool check_on_ = true;

  // The copy was read whole since the console was chosen; differences count from then on.
  bool baseline_ = false;
  bool gap_open_ = false;
  bool reread_wanted_ = false;  // a gap waits for the console to answer
  bool rereading_ = false;      // our re-read runs
  bool starting_read_ = false;  // inside our own call of reread_all
  uint32_t reread_started_ = 0;
  int restarts_ = 0;
  uint32_t next_probe_ = 0;

  bool check_started_ = false;
  uint32_t next_check_ = 0;
  unsigned check_cursor_ = 0;
};

}  // namespace vorante
