// The engineer answers every question and dialog from the keyboard: each one is opened as a
// user opens it, Escape must take it away and leave the console as it was, Return must do
// what its confirming button does, checked at the console. Last, Ctrl+Q closes the program.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <string>

#include "app/params/ids.h"
#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/widgets/channel_strip.h"

using namespace vorante;
using journey::reachable;
using journey::reachable_named;
using journey::strip_named;
using journey::widgets_showing;

namespace {

enum class dialog_row { strips_phantom, editor_phantom, scene_rename, lock, password, factory_reset, connect };

constexpr uint32_t loopback = 0x7F000001;
constexpr int discovery_wait_ms = 10000;

bool gone(const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); }

}  // namespace

Q_DECLARE_METATYPE(dialog_row)

class dialog_keys_journey : public journey::journey_test {
  Q_OBJECT

  // How many configuration commands holding `text` the console has received.
  long commands_with(const std::string& text) {
    const auto payloads = console().received(message_code::config_command);
    return std::count_if(payloads.begin(), payloads.end(), [&](const std::vector<uint8_t>& p) {
      return std::string(p.begin(), p.end()).find(text) != std::string::npos;
    });
  }
  long scene_names_sent(const std::string& name) {
    const auto payloads = console().received(message_code::set_scene_name);
    return std::count_if(payloads.begin(), payloads.end(), [&](const std::vector<uint8_t>& p) {
      return std::string(p.begin(), p.end()).find(name) != std::string::npos;
    });
  }
  uint16_t stored(unsigned id) { return prog().session().store.get(id); }

  QWidget* wait_for(const QString& name) {
    QWidget* w = nullptr;
    QTest::qWaitFor([&] { return (w = reachable_named(window(), name)) != nullptr; }, change_wait_ms);
    return w;
  }

  // The row of scene n: the number label sits on it (the label itself takes no clicks).
  QWidget* scene_row(int n) {
    for (QLabel* l : window()->findChildren<QLabel*>())
      if (l->text() == QString("%1)").arg(n) && l->isVisible()) return l->parentWidget();
    return nullptr;
  }

  // A view of the system page, from wherever the previous row left the program.
  bool to_system_view(const QString& grid_text) {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "SYSTEM").isEmpty(); })) return false;
    if (!user().click_text("SYSTEM")) return false;
    const auto grid_shown = [&] { return !widgets_showing(window(), grid_text).isEmpty(); };
    // The settings come back on the view they last showed; the menu's SYSTEM leads home.
    if (!QTest::qWaitFor(grid_shown, 1000)) {
      // The menu's entry is the one below the tab of the same name.
      QWidget* entry = nullptr;
      for (QWidget* w : widgets_showing(window(), "SYSTEM"))
        if (!entry || journey::centre_in(window(), w).y() > journey::centre_in(window(), entry).y()) entry = w;
      if (!entry || !user().click(entry)) return false;
      if (!QTest::qWaitFor(grid_shown)) return false;
    }
    return user().click_text(grid_text);
  }

  // Opens the row's dialog as the engineer does; the dialog once it is on screen.
  QWidget* open(dialog_row row) {
    switch (row) {
      case dialog_row::strips_phantom: {
        user().press_key(Qt::Key_1, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return strip_named(window(), "CH3") != nullptr; })) return nullptr;
        if (!user().click(strip_named(window(), "CH3")->phantom_button())) return nullptr;
        return wait_for("phantom_confirm");
      }
      case dialog_row::editor_phantom: {
        if (!reachable_named(window(), "cell_gain")) {
          user().press_key(Qt::Key_1, Qt::ControlModifier);
          if (!QTest::qWaitFor([&] { return strip_named(window(), "CH5") != nullptr; })) return nullptr;
          if (!user().click(strip_named(window(), "CH5")->name_button())) return nullptr;
        }
        if (!user().click(wait_for("phantom"))) return nullptr;
        return wait_for("phantom_question");
      }
      case dialog_row::scene_rename: {
        if (!reachable(window(), scene_row(3))) {
          user().press_key(Qt::Key_1, Qt::ControlModifier);
          if (!user().click_text("SYSTEM")) return nullptr;
          if (!QTest::qWaitFor([&] { return !widgets_showing(window(), "SCENE").isEmpty(); })) return nullptr;
          if (!user().click_text("SCENE")) return nullptr;
          if (!QTest::qWaitFor([&] { return reachable(window(), scene_row(3)); })) return nullptr;
        }
        if (!user().click(scene_row(3))) return nullptr;
        if (!user().click_text("RENAME")) return nullptr;
        QLineEdit* entry = nullptr;
        QTest::qWaitFor([&] { return (entry = reachable_named<QLineEdit>(window(), "text_entry")) != nullptr; });
        return entry;
      }
      case dialog_row::lock:
        if (!reachable_named(window(), "lock_button") && !to_system_view("LOCK")) return nullptr;
        if (!user().click(wait_for("lock_button"))) return nullptr;
        return wait_for("lock_dialog");
      case dialog_row::password:
        if (!reachable_named(window(), "password_button") && !to_system_view("LOCK")) return nullptr;
        if (!user().click(wait_for("password_button"))) return nullptr;
        return wait_for("password_dialog");
      case dialog_row::factory_reset:
        if (!to_system_view("RESET")) return nullptr;
        return wait_for("factory_reset");
      case dialog_row::connect: {
        if (!user().click(reachable_named(window(), "link_box"))) return nullptr;
        QWidget* d = wait_for("connect_dialog");
        // The list lays its entries out after it has filled.
        if (!QTest::qWaitFor([&] { return reachable(window(), prog().dialog().entry_button(0)); }, discovery_wait_ms))
          return nullptr;
        return d;
      }
    }
    return nullptr;
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void escape_cancels_and_return_confirms_data() {
    QTest::addColumn<dialog_row>("row");
    QTest::newRow("phantom question over the strips") << dialog_row::strips_phantom;
    QTest::newRow("phantom question in the input editor") << dialog_row::editor_phantom;
    QTest::newRow("scene name entry") << dialog_row::scene_rename;
    QTest::newRow("lock dialog") << dialog_row::lock;
    QTest::newRow("change-password dialog") << dialog_row::password;
    // The console starts over after these two: they come last.
    QTest::newRow("factory reset question") << dialog_row::factory_reset;
    QTest::newRow("connect dialog") << dialog_row::connect;
  }

  void escape_cancels_and_return_confirms() {
    QFETCH(dialog_row, row);
    const unsigned ch3_phantom = param_id(kind_input, 2, code_input_phantom);
    const unsigned ch5_phantom = param_id(kind_input, 4, code_input_phantom);
    const long locks = commands_with("CMD=CHGLOCK");
    const long passwords = commands_with("CMD=CHGPWD");
    const uint16_t ch3_before = stored(ch3_phantom);
    const uint16_t ch5_before = stored(ch5_phantom);
    console().mark();

    // Escape: the dialog goes and nothing is sent.
    QPointer<QWidget> dialog = open(row);
    QVERIFY(dialog);
    switch (row) {
      case dialog_row::strips_phantom:
        QVERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH3?"));
        break;
      case dialog_row::editor_phantom:
        QVERIFY(journey::text_on_screen(window(), "Turn on the phantom power of CH5?"));
        break;
      case dialog_row::scene_rename:
        user().type("Sunday band");
        break;
      case dialog_row::lock: {
        // Return in the password's entry takes the text, it does not lock.
        QVERIFY(user().click(reachable_named(window(), "lock_field")));
        QTRY_VERIFY(reachable_named<QLineEdit>(window(), "text_entry"));
        user().type("abc");
        user().press_key(Qt::Key_Return);
        QTRY_VERIFY(!reachable_named<QLineEdit>(window(), "text_entry"));
        QCOMPARE(journey::shown_text(reachable_named(window(), "lock_field")), QString("***"));
        QVERIFY(reachable(window(), dialog));
        break;
      }
      case dialog_row::connect:
        // The console the program was started with is the last used, chosen as the dialog
        // opens (Return would go back to it); nothing is aimed at yet.
        QVERIFY(prog().dialog().entry_button(0)->isChecked());
        QVERIFY(prog().dialog().is_open());
        QCOMPARE(prog().console().address(), 0u);
        break;
      default: break;
    }
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(gone(dialog));
    QCOMPARE(stored(ch3_phantom), ch3_before);
    QCOMPARE(stored(ch5_phantom), ch5_before);
    QVERIFY(all_sent());
    switch (row) {
      case dialog_row::editor_phantom:
        // The key was the question's: the editor behind it stays open.
        QVERIFY(reachable_named(window(), "cell_gain"));
        break;
      case dialog_row::scene_rename:
        QVERIFY(!widgets_showing(window(), "Scene3").isEmpty());
        QCOMPARE(scene_names_sent("Sunday band"), 0L);
        break;
      case dialog_row::lock: QCOMPARE(commands_with("CMD=CHGLOCK"), locks); break;
      case dialog_row::password: QCOMPARE(commands_with("CMD=CHGPWD"), passwords); break;
      case dialog_row::connect:
        // Opened from the link box over a console: Escape goes back to it, as "Back to".
        QCOMPARE(prog().console().address(), loopback);
        QCOMPARE(prog().console().port(), console().port());
        break;
      default: break;
    }
    QVERIFY(console().writes().empty());

    // Return: what the confirming button does.
    dialog = open(row);
    QVERIFY(dialog);
    switch (row) {
      case dialog_row::scene_rename: user().type("Sunday band"); break;
      case dialog_row::connect: QVERIFY(user().click(prog().dialog().entry_button(0))); break;
      default: break;
    }
    user().press_key(Qt::Key_Return);
    switch (row) {
      case dialog_row::strips_phantom:
        QTRY_VERIFY(gone(dialog));
        QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_phantom), 1, change_wait_ms);
        QVERIFY(!console().writes_to(ch3_phantom).empty());
        break;
      case dialog_row::editor_phantom:
        QTRY_VERIFY(gone(dialog));
        QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_phantom), 1, change_wait_ms);
        QVERIFY(reachable_named(window(), "cell_gain"));
        // Escape with no question open still closes the editor.
        user().press_key(Qt::Key_Escape);
        QTRY_VERIFY(strip_named(window(), "CH5"));
        break;
      case dialog_row::scene_rename:
        QTRY_VERIFY(gone(dialog));
        QTRY_VERIFY(!widgets_showing(window(), "Sunday band").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(scene_names_sent("Sunday band") > 0, change_wait_ms);
        break;
      case dialog_row::lock:
        // Locked with the (empty) password; the dialog now waits for the unlock, and
        // Escape has no way out of it.
        QTRY_COMPARE_WITH_TIMEOUT(console().value(lock_state_id), 1, change_wait_ms);
        QTRY_VERIFY(!widgets_showing(window(), "Unlock").isEmpty());
        user().press_key(Qt::Key_Escape);
        QVERIFY(all_sent());
        QVERIFY(reachable(window(), dialog));
        QCOMPARE(console().value(lock_state_id), 1);
        user().press_key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(console().value(lock_state_id), 0, change_wait_ms);
        QTRY_VERIFY_WITH_TIMEOUT(gone(dialog), change_wait_ms);
        QCOMPARE(commands_with("CMD=CHGLOCK"), locks + 2);
        break;
      case dialog_row::password:
        QTRY_COMPARE_WITH_TIMEOUT(commands_with("CMD=CHGPWD"), passwords + 1, change_wait_ms);
        // The console took it: the dialog goes.
        QTRY_VERIFY_WITH_TIMEOUT(gone(dialog), change_wait_ms);
        break;
      case dialog_row::factory_reset:
        QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(factory_reset_id).empty(), change_wait_ms);
        QCOMPARE(console().writes_to(factory_reset_id), std::vector<uint16_t>{factory_reset_value});
        QTRY_VERIFY_WITH_TIMEOUT(gone(dialog), change_wait_ms);
        QTRY_VERIFY_WITH_TIMEOUT(prog().session().engine.read_finished(), read_wait_ms);
        break;
      case dialog_row::connect:
        QTRY_VERIFY(gone(dialog));
        QCOMPARE(prog().console().address(), loopback);
        QCOMPARE(prog().console().port(), console().port());
        break;
    }
  }

  // The colour picker has no CANCEL: Escape takes it away as a click beside it does, and
  // the channel keeps its colour. Return has nothing to confirm there and changes nothing.
  void escape_closes_the_colour_picker() {
    const unsigned ch2_colour = colour_base_id + logical_of(kind_input, 1);
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH2"));
    QVERIFY(user().click(strip_named(window(), "CH2")->name_button()));
    QTRY_VERIFY(!widgets_showing(window(), "PARAMETERS").isEmpty());
    if (!reachable_named(window(), "channel_name")) QVERIFY(user().click_text("PARAMETERS"));
    QVERIFY(user().click(wait_for("channel_name")));
    QPointer<QWidget> picker = wait_for("colour_picker");
    QVERIFY(picker);
    const uint16_t before = stored(ch2_colour);
    console().mark();

    user().press_key(Qt::Key_Return);
    QVERIFY(all_sent());
    QVERIFY(reachable_named(window(), "colour_swatch_3"));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(gone(picker));
    QVERIFY(all_sent());
    QCOMPARE(stored(ch2_colour), before);
    QVERIFY(console().writes_to(ch2_colour).empty());
    // The key was the picker's: the editor under it is still open.
    QVERIFY(reachable_named(window(), "channel_name"));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH2"));
  }

  // Renaming a channel: Escape leaves the old name (nothing sent), Return takes the new one.
  void a_channel_rename_answers_escape_and_return() {
    QTRY_VERIFY(!widgets_showing(window(), "PARAMETERS").isEmpty() || strip_named(window(), "CH2"));
    if (!reachable_named(window(), "channel_name")) {
      QVERIFY(user().click(strip_named(window(), "CH2")->name_button()));
      QTRY_VERIFY(!widgets_showing(window(), "PARAMETERS").isEmpty());
      if (!reachable_named(window(), "channel_name")) QVERIFY(user().click_text("PARAMETERS"));
    }
    QWidget* name = wait_for("channel_name");
    QVERIFY(name);
    const QString before = journey::shown_text(name);
    const auto names_sent = [&](const std::string& text) {
      const auto payloads = console().received(message_code::set_channel_name);
      return std::count_if(payloads.begin(), payloads.end(), [&](const std::vector<uint8_t>& p) {
        return std::string(p.begin(), p.end()).find(text) != std::string::npos;
      });
    };
    const auto rename = [&](const QString& text, Qt::Key key) {
      const QPoint at = journey::centre_in(window(), name);
      user().press(at);
      QTRY_VERIFY(reachable_named<QLineEdit>(window(), "text_entry"));
      user().release(at);
      user().press_key(Qt::Key_A, Qt::ControlModifier);
      user().type(text);
      user().press_key(key);
      QTRY_VERIFY(!reachable_named<QLineEdit>(window(), "text_entry"));
    };
    rename("Bass DI", Qt::Key_Escape);
    QVERIFY(all_sent());
    QCOMPARE(journey::shown_text(name), before);
    QCOMPARE(names_sent("Bass DI"), 0L);
    // Escape was the entry's: the editor is still open.
    QVERIFY(reachable(window(), name));
    rename("Bass DI", Qt::Key_Return);
    QTRY_COMPARE(journey::shown_text(name), QString("Bass DI"));
    QTRY_VERIFY_WITH_TIMEOUT(names_sent("Bass DI") > 0, change_wait_ms);
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "Bass DI"));
  }

  // A refusal shown as a modal toast over the change-password dialog is on top: Return
  // answers the toast's screen, not the dialog under it, so no password change goes out.
  void a_modal_toast_keeps_return_from_the_dialog_under_it() {
    const long passwords = commands_with("CMD=CHGPWD");
    QPointer<QWidget> dialog = open(dialog_row::password);
    QVERIFY(dialog);
    QVERIFY(user().click(wait_for("password_field_1")));
    QTRY_VERIFY(reachable_named<QLineEdit>(window(), "text_entry"));
    user().type("a b");
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(!reachable_named<QLineEdit>(window(), "text_entry"));
    // The refusal stays up for seconds: the keys below come while it shows.
    QTRY_VERIFY(journey::on_screen(window(), window()->findChild<QWidget*>("toast_bubble")));

    user().press_key(Qt::Key_Return);
    QVERIFY(all_sent());
    QCOMPARE(commands_with("CMD=CHGPWD"), passwords);
    QVERIFY(!gone(dialog));

    // Once the toast has gone the keys are the dialog's again.
    QTRY_VERIFY_WITH_TIMEOUT(!journey::on_screen(window(), window()->findChild<QWidget*>("toast_bubble")), change_wait_ms);
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(gone(dialog));
    QCOMPARE(commands_with("CMD=CHGPWD"), passwords);
  }

  // The scene file dialogs are windows of their own with a text field for the name:
  // Escape there closes the dialog and imports nothing, and the program's page stays.
  void escape_closes_the_scene_file_dialog() {
    QVERIFY(open(dialog_row::scene_rename));
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!reachable_named<QLineEdit>(window(), "text_entry"));
    const auto file_dialog = [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
      return static_cast<QFileDialog*>(nullptr);
    };
    QVERIFY(user().click_text("IMPORT"));
    QTRY_VERIFY(file_dialog() != nullptr);
    QPointer<QFileDialog> dialog = file_dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QWindow* w = dialog->windowHandle();
    for (const QChar c : QString("nothing-here.scn")) {
      QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), {});
      QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), {});
    }
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
    QVERIFY(all_sent());
    QVERIFY(console().received(message_code::scene_values_write).empty());
    QVERIFY(reachable(window(), scene_row(3)));
    // Back in the program's window, as the dialog leaves the user.
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
  }

  void ctrl_q_closes_the_window() {
    QVERIFY(window()->isVisible());
    user().press_key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!window()->isVisible());
  }
};

QTEST_MAIN(dialog_keys_journey)
#include "dialog_keys_journey.moc"
