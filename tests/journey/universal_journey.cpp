// The big fader of the channel editors edits whichever cell is selected. The line above it
// names what it drives and the selected cell is marked, following the clicks, the console's
// own changes and the channel; Up, Down, Page Up and Page Down step the selected cell, each
// press one undoable edit at the console.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <vector>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/bank_nav.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/name_button_fader_strip.h"

using namespace vorante;
using journey::reachable;
using journey::reachable_named;
using journey::strip_named;

namespace {

const unsigned ch3_fader = param_id(kind_input, 2, code_input_fader);
const unsigned ch3_low_gain = param_id(kind_input, 2, code_input_bands + 2);
const unsigned ch1_aux1_send = param_id(kind_input, 0, code_input_aux_send);
const unsigned aux1_fader = param_id(kind_bus, 0, code_bus_fader);
const unsigned aux2_fader = param_id(kind_bus, 1, code_bus_fader);
const unsigned ch5_fader = param_id(kind_input, 4, code_input_fader);

int eq_gain(double db) { return to_raw(param_value_type(ch3_low_gain), db); }
int send_level(double db) { return to_raw(value_type::send_level, db); }

}  // namespace

class universal_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() {
    start_program();
    // Known values to read back: CH3 and AUX1 at 0 dB, CH1's AUX1 send at -10 dB.
    QVERIFY(console().set(ch3_fader, 1200));
    QVERIFY(console().set(aux1_fader, 1200));
    QVERIFY(console().set(aux2_fader, 1200));
    QVERIFY(console().set(ch5_fader, 1200));
    QVERIFY(console().set(ch1_aux1_send, send_level(-10)));
    QTRY_COMPARE_WITH_TIMEOUT(prog().session().store.get(ch1_aux1_send), send_level(-10), change_wait_ms);
  }
  void cleanupTestCase() { stop_program(); }

  // With no cell chosen the fader is the channel's own, and VOL is marked; a cell takes
  // the line and the mark, and a change made at the console shows on the line.
  void the_input_editor_names_the_selected_cell() {
    channel_strip* ch3 = strip_named(window(), "CH3");
    QVERIFY(ch3);
    QVERIFY(user().click(ch3->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_gain"));
    QVERIFY(line());
    QTRY_COMPARE(line()->text(), QString("CH3 fader  0.0dB"));
    QCOMPARE(marked(), reachable_named(window(), "cell_vol"));

    QVERIFY(user().click_text("PEQ"));
    QWidget* low_gain = cell_at("LOW", "GAIN");
    QVERIFY(low_gain);
    QVERIFY(user().click(low_gain));
    QTRY_COMPARE(line()->text(), QString("CH3 EQ 1 gain  0.0dB"));
    QCOMPARE(marked(), low_gain);
    snapshot("input_low_gain_selected");

    QVERIFY(console().set(ch3_low_gain, eq_gain(2.5)));
    QTRY_COMPARE_WITH_TIMEOUT(line()->text(), QString("CH3 EQ 1 gain  2.5dB"), change_wait_ms);

    // Another cell: the mark moves and the line names it.
    QWidget* low_freq = cell_at("LOW", "FREQ");
    QVERIFY(user().click(low_freq));
    QTRY_VERIFY(line()->text().startsWith("CH3 EQ 1 freq  "));
    QCOMPARE(marked(), low_freq);
    QVERIFY(user().click(low_gain));
    QTRY_COMPARE(line()->text(), QString("CH3 EQ 1 gain  2.5dB"));
  }

  // Up and Down by the cell's own step, Page Up and Page Down by ten of them; each press
  // is one write and one step of undo.
  void the_keys_step_the_selected_cell() {
    console().mark();
    const struct {
      Qt::Key key;
      double db;
      const char* line;
    } presses[] = {
        {Qt::Key_Up, 2.6, "CH3 EQ 1 gain  2.6dB"},
        {Qt::Key_PageUp, 3.6, "CH3 EQ 1 gain  3.6dB"},
        {Qt::Key_Down, 3.5, "CH3 EQ 1 gain  3.5dB"},
        {Qt::Key_PageDown, 2.5, "CH3 EQ 1 gain  2.5dB"},
    };
    std::vector<uint16_t> written;
    for (const auto& p : presses) {
      user().press_key(p.key);
      QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(p.db), change_wait_ms);
      QTRY_COMPARE(line()->text(), QString(p.line));
      written.push_back(static_cast<uint16_t>(eq_gain(p.db)));
    }
    QCOMPARE(console().writes_to(ch3_low_gain), written);
    // Nothing else moved: the channel fader is where it was.
    QCOMPARE(console().value(ch3_fader), 1200);

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.5), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.6), change_wait_ms);
    QTRY_COMPARE(line()->text(), QString("CH3 EQ 1 gain  3.6dB"));
    user().press_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.5), change_wait_ms);
  }

  // A held key steps on with every repeat, and the whole hold is one step of undo, as a
  // drag is; a text field being typed into keeps the arrows.
  void held_keys_repeat_and_fields_keep_their_keys() {
    hold_key(Qt::Key_Up, 3);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.8), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.5), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.8), change_wait_ms);

    // A long press on VOL opens the field that renames the channel.
    QWidget* vol = reachable_named(window(), "cell_vol");
    QVERIFY(vol);
    const QPoint at = journey::centre_in(window(), vol);
    user().press(at);
    QTRY_VERIFY(!journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    user().release(at);
    console().mark();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_PageDown}) user().press_key(key);
    QVERIFY(all_sent());
    QVERIFY(console().writes().empty());
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    QCOMPARE(console().value(ch3_low_gain), eq_gain(3.8));
  }

  // The same hold as an X server sends it: each repeat comes as a release and a press with
  // one time stamp, and the toolkit marks some of those pairs as repeats and some not. Only
  // the last release, at a time of its own, ends the hold.
  void a_hold_as_an_x_server_sends_it() {
    QCOMPARE(console().value(ch3_low_gain), eq_gain(3.8));
    hold_key_as_x_sends_it(Qt::Key_Up, {false, true, true, false});
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(4.3), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3.8), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(4.3), change_wait_ms);
    // Two presses a moment apart stay two steps.
    hold_key_as_x_sends_it(Qt::Key_Down, {});
    hold_key_as_x_sends_it(Qt::Key_Down, {});
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(4.1), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(4.2), change_wait_ms);
  }

  // The output editor: VOL, then a channel's send into the bus; a bank change takes the
  // send away and leaves the keys nothing to step; the next channel starts on its fader.
  void the_output_editor_follows_its_sends_and_channels() {
    user().press_key(Qt::Key_Escape);
    user().press_key(Qt::Key_4, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "AUX1"));
    QVERIFY(user().click(strip_named(window(), "AUX1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "send_0"));
    QVERIFY(line());
    QTRY_COMPARE(line()->text(), QString("AUX1 fader  0.0dB"));
    QCOMPARE(marked(), reachable_named(window(), "cell_vol"));

    auto* ch1_send = reachable_named<name_button_fader_strip>(window(), "send_0");
    QVERIFY(ch1_send);
    QVERIFY(user().click(ch1_send->fader()));
    QTRY_COMPARE(line()->text(), QString("CH1 AUX1 send  -10.0dB"));
    QCOMPARE(marked(), static_cast<QWidget*>(ch1_send));
    snapshot("output_send_selected");

    console().mark();
    user().press_key(Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_aux1_send), send_level(-3.3), change_wait_ms);
    QTRY_COMPARE(line()->text(), QString("CH1 AUX1 send  -3.3dB"));
    user().press_key(Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_aux1_send), send_level(-3.9), change_wait_ms);
    QCOMPARE(console().value(aux1_fader), 1200);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch1_aux1_send), send_level(-3.3), change_wait_ms);

    // The send's strip goes with its bank: nothing is selected, nothing steps.
    QVERIFY(user().click_text("CH9-16"));
    QTRY_COMPARE(line()->text(), QString());
    QVERIFY(!marked());
    console().mark();
    user().press_key(Qt::Key_Up);
    user().press_key(Qt::Key_PageDown);
    QVERIFY(all_sent());
    QVERIFY(console().writes().empty());

    // The next channel opens on its own fader.
    auto* nav = reachable_named<channel_nav>(window(), "edit_navigator");
    QVERIFY(nav);
    QVERIFY(user().click(nav->arrow_area(1)));
    QTRY_COMPARE(line()->text(), QString("AUX2 fader  0.0dB"));
    QCOMPARE(marked(), reachable_named(window(), "cell_vol"));
    QVERIFY(console().set(aux2_fader, 1100));
    QTRY_COMPARE_WITH_TIMEOUT(line()->text(), QString("AUX2 fader  -10.0dB"), change_wait_ms);
    user().press_key(Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(aux2_fader) > 1100, change_wait_ms);
    QTRY_COMPARE(line()->text(), QString("AUX2 fader  -9.3dB"));
  }

  // The fader overview has no universal fader, but a selected strip the first encoder
  // moves: the keys step it too, and leave the overview alone while none is selected.
  void the_fader_overview_steps_its_selected_strip() {
    user().press_key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(!journey::widgets_showing(window(), "CH1-CH16").isEmpty());
    console().mark();
    user().press_key(Qt::Key_Up);
    QVERIFY(all_sent());
    QVERIFY(console().writes().empty());

    name_button_fader_strip* ch5 = nullptr;
    for (QWidget* w : journey::widgets_showing(window(), "CH5"))
      if (auto* s = qobject_cast<name_button_fader_strip*>(w->parentWidget())) ch5 = s;
    QVERIFY(ch5);
    QVERIFY(user().click(ch5->fader()));
    QTRY_VERIFY(ch5->selected());
    user().press_key(Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), 1280, change_wait_ms);
    user().press_key(Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), 1270, change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), 1280, change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch5_fader), 1200, change_wait_ms);
  }

  // The wheel over the universal fader steps what it drives, as over any other fader: the
  // channel fader with VOL chosen, the selected cell otherwise; each notch one step of undo.
  void the_wheel_over_the_universal_fader() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(strip_named(window(), "CH3"));
    QVERIFY(console().set(ch3_fader, 1200));
    QVERIFY(console().set(ch3_low_gain, eq_gain(0)));
    QTRY_COMPARE_WITH_TIMEOUT(prog().session().store.get(ch3_low_gain), eq_gain(0), change_wait_ms);
    QVERIFY(user().click(strip_named(window(), "CH3")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "universal_fader"));
    QTRY_COMPARE(line()->text(), QString("CH3 fader  0.0dB"));
    auto* universal = reachable_named(window(), "universal_fader");
    QWidget* knob_area = universal->findChild<fader*>();
    QVERIFY(knob_area);
    const QPoint at = journey::centre_in(window(), knob_area);

    console().mark();
    user().wheel(at, 1);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_fader), 1205, change_wait_ms);
    QTRY_COMPARE(line()->text(), QString("CH3 fader  0.5dB"));

    QVERIFY(user().click_text("PEQ"));
    QWidget* low_gain = cell_at("LOW", "GAIN");
    QVERIFY(low_gain);
    QVERIFY(user().click(low_gain));
    QTRY_COMPARE(line()->text(), QString("CH3 EQ 1 gain  0.0dB"));
    user().wheel(at, 1);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(0.5), change_wait_ms);
    user().wheel(at, 1, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3), change_wait_ms);
    user().wheel(at, -1, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(2.9), change_wait_ms);
    QCOMPARE(console().value(ch3_fader), 1205);

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(ch3_low_gain), eq_gain(3), change_wait_ms);
  }

 private:
  QLabel* line() { return reachable_named<QLabel>(window(), "universal_target"); }

  // The cell the mark is on: the parent of the outline on screen, nullptr for none.
  QWidget* marked() {
    for (QWidget* w : window()->findChildren<QWidget*>("selection_ring"))
      if (journey::on_screen(window(), w)) return w->parentWidget();
    return nullptr;
  }

  QWidget* cell_at(const QString& column, const QString& row) {
    const std::optional<QPoint> p = journey::grid_point(window(), column, row);
    return p ? window()->childAt(*p) : nullptr;
  }

  // A key held down: its press, `repeats` repeats as the keyboard sends them, the release.
  // The program handles what is waiting between two repeats, as it has time to between a
  // keyboard's.
  void hold_key(Qt::Key key, int repeats) {
    QWindow* handle = window()->windowHandle();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    for (int n = 0; n < repeats - 1; ++n) {
      QCoreApplication::processEvents();
      QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(handle, &again);
    }
    QCoreApplication::processEvents();
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
  }

  // A key held down as an X server reports it: the press, then per repeat a release and a
  // press with one time stamp, then the release at a time of its own. The toolkit marks a
  // pair as a repeat when both had come by the time it read the release (`marked`); when
  // not, the program runs what waits in between, as it has time to.
  void hold_key_as_x_sends_it(Qt::Key key, const std::vector<bool>& marked) {
    QWindow* handle = window()->windowHandle();
    auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
      e.setTimestamp(x_time_);
      QApplication::sendEvent(handle, &e);
    };
    QCoreApplication::processEvents();
    x_time_ += 1000;
    send(QEvent::KeyPress, false);
    for (const bool repeat : marked) {
      QCoreApplication::processEvents();
      x_time_ += 40;
      send(QEvent::KeyRelease, repeat);
      if (!repeat) QCoreApplication::processEvents();
      send(QEvent::KeyPress, repeat);
    }
    QCoreApplication::processEvents();
    x_time_ += 3;
    send(QEvent::KeyRelease, false);
    QCoreApplication::processEvents();
  }
  quint64 x_time_ = 1000000;
};

QTEST_MAIN(universal_journey)
#include "universal_journey.moc"
