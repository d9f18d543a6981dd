// An engineer between soundcheck and show, where one click too many loses a show: SAVE onto
// a scene that holds one asks first and names it, CALL asks first while the mix has changes
// no scene holds and offers DIFF, and an engineer who wants one-click recall turns both
// questions off, for good (the choice outlives a restart). Every answer is checked at the
// console: NO sends nothing, YES sends the save or the call.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

#include "app/params/ids.h"
#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/scenes/scene_service.h"
#include "ui/shell/services.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/text_list.h"

using namespace vorante;
using journey::strip_named;
using journey::text_on_screen;
using journey::widgets_showing;

namespace {

const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);
constexpr unsigned current_scene_id = 3007;
constexpr int transfer_wait_ms = 20000;  // the DIFF reads a whole scene
// How long a scene's success toast stays, and a step more.
constexpr int success_shown_ms = 1000 + 20;

const QString replace_sunday = "Replace scene 4 'Sunday band'?";
const QString call_sunday = "Call scene 4 'Sunday band'?";

// The scene numbers of every frame with this code the console received.
std::vector<int> scenes_in(journey::console_peer& console, message_code code) {
  std::vector<int> out;
  for (const auto& p : console.received(code))
    if (!p.empty()) out.push_back(p[0]);
  return out;
}

// Whether a label with exactly this text is shown (toasts and the busy overlay are labels).
bool label_shown(QWidget* window, const QString& text) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == text) return true;
  return false;
}

QStringList rows_of(const text_list* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->row_at(i)->text;
  return out;
}

}  // namespace

class scene_questions_journey : public journey::journey_test {
  Q_OBJECT

  QTemporaryDir home_;
  QString previous_cwd_;

  // The row of scene n: the number label sits on it (the label itself takes no clicks).
  QWidget* scene_row(int n) {
    for (QLabel* l : window()->findChildren<QLabel*>())
      if (l->text() == QString("%1)").arg(n) && l->isVisible()) return l->parentWidget();
    return nullptr;
  }

  bool open_scene_page() {
    if (!widgets_showing(window(), "IMPORT").isEmpty()) return true;
    if (!user().click_text("SYSTEM")) return false;
    if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "SCENE").isEmpty(); })) return false;
    if (!user().click_text("SCENE")) return false;
    return QTest::qWaitFor([&] { return !widgets_showing(window(), "IMPORT").isEmpty(); });
  }

  bool select_scene(int n) {
    if (!open_scene_page()) return false;
    QWidget* row = scene_row(n);
    return row && user().click(row) && static_cast<QAbstractButton*>(row)->isChecked();
  }

  // An edit of the engineer's own: a drag on CH1's fader on the strips page, taken by the
  // console. Upwards (negative `by`): the mix starts, and every call brings it back, with
  // the fader at the bottom.
  bool move_ch1_fader(int by) {
    if (!user().click_text("CH1-8")) return false;
    channel_strip* s = nullptr;
    if (!QTest::qWaitFor([&] { return (s = strip_named(window(), "CH1")) != nullptr; })) return false;
    const int before = console().value(ch1_fader);
    if (!user().drag(s->fader(), {0, by})) return false;
    return QTest::qWaitFor([&] { return console().value(ch1_fader) != before &&
                                        console().value(ch1_fader) == prog().session().store.get(ch1_fader); },
                           change_wait_ms);
  }

  // Either scene question on screen.
  bool asking() {
    for (QLabel* l : window()->findChildren<QLabel*>("scene_question_text"))
      if (journey::on_screen(window(), l)) return true;
    return false;
  }

  // The busy overlay and the toast of the last operation gone again, so the next one reads
  // its own.
  // The success toast has gone (it stays a second on the program's clock, moved on here by
  // hand) and no scene operation runs.
  bool settled() {
    let_time_pass_answered(success_shown_ms, main_loop::period_ms);
    return QTest::qWaitFor([&] { return !label_shown(window(), "SAVE SUCCESS!") && !label_shown(window(), "CALL SUCCESS!") &&
                                        !prog().services().scenes.running(); },
                           change_wait_ms);
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // The program keeps nativecfg.ini in its working folder and the user's settings under
    // XDG_CONFIG_HOME: both in a folder of this journey.
    previous_cwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home_.path()));
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    start_program();
  }
  void cleanupTestCase() {
    stop_program();
    QDir::setCurrent(previous_cwd_);
  }

  void save_onto_a_named_scene_asks_and_no_saves_nothing() {
    QVERIFY(select_scene(4));
    QVERIFY(user().click_text("RENAME"));
    QTRY_VERIFY(!journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type("Sunday band");
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(journey::reachable_widgets<QLineEdit>(window()).isEmpty());

    const std::size_t saves = scenes_in(console(), message_code::save_scene).size();
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY(text_on_screen(window(), replace_sunday));
    // The page below takes no click while the question is up.
    QVERIFY(widgets_showing(window(), "CALL").isEmpty());
    snapshot("scene-question-save");
    QVERIFY(user().click_text("NO"));
    QTRY_VERIFY(!asking());
    QVERIFY(all_sent());
    QCOMPARE(scenes_in(console(), message_code::save_scene).size(), saves);
    QVERIFY(!label_shown(window(), "SAVING TO SCENE 4..."));
  }

  void yes_saves_the_named_scene() {
    QVERIFY(select_scene(4));
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY(text_on_screen(window(), replace_sunday));
    QVERIFY(user().click_text("YES"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "SAVE SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::save_scene).back(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(current_scene_id), 4, change_wait_ms);
    QVERIFY(settled());
  }

  void save_onto_an_empty_scene_does_not_ask() {
    QVERIFY(move_ch1_fader(-30));
    QVERIFY(select_scene(7));
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "SAVE SUCCESS!"), change_wait_ms);
    QVERIFY(!asking());
    QCOMPARE(scenes_in(console(), message_code::save_scene).back(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(current_scene_id), 7, change_wait_ms);
    QVERIFY(settled());
  }

  void call_right_after_a_save_does_not_ask() {
    QVERIFY(select_scene(4));
    const std::size_t calls = scenes_in(console(), message_code::call_scene).size();
    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
    QVERIFY(!asking());
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls + 1);
    QCOMPARE(scenes_in(console(), message_code::call_scene).back(), 4);
    QVERIFY(settled());
    // The program reads the console again after a call; the next edit comes after that.
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished() && !prog().session().store.requests().pending(),
                             read_wait_ms);
  }

  void call_after_an_edit_asks_and_diff_opens_the_diff() {
    const int level_in_scene = console().value(ch1_fader);
    QVERIFY(move_ch1_fader(-50));
    QVERIFY(console().value(ch1_fader) != level_in_scene);
    QVERIFY(select_scene(4));
    const std::size_t calls = scenes_in(console(), message_code::call_scene).size();
    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(text_on_screen(window(), call_sunday));
    QVERIFY(text_on_screen(window(), "Changes to the mix not saved in any scene will be lost."));
    snapshot("scene-question-call");
    QVERIFY(user().click_text("DIFF"));
    QTRY_VERIFY(!asking());
    auto* list = window()->findChild<text_list*>("scene_diff_list");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rows_of(list).value(0).startsWith("SCENE 4: "), transfer_wait_ms);
    QTRY_VERIFY(journey::reachable(window(), list));
    QVERIFY2(rows_of(list).contains("CH1"), qPrintable(rows_of(list).join(" | ")));
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls);
    QCOMPARE(console().value(ch1_fader) != level_in_scene, true);
  }

  void no_calls_nothing_and_yes_calls() {
    const int moved = console().value(ch1_fader);
    const std::size_t calls = scenes_in(console(), message_code::call_scene).size();
    QVERIFY(select_scene(4));
    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(text_on_screen(window(), call_sunday));
    QVERIFY(user().click_text("NO"));
    QTRY_VERIFY(!asking());
    QVERIFY(all_sent());
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls);
    QCOMPARE(console().value(ch1_fader), moved);

    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(text_on_screen(window(), call_sunday));
    QVERIFY(user().click_text("YES"));
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls + 1);
    QCOMPARE(scenes_in(console(), message_code::call_scene).back(), 4);
    QVERIFY(console().value(ch1_fader) != moved);
    QVERIFY(settled());
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished() && !prog().session().store.requests().pending(),
                             read_wait_ms);
  }

  void return_and_escape_answer_both_questions() {
    QVERIFY(move_ch1_fader(-40));
    QVERIFY(select_scene(4));
    const std::size_t calls = scenes_in(console(), message_code::call_scene).size();
    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(text_on_screen(window(), call_sunday));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!asking());
    QVERIFY(all_sent());
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls);
    // Escape answered the question and went no further: the scene page is still there.
    QVERIFY(!widgets_showing(window(), "CALL").isEmpty());

    QVERIFY(user().click_text("CALL"));
    QTRY_VERIFY(text_on_screen(window(), call_sunday));
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls + 1);
    QCOMPARE(scenes_in(console(), message_code::call_scene).back(), 4);
    QVERIFY(settled());

    const std::size_t saves = scenes_in(console(), message_code::save_scene).size();
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY(text_on_screen(window(), replace_sunday));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!asking());
    QVERIFY(all_sent());
    QCOMPARE(scenes_in(console(), message_code::save_scene).size(), saves);
    QVERIFY(user().click_text("SAVE"));
    QTRY_VERIFY(text_on_screen(window(), replace_sunday));
    user().press_key(Qt::Key_Enter);
    QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "SAVE SUCCESS!"), change_wait_ms);
    QCOMPARE(scenes_in(console(), message_code::save_scene).size(), saves + 1);
    QCOMPARE(scenes_in(console(), message_code::save_scene).back(), 4);
    QVERIFY(settled());
    QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished() && !prog().session().store.requests().pending(),
                             read_wait_ms);
  }

  void with_the_switch_off_neither_asks_even_after_a_restart() {
    QVERIFY(select_scene(4));
    auto* ask = qobject_cast<QAbstractButton*>(window()->findChild<QWidget*>("scene_ask_first"));
    QVERIFY(ask);
    QVERIFY2(ask->isChecked(), "the questions are on at first");
    QVERIFY(user().click_text("ASK FIRST"));
    QVERIFY(!ask->isChecked());
    QFile file(home_.filePath("config/vorante/vorante.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("ask_first=no"), "the choice is not in the user's settings");
    file.close();
    // nativecfg.ini keeps the language and the debug switch only.
    QFile native(home_.filePath("nativecfg.ini"));
    if (native.open(QIODevice::ReadOnly)) QVERIFY(!native.readAll().contains("ask_first"));

    for (int run = 0; run < 2; ++run) {
      QVERIFY(move_ch1_fader(-30));
      QVERIFY(select_scene(4));
      const std::size_t calls = scenes_in(console(), message_code::call_scene).size();
      QVERIFY(user().click_text("CALL"));
      QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "CALL SUCCESS!"), change_wait_ms);
      QVERIFY(!asking());
      QCOMPARE(scenes_in(console(), message_code::call_scene).size(), calls + 1);
      QVERIFY(settled());

      const std::size_t saves = scenes_in(console(), message_code::save_scene).size();
      QVERIFY(user().click_text("SAVE"));
      QTRY_VERIFY_WITH_TIMEOUT(label_shown(window(), "SAVE SUCCESS!"), change_wait_ms);
      QVERIFY(!asking());
      QCOMPARE(scenes_in(console(), message_code::save_scene).size(), saves + 1);
      QCOMPARE(scenes_in(console(), message_code::save_scene).back(), 4);
      QVERIFY(settled());
      if (run == 1) break;

      // The program again, on a console whose scene 4 is named again: the switch stays off.
      stop_program();
      start_program();
      QVERIFY(select_scene(4));
      QVERIFY(user().click_text("RENAME"));
      QTRY_VERIFY(!journey::reachable_widgets<QLineEdit>(window()).isEmpty());
      user().press_key(Qt::Key_A, Qt::ControlModifier);
      user().type("Sunday band");
      user().press_key(Qt::Key_Return);
      QTRY_VERIFY(journey::reachable_widgets<QLineEdit>(window()).isEmpty());
      ask = qobject_cast<QAbstractButton*>(window()->findChild<QWidget*>("scene_ask_first"));
      QVERIFY(ask && !ask->isChecked());
    }
  }
};

QTEST_MAIN(scene_questions_journey)
#include "scene_questions_journey.moc"
