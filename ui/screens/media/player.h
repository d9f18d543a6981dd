// The MEDIA tab: the console's media module. A source menu chooses the u-disk player, the
// recorder, Bluetooth or an S/PDIF input, each with its own view. The player view browses
// the play list the disk scanner learned (folders, then files), shows the playing file and
// sends the transport commands. The page keeps the play list in step with the disk: it
// loads the saved list when it is made, rescans when the console's song count differs
// from it, and saves every scan. Only one client may use the player at a time; the page
// claims it and shows a notice while another client holds it.
#pragma once

#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "app/media/media_client.h"
#include "app/media/media_sources.h"
#include "app/media/player_claim.h"
#include "app/media/player_rules.h"
#include "app/media/playlist.h"
#include "ui/pages/page.h"
#include "ui/widgets/elide.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vorante {

class disc;
class icon_button;
class text_list;
class thin_bar;

constexpr int media_follow_hold_ms = 3000;
constexpr int media_browse_hold_ms = 10000;
constexpr int media_play_debounce_ms = 1000;
// How often a pending play looks at the clock to see whether its second has passed.
constexpr int media_play_check_ms = 20;
constexpr int media_refresh_spin_ms = 80;
constexpr double media_refresh_spin_step = 15.0;
constexpr int media_too_large_toast_ms = 4000;
// The object names of the folder list that can be on screen and of the one that fills
// behind it.
constexpr const char* folders_name = "folders";
constexpr const char* spare_folders_name = "spare_folders";
constexpr const char* disk_too_large_text = "The disk is too large: only part of it is listed.";

class player_page : public page {
  Q_OBJECT

 public:
  player_page(QWidget* parent, page_env& env, int id);
  ~player_page() override;

  void page_shown() override;
  void open(int argument) override;
  void on_param(uint16_t id, uint16_t value, bool pushed) override;

  // The source type of the view on screen.
  int player_source() const;
  int media_source_shown() const override { return player_source(); }

  // --- for tests and screenshots ---
  text_list* folder_list() const { return folders_; }
  text_list* files_list() const { return files_; }
  QComboBox* source_menu() const { return menu_; }
  QStackedWidget* views() const { return views_; }
  QWidget* in_use_panel() const { return in_use_; }
  bool usable() const { return usable_; }
  std::size_t playlist_size() const { return playlist_count_; }
  elided_label* path_label() const { return path_; }
  // The name of the file the console plays, under the turntable.
  elided_label* playing_label() const { return playing_name_; }
  QWidget* scan_box() const { return scan_box_; }
  icon_button* button_by_name(const QString& name) const;
  // A file was chosen and its play command waits out the debounce.
  bool play_pending() const { return play_timer_.isActive(); }
  // How often a pending play has looked at the clock: a test that moves the clock waits
  // for a look before it says nothing was played.
  int play_looks() const { return play_looks_; }

 private:
  // The folders of a list; its rows point at them.
  struct folder_store {
    std::vector<std::unique_ptr<playlist_folder>> folders;
  };

  void build_source_menu(QVBoxLayout* column);
  void build_views(QVBoxLayout* column);
  void build_in_use_notice();
  // The media client's state as it stands and the saved playlist.
  void refill();
  QWidget* build_player_view();
  QWidget* build_list_buttons(QWidget* view);
  QWidget* build_list_header(QWidget* middle);
  QWidget* build_lists(QWidget* middle);
  QWidget* build_turntable(QWidget* view);
  void connect_player_view();
  QWidget* build_recorder_view();
  QWidget* build_bluetooth_view();
  void register_events();
  void retranslate();

  void claim_tick();
  void show_source(int index);
  void follow_console();
  void set_media_lights();

  void on_playback(const playback_status& s);
  void on_status();
  // An idle console (no play device) is given one: the u-disk when one is in, else Bluetooth.
  void choose_source_for_idle_console();
  void on_transport(int state);
  void on_bluetooth(bool connected, bool playing);
  void on_time(const media_time_report& t);
  void on_folder_file(const folder_node& folder, std::string_view name, uint32_t id, bool first);
  void on_file_found(const folder_node& folder, std::string_view name, uint32_t id);
  void on_scan_finished(int count, int code);
  void on_udisk_inserted();
  void on_udisk_removed();
  void on_play_device(int device);

  void clear_display();
  void clear_list(text_list* list, folder_store& store);
  void fill_list_from(const playlist& list, text_list* target, folder_store& store);
  void swap_lists();
  void start_browsing();
  void select_playing_file();
  void show_playing_name();
  void fill_files();
  const playlist_folder* load_files();
  void file_clicked(int row);
  void start_rescan();
  void take_saved_list();
  void stop_refresh_spin();
  void save_playlist(int code);
  void set_repeat_icon(bool one);
  void set_playing(bool playing);
  int selected_folder() const;
  const playlist_folder* folder_at(int row) const;

  page_env& env_;
  media_client& media_;

  QComboBox* menu_ = nullptr;
  QStackedWidget* views_ = nullptr;
  std::array<QWidget*, view_count> view_widgets_{};
  QWidget* in_use_ = nullptr;
  QLabel* in_use_label_ = nullptr;

  // Player view.
  icon_button* back_ = nullptr;
  icon_button* page_up_ = nullptr;
  icon_button* page_down_ = nullptr;
  icon_button* repeat_ = nullptr;
  elided_label* path_ = nullptr;
  QWidget* scan_box_ = nullptr;
  QLabel* scanned_ = nullptr;
  QLabel* scan_console_count_ = nullptr;
  icon_button* refresh_ = nullptr;
  text_list* folders_ = nullptr;
  text_list* spare_ = nullptr;
  text_list* files_ = nullptr;
  folder_store folders_data_, spare_data_;
  disc* disc_ = nullptr;
  QLabel* song_ = nullptr;
  QLabel* song_count_ = nullptr;
  elided_label* playing_name_ = nullptr;
  QLabel* format_ = nullptr;
  QLabel* position_ = nullptr;
  QLabel* length_ = nullptr;
  thin_bar* progress_ = nullptr;
  icon_button* prev_ = nullptr;
  icon_button* play_ = nullptr;
  icon_button* next_ = nullptr;

  // Recorder and Bluetooth views.
  QLabel* ready_ = nullptr;
  QLabel* record_time_ = nullptr;
  QAbstractButton* record_ = nullptr;
  QLabel* bt_state_ = nullptr;
  icon_button* bt_play_ = nullptr;

  // Play list and playback.
  std::size_t playlist_count_ = 0;
  std::size_t saved_count_ = 0;  // songs in playlist.json as last read or written
  int console_songs_ = -1;  // unknown until the first status
  int current_song_ = -1;
  uint32_t playing_id_ = 0;
  bool playing_id_known_ = false;
  play_position position_clock_;
  int length_m_ = 0, length_s_ = 0;
  int last_format_ = -1;
  int repeat_one_ = -1;
  bool playing_ = false;
  bool browsing_ = false;
  bool reselect_ = false;
  uint32_t pending_file_ = 0;
  uint32_t pending_since_ = 0;  // when the file was clicked, on the navigator's clock
  int play_looks_ = 0;
  int folder_file_count_ = 0;
  double refresh_angle_ = 0;

  bool usable_ = false;
  bool recording_ = false;
  bool rescan_blocked_ = false;
  // The last walk ended at the scanner's limits: rescans wait for the disk to come again
  // or for the refresh button, or every status would start the same long walk anew.
  bool disk_too_large_ = false;
  bool udisk_present_ = false;
  uint32_t user_source_time_ = 0;
  bool user_source_changed_ = false;
  // Shown before the console's first media report: the source is picked when it comes.
  bool source_choice_waiting_ = false;

  QTimer claim_timer_;
  QTimer browse_timer_;
  QTimer play_timer_;
  QTimer refresh_timer_;
};

page* create_player(QWidget* parent, page_env& env, int id);

}  // namespace vorante
