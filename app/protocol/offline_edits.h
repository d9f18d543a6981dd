// Edits the console may never have seen. A write the console has not confirmed when the
// link goes down, and every write made while it is down, is "made offline". The console
// stays the truth: once it is read again, each such edit whose value it does not hold has
// been replaced by the console's value, and the user is told which ones, instead of
// watching a mute quietly come undone. An edit is judged only on a value the console
// reported after the edit: a read that ends early (the end marker of a read cut short by
// the link loss arriving late) leaves the edits it did not reach for the next one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/params/ids.h"
#include "app/protocol/link_stats.h"

namespace vorante {

class param_store;

// The offline edits told by name in the toast; the rest are counted.
constexpr std::size_t offline_toast_names = 3;
constexpr int offline_toast_ms = 6000;

class offline_edits {
 public:
  // A write of `value` to `id` went out at `now`; `link_alive` says whether the console
  // was being heard at the time.
  void written(uint16_t id, uint16_t value, bool link_alive, uint32_t now);
  // Values arrived from the console at `now`.
  void heard(uint32_t now) {
    heard_ = true;
    last_heard_ = now;
  }
  // The console reported `value` for `id` (an acknowledgement, a read or a push): an edit
  // with that value has landed; an offline edit with another value has been overruled.
  void answered(uint16_t id, uint16_t value);
  // The write of `id` was reported as not confirmed. When the console was heard after the
  // edit it refused the write on a working link: the user has been told, and it is no
  // longer followed. Otherwise the link may well have died under it, and it waits for the
  // link to be declared lost.
  void failed(uint16_t id);
  // The link went down: whatever was not confirmed by then went down with it.
  void link_lost();
  // A read of the console finished: every offline edit it overruled, in ID order. Those
  // are done with; an offline edit the console has not reported since stays.
  std::vector<unapplied_edit> settle(const param_store& store);

  // How many edits are followed, and how many of them count as made offline.
  std::size_t size() const { return size_; }
  std::size_t offline_count() const;

 private:
  struct slot {
    bool used = false;
    bool offline = false;
    uint16_t value = 0;
    uint32_t since = 0;  // when this value was first sent
    bool overruled = false;  // offline, and the console reported another value since
  };
  void drop(uint16_t id);

  // One slot per parameter: bounded by the ID space, however long the link stays down.
  std::array<slot, param_count> slots_{};
  std::size_t size_ = 0;
  bool heard_ = false;
  uint32_t last_heard_ = 0;
};

// "2 changes made offline were not applied: CH3 mute, CH5 fader", translated; the first
// offline_toast_names by name and the rest as "and 12 more". Empty for none.
std::string unapplied_toast_text(const std::vector<unapplied_edit>& edits);

// One line of the connect dialog's list: "CH3  mute  ON  (console OFF)", the values as the
// pages show them.
std::string unapplied_line(const param_store& store, const unapplied_edit& edit);

}  // namespace vorante
