// The play list on the page: the folders the scan finds as it goes, the saved list waiting
// in the spare list, the files of the chosen folder, the playing file found again, and the
// list saved when a scan ends.
#include <QLabel>

#include "app/core/log.h"
#include "app/core/translate.h"
#include "app/media/disk_scanner.h"
#include "app/media/player_rules.h"
#include "ui/pages/navigator.h"
#include "ui/screens/media/player.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/ui_text.h"

namespace vorante {

namespace {

// A folder as the lists and the path show it: the disk's top folder by its translated name.
QString folder_title(const std::string& name) {
  return name == scan_root_name ? tr_text(scan_root_name) : QString::fromStdString(name);
}

}  // namespace

void player_page::start_rescan() {
  rescan_blocked_ = true;
  clear_display();
  clear_list(spare_, spare_data_);
  media_.scan_start();
  scan_box_->show();
  refresh_timer_.start();
}

void player_page::on_folder_file(const folder_node& f, std::string_view name, uint32_t id, bool first) {
  {
    if (first) {
      auto folder = std::make_unique<playlist_folder>();
      folder->name = f.name;
      folders_->insert(-1, folder_title(f.name), folder.get());
      folders_data_.folders.push_back(std::move(folder));
      folder_file_count_ = 0;
    }
    on_file_found(f, name, id);
  }
}

void player_page::on_file_found(const folder_node&, std::string_view name, uint32_t id) {
  if (folders_data_.folders.empty()) return;
  playlist_folder& folder = *folders_data_.folders.back();
  folder.files.push_back({id, cut_name(name)});
  ++folder_file_count_;
  const int row = folders_->count() - 1;
  folders_->set_suffix(row, QString::asprintf("(%d)", folder_file_count_));
  const bool is_playing = playing_id_known_ && id == playing_id_;
  if (is_playing) show_playing_name();
  if (row == folders_->selected()) {
    const int file_row = files_->insert(-1, QString::asprintf("%d.", folder_file_count_) + QString::fromStdString(folder.files.back().name));
    // The folder's files keep growing while it is read: rows are found by their index.
    if (is_playing) {
      files_->select(file_row);
      if (!browsing_) files_->show_row(file_row);
    }
  } else if (is_playing && !browsing_) {
    folders_->select(row);
    fill_files();
  }
  scanned_->setText(QString::number(media_.song_count()));
  if (console_songs_ >= 0 && console_songs_ < media_.song_count()) media_.scan_stop();
}

void player_page::on_scan_finished(int count, int code) {
  log_print("scan finished! count: %d    err: %d\n", count, code);
  playlist_count_ = static_cast<std::size_t>(std::max(0, count));
  scan_box_->hide();
  stop_refresh_spin();
  save_playlist(code);
  if (code == static_cast<int>(scan_finish::too_large)) {
    disk_too_large_ = true;
    env_.services.overlays.show_toast(tr_text(disk_too_large_text), theme::hint, media_too_large_toast_ms);
    return;
  }
  if (media_.udisk_present()) rescan_blocked_ = false;
}

void player_page::stop_refresh_spin() {
  refresh_timer_.stop();
  refresh_angle_ = 0;
  refresh_->set_angle(0);
}

void player_page::save_playlist(int code) {
  playlist list;
  for (const auto& f : folders_data_.folders) list.push_back(*f);
  const std::size_t found = playlist_count(list);
  if (!scan_may_replace_saved(code, found, saved_count_)) {
    log_print("play list kept: the scan ended early with %d songs, the saved list has %d\n", static_cast<int>(found),
              static_cast<int>(saved_count_));
    return;
  }
  if (playlist_write(list)) saved_count_ = found;
}

// The saved list matches the disk: it is shown, and the console is told to take it.
void player_page::take_saved_list() {
  files_->clear();
  clear_list(folders_, folders_data_);
  swap_lists();
  spare_->hide();
  folders_->show();
  path_->setText("/");
  start_browsing();
  playing_id_known_ = false;
  reselect_ = true;
  media_.take_playlist();
}

void player_page::clear_list(text_list* list, folder_store& store) {
  list->clear();
  store.folders.clear();
}

void player_page::fill_list_from(const playlist& list, text_list* target, folder_store& store) {
  for (const playlist_folder& f : list) {
    auto folder = std::make_unique<playlist_folder>(f);
    const int row = target->insert(-1, folder_title(folder->name), folder.get());
    target->set_suffix(row, QString::asprintf("(%d)", static_cast<int>(folder->files.size())));
    store.folders.push_back(std::move(folder));
  }
}

void player_page::swap_lists() {
  std::swap(folders_, spare_);
  std::swap(folders_data_, spare_data_);
  spare_->hide();
  // The names go with the places: "folders" is the list that can be on screen.
  folders_->setObjectName(folders_name);
  spare_->setObjectName(spare_folders_name);
}

void player_page::clear_display() {
  files_->clear();
  clear_list(folders_, folders_data_);
  playing_name_->clear();
  files_->hide();
  folders_->show();
  path_->setText("/");
  for (QLabel* l : {song_, song_count_, scanned_, scan_console_count_}) l->setText("0");
  position_->setText("00:00");
  length_->setText("00:00");
  progress_->set_value(0);
}

void player_page::start_browsing() {
  browsing_ = true;
  browse_timer_.start();
}

const playlist_folder* player_page::folder_at(int row) const {
  const text_list::row* r = folders_->row_at(row);
  return r ? static_cast<const playlist_folder*>(r->user) : nullptr;
}

int player_page::selected_folder() const { return folders_->selected(); }

void player_page::select_playing_file() {
  if (!playing_id_known_) return;
  for (int i = 0; i < folders_->count(); ++i) {
    const playlist_folder* folder = folder_at(i);
    if (!folder) continue;
    for (std::size_t j = 0; j < folder->files.size(); ++j) {
      if (folder->files[j].id != playing_id_) continue;
      const int row = static_cast<int>(j);
      if (i == selected_folder()) {
        if (files_->count() == 0) fill_files();
        files_->select(row);
      } else {
        folders_->select(i);
        fill_files();
        path_->setText(folder_title(folder->name));
      }
      if (files_->isHidden()) {
        files_->show();
        folders_->hide();
      }
      files_->show_row(row);
      return;
    }
  }
}

// The playing file's name as the play list has it; nothing while the list does not hold it
// (a scan that has not reached it yet).
void player_page::show_playing_name() {
  QString name;
  if (playing_id_known_)
    for (const auto& folder : folders_data_.folders)
      for (const playlist_file& f : folder->files)
        if (f.id == playing_id_ && name.isEmpty()) name = QString::fromStdString(f.name);
  playing_name_->setText(name);
}

void player_page::fill_files() {
  const playlist_folder* folder = load_files();
  files_->show();
  folders_->hide();
  path_->setText(folder ? folder_title(folder->name) : QString());
}

// The files list always holds the selected folder's files, shown or not: the scan adds to
// it and the playing file is found in it by row.
const playlist_folder* player_page::load_files() {
  files_->clear();
  const playlist_folder* folder = folder_at(selected_folder());
  if (folder) {
    int n = 0;
    for (const playlist_file& f : folder->files) {
      const int row = files_->insert(-1, QString::asprintf("%d.", ++n) + QString::fromStdString(f.name));
      if (playing_id_known_ && f.id == playing_id_) {
        files_->select(row);
        files_->show_row(row);
      }
    }
  }
  return folder;
}

void player_page::file_clicked(int row) {
  const playlist_folder* folder = folder_at(selected_folder());
  if (!folder || row < 0 || row >= static_cast<int>(folder->files.size())) return;
  pending_file_ = folder->files[static_cast<std::size_t>(row)].id;
  pending_since_ = env_.nav.now();
  play_timer_.start();
}

}  // namespace vorante
