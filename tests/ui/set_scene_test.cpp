// The scene page: the selection, CALL and SAVE with their progress, overlay and toasts, the
// engine's three sends, RENAME, the lock button, the console's scene keys, the import and
// export through the waiting file text and the save dialog, and the DIFF list. Each rig has
// its own scene service, so nothing one case leaves running reaches the next.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>

#include "app/core/log.h"
#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/protocol/messages.h"
#include "app/scenes/scene_diff.h"
#include "app/scenes/scene_file_read.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/host_window.h"
#include "ui/foundation/colour.h"
#include "ui/foundation/fonts.h"
#include "tests/support/page_rig.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/screens/scenes/scene_question.h"
#include "ui/screens/scenes/set_scene.h"
#include "ui/widgets/button.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/text_list.h"

using namespace vorante;

namespace {

// The page on a session whose link is a memory transport; the clock moves by hand.
struct scene_rig : test::navigator_rig {
  // The memory transport the rig's session talks through. It records every frame the page and
  // engine send, which sent() filters by code, and deliver() feeds frames back as if the console
  // had answered. It is built from session.engine, so the base rig's session must already exist,
  // which base-before-member construction gives.
  test::memory_link link{session.engine};
  // Owned by the rig and deleted in its destructor. It is set in the constructor, so it is never
  // null inside a case.
  set_scene_page* page = nullptr;

  // The order matters: defaults and an enabled engine come first, and the navigator must exist
  // before the page because the page is created from nav->env(). The page takes the host's size,
  // so geometry checks see the host window's size.
  explicit scene_rig(QWidget* host) : navigator_rig(host) {
    session.store.load_defaults();
    session.engine.enable();
    make_navigator();
    // The cast relies on create_set_scene returning a set_scene_page for page_set_scene.
    page = static_cast<set_scene_page*>(create_set_scene(host, nav->env(), page_set_scene));
    page->resize(host->size());
    page->show();
  }
  // This body runs before the base navigator_rig is destroyed, so the page goes while the session
  // and navigator it was built on still exist.
  ~scene_rig() { delete page; }

  // Each pass advances the rig clock by one pace_period_ms and steps the engine at that time. n
  // passes move the clock by n * pace_period_ms.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      now += pace_period_ms;
      session.engine.step(now);
    }
  }
  // One progress tick with the engine's five paced passes of its 100 ms.
  void tick() {
    step(5);
    // The progress tick comes after the engine passes. An answer delivered before tick() has
    // therefore already reached the engine when the scene service checks its progress.
    services.scenes.progress_tick();
  }
  // Returns copies of the frames sent with that code, in send order. Cases compare counts before
  // and after an action.
  std::vector<std::vector<uint8_t>> sent(message_code code) const { return link.sent_with(code); }
  // The payload is wrapped in a frame carrying the code's byte, as the console would send it.
  void deliver(message_code code, std::vector<uint8_t> payload) { link.deliver(make_frame(code_byte(code), payload)); }
};

// The rig's user settings in `file`, read afresh.
void use_settings(scene_rig& r, const QString& file) {
  r.services.settings.set_file(file);
  // The questions are read again after the file changes, so questions_on() and the ASK FIRST
  // button reflect that file and not what the rig started with.
  r.services.scenes.reread_questions();
}

QStringList list_rows(const text_list* list) {
  QStringList rows;
  // Rows in list order, one string each, so a case can compare the whole list with a QStringList.
  for (int i = 0; i < list->count(); ++i) rows << list->row_at(i)->text;
  return rows;
}

// Scans every application widget for a visible one with that object name. If several match, the
// last one found wins; null means none is shown. A hidden toast or busy overlay therefore reads as
// absent.
QWidget* overlay(const char* name) {
  QLabel* label = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == name && w->isVisible()) label = static_cast<QLabel*>(w);
  return label;
}
QString toast_text() {
  auto* l = static_cast<QLabel*>(overlay("toast_bubble"));
  // An empty string means no toast is visible, which is how the cases check that none was raised.
  return l ? l->text() : QString();
}
QString busy_label() {
  auto* l = static_cast<QLabel*>(overlay("busy_text"));
  return l ? l->text() : QString();
}
// An invalid QColor when no busy overlay is visible. Otherwise it is the text colour, which the
// cases expect to be white while running and theme::failure after a failure.
QColor busy_colour() {
  auto* l = static_cast<QLabel*>(overlay("busy_text"));
  return l ? l->palette().color(QPalette::WindowText) : QColor();
}

// Clicks at the widget's centre, so the click lands on the widget itself and not on an edge.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// What the answering console holds in its scene memory.
using scene_values = std::function<uint16_t(unsigned id)>;
// The default console scene memory: every id reads 0x1234, which the export case finds again in
// the written file.
uint16_t every_value_0x1234(unsigned) { return 0x1234; }

// Runs the page's transfer with a console that answers every request at once, to its end or
// for `ticks` ticks of the transfer timer. Values written during the run read back as
// written, unless `forget` says the console lost them.
void run_answered_transfer(scene_rig& r, const scene_values& values = every_value_0x1234, int ticks = 400,
                           const std::function<bool(unsigned id)>& forget = {}) {
  // The values the simulated console kept from scene_values_write, by id. A read returns these
  // before values(), which is how a read-back sees what was written.
  std::map<unsigned, uint16_t> written;
  // Only frames sent from now on are answered, so frames from earlier actions in the case are not
  // replied to a second time.
  std::size_t seen = r.link->sent.size();
  for (int i = 0; i < ticks && r.page->exchange().running(); ++i) {
    // One transfer-timer tick is modelled as 10 ms of rig clock.
    r.now += 10;
    r.page->tick_transfer();
    // Every frame sent since the last pass is answered at once, before the engine steps.
    for (; seen < r.link->sent.size(); ++seen) {
      const auto& f = r.link->sent[seen];
      const auto p = frame_payload(f);
      // The message code is frame byte 2; the payload comes from frame_payload.
      const auto code = static_cast<message_code>(f[2]);
      switch (code) {
        case message_code::scene_values_read: {
          // The reply echoes payload bytes 0 to 3 and appends p[1] values, high byte first. For
          // example, p = {4, 2, 0x0D, 0xBD} gives first id 3517 and, with the default values, the
          // reply {4, 2, 0x0D, 0xBD, 0x12, 0x34, 0x12, 0x34}.
          std::vector<uint8_t> reply(p.begin(), p.begin() + 4);
          const unsigned first = (p[2] << 8) | p[3];
          for (unsigned k = 0; k < p[1]; ++k) {
            const auto w = written.find(first + k);
            // A value written during the run wins over the scene function.
            const uint16_t v = w != written.end() ? w->second : values(first + k);
            reply.insert(reply.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)});
          }
          r.deliver(code, reply);
          break;
        }
        // Every text reads back as "x" and the name as "S1". The export case checks both in the
        // saved file.
        case message_code::scene_text_read: r.deliver(code, {p[0], p[1], 'x'}); break;
        case message_code::scene_name_read: r.deliver(code, {p[0], 'S', '1'}); break;
        // A write payload carries the first id in bytes 2 and 3, then p[1] values as big-endian
        // pairs from byte 4. Value k sits in bytes 4 + 2k and 5 + 2k.
        case message_code::scene_values_write: {
          const unsigned first = (p[2] << 8) | p[3];
          for (unsigned k = 0; k < p[1]; ++k)
            if (!forget || !forget(first + k)) written[first + k] = static_cast<uint16_t>((p[4 + 2 * k] << 8) | p[5 + 2 * k]);
          // The acknowledgement echoes byte 0, then a zero, then the two first-id bytes.
          r.deliver(code, {p[0], 0, p[2], p[3]});
          break;
        }
        case message_code::scene_text_write: r.deliver(code, {p[0], p[1]}); break;
        case message_code::scene_name_write:
        case message_code::scene_write_finish: r.deliver(code, {p[0]}); break;
        // Any other code gets no answer here.
        default: break;
      }
    }
    // The engine steps after the answers are delivered, so they are handled before the next
    // tick_transfer().
    r.session.engine.step(r.now);
  }
}

}  // namespace

class set_scene_test : public test::host_window_test {
  Q_OBJECT

 public:
  // Every case runs in a 1280 x 800 host window unless it resizes it.
  set_scene_test() : host_window_test({1280, 800}) {}

 private slots:
  // Runs once, before the first case, and sets a null log stream for the whole run.
  void initTestCase() { set_log_stream(nullptr); }

  void showing_asks_for_the_lock_and_the_current_scene_and_fills_the_names() {
    scene_rig r(host_);
    // The name is set before the page is shown, so the labels must be filled from the engine's
    // names on showing. Labels are indexed from 0: label 1 is scene 2, and label 11 keeps its
    // default Scene12.
    r.session.engine.names().set_scene_name(2, "Band");
    // The marker's value is the current scene, so scene 5 must be selected once the page shows.
    r.session.store.set_local(scene_change_marker_id, 5);
    r.services.scenes.set_key_lock(true);
    r.page->page_shown();
    QCOMPARE(r.page->name_label(1)->text(), QString("Band"));
    QCOMPARE(r.page->name_label(11)->text(), QString("Scene12"));
    QCOMPARE(r.page->selected_scene(), 5);
    QVERIFY(r.page->lock_button()->isChecked());
    QVERIFY(r.page->import_poll_running());
    // Showing sends exactly one config query at once. The parameter reads follow only after engine
    // passes.
    QCOMPARE(r.sent(message_code::config_query).size(), size_t(1));
    r.step(2);
    QVERIFY(!r.sent(message_code::read_params).empty());
    // Hiding stops the import poll, but the lock button still follows the scene service
    // afterwards.
    r.page->page_hidden();
    QVERIFY(!r.page->import_poll_running());
    r.services.scenes.set_key_lock(false);
    QVERIFY(!r.page->lock_button()->isChecked());
  }

  void current_scene_selects_rows_one_to_twelve_only_data() {
    // Only values 1 to 12 select a row; 0 and 13 leave nothing selected.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("selected");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("beyond the keys") << 7 << 7;
    QTest::newRow("last row") << 12 << 12;
    QTest::newRow("13 checks none") << 13 << 0;
    QTest::newRow("0 checks none") << 0 << 0;
  }
  void current_scene_selects_rows_one_to_twelve_only() {
    QFETCH(int, value);
    QFETCH(int, selected);
    scene_rig r(host_);
    r.page->on_param(scene_change_marker_id, static_cast<uint16_t>(value), true);
    // A value for another id must not change the selection.
    r.page->on_param(100, 3, true);
    QCOMPARE(r.page->selected_scene(), selected);
    // Rows are indexed from 0, so row 2 selects scene 3. The click overrides the selection taken
    // from the console.
    click(r.page->row(2));
    QCOMPARE(r.page->selected_scene(), 3);
    // A name reaches label scene - 1. Scene 13 has no label, so its name is dropped.
    r.page->on_scene_name(3, "Renamed");
    r.page->on_scene_name(13, "Hidden");
    QCOMPARE(r.page->name_label(2)->text(), QString("Renamed"));
  }

  void every_button_asks_for_a_selection_first_data() {
    QTest::addColumn<int>("button");
    // The row number indexes the buttons array below, from RENAME to DIFF.
    for (int b = 0; b < 6; ++b) QTest::newRow(std::to_string(b).c_str()) << b;
  }
  void every_button_asks_for_a_selection_first() {
    QFETCH(int, button);
    scene_rig r(host_);
    // Without a selection, each of the six buttons must only raise the toast. No scene operation,
    // text entry, open dialog, transfer or diff list may start.
    face_button* buttons[] = {r.page->rename_button(), r.page->call_button(),   r.page->save_button(),
                              r.page->import_button(), r.page->export_button(), r.page->diff_button()};
    click(buttons[button]);
    QCOMPARE(toast_text(), QString("Please select a scene!"));
    QVERIFY(!r.services.scenes.running());
    QVERIFY(!r.services.overlays.entry_open());
    QVERIFY(!r.page->open_dialog());
    QVERIFY(!r.page->exchange().running());
    QVERIFY(!r.page->diff_list()->isVisible());
    // Cleared so this case's toast is not found by a later toast_text(), which scans every
    // application widget.
    r.services.overlays.hide_toast();
  }

  void a_confirmed_call_shows_the_overlay_from_the_fourth_tick_and_then_its_toast_data() {
    QTest::addColumn<bool>("call");
    QTest::newRow("call") << true;
    QTest::newRow("save") << false;
  }
  void a_confirmed_call_shows_the_overlay_from_the_fourth_tick_and_then_its_toast() {
    QFETCH(bool, call);
    scene_rig r(host_);
    // Row 1 is scene 2, which is why the sent payload's first byte must be 2.
    click(r.page->row(1));
    click(call ? r.page->call_button() : r.page->save_button());
    QVERIFY(r.services.scenes.running());
    const message_code code = call ? message_code::call_scene : message_code::save_scene;
    for (int t = 0; t < 4; ++t) {
      // The request goes out within these first four ticks, while the busy overlay may first
      // appear only on the fifth.
      r.tick();
      QVERIFY2(busy_label().isEmpty(), "no overlay before the fourth tick");
    }
    QCOMPARE(r.sent(code).size(), size_t(1));
    QCOMPARE(frame_payload(r.sent(code)[0])[0], uint8_t(2));
    r.tick();
    QCOMPARE(busy_label(), QString(call ? "CALLING SCENE 2..." : "SAVING TO SCENE 2..."));
    QCOMPARE(busy_colour(), QColor(Qt::white));
    // Another click while it runs is ignored.
    click(r.page->row(4));
    // Clicks made while the operation runs must be ignored: no second request is sent, and RENAME
    // opens no entry.
    click(r.page->call_button());
    click(r.page->rename_button());
    QVERIFY(!r.services.overlays.entry_open());
    // The confirmation carries the same scene number, 2. One more tick ends the operation with the
    // success toast.
    r.deliver(code, {2});
    r.tick();
    QVERIFY(!r.services.scenes.running());
    QCOMPARE(toast_text(), QString(call ? "CALL SUCCESS!" : "SAVE SUCCESS!"));
    QVERIFY(busy_label().isEmpty());
    // For a save, this also shows that the CALL click made while it ran sent nothing.
    QCOMPARE(r.sent(message_code::call_scene).size(), size_t(call ? 1 : 0));
    r.services.overlays.hide_toast();
  }

  void an_unanswered_call_is_sent_three_times_and_fails_on_the_fiftieth_tick_data() {
    QTest::addColumn<bool>("call");
    QTest::newRow("call") << true;
    QTest::newRow("save") << false;
  }
  void an_unanswered_call_is_sent_three_times_and_fails_on_the_fiftieth_tick() {
    QFETCH(bool, call);
    scene_rig r(host_);
    // Row 6 is scene 7, so the confirmation for scene 3 below does not match.
    click(r.page->row(6));
    click(call ? r.page->call_button() : r.page->save_button());
    const message_code code = call ? message_code::call_scene : message_code::save_scene;
    // A confirmation of another scene does not count.
    if (call) r.deliver(code, {3});
    std::vector<int> send_ticks;
    // send_ticks records the tick at which each new send appeared. None of ticks 1 to 49 may show
    // the failure.
    for (int t = 1; t < 50; ++t) {
      r.tick();
      if (r.sent(code).size() > send_ticks.size()) send_ticks.push_back(t);
      QVERIFY2(busy_label() != (call ? "CALL FAIL!" : "SAVE FAIL!"), "failed too early");
    }
    // Some two seconds apart: a hundred paced passes between sends.
    QCOMPARE(send_ticks.size(), size_t(3));
    // 100 paced passes at five per tick make 20 ticks between sends. The range 20 to 21 accepts
    // one tick of slack at each send.
    QVERIFY(send_ticks[1] - send_ticks[0] >= 20 && send_ticks[1] - send_ticks[0] <= 21);
    QVERIFY(send_ticks[2] - send_ticks[1] >= 20 && send_ticks[2] - send_ticks[1] <= 21);
    // The fiftieth tick gives up, showing the failure text in theme::failure after exactly three
    // sends.
    r.tick();
    QCOMPARE(busy_label(), QString(call ? "CALL FAIL!" : "SAVE FAIL!"));
    QCOMPARE(busy_colour(), to_qcolor(theme::failure));
    QVERIFY(!r.services.scenes.running());
    const auto sends = r.sent(code);
    QCOMPARE(sends.size(), size_t(3));
    // The failure overlay goes away by itself within 1.5 s of real time.
    QTRY_VERIFY_WITH_TIMEOUT(busy_label().isEmpty(), 1500);
  }

  // The third send is confirmed only after the page gave up on it, still within the time the
  // engine waits for that send's answer: the user learns that the scene was recalled.
  void a_confirmation_after_the_failure_still_reports_success_data() {
    QTest::addColumn<bool>("call");
    QTest::newRow("call") << true;
    QTest::newRow("save") << false;
  }
  void a_confirmation_after_the_failure_still_reports_success() {
    QFETCH(bool, call);
    scene_rig r(host_);
    // Row 4 is scene 5, the number the late confirmation carries.
    click(r.page->row(4));
    click(call ? r.page->call_button() : r.page->save_button());
    const message_code code = call ? message_code::call_scene : message_code::save_scene;
    // Fifty ticks give up on the operation, as the previous case shows, while the engine still
    // waits for the third send's answer.
    for (int t = 1; t <= 50; ++t) r.tick();
    QCOMPARE(busy_label(), QString(call ? "CALL FAIL!" : "SAVE FAIL!"));
    QCOMPARE(r.sent(code).size(), size_t(3));
    QVERIFY(!r.services.scenes.running());
    // The late answer replaces the shown failure with the success toast and clears the overlay.
    r.deliver(code, {5});
    r.tick();
    QCOMPARE(toast_text(), QString(call ? "CALL SUCCESS!" : "SAVE SUCCESS!"));
    QVERIFY(busy_label().isEmpty());
    r.services.overlays.hide_toast();
  }

  void a_confirmation_after_the_engine_gave_up_is_ignored() {
    scene_rig r(host_);
    click(r.page->row(4));
    click(r.page->call_button());
    // After 70 ticks the engine no longer holds the call. The late confirmation therefore has
    // nothing to match and brings no success toast.
    for (int t = 1; t <= 70; ++t) r.tick();
    QCOMPARE(r.session.engine.scenes().pending_call(), 0);
    r.deliver(message_code::call_scene, {5});
    r.tick();
    QVERIFY(toast_text() != QString("CALL SUCCESS!"));
    QVERIFY(!r.services.scenes.running());
  }

  void rename_commits_an_empty_name_too() {
    scene_rig r(host_);
    r.page->page_shown();
    click(r.page->row(2));
    // Row 2 is scene 3, and the entry opens prefilled with its default name Scene3.
    click(r.page->rename_button());
    QVERIFY(r.services.overlays.entry_open());
    auto* edit = host_->findChild<QLineEdit*>();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString("Scene3"));
    edit->clear();
    // Committing the empty text sets the label and the engine's name to empty at once, without
    // waiting for the console.
    r.services.overlays.close_entry(true);
    QCOMPARE(r.page->name_label(2)->text(), QString());
    QCOMPARE(r.session.engine.names().scene_name(3), std::string_view());
    // After three engine passes, exactly one set_scene_name goes out, and its payload is only the
    // scene byte 3: an empty name adds no name bytes.
    r.step(3);
    const auto sets = r.sent(message_code::set_scene_name);
    QCOMPARE(sets.size(), size_t(1));
    QCOMPARE(frame_payload(sets[0]).size(), size_t(1));
    QCOMPARE(frame_payload(sets[0])[0], uint8_t(3));

    // Cancelling keeps the name.
    click(r.page->rename_button());
    host_->findChild<QLineEdit*>()->setText("Other");
    // Closing with false discards "Other", so the label stays empty.
    r.services.overlays.close_entry(false);
    QCOMPARE(r.page->name_label(2)->text(), QString());
  }

  void the_lock_button_sends_the_setting_and_follows_the_console() {
    scene_rig r(host_);
    // The case starts unlocked, so the click asks for the lock to go on.
    r.services.scenes.set_key_lock(false);
    r.page->page_shown();
    // The click turns the service's key lock on at once and sends one config_command whose text
    // names the setting and the value ON.
    click(r.page->lock_button());
    QVERIFY(r.services.scenes.key_lock());
    auto commands = r.sent(message_code::config_command);
    QCOMPARE(commands.size(), size_t(1));
    const auto p = frame_payload(commands[0]);
    QCOMPARE(std::string(p.begin(), p.end()), std::string("CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON"));
    // When the console reports the lock off, the button unchecks. Another click then asks for ON
    // again.
    r.services.scenes.set_key_lock(false);  // the console's answer
    QVERIFY(!r.page->lock_button()->isChecked());
    click(r.page->lock_button());
    commands = r.sent(message_code::config_command);
    const auto q = frame_payload(commands.back());
    QCOMPARE(std::string(q.begin(), q.end()), std::string("CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON"));
    r.services.scenes.set_key_lock(false);
  }

  void scene_keys_call_and_save_unless_locked_or_blinking() {
    scene_rig r(host_);
    // While the keys are locked, a scene key starts nothing.
    r.services.scenes.set_key_lock(true);
    r.services.scenes.key_pressed(44);
    QVERIFY(!r.services.scenes.running());
    r.services.scenes.set_key_lock(false);
    // Once unlocked, the key starts a call: the page selects scene 2, the engine holds it as the
    // pending call, and the light blinks.
    r.services.scenes.key_pressed(44);  // scene 2
    QVERIFY(r.services.scenes.running());
    QVERIFY(r.services.scenes.blinking());
    QCOMPARE(r.page->selected_scene(), 2);
    QCOMPARE(r.session.engine.scenes().pending_call(), 2);
    // A key while the light blinks is ignored entirely.
    end_progress_only(r);
    // end_progress_only has ended the progress while the blink goes on. This long press must not
    // request a save.
    r.services.scenes.key_pressed(45 | 0x8000);
    QCOMPARE(r.session.engine.scenes().pending_save(), 0);
    // Stopping the service clears the blink before the next check.
    r.services.scenes.stop();
    // A long press while a save is pending starts nothing.
    r.session.engine.scenes().request_save(9);
    r.services.scenes.key_pressed(45 | 0x8000);
    QVERIFY(!r.services.scenes.running());
    QVERIFY(!r.services.scenes.blinking());
    QCOMPARE(r.session.engine.scenes().pending_save(), 9);
  }

  void a_waiting_file_is_checked_and_uploaded_while_the_page_is_shown() {
    scene_rig r(host_);
    // Row 3 is scene 4, the target of the import below.
    click(r.page->row(3));
    // A refused text: its toast, nothing sent.
    r.page->waiting_file().put(std::make_unique<std::string>("nonsense"));
    r.page->page_shown();
    // poll_import() takes the waiting text at once instead of waiting for the poll timer.
    r.page->poll_import();
    QCOMPARE(toast_text(), QString("WRONG SCENE FILE!"));
    r.services.overlays.hide_toast();
    r.page->page_hidden();

    // The IMPORT button remembers the scene and discards what was waiting.
    r.page->waiting_file().put(std::make_unique<std::string>("old"));
    // The click records scene 4 as the import target, opens the file dialog and drops whatever
    // text was waiting.
    click(r.page->import_button());
    QCOMPARE(r.page->import_target(), 4);
    QVERIFY(r.page->open_dialog() && r.page->open_dialog()->isVisible());
    QVERIFY(!r.page->waiting_file().take());
    // Rejecting the dialog keeps the remembered target for the text put next.
    r.page->open_dialog()->reject();

    // Chosen while the page is hidden: taken when it shows again.
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(transfer_image{}, 1)));
    r.page->page_shown();
    // The page's own poll picks the text up after showing, so the case waits up to 500 ms of real
    // time for the transfer to start.
    QTRY_VERIFY_WITH_TIMEOUT(r.page->exchange().running(), 500);
    QCOMPARE(busy_label(), QString("IMPORT TO SCENE 4..."));
    QVERIFY(r.page->transfer_timer_running());
    // One transfer tick sends the first values write, whose byte 0 is the target scene 4.
    r.now += 10;
    r.page->tick_transfer();
    QCOMPARE(r.sent(message_code::scene_values_write).size(), size_t(1));
    QCOMPARE(frame_payload(r.sent(message_code::scene_values_write)[0])[0], uint8_t(4));
    // Stopping the scene service ends the run before the rig is destroyed.
    r.services.scenes.stop();
  }

  // What the open dialog hands over goes through the one scene-file reader: a pipe is not
  // waited on, a huge file is not read, and the user hears why nothing happens.
  void a_chosen_file_is_read_safely_or_refused_with_a_toast_data() {
    QTest::addColumn<QString>("kind");
    // taken says whether the text must arrive; every refusal must show the WRONG SCENE FILE toast.
    QTest::addColumn<bool>("taken");
    QTest::newRow("scene file") << "file" << true;
    QTest::newRow("link to a scene file") << "link" << true;
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("link to a named pipe") << "pipe link" << false;
    QTest::newRow("directory") << "directory" << false;
    QTest::newRow("larger than a scene file can be") << "huge" << false;
  }
  void a_chosen_file_is_read_safely_or_refused_with_a_toast() {
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The paths are built in the local 8-bit encoding for the POSIX calls below.
    const std::string base = QFile::encodeName(dir.path()).toStdString();
    const std::string path = base + "/chosen.scn";
    const std::vector<uint8_t> scene = build_scene_file(transfer_image{}, 2);
    // Writes n bytes to a new file; the temporary ofstream closes when the statement ends.
    const auto write = [](const std::string& to, const char* bytes, std::size_t n) {
      std::ofstream(to, std::ios::binary).write(bytes, static_cast<std::streamsize>(n));
    };
    if (kind == "file" || kind == "link") {
      // For a link, the scene file is written as target.scn, and chosen.scn becomes a symbolic
      // link to it.
      write(kind == "file" ? path : base + "/target.scn", reinterpret_cast<const char*>(scene.data()), scene.size());
      if (kind == "link") QVERIFY(::symlink((base + "/target.scn").c_str(), path.c_str()) == 0);
    } else if (kind == "pipe" || kind == "pipe link") {
      // The pipe is made either at the chosen path or behind a link at it. Nothing ever opens it
      // for writing.
      const std::string fifo = kind == "pipe" ? path : base + "/fifo";
      QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
      if (kind == "pipe link") QVERIFY(::symlink(fifo.c_str(), path.c_str()) == 0);
    } else if (kind == "directory") {
      QVERIFY(QDir().mkdir(QString::fromStdString(path)));
    } else {
      // A file one byte larger than max_scene_file_bytes.
      const std::string big(max_scene_file_bytes + 1, ' ');
      write(path, big.data(), big.size());
    }

    scene_rig r(host_);
    r.page->set_dialog_folder(dir.path());
    click(r.page->row(1));
    click(r.page->import_button());
    QVERIFY(r.page->open_dialog());
    // Emitting fileSelected hands the path to the page as if the user had chosen it in the dialog.
    emit r.page->open_dialog()->fileSelected(QString::fromStdString(path));
    const std::unique_ptr<std::string> text = r.page->waiting_file().take();
    if (taken) {
      QVERIFY(text);
      // An accepted binary scene file arrives as the same text that build_scene_json gives for the
      // same image and number.
      QCOMPARE(*text, build_scene_json(transfer_image{}, 2));
      QVERIFY(toast_text().isEmpty());
    } else {
      QVERIFY(!text);
      QCOMPARE(toast_text(), QString("WRONG SCENE FILE!"));
      r.services.overlays.hide_toast();
    }
    // No upload may start in any of the six cases.
    r.page->open_dialog()->reject();
    QVERIFY(r.sent(message_code::scene_values_write).empty());
  }

  // Every step of the upload was confirmed, but the console had restarted half-way and
  // kept only what came after: the read-back finds it out.
  void an_import_the_console_partly_lost_fails_and_says_how_many_values_differ() {
    scene_rig r(host_);
    // Row 8 is scene 9. Opening and rejecting the dialog only records it as the import target.
    click(r.page->row(8));
    click(r.page->import_button());
    r.page->open_dialog()->reject();
    transfer_image scene;
    // Each value depends on its id (id * 3), so a read-back that returns 0x1234 for a lost id
    // shows up as a difference.
    for (unsigned id = 0; id < param_count; ++id) scene.values[id] = static_cast<uint16_t>(id * 3);
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(scene, 1)));
    r.page->page_shown();
    r.page->poll_import();
    QVERIFY(r.page->exchange().running());
    // Writes to ids below 2340 are acknowledged but not kept, as if the console had restarted
    // there.
    constexpr unsigned restarted_at = 2340;
    run_answered_transfer(r, every_value_0x1234, 600, [](unsigned id) { return id < restarted_at; });
    QVERIFY(!r.page->exchange().running());
    QCOMPARE(r.sent(message_code::scene_write_finish).size(), size_t(1));
    int differ = 0;
    // An id is counted only if scene_covers it. 0x1234 is 4660, which is not a multiple of 3, so
    // every covered id below 2340 counts.
    for (unsigned id = 0; id < restarted_at; ++id) differ += scene_covers(id) && id * 3 != 0x1234;
    // Even with lost values, the run still ends with one scene_write_finish before the read-back.
    // The failure toast then reports the count.
    QCOMPARE(toast_text(), QString("IMPORT SCENE FAIL!\n%1 VALUES DIFFER FROM THE FILE").arg(differ));
    QVERIFY(busy_label().isEmpty());
    r.services.overlays.hide_toast();

    // The same file on a console that keeps it: a success, after the same read-back.
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(scene, 1)));
    // The page is still shown, so poll_import alone starts the second import.
    r.page->poll_import();
    const std::size_t reads_before = r.sent(message_code::scene_values_read).size();
    run_answered_transfer(r, every_value_0x1234, 600);
    QCOMPARE(toast_text(), QString("IMPORT SCENE SUCCESS!"));
    // Subtracting the earlier count isolates this run's read-back: 59 value reads.
    QCOMPARE(r.sent(message_code::scene_values_read).size() - reads_before, size_t(59));
    r.services.overlays.hide_toast();
    r.page->page_hidden();
  }

  void an_export_opens_the_save_dialog_and_writes_the_coded_file() {
    scene_rig r(host_);
    // Both dialogs open in the temporary folder.
    r.page->set_dialog_folder(QDir::tempPath());
    click(r.page->row(0));
    click(r.page->export_button());
    // The overlay appears as soon as EXPORT is clicked, before any tick.
    QCOMPARE(busy_label(), QString("EXPORT FROM SCENE 1..."));
    run_answered_transfer(r);
    QVERIFY(!r.page->exchange().running());
    QVERIFY(!r.page->transfer_timer_running());
    QCOMPARE(toast_text(), QString("EXPORT SCENE SUCCESS!"));
    QVERIFY(busy_label().isEmpty());
    QFileDialog* dialog = r.page->save_dialog();
    QVERIFY(dialog && dialog->isVisible());
    // The save dialog opens only after a successful read, with the scn suffix and filter.
    QCOMPARE(dialog->defaultSuffix(), QString("scn"));
    QCOMPARE(dialog->nameFilters().first(), QString("SCN Files (*.scn)"));
    const QString path = QDir::tempPath() + "/vorante-set-scene-export.scn";
    QFile::remove(path);
    dialog->selectFile(path);
    // The cast calls the public QDialog::accept(), which dispatches virtually to the file dialog's
    // own accept; the page then writes the file.
    static_cast<QDialog*>(dialog)->accept();
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    transfer_image image;
    // The written bytes must pass the same check an import uses. Value 3517, the name S1 and text
    // 59 carry the simulated console's answers.
    QCOMPARE(check_scene_text(scene_file_text(bytes), image), scene_check::ok);
    QCOMPARE(image.values[3517], uint16_t(0x1234));
    QCOMPARE(name_of(image.name), std::string_view("S1"));
    QCOMPARE(name_of(image.texts[59]), std::string_view("x"));
    QFile::remove(path);
    r.services.overlays.hide_toast();
  }

  // ---- DIFF ----

  void the_diff_button_and_list_cover_nothing_the_page_draws_data() {
    // rows is a lower bound on the list height, counted in units of scene_diff_row_height.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");  // the list's rows at least
    QTest::newRow("page in the settings frame") << QSize(1050, 740) << 6;
    QTest::newRow("the whole program window") << QSize(1280, 800) << 8;
    QTest::newRow("a maximised small screen") << QSize(1024, 600) << 3;
  }
  void the_diff_button_and_list_cover_nothing_the_page_draws() {
    QFETCH(QSize, size);
    QFETCH(int, rows);
    // The host is resized before the rig is built, so the page takes this size.
    host_->resize(size);
    scene_rig r(host_);
    QApplication::processEvents();
    // The parts drawn before DIFF: the title, the lock, the five other buttons and every scene
    // row.
    std::vector<QWidget*> parts = {r.page->title(), r.page->lock_button()};
    for (face_button* b : {r.page->rename_button(), r.page->call_button(), r.page->save_button(),
                           r.page->import_button(), r.page->export_button()})
      parts.push_back(b);
    for (int i = 0; i < scene_rows; ++i) parts.push_back(r.page->row(i));
    // Maps a widget's rectangle into page coordinates, so nested widgets compare in one frame.
    const auto on_page = [&](const QWidget* w) { return QRect(w->mapTo(r.page, QPoint()), w->size()); };
    std::vector<QRect> before;
    for (QWidget* w : parts) before.push_back(on_page(w));
    r.page->page_shown();
    click(r.page->row(0));
    click(r.page->diff_button());
    // The read runs to its end before any geometry is measured.
    run_answered_transfer(r);
    QApplication::processEvents();
    const QRect diff = on_page(r.page->diff_button()), list = on_page(r.page->diff_list());
    const QRect ask = on_page(r.page->ask_button());
    QVERIFY(r.page->diff_list()->isVisible());
    // For example, at 1280 x 800 the list must be at least 8 * scene_diff_row_height high.
    QVERIFY2(list.height() >= rows * scene_diff_row_height, qPrintable(QString::number(list.height())));
    for (const QRect& ours : {diff, list, ask}) QVERIFY(r.page->rect().contains(ours));
    QVERIFY2(!ask.isEmpty(), "ASK FIRST has room");
    // Each earlier part must keep its place and size, stay non-empty, and overlap neither the DIFF
    // button, the list nor ASK FIRST.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      QCOMPARE(on_page(parts[i]), before[i]);
      QVERIFY2(!parts[i]->geometry().isEmpty(), "a part of the page has room");
      QVERIFY(!before[i].intersects(diff));
      QVERIFY(!before[i].intersects(list));
      QVERIFY(!before[i].intersects(ask));
    }
    QVERIFY(!diff.intersects(list));
    QVERIFY(!ask.intersects(diff));
    QVERIFY(!ask.intersects(list));
    r.services.overlays.hide_toast();
  }

  void diff_lists_what_a_recall_would_change_channel_by_channel() {
    scene_rig r(host_);
    r.page->page_shown();
    // The ids carry the names the case gives them. colour_ch1 lies far from the other channel 1
    // ids, yet it must be grouped with them.
    const unsigned mute_ch1 = 64 + 10, pan_ch2 = 64 + 62 + 11, eq_gain_ch3 = 64 + 62 * 2 + 48, colour_ch1 = 3110;
    param_store& store = r.session.store;
    store.set_local(mute_ch1, 1);
    store.set_local(pan_ch2, 100);
    // The live EQ gain is 0.0 dB and the scene's is 3.0 dB, one of the four differences.
    store.set_local(eq_gain_ch3, to_raw(value_type::peq_gain, 0.0));
    r.session.engine.names().set_channel_name(0, "Kick");
    // Four of these differ in what a recall would apply. Id 3517 is changed too, but it must not
    // be counted.
    std::map<unsigned, uint16_t> changed = {
        {mute_ch1, 0},
        {pan_ch2, 90},
        {eq_gain_ch3, static_cast<uint16_t>(to_raw(value_type::peq_gain, 3.0))},
        {colour_ch1, static_cast<uint16_t>(store.get(colour_ch1) ^ 1)},
        {3517, 0x5555},  // a recall leaves the end marker alone
    };
    // The scene reads as the live store, except for the ids that changed names.
    const scene_values scene = [&](unsigned id) { return changed.count(id) ? changed[id] : store.get(id); };

    click(r.page->row(2));
    click(r.page->diff_button());
    text_list* list = r.page->diff_list();
    QVERIFY(list->isVisible());
    QCOMPARE(r.page->diff_scene(), 3);
    // The row shows the read's progress as values read out of 3518, starting from 0.
    QCOMPARE(list_rows(list), QStringList{"READING SCENE 3... 0/3518"});
    QCOMPARE(busy_label(), QString("READING SCENE 3..."));
    // DIFF again while reading starts nothing.
    click(r.page->diff_button());
    // Ten ticks leave the read running, with a progress count above 0.
    run_answered_transfer(r, scene, 10);
    QVERIFY(r.page->exchange().running());
    QVERIFY2(list_rows(list).size() == 1 && list_rows(list)[0].startsWith("READING SCENE 3... ") &&
                 !list_rows(list)[0].startsWith("READING SCENE 3... 0/"),
             qPrintable(list_rows(list).join('|')));
    run_answered_transfer(r, scene);
    QVERIFY(!r.page->exchange().running());
    QVERIFY(busy_label().isEmpty());
    // Values only: no texts, no name, no file.
    QVERIFY(r.sent(message_code::scene_text_read).empty());
    QVERIFY(!r.page->save_dialog());

    // Eight rows: a header, then for each channel a name row and one indented row per difference.
    // CH1 shows its name Kick; the other channels show default labels.
    QStringList rows = list_rows(list);
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows[0], QString("SCENE 3: 4 DIFFERENCES"));
    // CH1 keeps its colour with its mute, although three other channels' IDs lie between.
    QCOMPARE(rows[1], QString("Kick"));
    QCOMPARE(rows[2], QString("    mute  OFF -> ON"));
    QVERIFY2(rows[3].startsWith("    colour  "), qPrintable(rows[3]));
    QCOMPARE(rows[4], QString("CH2"));
    QCOMPARE(rows[5], QString("    pan  L = R -> L 10%"));
    QCOMPARE(rows[6], QString("CH3"));
    QCOMPARE(rows[7], QString("    EQ 2 gain  0.0dB -> 3.0dB"));

    // The console reports a live change that matches the scene: the list follows.
    store.set_local(pan_ch2, 90);
    // Pan now matches the scene, so CH2 drops out, leaving three differences. QTRY allows the
    // refresh to come after on_param returns.
    r.page->on_param(pan_ch2, 90, true);
    QTRY_COMPARE(list_rows(list).size(), 6);
    rows = list_rows(list);
    QCOMPARE(rows[0], QString("SCENE 3: 3 DIFFERENCES"));
    QCOMPARE(rows[4], QString("CH3"));
    // Matching the remaining three ids leaves no differences.
    for (unsigned id : {mute_ch1, eq_gain_ch3, colour_ch1}) {
      store.set_local(id, changed[id]);
      r.page->on_param(static_cast<uint16_t>(id), changed[id], true);
    }
    QTRY_COMPARE(list_rows(list), QStringList{"SCENE 3: NO DIFFERENCES"});
    // Changes while another page is on screen show when the page comes back.
    r.page->page_hidden();
    // While the page is hidden, the store changes without on_param. Showing the page must refresh
    // the list at once, as the plain QCOMPARE requires.
    store.set_local(pan_ch2, 100);
    r.page->page_shown();
    QCOMPARE(list_rows(list), (QStringList{"SCENE 3: 1 DIFFERENCE", "CH2", "    pan  L = R -> L 10%"}));
  }

  void a_scene_like_the_live_values_or_a_failed_read_says_so() {
    scene_rig r(host_);
    click(r.page->row(0));
    click(r.page->diff_button());
    // A scene equal to the live store gives the single NO DIFFERENCES row.
    run_answered_transfer(r, [&](unsigned id) { return r.session.store.get(id); });
    QCOMPARE(list_rows(r.page->diff_list()), QStringList{"SCENE 1: NO DIFFERENCES"});

    // Row 11 is scene 12, and clicking DIFF shows the reading row at once.
    click(r.page->row(11));
    click(r.page->diff_button());
    QCOMPARE(list_rows(r.page->diff_list()), QStringList{"READING SCENE 12... 0/3518"});
    // Two transfer ticks 3100 ms apart, with no answers, end the read: the timer stops, the list
    // says the read failed and a toast appears.
    for (int i = 0; i < 2; ++i) {
      r.now += 3100;
      r.page->tick_transfer();
    }
    QVERIFY(!r.page->exchange().running());
    QVERIFY(!r.page->transfer_timer_running());
    QCOMPARE(list_rows(r.page->diff_list()), QStringList{"READING SCENE 12 FAILED"});
    QCOMPARE(toast_text(), QString("READ SCENE FAIL!"));
    QVERIFY(busy_label().isEmpty());
    // A later live change does not bring the old list back.
    r.page->on_param(64, 1, true);
    QTRY_VERIFY(!r.page->diff_refresh_pending());
    QCOMPARE(list_rows(r.page->diff_list()), QStringList{"READING SCENE 12 FAILED"});
    r.services.overlays.hide_toast();
  }

 private slots:
  // SAVE asks only when it would replace a show, CALL only when it would drop the
  // engineer's changes; with the questions off neither asks. Where there is no question the
  // request goes out at once; where there is one nothing goes out until YES.
  void save_and_call_ask_only_when_they_would_lose_something_data() {
    QTest::addColumn<bool>("call");
    QTest::addColumn<QString>("name");  // "-" keeps the scene's default name
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("questions");
    QTest::addColumn<QString>("question");  // empty: none
    // SAVE asks only onto a named scene, whether or not the mix was edited. CALL asks only after
    // an edit. An unnamed scene's call question uses the default name Scene2, and an emptied name
    // drops the quoted part.
    QTest::newRow("save onto an unnamed scene") << false << "-" << true << true << "";
    QTest::newRow("save onto a scene whose name was emptied") << false << "" << true << true << "";
    QTest::newRow("save onto a named scene") << false << "Sunday band" << false << true
                                             << "Replace scene 2 'Sunday band'?";
    QTest::newRow("save onto a named scene, questions off") << false << "Sunday band" << true << false << "";
    QTest::newRow("call with no change since") << true << "Sunday band" << false << true << "";
    QTest::newRow("call after an edit") << true << "Sunday band" << true << true << "Call scene 2 'Sunday band'?";
    QTest::newRow("call after an edit, unnamed scene") << true << "-" << true << true << "Call scene 2 'Scene2'?";
    QTest::newRow("call after an edit, name emptied") << true << "" << true << true << "Call scene 2?";
    QTest::newRow("call after an edit, questions off") << true << "Sunday band" << true << false << "";
  }
  void save_and_call_ask_only_when_they_would_lose_something() {
    QFETCH(bool, call);
    QFETCH(QString, name);
    QFETCH(bool, edited);
    QFETCH(bool, questions);
    QFETCH(QString, question);
    // Each row gets its own temporary settings file, so one row's ASK FIRST choice does not reach
    // another.
    QTemporaryDir home;
    scene_rig r(host_);
    use_settings(r, home.filePath("vorante.conf"));
    if (!questions) r.services.scenes.set_questions(false);
    if (name != "-") r.session.engine.names().set_scene_name(2, name.toStdString());
    if (edited) {
      // The edit is made inside a journal group, which is what makes the mix count as changed.
      r.session.store.journal().begin_group();
      r.session.store.linked_set(param_id(kind_input, 0, code_input_fader), 300);
      r.session.store.journal().end_group();
    }
    // The engine's pending scene for the action under test; 0 means none.
    const auto pending = [&] { return call ? r.session.engine.scenes().pending_call() : r.session.engine.scenes().pending_save(); };
    face_button* action = call ? r.page->call_button() : r.page->save_button();
    click(r.page->row(1));
    click(action);
    // With no question, the request is pending at once for scene 2, and the row ends here.
    if (question.isEmpty()) {
      QVERIFY(!r.page->question() || !r.page->question()->isVisible());
      QCOMPARE(pending(), 2);
      QVERIFY(r.services.scenes.running());
      return;
    }
    QVERIFY(r.page->question() && r.page->question()->isVisible());
    QCOMPARE(r.page->question()->question()->text(), question);
    // Only the call question offers DIFF.
    QCOMPARE(r.page->question()->diff_button()->isVisible(), call);
    QCOMPARE(pending(), 0);
    QVERIFY(!r.services.scenes.running());
    // NO closes the question, and even after a tick nothing is pending or sent.
    click(r.page->question()->no_button());
    QVERIFY(!r.page->question()->isVisible());
    r.tick();
    QCOMPARE(pending(), 0);
    QVERIFY(r.sent(call ? message_code::call_scene : message_code::save_scene).empty());
    click(action);
    QVERIFY(r.page->question()->isVisible());
    // YES makes scene 2 pending, and one tick sends the single request.
    click(r.page->question()->yes_button());
    QVERIFY(!r.page->question()->isVisible());
    QCOMPARE(pending(), 2);
    r.tick();
    QCOMPARE(r.sent(call ? message_code::call_scene : message_code::save_scene).size(), size_t(1));
  }

  // What the two questions lead to beyond YES and NO: DIFF reads the scene the question was
  // about, a scene this program stored into asks before it is replaced even without a name,
  // a confirmed call or save makes the mix one no question guards, and a question goes with
  // its page.
  void diff_stored_scenes_and_a_hidden_page() {
    QTemporaryDir home;
    scene_rig r(host_);
    // Temporary settings, so the questions start on.
    use_settings(r, home.filePath("vorante.conf"));
    param_store& store = r.session.store;
    // A fader change in a journal group, which marks the mix as edited for the call question.
    const auto edit = [&](uint16_t level) {
      store.journal().begin_group();
      store.linked_set(param_id(kind_input, 0, code_input_fader), level);
      store.journal().end_group();
    };

    // Scene 3 is saved without a question, then holds that save.
    click(r.page->row(2));
    // Scene 3 has only its default name, so the first save asks nothing and goes out at once.
    click(r.page->save_button());
    QCOMPARE(r.session.engine.scenes().pending_save(), 3);
    r.tick();
    r.deliver(message_code::save_scene, {3});
    r.tick();
    QVERIFY(!r.services.scenes.running());
    // A confirmed save leaves the mix unedited. A second save now asks, with the default name,
    // because this program stored into scene 3.
    QVERIFY(!store.journal().mix_edited());
    click(r.page->save_button());
    QVERIFY(r.page->question()->isVisible());
    QCOMPARE(r.page->question()->question()->text(), QString("Replace scene 3 'Scene3'?"));
    click(r.page->question()->no_button());

    // DIFF instead of the call: the scene the question named is read, nothing is called.
    edit(200);
    // After the edit the call asks. DIFF from the question closes it and reads scene 3 instead.
    click(r.page->call_button());
    QVERIFY(r.page->question()->isVisible());
    click(r.page->question()->diff_button());
    QVERIFY(!r.page->question()->isVisible());
    QVERIFY(r.page->exchange().running());
    QCOMPARE(r.page->diff_scene(), 3);
    QVERIFY(r.page->diff_list()->isVisible());
    QCOMPARE(r.session.engine.scenes().pending_call(), 0);
    // The read is answered to its end, so no transfer is left running for the next step.
    run_answered_transfer(r);
    QVERIFY(!r.page->exchange().running());

    // The page going off screen takes its question along, unanswered.
    click(r.page->call_button());
    // The mix is still edited, so the call asks again. Hiding the page hides the question, and
    // nothing is sent.
    QVERIFY(r.page->question()->isVisible());
    r.page->page_hidden();
    QVERIFY(!r.page->question()->isVisible());
    r.tick();
    QVERIFY(r.sent(message_code::call_scene).empty());

    // A call the console confirmed: the next one asks nothing.
    r.page->page_shown();
    // YES, then the confirmation for scene 3 after one tick, completes the call.
    click(r.page->call_button());
    click(r.page->question()->yes_button());
    r.tick();
    r.deliver(message_code::call_scene, {3});
    r.tick();
    QVERIFY(!r.services.scenes.running());
    r.services.overlays.hide_toast();
    // After the confirmed call, no question guards the mix, so CALL makes scene 3 pending at once.
    click(r.page->call_button());
    QVERIFY(!r.page->question()->isVisible());
    QCOMPARE(r.session.engine.scenes().pending_call(), 3);
  }

  // ASK FIRST shows the choice and keeps it in the settings file, where a program started
  // later finds it; a file that cannot be written still holds the choice for this run.
  void ask_first_keeps_the_choice_for_the_next_start() {
    QTemporaryDir home;
    // The three rigs below share this file, and each reads it afresh.
    const QString path = home.filePath("vorante.conf");
    {
      scene_rig r(host_);
      use_settings(r, path);
      r.page->page_shown();
      // A new settings file starts with the questions on.
      QVERIFY(r.page->ask_button()->isChecked());
      click(r.page->ask_button());
      QVERIFY(!r.page->ask_button()->isChecked());
      QVERIFY(!r.services.scenes.questions_on());
      QVERIFY(toast_text().isEmpty());
    }
    {
      scene_rig r(host_);
      use_settings(r, path);
      r.page->page_shown();
      // The second rig reads the choice the first one wrote, then turns it back on for the third.
      QVERIFY(!r.page->ask_button()->isChecked());
      click(r.page->ask_button());
      QVERIFY(r.page->ask_button()->isChecked());
    }
    scene_rig r(host_);
    use_settings(r, path);
    r.page->page_shown();
    QVERIFY(r.page->ask_button()->isChecked());
    // A folder where the file should be: nothing can be written there.
    use_settings(r, home.path());
    // With a folder in place of the file, the click still turns the questions off for this run,
    // and a toast reports the failed write.
    click(r.page->ask_button());
    QVERIFY(!r.page->ask_button()->isChecked());
    QVERIFY(!r.services.scenes.questions_on());
    QVERIFY(!toast_text().isEmpty());
    r.services.overlays.hide_toast();
  }

  // Both questions in Chinese, whole inside their box in the program's own font; pictures
  // of both in both languages when VORANTE_SCENE_SHOTS names a folder.
  void the_questions_read_in_both_languages_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("call");
    QTest::newRow("en") << "en" << "Replace scene 2 'Sunday band'?" << "Call scene 2 'Sunday band'?";
    QTest::newRow("zh-cn") << "zh-cn" << QString::fromUtf8("替换场景2“Sunday band”吗？")
                           << QString::fromUtf8("调用场景2“Sunday band”吗？");
  }
  void the_questions_read_in_both_languages() {
    QFETCH(QString, locale);
    QFETCH(QString, replace);
    QFETCH(QString, call);
    // Fonts load first, so the Chinese text is measured in the program's own font.
    QVERIFY(fonts_init());
    QVERIFY(select_language(locale.toUtf8().constData()));
    // A guard that selects English again whenever the case leaves, including an early return from
    // a failed QVERIFY. Later cases therefore see English texts.
    struct english_after {
      ~english_after() { select_language("en"); }
    } restore;
    QTemporaryDir home;
    scene_rig r(host_);
    use_settings(r, home.filePath("vorante.conf"));
    r.session.engine.names().set_scene_name(2, "Sunday band");
    r.page->page_shown();
    // Empty unless VORANTE_SCENE_SHOTS is set; pictures are saved only then.
    const QString dir = qEnvironmentVariable("VORANTE_SCENE_SHOTS");
    const auto look = [&](const QString& expected, const char* shot) {
      scene_question* q = r.page->question();
      QVERIFY(q && q->isVisible());
      QApplication::processEvents();
      QCOMPARE(q->question()->text(), expected);
      // Every line of the question and the answers inside the box.
      for (QWidget* w : {static_cast<QWidget*>(q->question()), static_cast<QWidget*>(q->detail()),
                         static_cast<QWidget*>(q->yes_button())}) {
        // Each widget's rectangle, mapped into the box, must lie inside the box.
        const QRect in_box(w->mapTo(q->box(), QPoint(0, 0)), w->size());
        QVERIFY2(q->box()->rect().contains(in_box), qPrintable(w->objectName()));
      }
      const QFontMetrics m(q->detail()->font());
      // The detail text, word-wrapped to its width, must fit within its height.
      QVERIFY(m.boundingRect(q->detail()->rect(), Qt::TextWordWrap, q->detail()->text()).height() <= q->detail()->height());
      if (!dir.isEmpty()) QVERIFY(host_->grab().save(dir + "/" + shot + "_" + locale + ".png"));
    };
    // Scene 2 has a name, so SAVE asks the replace question.
    click(r.page->row(1));
    click(r.page->save_button());
    look(replace, "question_save");
    click(r.page->question()->no_button());
    // An edit, so that CALL asks too.
    r.session.store.journal().begin_group();
    r.session.store.linked_set(param_id(kind_input, 0, code_input_fader), 300);
    r.session.store.journal().end_group();
    click(r.page->call_button());
    look(call, "question_call");
    click(r.page->question()->no_button());
    if (!dir.isEmpty()) QVERIFY(host_->grab().save(dir + "/ask_first_" + locale + ".png"));
  }

  // Pictures of the page and of every message it shows, for looking at: only when
  // VORANTE_SCENE_SHOTS names a folder.
  void screenshots_of_every_message() {
    const QString dir = qEnvironmentVariable("VORANTE_SCENE_SHOTS");
    // The case is skipped unless a folder is named, since it only produces pictures.
    if (dir.isEmpty()) QSKIP("VORANTE_SCENE_SHOTS is not set");
    scene_rig r(host_);
    r.session.engine.names().set_scene_name(1, "Opening");
    r.page->page_shown();
    const auto shot = [&](const char* name) {
      QApplication::processEvents();
      QVERIFY(host_->grab().save(dir + "/" + name + ".png"));
    };
    shot("page");
    click(r.page->call_button());
    shot("toast_select");
    r.services.overlays.hide_toast();
    click(r.page->row(0));
    click(r.page->call_button());
    // Five ticks, so the busy overlay is shown.
    for (int t = 0; t < 5; ++t) r.tick();
    shot("overlay_calling");
    r.deliver(message_code::call_scene, {1});
    r.tick();
    shot("toast_call_success");
    r.services.overlays.hide_toast();
    // Scene 1 has a name: SAVE asks first.
    const auto replace = [&] {
      click(r.page->save_button());
      QVERIFY(r.page->question() && r.page->question()->isVisible());
      click(r.page->question()->yes_button());
    };
    // Fifty unanswered ticks give the save failure overlay, which is then cleared by hand for the
    // next picture.
    replace();
    for (int t = 0; t < 50; ++t) r.tick();
    shot("overlay_save_fail");
    r.services.overlays.hide_busy();
    // The confirmation for scene 1 is delivered, then SAVE is asked and confirmed again. Two ticks
    // give the success toast.
    r.deliver(message_code::save_scene, {1});
    replace();
    r.tick();
    r.tick();
    shot("toast_save_success");
    // Stopping the scene service ends it before the transfers.
    r.services.scenes.stop();
    click(r.page->export_button());
    shot("overlay_export");
    run_answered_transfer(r);
    shot("toast_export_success");
    // The save dialog opened by the successful export is rejected, so no file is written.
    if (r.page->save_dialog()) r.page->save_dialog()->reject();
    click(r.page->export_button());
    // Two unanswered 3100 ms ticks fail the export.
    for (int i = 0; i < 2; ++i) {
      r.now += 3100;
      r.page->tick_transfer();
    }
    QVERIFY(!r.page->exchange().running());
    shot("toast_export_fail");
    // Three texts the import must refuse without starting a transfer, each pictured with its
    // toast.
    const std::pair<const char*, std::string> refusals[] = {
        {"toast_wrong_scene_file", "x"},
        {"toast_wrong_device_code", "{\"code\":\"0xE001\",\"type\":\"0x3C\",\"magic\":1,\"scenes\":[]}"},
        {"toast_import_refused", "{\"code\":\"0xE001\",\"type\":\"0x3B\",\"magic\":1,\"scenes\":[]}"},
    };
    for (const auto& [name, text] : refusals) {
      r.page->waiting_file().put(std::make_unique<std::string>(text));
      r.page->poll_import();
      QVERIFY(!r.page->exchange().running());
      shot(name);
    }
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(transfer_image{}, 1)));
    r.page->poll_import();
    shot("overlay_import");
    run_answered_transfer(r);
    shot("toast_import_success");
    // This import is left unanswered and fails after two ticks.
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(transfer_image{}, 1)));
    r.page->poll_import();
    for (int i = 0; i < 2; ++i) {
      r.now += 3100;
      r.page->tick_transfer();
    }
    QVERIFY(!r.page->exchange().running());
    shot("toast_import_fail");
    r.services.overlays.hide_toast();
    r.page->waiting_file().put(std::make_unique<std::string>(build_scene_json(transfer_image{}, 1)));
    r.page->poll_import();
    // Lost values below 2340 give the differs toast, as in the import case.
    run_answered_transfer(r, every_value_0x1234, 600, [](unsigned id) { return id < 2340; });
    shot("toast_import_differs");
    r.services.overlays.hide_toast();

    // DIFF: reading, a few differences, none, a failed read.
    r.session.engine.names().set_channel_name(0, "Kick");
    param_store& store = r.session.store;
    // Seven ids changed against the live store for the diff pictures; every other id reads as
    // live.
    const std::map<unsigned, uint16_t> scene = {
        {64 + 10, static_cast<uint16_t>(store.get(64 + 10) ^ 1)},
        {64 + 12, static_cast<uint16_t>(to_raw(value_type::fader_level, -10.0))},
        {64 + 62 + 11, 90},
        {64 + 62 * 2 + 48, static_cast<uint16_t>(to_raw(value_type::peq_gain, 3.0))},
        {1676, static_cast<uint16_t>(to_raw(value_type::fader_level, -20.0))},
        {2728 + 211, static_cast<uint16_t>(store.get(2728 + 211) + 1)},
        {3057, static_cast<uint16_t>(store.get(3057) ^ 1)},
    };
    const scene_values values = [&](unsigned id) { return scene.count(id) ? scene.at(id) : store.get(id); };
    click(r.page->row(1));
    click(r.page->diff_button());
    // Twenty ticks catch the read in progress; the second run finishes it.
    run_answered_transfer(r, values, 20);
    shot("diff_reading");
    run_answered_transfer(r, values);
    shot("diff_list");
    // DIFF again, first with a scene equal to the live values, then with a read that fails.
    click(r.page->diff_button());
    run_answered_transfer(r, [&](unsigned id) { return store.get(id); });
    shot("diff_none");
    click(r.page->diff_button());
    for (int i = 0; i < 2; ++i) {
      r.now += 3100;
      r.page->tick_transfer();
    }
    shot("diff_failed");
    r.services.overlays.hide_toast();
  }

 private:
  // Ends the progress of a scene-key operation while its blink goes on.
  static void end_progress_only(scene_rig& r) {
    // Confirms the scene 2 call. One pass and one progress tick end the progress while the blink
    // goes on, and the success toast is cleared.
    r.deliver(message_code::call_scene, {2});
    r.step(1);
    r.services.scenes.progress_tick();
    QVERIFY(!r.services.scenes.running());
    QVERIFY(r.services.scenes.blinking());
    r.services.overlays.hide_toast();
  }
};

// Builds the QApplication the widgets need and runs the test slots, each data slot feeding the
// case of the same name.
QTEST_MAIN(set_scene_test)
#include "set_scene_test.moc"
