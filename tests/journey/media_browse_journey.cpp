// Walk-in music before the doors open: the engineer opens the media page, lets the program
// learn the console's disk, browses into a folder and back, picks a file and hears it
// start. Then a look at the recorder and at Bluetooth, a trip to the strips, and back to
// the player, which still knows the disk and plays again.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <vector>

#include "app/media/playlist.h"
#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"
#include "ui/screens/media/player.h"
#include "ui/screens/media/player_parts.h"
#include "ui/widgets/text_list.h"

using namespace vorante;

namespace {

constexpr int scan_wait_ms = 20000;
constexpr const char* play_icon = "res/media/png_icon_play.png";
constexpr const char* pause_icon = "res/media/png_icon_pause.png";

// The commands the program sends to pick a source.
const std::vector<uint8_t> select_player{0, 0, 0xA8};
const std::vector<uint8_t> select_recorder{0, 0, 0xC8};
const std::vector<uint8_t> select_bluetooth{0, 0, 0xC7};

std::vector<uint8_t> play_file_command(uint32_t id) {
  return {static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24), 0xD1, static_cast<uint8_t>(id),
          static_cast<uint8_t>(id >> 8),  0xD2,                            1,    0,
          0xD0};
}

QStringList rows_of(const text_list* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->row_at(i)->text + list->row_at(i)->suffix;
  return out;
}

}  // namespace

class media_browse_journey : public journey::journey_test {
  Q_OBJECT

  QTemporaryDir dir_;
  QString previous_cwd_;

  player_page* player() { return qobject_cast<player_page*>(nav().page_on_screen()); }

  int commands_like(const std::vector<uint8_t>& command) {
    int n = 0;
    for (const auto& p : console().received(message_code::media_command)) n += p == command;
    return n;
  }
  int walks_started() { return commands_like({0, 0, 0xD1, 0, 0, 0xD2, 2, 0, 0xD0}); }

  // A tap on row `row` of a list, where the user sees it.
  bool tap_row(text_list* list, int row) {
    if (!journey::reachable(window(), list) || row < 0 || row >= list->count()) return false;
    const int y = list->contentsRect().top() + list->offset() + row * list->row_height() + list->row_height() / 2;
    if (y >= list->height()) return false;
    user().click(list->mapTo(window(), QPoint(list->width() / 2, y)));
    return true;
  }

  // The source menu opened with a click, the entry picked from its list with another.
  bool pick_source(const QString& name) {
    QComboBox* menu = player() ? player()->source_menu() : nullptr;
    if (!menu || !user().click(menu)) return false;
    QAbstractItemView* view = menu->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); })) return false;
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name);
    if (found.isEmpty()) return false;
    QWidget* popup = view->window();
    const QPoint at = view->viewport()->mapTo(popup, view->visualRect(found.first()).center());
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([&] { return !view->isVisible() && menu->currentText() == name; });
  }

  QString icon_of(const char* button) {
    icon_button* b = player() ? player()->button_by_name(button) : nullptr;
    return b ? QString::fromStdString(b->icon()) : QString();
  }
  QString shown_in_view(int view, int nth) {
    const QList<QLabel*> labels = journey::reachable_widgets<QLabel>(window(), player()->views()->widget(view));
    return nth < labels.size() ? labels[nth]->text() : QString();
  }

 private slots:
  void initTestCase() {
    // The play list is kept in the working directory.
    QVERIFY(dir_.isValid());
    previous_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    start_program();
  }
  void cleanupTestCase() {
    stop_program();
    QDir::setCurrent(previous_cwd_);
  }

  void the_disk_is_learned_and_browsed() {
    user().press_key(Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(player() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().media.scanning() && player()->playlist_size() > 0, scan_wait_ms);
    QTRY_VERIFY(player()->scan_box()->isHidden());
    QCOMPARE(walks_started(), 1);
    text_list* folders = player()->folder_list();
    // Once the page has held still for a while after the scan it shows the console's current
    // song in its folder (on a loaded machine that may come before this step): Back leads to
    // the folders, as it does for a user.
    if (!folders->isVisible()) QVERIFY(user().click_text("Back"));
    QTRY_VERIFY(journey::reachable(window(), folders));
    const QStringList rows = rows_of(folders);
    QVERIFY2(rows.contains("Friday(3)") && rows.contains("Walk-in Music(3)"), qPrintable(rows.join(" | ")));
    QCOMPARE(player()->path_label()->text(), QString("/"));
    snapshot("media-scanned");

    // Into a folder: its files, numbered; the path names it.
    QVERIFY(tap_row(folders, static_cast<int>(rows.indexOf("Walk-in Music(3)"))));
    text_list* files = player()->files_list();
    QTRY_VERIFY(journey::reachable(window(), files));
    QCOMPARE(rows_of(files), QStringList({"1.Café Ambient.mp3", "2.夜曲 Nocturne.flac", "3.Morning Light.wma"}));
    QCOMPARE(player()->path_label()->text(), QString("Walk-in Music"));

    // And back to the folders.
    QVERIFY(user().click(player()->button_by_name("Back")));
    QTRY_VERIFY(journey::reachable(window(), folders));
    QVERIFY(!files->isVisible());
    QCOMPARE(player()->path_label()->text(), QString("/"));
    QCOMPARE(rows_of(folders), rows);
  }

  void a_picked_file_plays() {
    text_list* folders = player()->folder_list();
    const int friday = static_cast<int>(rows_of(folders).indexOf("Friday(3)"));
    QVERIFY(tap_row(folders, friday));
    text_list* files = player()->files_list();
    QTRY_VERIFY(journey::reachable(window(), files));
    QCOMPARE(rows_of(files), QStringList({"1.01 Opening.flac", "2.02 Groove.mp3", "3.03 Ballad.mp3"}));
    QCOMPARE(icon_of("play"), QString(play_icon));

    const playlist_folder* folder = nullptr;
    const playlist saved = playlist_read();
    for (const playlist_folder& f : saved)
      if (f.name == "Friday") folder = &f;
    QVERIFY(folder && folder->files.size() == 3);
    const uint32_t groove = folder->files[1].id;
    QCOMPARE(commands_like(play_file_command(groove)), 0);
    QVERIFY(tap_row(files, 1));
    QTRY_COMPARE_WITH_TIMEOUT(commands_like(play_file_command(groove)), 1, change_wait_ms);
    // The console plays it: the play button turns to pause and the file stays marked.
    QTRY_COMPARE_WITH_TIMEOUT(icon_of("play"), QString(pause_icon), change_wait_ms);
    QCOMPARE(files->selected(), 1);
    QCOMPARE(player()->player_source(), source_player);
    snapshot("media-playing");
  }

  void other_sources_and_back_to_the_player() {
    QVERIFY(pick_source("Recorder"));
    QTRY_COMPARE_WITH_TIMEOUT(commands_like(select_recorder), 1, change_wait_ms);
    QCOMPARE(player()->player_source(), source_recorder);
    QVERIFY(journey::reachable_named(window(), "record"));
    QCOMPARE(journey::shown_text(journey::reachable_named(window(), "record")), QString("start"));

    QVERIFY(pick_source("Bluetooth"));
    QTRY_COMPARE_WITH_TIMEOUT(commands_like(select_bluetooth), 1, change_wait_ms);
    QCOMPARE(player()->player_source(), source_bluetooth);
    // The console's phone is paired: the view says so once the console reports it.
    QTRY_COMPARE_WITH_TIMEOUT(shown_in_view(view_bluetooth, 0), QString("Connected"), change_wait_ms);
    QVERIFY(journey::reachable_named(window(), "bt play"));

    // The strips, then the MEDIA tab: the page follows the console, still on Bluetooth.
    QVERIFY(user().click_text("CH1-8"));
    QTRY_VERIFY(player() == nullptr);
    QVERIFY(user().click_text("MEDIA"));
    QTRY_VERIFY(player() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(player()->player_source(), source_bluetooth, change_wait_ms);

    const int player_selects = commands_like(select_player);
    QVERIFY(pick_source("Player"));
    QTRY_COMPARE_WITH_TIMEOUT(commands_like(select_player), player_selects + 1, change_wait_ms);
    QCOMPARE(player()->player_source(), source_player);
    // The disk is known: no second walk, and the list is there to browse.
    QVERIFY(journey::reachable(window(), player()->folder_list()) ||
            journey::reachable(window(), player()->files_list()));
    QCOMPARE(walks_started(), 1);
    QVERIFY(player()->playlist_size() > 0);

    // The console went idle when the source changed; play starts the song again.
    QTRY_COMPARE_WITH_TIMEOUT(icon_of("play"), QString(play_icon), change_wait_ms);
    QVERIFY(user().click(player()->button_by_name("play")));
    QTRY_COMPARE_WITH_TIMEOUT(commands_like({0, 0, 0xA0}), 1, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(icon_of("play"), QString(pause_icon), change_wait_ms);
    QCOMPARE(walks_started(), 1);
    snapshot("media-back");
  }
};

QTEST_MAIN(media_browse_journey)
#include "media_browse_journey.moc"
