// The MEDIA page's rules with the media module's reports made by hand: when a scan starts
// and stops, which view the console's source brings up, and who may use the player.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include <filesystem>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/media/playlist.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/host_window.h"
#include "tests/support/page_rig.h"
#include "tests/support/media_test_support.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/screens/media/player.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/overlays.h"
#include "ui/foundation/fonts.h"

using namespace vorante;
namespace fs = std::filesystem;

namespace {

struct player_rig : test::navigator_rig {
  player_page* player = nullptr;

  explicit player_rig(QWidget* host) : navigator_rig(host) {
    make_navigator();
    test::show_root(*nav, host);
  }
  void open() {
    nav->show_player(0);
    player = qobject_cast<player_page*>(nav->page_on_screen());
  }
  media_client& media() { return session.media; }
  void report(const std::vector<uint8_t>& p) { media().report_payload(p, now); }
  // A status report of the u-disk player with this many songs.
  void disk_status(uint16_t songs, uint8_t transport = 1) { report(test::status_payload(2, 2, transport, songs, 1)); }
  void advance(uint32_t ms) {
    now += ms;
    media().step(now);
  }
  // The scanner's answer: one item record, handled at the next step.
  void answer(const std::vector<uint8_t>& record) {
    for (const auto& p : test::item_reports(record)) report(p);
    advance(20);
  }
};

// Songs in playlist.json as the page would read it.
std::size_t saved_songs() { return playlist_count(playlist_read()); }

}  // namespace

class player_page_test : public QObject, test::host_window {
  Q_OBJECT

  fs::path dir_;
  QString previous_cwd_;
  std::unique_ptr<player_rig> rig_;

  void write_playlist(std::size_t files) {
    playlist list{{"ROOT", {}}};
    for (std::size_t i = 0; i < files; ++i) list[0].files.push_back({static_cast<uint32_t>(100 + i), "f" + std::to_string(i) + ".mp3"});
    QVERIFY(playlist_write(list));
  }

 private slots:
  void init() {
    dir_ = fs::temp_directory_path() / ("vorante-player-page-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_cwd_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir_.string()));
    QVERIFY(open_host({1280, 800}));
    rig_ = std::make_unique<player_rig>(host_);
  }
  void cleanup() {
    rig_.reset();
    close_host();
    QDir::setCurrent(previous_cwd_);
    fs::remove_all(dir_);
  }

  // The source menu is a dark field with a dark list: no light frame round the field, its
  // arrow's button or the list it opens.
  void the_source_menu_and_its_list_have_no_light_frame() {
    rig_->open();
    QVERIFY(rig_->player);
    QComboBox* menu = rig_->player->source_menu();
    QVERIFY(menu && menu->isVisible());
    auto light_edge = [](const QImage& img) {
      const int w = img.width(), h = img.height();
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
          if (x > 2 && x < w - 3 && y > 2 && y < h - 3) continue;  // the edge's three pixels only
          const QColor c = img.pixelColor(x, y);
          if (c.alpha() > 0 && c.lightness() >= 170) return QString("%1 at %2,%3 of %4x%5").arg(c.name()).arg(x).arg(y).arg(w).arg(h);
        }
      return QString();
    };
    const QImage field = menu->grab().toImage();
    QVERIFY2(light_edge(field).isEmpty(), qPrintable("field: " + light_edge(field)));
    menu->showPopup();
    QWidget* list = menu->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const QImage popup = list->grab().toImage();
    menu->hidePopup();
    QVERIFY2(light_edge(popup).isEmpty(), qPrintable("list: " + light_edge(popup)));
  }

  void the_console_song_count_decides_between_the_saved_list_and_a_scan_data() {
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("console");
    QTest::addColumn<bool>("scans");
    QTest::addColumn<int>("folders_shown");
    QTest::newRow("no songs on the console: no scan") << 3 << 0 << false << 0;
    QTest::newRow("counts agree: the saved list is taken") << 3 << 3 << false << 1;
    QTest::newRow("counts differ: a scan without a click") << 3 << 5 << true << 0;
    QTest::newRow("no saved list: a scan") << 0 << 2 << true << 0;
  }
  void the_console_song_count_decides_between_the_saved_list_and_a_scan() {
    QFETCH(int, saved);
    QFETCH(int, console);
    QFETCH(bool, scans);
    QFETCH(int, folders_shown);
    if (saved > 0) write_playlist(static_cast<std::size_t>(saved));
    rig_->disk_status(0);
    rig_->open();
    QVERIFY(rig_->player);
    QCOMPARE(rig_->player->playlist_size(), std::size_t(saved));
    rig_->disk_status(static_cast<uint16_t>(console));
    QCOMPARE(rig_->media().scanning(), scans);
    QCOMPARE(rig_->player->scan_box()->isVisible(), scans);
    QCOMPARE(rig_->player->folder_list()->count(), folders_shown);
    if (folders_shown) QCOMPARE(rig_->player->folder_list()->row_at(0)->text + rig_->player->folder_list()->row_at(0)->suffix,
                                QString("ROOT(%1)").arg(saved));
    // Another report changes nothing while the scan runs or once the list is in use.
    rig_->disk_status(static_cast<uint16_t>(console));
    QCOMPARE(rig_->media().scanning(), scans);
  }

  // The disk's top folder is named in the chosen language on the page; the saved list keeps
  // the name the scan gave it, so a list saved in one language is found again in the other.
  void the_top_folder_reads_in_the_chosen_language_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << "en" << "ROOT(2)";
    QTest::newRow("Chinese") << "zh-cn" << QString::fromUtf8("根目录(2)");
  }
  void the_top_folder_reads_in_the_chosen_language() {
    QFETCH(QString, language);
    QFETCH(QString, shown);
    QVERIFY(select_language(language.toLatin1().constData()));
    write_playlist(2);
    rig_->disk_status(0);
    rig_->open();
    QVERIFY(rig_->player);
    rig_->disk_status(2);
    const text_list::row* top = rig_->player->folder_list()->row_at(0);
    const QString text = top ? top->text + top->suffix : QString();
    select_language("en");
    QCOMPARE(text, shown);
    QCOMPARE(rig_->player->playlist_size(), std::size_t(2));
  }

  void a_scan_finding_more_than_the_console_reports_stops_at_once_and_is_saved() {
    rig_->disk_status(0);
    rig_->open();
    rig_->disk_status(1);
    QVERIFY(rig_->media().scanning());
    rig_->advance(20);
    for (const auto& p : test::item_reports(test::ascii_record(1, 0, item_flag_is_file, 7, "one.mp3"))) rig_->report(p);
    rig_->advance(20);
    rig_->advance(20);
    QVERIFY(rig_->media().scanning());
    for (const auto& p : test::item_reports(test::ascii_record(1, 1, item_flag_is_file, 8, "two.mp3"))) rig_->report(p);
    rig_->advance(20);
    QVERIFY(!rig_->media().scanning());
    QVERIFY(rig_->player->scan_box()->isHidden());
    QCOMPARE(rig_->player->playlist_size(), std::size_t{2});
    QCOMPARE(playlist_count(playlist_read()), std::size_t{2});
  }

  void a_scan_cut_short_never_shrinks_the_saved_list_data() {
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("saved_after");
    // The saved list has 3 songs, the console reports 5: a scan starts.
    QTest::newRow("the module falls silent before any answer") << 0 << "device" << 3;
    QTest::newRow("the disk is pulled after one song") << 1 << "pulled" << 3;
    QTest::newRow("stopped, but with more songs than saved") << 4 << "device" << 4;
    QTest::newRow("a whole walk with fewer songs replaces it") << 2 << "complete" << 2;
  }
  void a_scan_cut_short_never_shrinks_the_saved_list() {
    QFETCH(int, found);
    QFETCH(QString, end);
    QFETCH(int, saved_after);
    write_playlist(3);
    rig_->disk_status(0);
    rig_->open();
    rig_->disk_status(5);
    QVERIFY(rig_->media().scanning());
    rig_->advance(20);
    for (int i = 0; i < found; ++i) {
      const bool last = end == "complete" && i + 1 == found;
      rig_->answer(test::ascii_record(1, static_cast<uint16_t>(i), item_flag_is_file | (last ? item_flag_is_last : 0),
                                      static_cast<uint32_t>(200 + i), "song.mp3"));
    }
    if (end == "device") rig_->report(test::status_payload(2, play_device_bluetooth, 1));
    if (end == "pulled") rig_->report(test::status_payload(0, 2, 1, 5));
    QVERIFY(!rig_->media().scanning());
    QCOMPARE(saved_songs(), std::size_t(saved_after));
  }

  void a_disk_too_large_says_so_keeps_what_was_found_and_is_not_walked_again() {
    rig_->disk_status(0);
    rig_->open();
    rig_->disk_status(100);
    QVERIFY(rig_->media().scanning());
    rig_->advance(20);
    // A song, then a folder in every folder, deeper than any disk goes.
    rig_->answer(test::ascii_record(1, 0, item_flag_is_file, 900, "top.mp3"));
    for (int level = 0; level <= scanner_max_depth && rig_->media().scanning(); ++level)
      rig_->answer(test::ascii_record(1, level == 0 ? 1 : 0, item_flag_is_last, static_cast<uint32_t>(level + 1), "deeper"));
    QVERIFY(!rig_->media().scanning());
    QVERIFY(rig_->player->scan_box()->isHidden());
    auto* bubble = host_->findChild<QLabel*>("toast_bubble");
    QVERIFY(bubble);
    QVERIFY(bubble->isVisible());
    QCOMPARE(bubble->text(), QString("The disk is too large: only part of it is listed."));
    QCOMPARE(rig_->player->playlist_size(), std::size_t{1});
    QCOMPARE(saved_songs(), std::size_t{1});

    // The counts still differ, but the same walk is not started over by every status.
    rig_->disk_status(100);
    QVERIFY(!rig_->media().scanning());
    // The refresh button asks for it again.
    rig_->player->button_by_name("refresh")->click();
    rig_->disk_status(100);
    QVERIFY(rig_->media().scanning());
    rig_->services.overlays.hide_toast();
  }

  void the_view_follows_the_console_except_just_after_the_user_chose_data() {
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("transport");
    QTest::addColumn<int>("view");
    QTest::newRow("bluetooth") << int(play_device_bluetooth) << 1 << int(view_bluetooth);
    QTest::newRow("recorder") << int(play_device_recorder) << 1 << int(view_recorder);
    QTest::newRow("usb audio shows the player") << int(play_device_usb_audio) << 1 << int(view_player);
    QTest::newRow("coax") << int(play_device_spdif) << 0 << int(view_coax);
  }
  void the_view_follows_the_console_except_just_after_the_user_chose() {
    QFETCH(int, device);
    QFETCH(int, transport);
    QFETCH(int, view);
    rig_->disk_status(0);
    rig_->open();
    // The user picks Optical; the console's reports within 3 s leave it on screen.
    QComboBox* menu = rig_->player->source_menu();
    menu->setCurrentIndex(3);
    emit menu->activated(3);
    QCOMPARE(rig_->player->views()->currentIndex(), int(view_optical));
    rig_->now += media_follow_hold_ms - 100;
    rig_->report(test::status_payload(2, static_cast<uint8_t>(device), static_cast<uint8_t>(transport)));
    QCOMPARE(rig_->player->views()->currentIndex(), int(view_optical));
    rig_->now += 200;
    rig_->report(test::status_payload(2, static_cast<uint8_t>(device), static_cast<uint8_t>(transport)));
    QCOMPARE(rig_->player->views()->currentIndex(), view);
  }

  void another_client_holding_the_player_covers_the_page_and_its_buttons() {
    param_store& store = rig_->session.store;
    // Held by someone else: bit 15 set, claimed, and an identity other than ours.
    store.set_local(media_holder_id, 0x8000 | 0x1111);
    store.set_local(media_claim_id, 1);
    store.set_local(media_client_id, 0x2222);
    rig_->disk_status(0);
    rig_->open();
    QVERIFY(!rig_->player->usable());
    QVERIFY(rig_->player->in_use_panel()->isVisible());
    rig_->disk_status(4);
    QVERIFY(!rig_->media().scanning());  // no rescan for an unusable player

    // Our own identity in the holder words: free.
    store.set_local(media_holder_id, 0x8000 | 0x2222);
    rig_->nav->go_to_strips(0);
    rig_->open();
    QVERIFY(rig_->player->usable());
    QVERIFY(rig_->player->in_use_panel()->isHidden());
    QCOMPARE(store.get(media_claim_id), uint16_t{1});
    // Taken over by another client while on screen.
    store.set_local(media_holder_id, 0x8000 | 0x3333);
    rig_->player->on_param(media_claim_id, 1, true);
    QVERIFY(!rig_->player->usable());
    QVERIFY(rig_->player->in_use_panel()->isVisible());
  }

  // Opened at start (--show player), before the first step, on a clock far from 0: the
  // first reports count from when they arrived, not from time 0.
  void opened_at_start_the_first_reports_are_not_taken_for_silence_data() {
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("console");
    QTest::newRow("the saved list matches: taken once") << 3 << 3;
    QTest::newRow("the counts differ: the scan runs on") << 3 << 5;
  }
  void opened_at_start_the_first_reports_are_not_taken_for_silence() {
    QFETCH(int, saved);
    QFETCH(int, console);
    write_playlist(static_cast<std::size_t>(saved));
    test::memory_link link(rig_->session.engine);
    rig_->session.engine.enable();
    rig_->now = 5000000;
    rig_->open();
    QVERIFY(rig_->player);
    const auto take_playlist_commands = [&] {
      int n = 0;
      for (const auto& f : link.sent_with(message_code::media_command))
        n += frame_payload(f).size() == 3 && frame_payload(f)[0] == 5 && frame_payload(f)[2] == 0xD0;
      return n;
    };
    // Two seconds of the console's reports, one every 500 ms, with steps between.
    for (int i = 0; i < 4; ++i) {
      link.deliver(make_frame(code_byte(message_code::media_report),
                              test::status_payload(2, 2, 1, static_cast<uint16_t>(console), 1)));
      for (int t = 0; t < 500; t += 20) rig_->session.engine.step(rig_->now += 20);
    }
    QVERIFY(rig_->media().udisk_present());
    QCOMPARE(rig_->media().play_device(), int(play_device_udisk));
    QCOMPARE(saved_songs(), std::size_t(saved));
    if (saved == console) {
      QVERIFY(!rig_->media().scanning());
      QCOMPARE(take_playlist_commands(), 1);
      QCOMPARE(rig_->player->folder_list()->count(), 1);
    } else {
      QVERIFY(rig_->media().scanning());
      QCOMPARE(take_playlist_commands(), 0);
    }
  }

  void the_playing_file_is_found_at_once_even_while_browsing() {
    playlist list{{"A", {{1, "a1.mp3"}, {2, "a2.mp3"}}}, {"B", {{3, "b1.mp3"}, {4, "b2.mp3"}, {5, "b3.mp3"}}}};
    QVERIFY(playlist_write(list));
    rig_->disk_status(0);
    rig_->open();
    rig_->disk_status(5, 2);
    QCOMPARE(rig_->player->folder_list()->count(), 2);
    const auto time_report = [&](uint32_t id) {
      rig_->report({0x80, 5, 3, 0, static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 8),
                    static_cast<uint8_t>(id), 0, 0, 0, 0});
    };
    // Nothing is named before the console says what it plays.
    QCOMPARE(rig_->player->playing_label()->text(), QString());
    time_report(2);
    QCOMPARE(rig_->player->folder_list()->selected(), 0);
    QCOMPARE(rig_->player->files_list()->selected(), 1);
    QCOMPARE(rig_->player->path_label()->text(), QString("A"));
    QCOMPARE(rig_->player->playing_label()->text(), QString("a2.mp3"));
    // The user pages through the list: browsing. The console moves on to b3 anyway.
    rig_->player->button_by_name("Pg Dn")->click();
    time_report(5);
    QCOMPARE(rig_->player->folder_list()->selected(), 1);
    QCOMPARE(rig_->player->files_list()->selected(), 2);
    QVERIFY(rig_->player->files_list()->isVisible());
    QCOMPARE(rig_->player->path_label()->text(), QString("B"));
    // The song stays named while the user looks through other folders.
    rig_->player->button_by_name("Back")->click();
    QCOMPARE(rig_->player->path_label()->text(), QString("/"));
    QCOMPARE(rig_->player->playing_label()->text(), QString("b3.mp3"));
  }

  // The player view keeps its parts at their shares of the row whatever the names: the list
  // buttons 12 %, the turntable side 37 %, the lists what is left. A folder name too long for
  // the path line is shortened at its end, so its start is read.
  void the_columns_keep_their_shares_whatever_the_names_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("short name") << "A";
    QTest::newRow("71 characters") << "Live Recordings 2024 - Summer Festival Main Stage - Evening Set (Final)";
  }
  void the_columns_keep_their_shares_whatever_the_names() {
    QFETCH(QString, folder);
    QVERIFY(fonts_init());
    QVERIFY(playlist_write({{folder.toStdString(), {{1, "a1.mp3"}}}}));
    rig_->disk_status(0);
    rig_->open();
    rig_->disk_status(1, 2);
    rig_->report({0x80, 5, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0});  // the console plays file 1
    QCOMPARE(rig_->player->path_label()->text(), folder);
    QCoreApplication::processEvents();  // the layouts settle

    QWidget* left = rig_->player->button_by_name("Back")->parentWidget();
    QWidget* right = rig_->player->button_by_name("play")->parentWidget()->parentWidget();
    QWidget* middle = rig_->player->files_list()->parentWidget()->parentWidget();
    QWidget* row = left->parentWidget();
    QVERIFY(row->width() > 1000);
    const auto near = [](int a, double b) { return std::abs(a - b) <= 1.0; };
    QVERIFY2(near(left->width(), 0.12 * row->width()), qPrintable(QString::number(left->width())));
    QVERIFY2(near(right->width(), 0.37 * row->width()), qPrintable(QString::number(right->width())));
    QCOMPARE(left->x(), 0);
    QCOMPARE(right->geometry().right(), row->width() - 1);
    QVERIFY(middle->x() > left->geometry().right() && middle->geometry().right() < right->x());

    const elided_label* path = rig_->player->path_label();
    QVERIFY(path->geometry().right() < rig_->player->button_by_name("refresh")->x());
    const QString shown = path->shown_text();
    if (QFontMetrics(path->font()).horizontalAdvance(folder) <= path->contentsRect().width()) {
      QCOMPARE(shown, folder);
    } else {
      QVERIFY2(shown.endsWith(QChar(0x2026)) && folder.startsWith(shown.chopped(1)), qPrintable(shown));
      QVERIFY(shown.size() > 10);
    }
  }
};

QTEST_MAIN(player_page_test)
#include "player_page_test.moc"
