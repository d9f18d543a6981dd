// Fine and coarse control with a mouse: the engineer trims CH4's fader with Shift held (a
// tenth of the speed, and no jump when Shift goes down or up halfway through a drag), turns
// the wheel over the fader (Shift finer, Ctrl coarser) and over the meter beside it (which
// is not a control and writes nothing), and puts the fader, the pan and an EQ band back to
// their defaults with Ctrl+click and a double-click, each one step that Ctrl+Z takes back.
// Every step is read at the console.
#include <QtTest>

#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/page_lookup.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/pan_bar.h"

using namespace vorante;
using journey::centre_in;
using journey::strip_named;

class fine_control_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned fader_id = param_id(kind_input, 3, code_input_fader);
  const unsigned pan_id = param_id(kind_input, 3, code_input_pan);

  uint16_t held(unsigned id) { return prog().session().store.get(id); }

  // One mouse event of the left button at `p`, as the window system hands it over (a
  // double-click is a press, this event and a release, however long after the first click).
  void mouse(QEvent::Type type, QPoint p) {
    const bool down = type != QEvent::MouseButtonRelease;
    QWindow* handle = window()->windowHandle();
    QMouseEvent e(type, QPointF(p), handle->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  }

  // The console and the program hold `value` for the fader, and the fader shows it.
  void set_fader(uint16_t value) {
    QVERIFY(console().set(fader_id, value));
    QTRY_COMPARE_WITH_TIMEOUT(int(held(fader_id)), int(value), change_wait_ms);
    channel_strip* s = strip_named(window(), "CH4");
    QVERIFY(s);
    QTRY_VERIFY(std::abs(s->fader()->value() - (value - level_zero_db) / 10.0) < 0.05 || value == 0);
  }

  // Press on the fader, move up `px` pixels in single-pixel moves, let go; Shift held
  // throughout when `fine`. Returns how far the level moved, in raw tenths of a dB.
  int drag_fader_up(int px, bool fine) {
    channel_strip* s = strip_named(window(), "CH4");
    const uint16_t before = held(fader_id);
    const Qt::KeyboardModifiers mods = fine ? Qt::ShiftModifier : Qt::NoModifier;
    const QPoint at = centre_in(window(), s->fader());
    user().press(at, mods);
    for (int i = 1; i <= px; ++i) user().move(at - QPoint(0, i), mods);
    user().release(at - QPoint(0, px), mods);
    return held(fader_id) - before;
  }

  // The finest change a Shift-drag makes from `level`: one pixel at a time up to the
  // first change.
  int finest_fine_step(uint16_t level) {
    set_fader(level);
    channel_strip* s = strip_named(window(), "CH4");
    const QPoint at = centre_in(window(), s->fader());
    user().press(at, Qt::ShiftModifier);
    int step = 0;
    for (int i = 1; i <= 40 && step == 0; ++i) {
      user().move(at - QPoint(0, i), Qt::ShiftModifier);
      step = held(fader_id) - level;
    }
    user().release(at, Qt::ShiftModifier);
    return step;
  }

  // Notches up over the fader from off until it reads 0 dB.
  int notches_to_zero_db(Qt::KeyboardModifiers mods) {
    set_fader(0);
    channel_strip* s = strip_named(window(), "CH4");
    const QPoint at = centre_in(window(), s->fader());
    int n = 0;
    while (held(fader_id) < level_zero_db && n < 500) {
      user().wheel(at, 1, mods);
      ++n;
    }
    return held(fader_id) == level_zero_db ? n : -1;
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void shift_drags_at_a_tenth_of_the_speed() {
    set_fader(level_zero_db);
    const int plain = drag_fader_up(10, false);
    set_fader(level_zero_db);
    console().mark();
    const int fine = drag_fader_up(10, true);
    QVERIFY2(plain >= 30, qPrintable(QString("plain 10 px: %1").arg(plain)));
    // A tenth of the travel, give or take the rounding to tenths of a dB.
    QVERIFY2(fine > 0 && std::abs(fine * 10 - plain) <= 10, qPrintable(QString("fine %1, plain %2").arg(fine).arg(plain)));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + fine, change_wait_ms);
    // The console heard the trim, and only a trim: nothing beyond where it ended.
    for (uint16_t v : console().writes_to(fader_id)) QVERIFY(v > level_zero_db && v <= level_zero_db + fine);

    const int near_zero = finest_fine_step(level_zero_db);
    const int near_minus_40 = finest_fine_step(level_zero_db - 400);
    qInfo("finest Shift-drag step: %.1f dB near 0 dB, %.1f dB near -40 dB; a plain 10 px drag moves %.1f dB",
          near_zero / 10.0, near_minus_40 / 10.0, plain / 10.0);
    QCOMPARE(near_zero, 1);
    QVERIFY(near_minus_40 >= 1 && near_minus_40 <= 3);
  }

  // Shift pressed or let go in the middle of a drag changes the speed from there on; the
  // level never jumps.
  void shift_in_the_middle_of_a_drag() {
    set_fader(level_zero_db - 100);
    channel_strip* s = strip_named(window(), "CH4");
    const QPoint at = centre_in(window(), s->fader());
    user().press(at);
    for (int i = 1; i <= 10; ++i) user().move(at - QPoint(0, i));
    const int plain = held(fader_id);
    QVERIFY(plain > level_zero_db - 100);
    user().move(at - QPoint(0, 10), Qt::ShiftModifier);  // Shift goes down, the pointer stays
    QCOMPARE(int(held(fader_id)), plain);
    for (int i = 11; i <= 20; ++i) user().move(at - QPoint(0, i), Qt::ShiftModifier);
    const int fine = held(fader_id);
    QVERIFY2(fine > plain && fine - plain <= (plain - (level_zero_db - 100)) / 10 + 1,
             qPrintable(QString("%1 -> %2").arg(plain).arg(fine)));
    user().move(at - QPoint(0, 20));  // and up again
    QCOMPARE(int(held(fader_id)), fine);
    for (int i = 21; i <= 30; ++i) user().move(at - QPoint(0, i));
    user().release(at - QPoint(0, 30));
    // Full speed again from where the fine stretch ended.
    QVERIFY2(int(held(fader_id)) - fine > 3 * (fine - plain), qPrintable(QString("%1 after %2").arg(held(fader_id)).arg(fine)));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), int(held(fader_id)), change_wait_ms);
  }

  void the_wheel_over_the_fader_steps_it() {
    set_fader(level_zero_db);
    channel_strip* s = strip_named(window(), "CH4");
    const QPoint at = centre_in(window(), s->fader());
    console().mark();
    user().wheel(at, 1);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 5, change_wait_ms);
    user().wheel(at, 1, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 6, change_wait_ms);
    user().wheel(at, 1, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 30, change_wait_ms);
    user().wheel(at, -1);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 25, change_wait_ms);
    user().wheel(at, -1);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 20, change_wait_ms);
    QCOMPARE(console().writes_to(fader_id),
             (std::vector<uint16_t>{level_zero_db + 5, level_zero_db + 6, level_zero_db + 30, level_zero_db + 25,
                                    level_zero_db + 20}));
    // Each notch is a step of its own.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db + 25, change_wait_ms);

    // Over the meter beside it the wheel is the console's encoder, as before: no write.
    console().mark();
    user().wheel(centre_in(window(), s->meter1()), 3);
    user().wheel(centre_in(window(), s->meter1()), -1, Qt::ControlModifier);
    QVERIFY(all_sent());
    QCOMPARE(int(held(fader_id)), level_zero_db + 25);
    QVERIFY(console().writes().empty());

    // The fader's place shows CH12 in the next bank: the wheel there steps CH12.
    const unsigned ch12 = param_id(kind_input, 11, code_input_fader);
    const int ch12_before = console().value(ch12);
    QVERIFY(user().click_text("CH9-16"));
    QTRY_VERIFY(strip_named(window(), "CH12"));
    QCOMPARE(journey::centre_in(window(), strip_named(window(), "CH12")->fader()), at);
    user().wheel(at, 1, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(ch12) > ch12_before, change_wait_ms);
    QCOMPARE(int(held(fader_id)), level_zero_db + 25);
    QVERIFY(user().click_text("CH1-8"));
    QTRY_VERIFY(strip_named(window(), "CH4"));

    const int normal = notches_to_zero_db(Qt::NoModifier);
    const int coarse = notches_to_zero_db(Qt::ControlModifier);
    qInfo("wheel notches from -inf to 0 dB: %d, with Ctrl %d", normal, coarse);
    QCOMPARE(normal, 80);
    QCOMPARE(coarse, 19);
  }

  void ctrl_click_and_double_click_back_to_default() {
    const auto& store = prog().session().store;
    set_fader(level_zero_db - 60);
    QVERIFY(console().set(pan_id, 160));
    QTRY_COMPARE_WITH_TIMEOUT(int(held(pan_id)), 160, change_wait_ms);
    channel_strip* s = strip_named(window(), "CH4");

    QVERIFY(store.default_of(fader_id) != level_zero_db - 60);
    user().click(centre_in(window(), s->fader()), Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), int(store.default_of(fader_id)), change_wait_ms);

    QVERIFY(store.default_of(pan_id) != 160);
    QTRY_VERIFY(s->pan()->value() == 60);
    // Off the bar's centre: the console hears the default alone, not first the place of
    // the click.
    // The second click comes after the engine has sent whatever the first one wrote, as a
    // hand's double-click does.
    console().mark();
    const QPoint off_centre = centre_in(window(), s->pan()) + QPoint(s->pan()->width() / 4, 0);
    mouse(QEvent::MouseButtonPress, off_centre);
    mouse(QEvent::MouseButtonRelease, off_centre);
    QTRY_VERIFY(store.dirty().empty());
    mouse(QEvent::MouseButtonPress, off_centre);
    mouse(QEvent::MouseButtonDblClick, off_centre);
    mouse(QEvent::MouseButtonRelease, off_centre);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(pan_id), int(store.default_of(pan_id)), change_wait_ms);
    QVERIFY(all_sent());
    QCOMPARE(console().writes_to(pan_id), std::vector<uint16_t>{store.default_of(pan_id)});

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(pan_id), 160, change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db - 60, change_wait_ms);

    // A double-click on the fader itself does the same.
    user().double_click(centre_in(window(), s->fader()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), int(store.default_of(fader_id)), change_wait_ms);
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_zero_db - 60, change_wait_ms);
  }

  // An EQ band goes back whole (frequency, gain and Q) with a double-click on its handle,
  // and one Ctrl+Z brings all three back.
  void an_eq_band_back_to_default() {
    channel_strip* s = strip_named(window(), "CH4");
    QVERIFY(user().click(s->name_button()));
    QVERIFY(user().click_text("PEQ"));
    auto* editor = qobject_cast<edit_input_page*>(nav().page_on_screen());
    QVERIFY(editor);
    eq_graph* graph = test::part<eq_graph>(editor, "peq_graph");
    QTRY_VERIFY(journey::reachable(window(), graph));

    const int band = 1;
    const unsigned frequency = param_id(kind_input, 3, code_input_bands + codes_per_band * band + 1);
    const unsigned gain = frequency + 1;
    const unsigned q = frequency + 2;
    const auto& store = prog().session().store;
    const std::vector<std::pair<unsigned, uint16_t>> moved{{frequency, 1000}, {gain, 560}, {q, 300}};
    for (const auto& [id, value] : moved) {
      QVERIFY(store.default_of(id) != value);
      QVERIFY(console().set(id, value));
      QTRY_COMPARE_WITH_TIMEOUT(int(held(id)), int(value), change_wait_ms);
    }
    QTRY_VERIFY(std::abs(graph->curve({curve_kind::band, band})->gain() - 6.0) < 0.05);

    const QPoint handle = graph->mapTo(window(), graph->handle_centre({curve_kind::band, band}));
    user().double_click(handle);
    for (const auto& [id, value] : moved)
      QTRY_COMPARE_WITH_TIMEOUT(console().value(id), int(store.default_of(id)), change_wait_ms);

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    for (const auto& [id, value] : moved) QTRY_COMPARE_WITH_TIMEOUT(console().value(id), int(value), change_wait_ms);

    // Ctrl+click on the handle does the same.
    QTRY_VERIFY(std::abs(graph->curve({curve_kind::band, band})->gain() - 6.0) < 0.05);
    user().click(graph->mapTo(window(), graph->handle_centre({curve_kind::band, band})), Qt::ControlModifier);
    for (const auto& [id, value] : moved)
      QTRY_COMPARE_WITH_TIMEOUT(console().value(id), int(store.default_of(id)), change_wait_ms);
  }
};

QTEST_MAIN(fine_control_journey)
#include "fine_control_journey.moc"
