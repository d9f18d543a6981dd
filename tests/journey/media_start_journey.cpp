// The player page opened at start, as "--show player" opens it, before the program has
// heard the console: its first reports must not read as a media module gone quiet. With a
// saved list shorter than the disk the scan runs to the end; with the list it saved, that
// list is taken once, at start and when the user comes back to the page later.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app/media/playlist.h"
#include "tests/support/journey_rig.h"
#include "ui/screens/media/player.h"
#include "ui/widgets/text_list.h"

using namespace vorante;

namespace {

constexpr int scan_wait_ms = 20000;
constexpr std::size_t reports = 6;  // the console's media reports that pass before a check

QStringList rows_of(const text_list* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->row_at(i)->text + list->row_at(i)->suffix;
  return out;
}

// The rows the folder list shows for a saved list.
QStringList rows_for(const playlist& list) {
  QStringList out;
  for (const playlist_folder& f : list) out << QString::fromStdString(f.name) + QString("(%1)").arg(f.files.size());
  return out;
}

}  // namespace

class media_start_journey : public journey::journey_test {
  Q_OBJECT

  QTemporaryDir dir_;
  QString previous_cwd_;

  player_page* player() { return qobject_cast<player_page*>(nav().page_on_screen()); }

  // The console has sent `n` more media reports, the program has heard them and sent all it
  // had to send for them.
  bool reports_pass(std::size_t n) {
    const std::size_t before = console().sent(message_code::media_report);
    return QTest::qWaitFor([&] { return console().sent(message_code::media_report) >= before + n; }, read_wait_ms) &&
           heard_all() && all_sent();
  }

  // How often the console was told to take the saved list ("command 5").
  int take_playlist_commands() {
    int n = 0;
    for (const auto& p : console().received(message_code::media_command))
      n += p == std::vector<uint8_t>{5, 0, 0xD0};
    return n;
  }
  // How often the console was asked to enter the disk's root folder: once per walk.
  int walks_started() {
    int n = 0;
    for (const auto& p : console().received(message_code::media_command))
      n += p == std::vector<uint8_t>{0, 0, 0xD1, 0, 0, 0xD2, 2, 0, 0xD0};
    return n;
  }

 private slots:
  void initTestCase() {
    // The play list lives in the working directory.
    QVERIFY(dir_.isValid());
    previous_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  void cleanupTestCase() {
    stop_program();
    QDir::setCurrent(previous_cwd_);
  }

  void a_shorter_saved_list_is_replaced_by_one_whole_scan() {
    QVERIFY(playlist_write({{"OLD", {{1, "a.mp3"}, {2, "b.mp3"}, {3, "c.mp3"}}}}));
    start_program({}, {}, show_request{"player", 0, {}});
    QVERIFY(player());
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().media.scanning() && player()->playlist_size() > 3, scan_wait_ms);
    // One walk from the start to its end: none stopped at once and begun again, which
    // would have saved an empty list in between.
    QCOMPARE(walks_started(), 1);
    const playlist saved = playlist_read();
    QVERIFY(playlist_count(saved) > 3);
    QCOMPARE(player()->playlist_size(), playlist_count(saved));
    QVERIFY(player()->scan_box()->isHidden());
    QCOMPARE(rows_of(player()->folder_list()), rows_for(saved));
    snapshot("media-start-scanned");
  }

  void the_list_it_saved_is_taken_once_at_start_and_when_the_user_comes_back() {
    const playlist saved = playlist_read();
    QVERIFY(playlist_count(saved) > 3);
    stop_program();
    start_program({}, {}, show_request{"player", 0, {}});
    QVERIFY(player());
    QVERIFY(reports_pass(reports));
    QCOMPARE(take_playlist_commands(), 1);
    QVERIFY(!prog().session().media.scanning());
    QCOMPARE(rows_of(player()->folder_list()), rows_for(saved));
    QCOMPARE(playlist_to_json(playlist_read()), playlist_to_json(saved));

    // Later: the strips, then the MEDIA tab again.
    QVERIFY(user().click_text("CH1-8"));
    QVERIFY(reports_pass(1));
    QVERIFY(user().click_text("MEDIA"));
    QTRY_VERIFY(player() != nullptr);
    QVERIFY(reports_pass(reports));
    QCOMPARE(take_playlist_commands(), 1);
    QCOMPARE(rows_of(player()->folder_list()), rows_for(saved));
    QCOMPARE(playlist_to_json(playlist_read()), playlist_to_json(saved));
    snapshot("media-start-taken");
  }
};

QTEST_MAIN(media_start_journey)
#include "media_start_journey.moc"
