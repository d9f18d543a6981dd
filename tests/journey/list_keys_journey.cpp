// Lists longer than the screen, worked with a mouse and a keyboard: a USB disk with more
// folders and files than the media page shows, a scene DIFF of many lines beside the
// scene list, and a network where thirty consoles answer the connect dialog. The wheel
// over each list scrolls it and does not turn the console's encoder; the arrow keys, Page
// Up/Page Down, Home and End move through it and what they reach stays in view.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QtTest>

#include <sys/socket.h>

#include <memory>
#include <vector>

#include "app/core/identity.h"
#include "app/os/socket_util.h"
#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"
#include "ui/platform/input.h"
#include "ui/screens/media/player.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/screens/scenes/set_scene.h"
#include "ui/widgets/text_list.h"

using namespace vorante;
using journey::reachable;

namespace {

constexpr int scan_wait_ms = 30000;
constexpr int diff_wait_ms = 30000;
constexpr int discovery_wait_ms = 10000;
constexpr int small_folders = 15;
constexpr int many_files = 48;
constexpr int answering_consoles = 30;

// The whole of row `i` lies inside the list's view.
bool row_in_view(const text_list* list, int i) {
  const int top = i * list->row_height() + list->offset();
  return top >= 0 && top + list->row_height() <= list->visible_height();
}

std::vector<uint8_t> play_file_command(uint32_t id) {
  return {static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24), 0xD1, static_cast<uint8_t>(id),
          static_cast<uint8_t>(id >> 8),  0xD2,                            1,    0,
          0xD0};
}

// Consoles on a loopback network of the test's own: it answers every identify that
// reaches the network's broadcast address once from each of its addresses.
class answering_network {
 public:
  answering_network(int net, uint16_t port) : base_((127u << 24) | (static_cast<uint32_t>(net) << 8)) {
    listener_ = open_udp_socket(base_ | 0xFF, port);
    for (int i = 0; i < answering_consoles; ++i) {
      unique_fd s = open_udp_socket(base_ | static_cast<uint32_t>(10 + i), 0);
      if (s.valid()) senders_.push_back(std::move(s));
    }
    if (!listener_.valid()) return;
    notifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { answer(); });
  }
  bool ready() const { return listener_.valid() && senders_.size() == answering_consoles; }
  std::string address() const { return ipv4_text(base_ | 1); }

 private:
  void answer() {
    uint8_t d[256];
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    while (::recvfrom(listener_.get(), d, sizeof d, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &from_len) >= 0) {
      for (std::size_t i = 0; i < senders_.size(); ++i) {
        const std::string name = QString("Stage box %1").arg(i + 1, 2, 10, QChar('0')).toStdString();
        const frame_bytes reply = make_identification(0, identity().product, identity().model, name);
        ::sendto(senders_[i].get(), reply.data(), reply.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&from),
                 sizeof from);
      }
      from_len = sizeof from;
    }
  }

  uint32_t base_;
  unique_fd listener_;
  std::vector<unique_fd> senders_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

class list_keys_journey : public journey::journey_test {
  Q_OBJECT

  QTemporaryDir dir_;
  QString previous_cwd_;
  std::unique_ptr<QSignalSpy> encoder_;

  player_page* player() { return qobject_cast<player_page*>(nav().page_on_screen()); }
  set_scene_page* scenes() { return qobject_cast<set_scene_page*>(nav().page_on_screen()); }

  int plays_of(uint32_t id) {
    int n = 0;
    for (const auto& p : console().received(message_code::media_command)) n += p == play_file_command(id);
    return n;
  }
  int plays() {
    int n = 0;
    for (const auto& p : console().received(message_code::media_command)) n += p.size() == 9 && p[2] == 0xD1 && p[5] == 0xD2 && p[6] == 1 && p[8] == 0xD0;
    return n;
  }

  // The pointer rests over `w`, as a hand leaves the mouse there.
  void point_at(const QWidget* w) { user().move(journey::centre_in(window(), w)); }

  // Wheel notches over `w`; the encoder must not have turned.
  void wheel_over(const QWidget* w, int notches) {
    const qsizetype turns = encoder_->count();
    user().wheel(journey::centre_in(window(), w), notches);
    QCOMPARE(encoder_->count(), turns);
  }

  // Many folders, one of them holding many files: more than the lists show.
  bool make_disk(const QString& root) {
    QDir d(root);
    const auto file = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::WriteOnly) && f.write("ID3") == 3;
    };
    for (int i = 1; i <= small_folders; ++i) {
      const QString name = QString("Folder %1").arg(i, 2, 10, QChar('0'));
      if (!d.mkpath(name) || !file(d.filePath(name + "/Song.mp3"))) return false;
    }
    if (!d.mkpath("Many")) return false;
    for (int i = 1; i <= many_files; ++i)
      if (!file(d.filePath(QString("Many/Track %1.mp3").arg(i, 2, 10, QChar('0'))))) return false;
    return true;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The play list is kept in the working directory.
    previous_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    QVERIFY(make_disk(dir_.filePath("disk")));
    start_program({"--random-values", "7", "--disk", dir_.filePath("disk").toStdString()});
    encoder_ = std::make_unique<QSignalSpy>(&prog().input(), &input_router::encoder_turned);
  }
  void cleanupTestCase() {
    encoder_.reset();
    stop_program();
    QDir::setCurrent(previous_cwd_);
  }

  void the_media_lists_scroll_and_take_the_keys() {
    user().press_key(Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(player() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().media.scanning() && player()->playlist_size() > 0, scan_wait_ms);
    text_list* folders = player()->folder_list();
    QTRY_COMPARE(folders->count(), small_folders + 1);
    // Once the page has held still for a while after the scan it shows the console's current
    // song in its folder (on a loaded machine that may come before this step): Back leads to
    // the folders, as it does for a user.
    if (!folders->isVisible()) QVERIFY(user().click_text("Back"));
    QTRY_VERIFY(reachable(window(), folders));
    QVERIFY2(folders->content_height() > folders->visible_height() + folders->row_height(), "the folders fit");
    qInfo("folders: %d rows of %d px in %d px", folders->count(), folders->row_height(), folders->visible_height());

    // The wheel: down three notches, then back up to the top.
    wheel_over(folders, -3);
    QVERIFY(folders->offset() < 0);
    wheel_over(folders, 3);
    QCOMPARE(folders->offset(), 0);
    // Past the end the list stops with its last row at the bottom.
    wheel_over(folders, -50);
    QCOMPARE(folders->offset(), folders->visible_height() - folders->content_height());

    // The keys, with the pointer over the list: the selection moves and stays in view.
    point_at(folders);
    user().press_key(Qt::Key_Home);
    QCOMPARE(folders->selected(), 0);
    QCOMPARE(folders->offset(), 0);
    user().press_key(Qt::Key_End);
    QCOMPARE(folders->selected(), small_folders);
    QVERIFY(row_in_view(folders, small_folders));
    user().press_key(Qt::Key_Home);
    for (int i = 0; i < 3; ++i) user().press_key(Qt::Key_Down);
    QCOMPARE(folders->selected(), 3);
    user().press_key(Qt::Key_PageDown);
    const int paged = folders->selected();
    QVERIFY(paged > 4);
    QVERIFY(row_in_view(folders, paged));
    user().press_key(Qt::Key_Up);
    QCOMPARE(folders->selected(), paged - 1);
    QVERIFY(row_in_view(folders, paged - 1));
    // Moving through the folders opens none of them.
    QVERIFY(reachable(window(), folders));

    // Return opens the folder the keys reached: its files, more than fit.
    user().press_key(Qt::Key_End);
    user().press_key(Qt::Key_Return);
    text_list* files = player()->files_list();
    QTRY_VERIFY(reachable(window(), files));
    QCOMPARE(files->count(), many_files);
    QCOMPARE(player()->path_label()->text(), QString("Many"));

    // With the pointer away from the list, the keys still go to the only list on screen.
    user().move(journey::centre_in(window(), player()->path_label()));
    const int played = plays();
    user().press_key(Qt::Key_End);
    QCOMPARE(files->selected(), many_files - 1);
    QVERIFY(row_in_view(files, many_files - 1));
    user().press_key(Qt::Key_PageUp);
    const int picked = files->selected();
    QVERIFY(picked < many_files - 1);
    QVERIFY(row_in_view(files, picked));
    // Moving is not choosing: nothing plays, now or when a chosen file's second is up.
    QVERIFY(all_sent());
    QCOMPARE(plays(), played);
    QVERIFY(!player()->play_pending());

    // Return plays the file the keys reached.
    user().press_key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(plays(), played + 1, change_wait_ms);
    wheel_over(files, 2);
    QVERIFY(encoder_->isEmpty());
    snapshot("list-keys-media");
  }

  void the_scene_list_and_its_diff_take_the_keys() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QVERIFY(user().click_text("SYSTEM"));
    QTRY_VERIFY(!journey::widgets_showing(window(), "SCENE").isEmpty());
    QVERIFY(user().click_text("SCENE"));
    QTRY_VERIFY(scenes() != nullptr);
    set_scene_page* page = scenes();

    // A click picks scene 3; the keys move the pick from there.
    QVERIFY(user().click(page->row(2)));
    QTRY_COMPARE(page->selected_scene(), 3);
    user().move(journey::centre_in(window(), page->title()));
    user().press_key(Qt::Key_Down);
    QCOMPARE(page->selected_scene(), 4);
    user().press_key(Qt::Key_End);
    QCOMPARE(page->selected_scene(), scene_rows);
    user().press_key(Qt::Key_Home);
    QCOMPARE(page->selected_scene(), 1);
    user().press_key(Qt::Key_Down);
    QCOMPARE(page->selected_scene(), 2);

    // Scene 2 against the live mix: every scene of this console differs in many values.
    QVERIFY(user().click(page->diff_button()));
    text_list* diff = page->diff_list();
    QTRY_VERIFY_WITH_TIMEOUT(diff->count() > 1 && diff->row_at(0)->text.contains("DIFFERENCES"), diff_wait_ms);
    QVERIFY(reachable(window(), diff));
    QVERIFY2(diff->content_height() > 2 * diff->visible_height(), qPrintable(QString::number(diff->count())));
    qInfo("diff: %d rows of %d px in %d px", diff->count(), diff->row_height(), diff->visible_height());

    wheel_over(diff, -2);
    const int wheeled = diff->offset();
    QVERIFY(wheeled < 0);
    // The pointer over the diff: the keys scroll it, by a row, a page, to its ends.
    point_at(diff);
    user().press_key(Qt::Key_Down);
    QCOMPARE(diff->offset(), wheeled - diff->row_height());
    user().press_key(Qt::Key_End);
    QCOMPARE(diff->offset(), diff->visible_height() - diff->content_height());
    user().press_key(Qt::Key_Home);
    QCOMPARE(diff->offset(), 0);
    user().press_key(Qt::Key_PageDown);
    QVERIFY(diff->offset() <= -(diff->visible_height() - diff->row_height()));
    // The scene picked is the scene list's, not the diff's: the keys over it left it be.
    QCOMPARE(page->selected_scene(), 2);
    // The pointer gone from both lists, the keys stay with the one used last: the diff...
    user().move(journey::centre_in(window(), page->title()));
    user().press_key(Qt::Key_Home);
    QCOMPARE(diff->offset(), 0);
    QCOMPARE(page->selected_scene(), 2);
    // ...until a click on the scene list makes it the one.
    QVERIFY(user().click(page->row(6)));
    user().move(journey::centre_in(window(), page->title()));
    user().press_key(Qt::Key_Down);
    QCOMPARE(page->selected_scene(), 8);
    QCOMPARE(diff->offset(), 0);
    QVERIFY(encoder_->isEmpty());
    snapshot("list-keys-diff");
  }

  // Last: the dialog forgets the console until one is chosen again.
  void the_device_list_scrolls_and_takes_the_keys() {
    const int net = 100 + static_cast<int>(QCoreApplication::applicationPid() % 150);
    answering_network network(net, console().port());
    QVERIFY(network.ready());
    const QByteArray adapters = qgetenv("VORANTE_ADAPTERS");
    qputenv("VORANTE_ADAPTERS", QByteArray("127.0.0.1,") + network.address().c_str());
    connect_dialog& dialog = prog().dialog();
    QVERIFY(user().click(journey::reachable_named(window(), "link_box")));
    QTRY_VERIFY(dialog.is_open());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.entries().size() == answering_consoles + 1u && !dialog.discovering(), discovery_wait_ms);
    qputenv("VORANTE_ADAPTERS", adapters);
    auto* list = dialog.layer()->findChild<QScrollArea*>("connect_list");
    QVERIFY(list);
    QScrollBar* bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    qInfo("consoles: %d in a list of %d px", static_cast<int>(dialog.entries().size()), list->viewport()->height());

    // Over a console of the list the wheel is the list's, not the encoder's. (A journey's
    // wheel is sent to the widget under the pointer and goes no further, where a real one
    // would climb to the list: its scrolling is watched over the list's own scroll bar.)
    wheel_over(dialog.entry_button(2), -2);
    wheel_over(bar, -2);
    QVERIFY(bar->value() > 0);
    wheel_over(bar, 2);
    QCOMPARE(bar->value(), 0);

    const int last = answering_consoles;
    const auto in_view = [&](int n) {
      const QAbstractButton* b = dialog.entry_button(n);
      const QRect r(b->mapTo(list->viewport(), QPoint(0, 0)), b->size());
      return list->viewport()->rect().contains(r);
    };
    // The console the program was started with is the last used, chosen as the list fills;
    // Down goes on from it.
    point_at(list);
    QVERIFY(dialog.entry_button(0)->isChecked());
    user().press_key(Qt::Key_Down);
    QVERIFY(dialog.entry_button(1)->isChecked());
    user().press_key(Qt::Key_End);
    QVERIFY(dialog.entry_button(last)->isChecked());
    QVERIFY(!dialog.entry_button(0)->isChecked());
    QVERIFY(in_view(last));
    user().press_key(Qt::Key_PageUp);
    int at = -1;
    for (int n = 0; n <= last; ++n)
      if (dialog.entry_button(n)->isChecked()) at = n;
    QVERIFY(at > 0 && at < last);
    QVERIFY(in_view(at));
    user().press_key(Qt::Key_Home);
    QVERIFY(dialog.entry_button(0)->isChecked());
    QVERIFY(in_view(0));
    QCOMPARE(bar->value(), 0);
    user().press_key(Qt::Key_Down);
    QVERIFY(dialog.entry_button(1)->isChecked());
    QVERIFY(encoder_->isEmpty());
    snapshot("list-keys-devices");

    // Escape goes back to the console the dialog was opened from.
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!dialog.is_open());
  }
};

QTEST_MAIN(list_keys_journey)
#include "list_keys_journey.moc"
