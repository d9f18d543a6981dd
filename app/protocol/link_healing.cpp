#include "app/protocol/link_healing.h"

#include <array>

#include "app/core/log.h"
#include "app/protocol/messages.h"

namespace vorante {

namespace {

const char* cause_text(gap_cause cause) {
  switch (cause) {
    case gap_cause::heartbeat_missed: return "heartbeat missed";
    case gap_cause::silence: return "values after a silence";
    case gap_cause::write_given_up: return "write given up";
  }
  return "";
}

}  // namespace

void link_healing::gap(gap_cause cause, uint32_t now) {
  if (!enabled_) return;
  // A silence before the copy was ever read whole is the wait for the first read.
  if (cause == gap_cause::silence && !baseline_) return;
  reread_wanted_ = true;
  restarts_ = 0;
  next_probe_ = now;
  if (gap_open_) return;
  gap_open_ = true;
  ++stats_.gaps;
  log_print("link gap (%s)\n", cause_text(cause));
  ui_.link_gap(true);
}

void link_healing::heard(uint32_t now) {
  if (!enabled_ || !reread_wanted_) return;
  start_reread(now);
}

void link_healing::start_reread(uint32_t now) {
  reread_wanted_ = false;
  rereading_ = true;
  reread_started_ = now;
  starting_read_ = true;
  store_.reread_all();
  starting_read_ = false;
}

void link_healing::read_restarted(bool own) {
  if (own) return;
  // Someone else reads everything: that read heals the gap as well as ours would.
  baseline_ = false;
  rereading_ = false;
  reread_wanted_ = false;
}

void link_healing::read_finished(uint32_t now) {
  baseline_ = true;
  restarts_ = 0;
  check_started_ = false;
  if (rereading_) {
    rereading_ = false;
    ++stats_.rereads;
    stats_.last_reread_ms = now - reread_started_;
  }
  if (gap_open_ && !reread_wanted_) {
    gap_open_ = false;
    ui_.link_gap(false);
  }
}

void link_healing::read_broken_off() {
  if (!enabled_) return;
  rereading_ = false;
  if (reread_wanted_) return;  // a gap since has already asked for the next one
  if (++restarts_ > max_reread_restarts) {
    // The console answers, only too late for the retry rule: the background check mends
    // what the read missed, a frame at a time.
    log_print("read broken off again; left to the background check\n");
    baseline_ = true;
    if (gap_open_) {
      gap_open_ = false;
      ui_.link_gap(false);
    }
    return;
  }
  // The first answer from the console starts it again.
  if (!gap_open_) {
    gap_open_ = true;
    ++stats_.gaps;
    ui_.link_gap(true);
  }
  reread_wanted_ = true;
}

void link_healing::difference(uint16_t id, uint16_t before, uint16_t value, uint32_t now) {
  if (!baseline_ || !is_checked_id(id)) return;
  stats_.add_healed(id, before, value, now);
}

void link_healing::step(uint32_t now, bool alive, bool quiet) {
  if (!enabled_) return;
  if (reread_wanted_) {
    // Still waiting for the console: ask it something small, often.
    if (due(now, next_probe_)) {
      next_probe_ = now + gap_probe_period_ms;
      const uint16_t id = first_status_word_id;
      device_.send(make_read_params({&id, 1}));
    }
    return;
  }
  if (check_on_ && alive && quiet && baseline_ && !gap_open_) check_step(now);
}

void link_healing::check_step(uint32_t now) {
  if (!check_started_) {
    // The first frame of a round one period after the read that made the copy.
    check_started_ = true;
    next_check_ = now + check_frame_period_ms;
    return;
  }
  if (!due(now, next_check_)) return;
  next_check_ = now + check_frame_period_ms;
  std::array<uint16_t, check_frame_ids> ids{};
  std::size_t n = 0;
  while (n < ids.size()) {
    if (is_checked_id(check_cursor_)) ids[n++] = static_cast<uint16_t>(check_cursor_);
    if (++check_cursor_ >= static_cast<unsigned>(param_count)) {
      check_cursor_ = 0;
      ++stats_.check_rounds;
      break;
    }
  }
  if (n > 0 && device_.send(make_read_params({ids.data(), n}))) ++stats_.check_frames;
}

}  // namespace vorante
