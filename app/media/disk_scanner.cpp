/*
 * Runs the folder walk as a state machine fed one call at a time. start enters ROOT. Each item
 * record then either appends a sub-folder to the current folder's child list or reports a file. A
 * folder's last item leads into its first sub-folder, or through folder_done to the next waiting
 * sibling up the path. Every command stamps last_command_, so retry can resend it after 2000 ms of
 * silence; an empty folder is left after a short wait run by item and idle. finish frees every
 * node, drops pending items and reports the result.
 */
#include "app/media/disk_scanner.h"

#include <new>

#include "app/media/media_commands.h"
#include "app/media/media_log.h"

namespace vorante {

namespace {

constexpr uint16_t action_enter_folder = 2;
constexpr uint16_t action_query_item = 8;

// A node and its name buffer each count once.
constexpr int allocations_per_node = 2;

// Unsigned subtraction stays right across a wrap of the millisecond clock, and the test is strict:
// passed(1100, 1000, 100) is false, passed(1101, 1000, 100) is true.
bool passed(uint32_t now, uint32_t since, uint32_t ms) { return now - since > ms; }

}  // namespace

std::size_t folder_node::free_owned() noexcept {
  std::size_t freed = 0;
  // Everything owned goes on one chain linked by next_sibling. A head with children
  // hands its first child to the front of the chain; a head without children is freed,
  // holding no links by then. Every node is moved once and freed once, at any depth.
  std::unique_ptr<folder_node> chain = std::move(next_sibling);
  const auto hoist_first_child = [&chain](folder_node& n) {
    std::unique_ptr<folder_node> child = std::move(n.first_child);
    n.first_child = std::move(child->next_sibling);
    child->next_sibling = std::move(chain);
    chain = std::move(child);
  };
  while (first_child) hoist_first_child(*this);
  while (chain) {
    if (chain->first_child) {
      hoist_first_child(*chain);
    } else {
      // The unique_ptr move takes next_sibling out before the old head is destroyed, so that
      // head's destructor runs free_owned on an empty node and nothing recurses.
      chain = std::move(chain->next_sibling);
      ++freed;
    }
  }
  return freed;
}

std::size_t free_folders(std::unique_ptr<folder_node> node) noexcept {
  if (!node) return 0;
  // The + 1 counts node itself, which free_owned leaves out; node's next siblings are freed and
  // counted too.
  return node->free_owned() + 1;
}

// --- commands ---------------------------------------------------------------------------

void disk_scanner::enter(folder_node* node) {
  state_ = step_state::entering;
  current_ = node;
  last_child_ = nullptr;
  // The 32-bit ID goes as two 16-bit halves: 0x00012345 is sent as 0x0001 to media_reg_high and
  // 0x2345 to media_reg_low, then the action.
  const uint32_t id = node->id();
  if (hooks_.send)
    hooks_.send(media_payload({{static_cast<uint16_t>(id >> 16), media_reg_high},
                               {static_cast<uint16_t>(id), media_reg_low},
                               {action_enter_folder, media_reg_action}}));
  last_command_ = now_;
}

void disk_scanner::query(uint16_t index) {
  if (hooks_.send) hooks_.send(media_payload({{index, media_reg_high}, {action_query_item, media_reg_action}}));
  last_command_ = now_;
}

// --- the step ---------------------------------------------------------------------------

bool disk_scanner::retry(uint32_t now) {
  now_ = now;
  if (!scanning()) return true;
  // retries_ is cleared by every item; once ten resends have gone unanswered, the next call ends
  // the walk without waiting another 2000 ms.
  if (retries_ > scanner_max_retries - 1) {
    finish(scan_finish::unanswered);
    return false;
  }
  if (passed(now, last_command_, scanner_retry_ms)) {
    if (state_ == step_state::reading) {
      ++retries_;
      media_log(log_level_, media_level_info, "[INFO] #### retry read item ####");
      query(last_item_.index);
    } else if (state_ == step_state::entering) {
      ++retries_;
      media_log(log_level_, media_level_info, "[INFO] #### retry enter folder ####");
      enter(current_);
    }
  }
  return true;
}

void disk_scanner::item(const item_record& r, uint32_t now) {
  now_ = now;
  if (!scanning()) return;
  retries_ = 0;
  // In the wait after an empty folder, the first record arriving within 100 ms of wait_start_ is
  // dropped. One arriving later, or after the countdown is spent, leaves the folder through
  // advance; its contents are not used.
  if (state_ == step_state::waiting && !passed(now_, wait_start_, scanner_empty_wait_ms - 1) && wait_countdown_ != 0) {
    --wait_countdown_;
    return;
  }
  advance(&r);
}

void disk_scanner::idle(uint32_t now) {
  now_ = now;
  if (!scanning() || state_ != step_state::waiting) return;
  // With wait_start_ 1000 and a countdown of 1, a step at 1020 spends the countdown, one at 1050
  // does nothing and one at 1100 leaves the folder.
  if (passed(now, wait_start_, scanner_empty_wait_ms - 1) && wait_countdown_ == 0)
    advance(nullptr);
  else if (wait_countdown_ > 0)
    --wait_countdown_;
}

// --- the walk ---------------------------------------------------------------------------

std::unique_ptr<folder_node> disk_scanner::new_node(const item_record& r) {
  std::unique_ptr<folder_node> node(new (std::nothrow) folder_node);
  if (!node) return nullptr;
  node->raw_id = r.raw_id;
  node->index = r.index;
  node->name = r.name;
  nodes_ += allocations_per_node;
  return node;
}

void disk_scanner::release(std::unique_ptr<folder_node>& owner) {
  nodes_ -= allocations_per_node * static_cast<int>(free_folders(std::move(owner)));
}

bool disk_scanner::folder_over_limits(int depth) {
  const char* limit = nullptr;
  // depth is that of the folder about to be added, so with ROOT at 0 a folder 33 levels down ends
  // the walk; the node test counts ROOT too.
  if (depth > scanner_max_depth)
    limit = "too deep";
  else if (nodes_ / allocations_per_node >= scanner_max_nodes)
    limit = "too many folders waiting";
  else if (folders_seen_ >= scanner_max_folders)
    limit = "too many folders";
  if (!limit) return false;
  media_log(log_level_, media_level_warning, "[WARNING] disk too large (%s), scan ends with %d songs", limit, songs_);
  finish(scan_finish::too_large);
  return true;
}

void disk_scanner::advance(const item_record* r) {
  // last_item_ holds the index retry asks for again. r is null only from idle, which calls here
  // only while waiting, so the other cases may read it.
  if (r) last_item_ = *r;
  // The first item after entering a folder is the folder's first.
  const bool first_of_folder = state_ == step_state::entering;
  switch (state_) {
    case step_state::entering:
      if (r->kind == item_kind_folder_empty) {
        wait_start_ = now_;
        wait_countdown_ = 1;
        state_ = step_state::waiting;
        return;
      }
      first_file_ = true;
      [[fallthrough]];
    case step_state::reading:
      if (r->is_file())
        file_item(*r);
      else
        folder_item(*r, first_of_folder);
      return;
    case step_state::waiting:
      folder_done();
      return;
  }
}

void disk_scanner::folder_item(const item_record& r, bool first_of_folder) {
  if (folder_over_limits(current_->depth + 1)) return;
  std::unique_ptr<folder_node> created = new_node(r);
  if (!created) {
    media_log(log_level_, media_level_error, "[ERROR] alloc node fail!");
    finish(scan_finish::out_of_memory);
    return;
  }
  ++folders_seen_;
  created->parent = current_;
  created->depth = static_cast<uint16_t>(current_->depth + 1);
  folder_node* node = created.get();
  if (last_child_)
    last_child_->next_sibling = std::move(created);
  else
    current_->first_child = std::move(created);
  last_child_ = node;
  if (first_of_folder) {
    media_log(log_level_, media_level_info, "[INFO] got first folder: %s", node->name.c_str());
    if (r.is_last()) {
      enter(node);
    } else {
      state_ = step_state::reading;
      query(r.index);
    }
    return;
  }
  media_log(log_level_, media_level_info, "[INFO] got next folder: %s", node->name.c_str());
  // A folder as the last item ends the listing, and the walk descends into the first sub-folder
  // found.
  if (!r.is_last())
    query(r.index);
  else
    enter(current_->first_child.get());
}

void disk_scanner::file_item(const item_record& r) {
  if (songs_ >= scanner_max_songs) {
    media_log(log_level_, media_level_warning, "[WARNING] disk too large (too many songs), scan ends with %d songs", songs_);
    finish(scan_finish::too_large);
    return;
  }
  media_log(log_level_, media_level_info,
            state_ == step_state::entering ? "[INFO] got first file: %s" : "[INFO] got next file: %s", r.name.c_str());
  ++songs_;
  if (hooks_.file_found) hooks_.file_found(*current_, r.name, r.id(), r.index, first_file_);
  first_file_ = false;
  // The file_found hook may end the walk, and finish clears current_, which the lines below would
  // dereference.
  if (!scanning()) return;  // the handler stopped the scan
  if (!r.is_last()) {
    if (state_ == step_state::entering) media_log(log_level_, media_level_info, "[INFO] query item: %d", r.index);
    state_ = step_state::reading;
    query(r.index);
  } else if (current_->first_child) {
    enter(current_->first_child.get());
  } else {
    folder_done();
  }
}

// The folder being read is always the first child of its parent: its earlier siblings
// are done and freed.
void disk_scanner::folder_done() {
  folder_node* node = current_;
  // Climbs while the folder has no sibling left. Each finished level is freed through its parent's
  // first_child, which is that folder. Reaching ROOT, which has no parent, completes the walk.
  while (!node->next_sibling) {
    folder_node* parent = node->parent;
    if (!parent) {
      finish(scan_finish::complete);
      return;
    }
    media_log(log_level_, media_level_info, "[INFO] exit folder: %s", node->name.c_str());
    release(parent->first_child);
    node = parent;
  }
  media_log(log_level_, media_level_info, "[INFO] exit folder: %s", node->name.c_str());
  folder_node* parent = node->parent;
  // The sibling is moved out first, because releasing first_child also frees every next sibling.
  // The loop stops only at a node with a sibling, which ROOT never has, so parent is set.
  std::unique_ptr<folder_node> sibling = std::move(node->next_sibling);
  release(parent->first_child);
  parent->first_child = std::move(sibling);
  media_log(log_level_, media_level_info, "[INFO] enter folder: %s", parent->first_child->name.c_str());
  enter(parent->first_child.get());
}

bool disk_scanner::start(uint32_t now) {
  now_ = now;
  if (scanning()) {
    media_log(log_level_, media_level_warning, "[WARNING] scanner is working!");
    return false;
  }
  item_record root;
  root.name = scan_root_name;
  root_ = new_node(root);
  if (!root_) {
    media_log(log_level_, media_level_error, "[ERROR] alloc node fail!");
    finish(scan_finish::out_of_memory);
    return false;
  }
  first_file_ = true;
  songs_ = 0;
  folders_seen_ = 0;
  retries_ = 0;
  wait_countdown_ = 0;
  media_log(log_level_, media_level_info, "[INFO] enter folder: %s", root_->name.c_str());
  enter(root_.get());
  return true;
}

void disk_scanner::finish(scan_finish code) {
  // Read before current_ is cleared, because scanning() tests current_. The finished hook then
  // fires only for a walk that was running, so stop() between walks reports nothing.
  const bool was_running = scanning();
  current_ = last_child_ = nullptr;
  release(root_);
  if (hooks_.drop_items) hooks_.drop_items();
  media_log(log_level_, media_level_info, "[INFO] finished!");
  media_log(log_level_, media_level_info, "[INFO] memory leak count: %d", nodes_);
  media_log(log_level_, media_level_info, "[INFO] song count: %d", songs_);
  if (was_running && hooks_.finished) hooks_.finished(songs_, code);
}

}  // namespace vorante
