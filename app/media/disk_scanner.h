// The walk over the u-disk's folders that learns every playable file, one item at a time:
// enter a folder, ask for its items one by one, then go on to its first sub-folder or its
// next sibling. The scanner owns the folders of the walk; only the path to the folder being
// read and the siblings still waiting along it exist at any time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/media/item_stream.h"

namespace vorante {

constexpr uint32_t scanner_retry_ms = 2000;
constexpr int scanner_max_retries = 10;
constexpr uint32_t scanner_empty_wait_ms = 100;

// How far a walk may go. A disk past these is too large to list, whatever it answers: the
// walk ends and keeps what it found. The console counts songs in 16 bits.
constexpr int scanner_max_depth = 32;        // folder levels below ROOT
constexpr int scanner_max_nodes = 50000;     // folders held at once: the path and its waiting siblings
constexpr int scanner_max_folders = 200000;  // folders met in one walk
constexpr int scanner_max_songs = 65535;

enum class scan_finish : int { complete = 0, stopped = 1, unanswered = 2, out_of_memory = 3, too_large = 4 };

// A folder of the walk. A node owns its first child and its next sibling; freeing one frees
// all it owns without recursion, so no disk's shape can use up the stack.
// The name the scan gives the disk's top folder (the pages show it translated).
constexpr const char* scan_root_name = "ROOT";

struct folder_node {
  folder_node* parent = nullptr;
  std::unique_ptr<folder_node> first_child;
  std::unique_ptr<folder_node> next_sibling;
  std::array<uint8_t, 4> raw_id{};
  uint16_t index = 0;
  uint16_t depth = 0;  // ROOT is 0
  std::string name;

  folder_node() = default;
  folder_node(const folder_node&) = delete;
  folder_node& operator=(const folder_node&) = delete;
  ~folder_node() { free_owned(); }

  uint32_t id() const {
    return static_cast<uint32_t>(raw_id[0]) << 24 | static_cast<uint32_t>(raw_id[1]) << 16 |
           static_cast<uint32_t>(raw_id[2]) << 8 | raw_id[3];
  }
  // Frees the children and the next siblings with all they own; returns how many nodes.
  std::size_t free_owned() noexcept;
};

// Frees `node` and all it owns; returns how many nodes that was (0 for none).
std::size_t free_folders(std::unique_ptr<folder_node> node) noexcept;

class disk_scanner {
 public:
  struct hooks {
    // A command payload for the media module.
    std::function<void(std::span<const uint8_t> payload)> send;
    // Items not yet read are of no use once the walk ends.
    std::function<void()> drop_items;
    std::function<void(const folder_node& folder, std::string_view name, uint32_t id, uint16_t index, bool first)> file_found;
    // Only for a walk that was running.
    std::function<void(int song_count, scan_finish code)> finished;
  };

  // `log_level` is read at every line, as the client's.
  disk_scanner(hooks h, const int& log_level) : hooks_(std::move(h)), log_level_(log_level) {}
  disk_scanner(const disk_scanner&) = delete;
  disk_scanner& operator=(const disk_scanner&) = delete;

  // Enters ROOT; false (and nothing started) when a walk runs already or there is no memory.
  bool start(uint32_t now);
  void stop() { finish(scan_finish::stopped); }
  bool scanning() const { return current_ != nullptr; }
  int song_count() const { return songs_; }
  // Nodes and name buffers held; 0 between walks.
  int node_count() const { return nodes_; }

  // The user-command hold kept the module's answer waiting: the time without an answer
  // counts from now, or asking again would get a second answer taken for the next item.
  void resume(uint32_t now) { last_command_ = now; }
  // Asks again after a silence; false when the walk gave up (it has ended).
  bool retry(uint32_t now);
  // The next item record of the module.
  void item(const item_record& r, uint32_t now);
  // A step with no item: an empty folder is left once its short wait is over.
  void idle(uint32_t now);

 private:
  enum class step_state { entering, reading, waiting };

  void advance(const item_record* r);
  void folder_item(const item_record& r, bool first_of_folder);
  void file_item(const item_record& r);
  void folder_done();
  void enter(folder_node* node);
  void query(uint16_t index);
  void finish(scan_finish code);
  std::unique_ptr<folder_node> new_node(const item_record& r);
  // Frees what `owner` holds: a folder, everything below it and its next siblings.
  void release(std::unique_ptr<folder_node>& owner);
  // Ends the walk as too large when one more folder, at `depth`, would pass a limit.
  bool folder_over_limits(int depth);

  hooks hooks_;
  const int& log_level_;
  uint32_t now_ = 0;

  std::unique_ptr<folder_node> root_;
  folder_node* current_ = nullptr;
  folder_node* last_child_ = nullptr;
  step_state state_ = step_state::entering;
  bool first_file_ = false;
  int songs_ = 0;
  int retries_ = 0;
  uint32_t wait_start_ = 0;
  int wait_countdown_ = 0;
  uint32_t last_command_ = 0;
  item_record last_item_;
  int nodes_ = 0;
  int folders_seen_ = 0;
};

}  // namespace vorante
