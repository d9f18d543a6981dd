// A scene's round through the program, as an engineer makes it between soundcheck and
// show: a fader set on the strips is saved into a scene, the scene is named and exported
// to a file; the mix moves on, DIFF tells what a recall would bring back, CALL asks
// before it drops the change and brings the scene back; the file is imported into another scene, which then recalls the same mix.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <string>
#include <vector>

#include "app/params/ids.h"
#include "app/protocol/messages.h"
#include "app/protocol/scene_transfer.h"
#include "app/scenes/scene_exchange.h"
#include "app/scenes/scene_file.h"
#include "tests/support/journey_rig.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/text_list.h"

using namespace vorante;
using journey::widgets_showing;

namespace {

constexpr int transfer_wait_ms = 20000;  // a whole scene each way, in small steps

const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);
constexpr unsigned current_scene_id = 3007;

// Whether a label with exactly this text is shown anywhere in the window (toasts, the busy
// overlay and the page's own labels are labels).
bool label_shown(QWidget* window, const QString& text) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == text) return true;
  return false;
}

channel_strip* strip_named(QWidget* window, const QString& name) {
  for (QWidget* w : widgets_showing(window, name))
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<channel_strip*>(p)) return s;
  return nullptr;
}

QFileDialog* open_file_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The names of the pop-up windows on screen (a file dialog's list of suggestions is one).
QStringList popups_shown() {
  QStringList out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::Popup) out << w->metaObject()->className();
  return out;
}

// The scene numbers of every frame with this code the console received.
std::vector<int> scenes_in(journey::console_peer& console, message_code code) {
  std::vector<int> out;
  for (const auto& p : console.received(code))
    if (!p.empty()) out.push_back(p[0]);
  return out;
}

QStringList rows_of(const text_list* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->row_at(i)->text;
  return out;
}

}  // namespace

class scene_round_journey : public journey::journey_test {
  Q_OBJECT

  QTemporaryDir dir_;
  int saved_level_ = -1;
  double saved_shown_ = 0;  // what CH1's strip showed for it

  QString scene_file() const { return dir_.path() + "/soundcheck.scn"; }

  // The row of scene n: the number label sits on it (the label itself takes no clicks).
  QWidget* scene_row(int n) {
    for (QLabel* l : window()->findChildren<QLabel*>())
      if (l->text() == QString("%1)").arg(n) && l->isVisible()) return l->parentWidget();
    return nullptr;
  }
  QString scene_name_shown(int n) {
    QWidget* row = scene_row(n);
    if (!row) return "(no row)";
    for (QLabel* l : row->findChildren<QLabel*>())
      if (l->text() != QString("%1)").arg(n)) return l->text();
    return {};
  }

  bool open_scene_page() {
    if (!user().click_text("SYSTEM")) return false;
    if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "SCENE").isEmpty(); })) return false;
    if (!user().click_text("SCENE")) return false;
    return QTest::qWaitFor([&] { return !widgets_showing(window(), "IMPORT").isEmpty(); });
  }

  // A drag on CH1's fader on the strips page; the console's new level once it took it.
  int move_ch1_fader(int by) {
    if (!user().click_text("CH1-8")) return -1;
    channel_strip* s = nullptr;
    if (!QTest::qWaitFor([&] { return (s = strip_named(window(), "CH1")) != nullptr; })) return -1;
    const int before = console().value(ch1_fader);
    if (!user().drag(s->fader(), {0, by})) return -1;
    if (!QTest::qWaitFor([&] { return console().value(ch1_fader) != before &&
                                      console().value(ch1_fader) == prog().session().store.get(ch1_fader); },
                         change_wait_ms))
      return -1;
    return console().value(ch1_fader);
  }

  // The file dialog the page opened, made active, with `path` typed into it as a keyboard
  // types it; at a hand's pace the dialog handles each key before the next. Its window, or
  // nullptr when no dialog came.
  QWindow* type_in_file_dialog(const QString& path, bool hand_pace) {
    if (!QTest::qWaitFor([] { return open_file_dialog() != nullptr; }, transfer_wait_ms)) return nullptr;
    QFileDialog* dialog = open_file_dialog();
    if (!QTest::qWaitForWindowExposed(dialog)) return nullptr;
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog)) return nullptr;
    QWindow* w = dialog->windowHandle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : path) {
      QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), {});
      QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), {});
      if (hand_pace) QCoreApplication::processEvents();
    }
    return w;
  }

  // The path typed into the file dialog, Enter.
  bool pick_in_file_dialog(const QString& path) {
    QWindow* w = type_in_file_dialog(path, false);
    if (!w) return false;
    QTest::keyClick(w, Qt::Key_Return);
    return QTest::qWaitFor([] { return open_file_dialog() == nullptr; });
  }

  // The same at a hand's pace: the dialog lists what the typed path names below the field,
  // the file is among it, and Return takes it.
  bool pick_with_the_suggestion(const QString& path) {
    QWindow* w = type_in_file_dialog(path, true);
    if (!w) return false;
    if (!QTest::qWaitFor([] { return !popups_shown().isEmpty(); }, change_wait_ms)) return false;
    QTest::keyClick(w, Qt::Key_Return);
    if (!popups_shown().isEmpty()) QTest::keyClick(w, Qt::Key_Return);  // the first took the suggestion
    return QTest::qWaitFor([] { return open_file_dialog() == nullptr; });
  }

  // A scene toast has had its time on the program's clock, moved on here by hand, and gone.
  bool toast_gone(const QString& text) {
    let_time_pass_answered(scene_toast_ms + main_loop::period_ms, main_loop::period_ms);
    return QTest::qWaitFor([&] { return !label_shown(window(), text); });
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    start_program();
  }
  void cleanupTestCase() { stop_program(); }

  void a_mix_is_saved_named_and_exported() {
    saved_level_ = move_ch1_fader(-40);
    QVERIFY(saved_level_ >= 0);
    saved_shown_ = strip_named(window(), "CH1")->fader()->value();

    QVERIFY(open_scene_page());
    QVERIFY(user().click(scene_row(4)));
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "SAVE SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::save_scene), std::vector<int>{4});
    QTRY_COMPARE_WITH_TIMEOUT(console().value(current_scene_id), 4, change_wait_ms);

    QVERIFY(user().click_text("RENAME"));
    QTRY_VERIFY(!journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type("Soundcheck");
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    QCOMPARE(scene_name_shown(4), QString("Soundcheck"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (const auto& p : console().received(message_code::set_scene_name))
            if (p.size() > 1 && p[0] == 4 && std::string(p.begin() + 1, p.end()).rfind("Soundcheck", 0) == 0) return true;
          return false;
        }(),
        change_wait_ms);

    QVERIFY(user().click_text("EXPORT"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "EXPORT SCENE SUCCESS!"), transfer_wait_ms);
    // The dialog suggests the scene's name for the file.
    QTRY_VERIFY_WITH_TIMEOUT(open_file_dialog(), transfer_wait_ms);
    const QStringList suggested = open_file_dialog()->selectedFiles();
    QCOMPARE(suggested.size(), 1);
    QCOMPARE(QFileInfo(suggested.front()).fileName(), QString("Soundcheck.scn"));
    QVERIFY(pick_in_file_dialog(scene_file()));
    QTRY_VERIFY(QFileInfo(scene_file()).size() > 28144);
    // The file holds the scene as the console keeps it: the saved level and the new name.
    QFile file(scene_file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    transfer_image image;
    QCOMPARE(check_scene_text(scene_file_text({reinterpret_cast<const uint8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())}),
                              image),
             scene_check::ok);
    QCOMPARE(static_cast<int>(image.values[ch1_fader]), saved_level_);
    QCOMPARE(QString(image.name.data()), QString("Soundcheck"));
    QVERIFY(console().received(message_code::scene_values_write).empty());
    snapshot("scene-exported");

    // A file that cannot be written (its folder is a file) is told, not passed over: the
    // scene was read, but it is not on the disk.
    const QString blocker = dir_.path() + "/blocker";
    {
      QFile f(blocker);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(toast_gone("EXPORT SCENE SUCCESS!"));
    QVERIFY(user().click_text("EXPORT"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "EXPORT SCENE SUCCESS!"), transfer_wait_ms);
    QVERIFY(pick_in_file_dialog(blocker + "/soundcheck.scn"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "EXPORT SCENE FAIL!"), change_wait_ms);
    QVERIFY(!QFileInfo::exists(blocker + "/soundcheck.scn"));
    QVERIFY(toast_gone("EXPORT SCENE FAIL!"));
  }

  void diff_tells_what_a_call_brings_back() {
    const int moved = move_ch1_fader(60);
    QVERIFY(moved >= 0);
    QVERIFY(moved != saved_level_);

    QVERIFY(open_scene_page());
    QVERIFY(user().click(scene_row(4)));
    QVERIFY(user().click_text("DIFF"));
    // The console's copy of the scene is read first, under the busy overlay.
    auto* list = window()->findChild<text_list*>("scene_diff_list");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rows_of(list).value(0).startsWith("SCENE 4: "), transfer_wait_ms);
    QTRY_VERIFY(journey::reachable(window(), list));
    const QStringList rows = rows_of(list);
    QVERIFY2(rows.contains("CH1"), qPrintable(rows.join(" | ")));
    QVERIFY2(!rows.value(0).contains("NO DIFFERENCES"), qPrintable(rows.value(0)));
    snapshot("scene-diff");

    const std::size_t calls_before = scenes_in(console(), message_code::call_scene).size();
    QVERIFY(user().click_text("CALL"));
    // The fader moved since the save: the call asks before it drops that.
    QTRY_VERIFY(label_shown(window(), "Call scene 4 'Soundcheck'?"));
    QVERIFY(user().click_text("YES"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls_before + 1);
    QCOMPARE(scenes_in(console(), message_code::call_scene).back(), 4);
    QCOMPARE(console().value(ch1_fader), saved_level_);
    // The user picks the next scene to work on at once, while the program reads the
    // recalled mix back from the console: the choice stays, also when the console's
    // current scene (still 4) comes in with the rest.
    auto* six = qobject_cast<QAbstractButton*>(scene_row(6));
    QVERIFY(user().click(six));
    QVERIFY(six->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!prog().session().store.requests().contains(current_scene_id), read_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(prog().session().store.get(current_scene_id)), 4, change_wait_ms);
    QVERIFY2(six->isChecked(), "the selection went back to the current scene");
    // The program reads the console again after a recall: the strips show the saved level,
    // and the list that DIFF made now finds nothing left to bring back.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(prog().session().store.get(ch1_fader)), saved_level_,
                              change_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(rows_of(list).value(0) == "SCENE 4: NO DIFFERENCES", change_wait_ms);
    QVERIFY(user().click_text("CH1-8"));
    channel_strip* s = nullptr;
    QTRY_VERIFY((s = strip_named(window(), "CH1")) != nullptr);
    // A drag leaves the fader where the hand let go; the level read back is the console's
    // step next to it.
    QTRY_VERIFY2(qAbs(s->fader()->value() - saved_shown_) < 0.1,
                 qPrintable(QString("%1 dB, saved at %2 dB").arg(s->fader()->value()).arg(saved_shown_)));
  }

  void the_file_imported_into_another_scene_recalls_the_same_mix() {
    const int moved = move_ch1_fader(-70);
    QVERIFY(moved >= 0);
    QVERIFY(moved != saved_level_);

    QVERIFY(open_scene_page());
    QVERIFY(user().click(scene_row(9)));
    QVERIFY(user().click_text("IMPORT"));
    QVERIFY(pick_with_the_suggestion(scene_file()));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "IMPORT SCENE SUCCESS!"), transfer_wait_ms);
    // Nothing of the dialog stays over the program, to catch the next click.
    QVERIFY2(popups_shown().isEmpty(), qPrintable("left on screen: " + popups_shown().join(", ")));
    for (const int s : scenes_in(console(), message_code::scene_values_write)) QCOMPARE(s, 9);
    QCOMPARE(scenes_in(console(), message_code::scene_write_finish).back(), 9);
    // The imported name is read back from the console.
    QTRY_COMPARE_WITH_TIMEOUT(scene_name_shown(9), QString("Soundcheck"), change_wait_ms);
    QCOMPARE(scene_name_shown(4), QString("Soundcheck"));

    QVERIFY(toast_gone("IMPORT SCENE SUCCESS!"));
    QVERIFY(user().click(scene_row(9)));
    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(label_shown(window(), "Call scene 9 'Soundcheck'?"));
    QVERIFY(user().click_text("YES"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::call_scene).back(), 9);
    QCOMPARE(console().value(ch1_fader), saved_level_);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(current_scene_id), 9, change_wait_ms);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(prog().session().store.get(ch1_fader)), saved_level_,
                              change_wait_ms);
    snapshot("scene-imported");
  }
};

QTEST_MAIN(scene_round_journey)
#include "scene_round_journey.moc"
