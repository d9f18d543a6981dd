// Grabbing the handles of the graphs with a mouse: the engineer takes CH1's H MID EQ handle,
// the compressor's threshold handle and the gate's threshold handle wherever the pointer
// lands on them, at their centre or a few pixels beside it. A grab alone writes nothing;
// a move of a few pixels moves the handle as far, the same from every grab point,
// and leaves the value along the other axis as it was.
#include <QApplication>
#include <QtTest>

#include <vector>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/page_lookup.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"

using namespace vorante;
using journey::strip_named;

class handle_grab_journey : public journey::journey_test {
  Q_OBJECT

  static constexpr int band = 2;  // H MID
  const unsigned frequency = param_id(kind_input, 0, code_input_bands + codes_per_band * band + 1);
  const unsigned gain = frequency + 1;
  const unsigned comp_threshold = param_id(kind_input, 0, code_input_comp_threshold);
  const unsigned gate_threshold = param_id(kind_input, 0, code_input_gate_threshold);
  const unsigned gate_attack = param_id(kind_input, 0, code_input_gate_attack);

  uint16_t held(unsigned id) { return prog().session().store.get(id); }

  void set_values(const std::vector<std::pair<unsigned, uint16_t>>& values) {
    for (const auto& [id, value] : values) QVERIFY(console().set(id, value));
    for (const auto& [id, value] : values) QTRY_COMPARE_WITH_TIMEOUT(int(held(id)), int(value), change_wait_ms);
  }

  edit_input_page* editor() { return qobject_cast<edit_input_page*>(nav().page_on_screen()); }

  // Press at `at`, move by `by` (nothing when it is zero), let go; returns when what the
  // program holds has reached the console.
  void grab(QPoint at, QPoint by, const std::vector<unsigned>& ids) {
    // A grab right after the last one at the same place would be a double-click (back to
    // the default), not a grab: the hand pauses between them, as a person's does. The graph
    // tells a double-click by its own clock, so the pause is a real one.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    user().press(at);
    if (!by.isNull()) user().move(at + by);
    user().release(at + by);
    for (unsigned id : ids) QTRY_COMPARE_WITH_TIMEOUT(console().value(id), int(held(id)), change_wait_ms);
  }

  // A press and a release on a handle, at its centre and beside it, write nothing.
  void grabs_write_nothing(QPoint centre, const std::vector<QPoint>& offsets) {
    console().mark();
    for (const QPoint off : offsets) {
      user().press(centre + off);
      user().release(centre + off);
    }
    QVERIFY(all_sent());
    QVERIFY2(console().writes().empty(), qPrintable(QString("%1 writes").arg(console().writes().size())));
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void the_eq_handle() {
    QVERIFY(user().click(strip_named(window(), "CH1")->name_button()));
    QVERIFY(user().click_text("PEQ"));
    QVERIFY(editor());
    eq_graph* graph = test::part<eq_graph>(editor(), "peq_graph");
    QTRY_VERIFY(journey::reachable(window(), graph));
    const uint16_t start_gain = to_raw(value_type::peq_gain, -7.0);
    const std::vector<std::pair<unsigned, uint16_t>> start{{frequency, 2500}, {gain, start_gain}};
    set_values(start);
    const eq_handle h{curve_kind::band, band};
    QTRY_COMPARE(graph->curve(h)->frequency(), 2500.0);
    const QPoint centre = graph->mapTo(window(), graph->handle_centre(h));

    grabs_write_nothing(centre, {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {0, 8}, {-6, -6}});
    QCOMPARE(int(held(frequency)), 2500);
    QCOMPARE(int(held(gain)), int(start_gain));

    // One pixel right: the same frequency from wherever the handle was taken, the level
    // untouched.
    std::vector<int> right;
    // Each grab starts from the handle as the screen shows the console's values.
    const auto shown_start = [&] {
      set_values(start);
      QTRY_COMPARE(graph->curve(h)->frequency(), 2500.0);
      QTRY_COMPARE(to_raw(value_type::peq_gain, graph->curve(h)->gain()), start_gain);
    };
    for (const QPoint off : {QPoint(0, 0), QPoint(4, 0), QPoint(8, 0), QPoint(12, 0), QPoint(0, 8)}) {
      shown_start();
      grab(centre + off, {1, 0}, {frequency, gain});
      right.push_back(console().value(frequency));
      QCOMPARE(console().value(gain), int(start_gain));
    }
    qInfo("one pixel right of 2500 Hz: %d Hz", right.front());
    QVERIFY(right.front() > 2500 && right.front() < 2613);
    for (int f : right) QCOMPARE(f, right.front());

    // One pixel down: one row's worth lower, the frequency untouched.
    std::vector<int> down;
    for (const QPoint off : {QPoint(0, 0), QPoint(0, 8), QPoint(6, 0)}) {
      shown_start();
      grab(centre + off, {0, 1}, {frequency, gain});
      down.push_back(console().value(gain));
      QCOMPARE(console().value(frequency), 2500);
    }
    qInfo("one pixel down from %d: %d %d %d", int(start_gain), down[0], down[1], down[2]);
    QVERIFY(down.front() < start_gain && down.front() > start_gain - 5);
    for (int g : down) QCOMPARE(g, down.front());
    set_values(start);
  }

  void the_compressor_threshold_handle() {
    QVERIFY(user().click_text("COMP"));
    comp_curve* curve = test::part<comp_curve>(editor(), "comp_curve");
    QTRY_VERIFY(journey::reachable(window(), curve));
    const uint16_t start_threshold = to_raw(value_type::compressor_threshold, -20.0);
    const std::vector<std::pair<unsigned, uint16_t>> start{{comp_threshold, start_threshold}};
    set_values(start);
    QTRY_COMPARE(curve->threshold(), -20.0);
    const dyn_point knee = curve->model().knee;
    const QPoint centre = curve->mapTo(window(), QPoint(knee.x, knee.y));

    grabs_write_nothing(centre, {{0, 0}, {4, 0}, {-4, 0}, {0, 4}});
    QCOMPARE(int(held(comp_threshold)), int(start_threshold));

    // A few pixels right (the plot is wide: a pixel is less than the threshold's step).
    std::vector<int> right;
    for (const QPoint off : {QPoint(0, 0), QPoint(4, 0), QPoint(-4, 0)}) {
      set_values(start);
      QTRY_COMPARE(curve->threshold(), -20.0);
      grab(centre + off, {4, 0}, {comp_threshold});
      right.push_back(console().value(comp_threshold));
    }
    qInfo("four pixels right of %d: %d %d %d", int(start_threshold), right[0], right[1], right[2]);
    QVERIFY(right.front() != start_threshold);
    for (int t : right) QCOMPARE(t, right.front());
    set_values(start);
  }

  void the_gate_threshold_handle() {
    QVERIFY(user().click_text("GATE"));
    gate_curve* curve = test::part<gate_curve>(editor(), "gate_curve");
    QTRY_VERIFY(journey::reachable(window(), curve));
    const uint16_t start_threshold = to_raw(value_type::gate_threshold, -40.0);
    const uint16_t start_attack = to_raw(value_type::gate_attack, 20);
    const std::vector<std::pair<unsigned, uint16_t>> start{{gate_threshold, start_threshold},
                                                           {gate_attack, start_attack}};
    set_values(start);
    QTRY_COMPARE(curve->threshold(), -40.0f);
    const dyn_point d = curve->model().p[1];
    const QPoint centre = curve->mapTo(window(), QPoint(d.x, d.y));

    grabs_write_nothing(centre, {{0, 0}, {4, 0}, {0, 4}, {-3, -3}});

    // A few pixels down (a whole dB, the threshold's step): the same threshold from every
    // grab point, the attack as it was.
    std::vector<int> down;
    for (const QPoint off : {QPoint(0, 0), QPoint(0, 4), QPoint(4, 0)}) {
      set_values(start);
      grab(centre + off, {0, 5}, {gate_threshold, gate_attack});
      down.push_back(console().value(gate_threshold));
      QCOMPARE(console().value(gate_attack), int(start_attack));
    }
    QVERIFY(down.front() != start_threshold);
    for (int t : down) QCOMPARE(t, down.front());

    // The keys still work after the drags: Escape leaves the editor.
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "CH1"));
  }
};

QTEST_MAIN(handle_grab_journey)
#include "handle_grab_journey.moc"
