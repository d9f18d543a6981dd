// Shift while dragging: every dragged control (faders in both modes, the pan bar, the send
// slider, the EQ graph's handles, the compressor curve's) moves at a tenth of the speed,
// Shift going down or up in the middle of a drag never makes the value jump, and a drag
// without Shift is what it always was. A Ctrl+click or a double-click on an EQ handle asks
// for the curve's default.
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>

#include "tests/support/host_window.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/pan_bar.h"
#include "ui/widgets/sends_panel.h"

using namespace vorante;

namespace {

// Press, moves along `path` (offsets from the press point), release; each step with its keys.
struct drag_step {
  QPoint by;
  Qt::KeyboardModifiers mods;
};

void drag(QWidget* w, QPoint from, Qt::KeyboardModifiers press_mods, const std::vector<drag_step>& path) {
  QTest::mousePress(w, Qt::LeftButton, press_mods, from);
  QPoint last = from;
  for (const drag_step& s : path) {
    last = from + s.by;
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, s.mods, last);
  }
  QTest::mouseRelease(w, Qt::LeftButton, path.empty() ? press_mods : path.back().mods, last);
}

// Moves one pixel at a time up to `by`.
std::vector<drag_step> pixels(QPoint by, Qt::KeyboardModifiers mods, QPoint start = {}) {
  std::vector<drag_step> out;
  const int n = std::max(std::abs(by.x()), std::abs(by.y()));
  for (int i = 1; i <= n; ++i) out.push_back({start + by * i / n, mods});
  return out;
}

}  // namespace

class fine_drag_test : public test::host_window_test {
  Q_OBJECT

 public:
  fine_drag_test() : host_window_test({800, 600}) {}

 private slots:
  void fader_moves_a_tenth_with_shift_data() {
    QTest::addColumn<bool>("range");
    QTest::newRow("law") << false;
    QTest::newRow("range") << true;
  }

  void fader_moves_a_tenth_with_shift() {
    QFETCH(bool, range);
    auto* f = new fader(host_);
    f->setGeometry(10, 10, 80, 500);
    if (range) f->set_range(0, 1000);
    f->set_value(range ? 500 : -30.0);
    f->show();
    const QPoint at = f->rect().center();
    const double start = f->permille();

    drag(f, at, {}, pixels({0, -100}, {}));
    const double plain = f->permille() - start;
    f->set_value(range ? 500 : -30.0);
    drag(f, at, Qt::ShiftModifier, pixels({0, -100}, Qt::ShiftModifier));
    const double fine = f->permille() - start;
    QVERIFY2(plain > 100, qPrintable(QString::number(plain)));
    QVERIFY2(std::abs(fine - plain / 10) <= plain / 50, qPrintable(QString("fine %1 plain %2").arg(fine).arg(plain)));
  }

  void fader_never_jumps_when_shift_changes() {
    auto* f = new fader(host_);
    f->setGeometry(10, 10, 80, 500);
    f->set_value(-10.0);
    f->show();
    QSignalSpy values(f, &fader::value_changed);
    const QPoint at = f->rect().center();
    auto moves = [&](const std::vector<drag_step>& path) {
      for (const drag_step& s : path) QTest::mouseEvent(QTest::MouseMove, f, Qt::NoButton, s.mods, at + s.by);
    };
    QTest::mousePress(f, Qt::LeftButton, {}, at);
    moves(pixels({0, -40}, {}));
    const double plain = f->value();
    // Shift goes down where the pointer is: nothing moves.
    moves({{{0, -40}, Qt::ShiftModifier}});
    QCOMPARE(f->value(), plain);
    moves(pixels({0, -40}, Qt::ShiftModifier, {0, -40}));
    const double fine = f->value();
    // And up again: nothing moves, then full speed from there.
    moves({{{0, -80}, {}}});
    QCOMPARE(f->value(), fine);
    moves(pixels({0, -20}, {}, {0, -80}));
    QTest::mouseRelease(f, Qt::LeftButton, {}, at + QPoint(0, -100));

    QVERIFY2(fine > plain && fine - plain < (plain + 10.0) / 5, qPrintable(QString("%1 then %2").arg(plain).arg(fine)));
    QVERIFY(f->value() - fine > (fine - plain) * 3);
    // Every value on the way is a small step from the one before.
    double prev = -10.0;
    for (const QList<QVariant>& v : values) {
      QVERIFY2(std::abs(v[0].toDouble() - prev) < 1.0, qPrintable(QString("%1 after %2").arg(v[0].toDouble()).arg(prev)));
      prev = v[0].toDouble();
    }
  }

  // The pan bar takes hold of the knob where it stands: a tap moves nothing, a drag moves
  // the knob as far as the pointer went; with Shift a tenth of that.
  void pan_bar_fine_drag() {
    auto* p = new pan_bar(host_);
    p->setGeometry(10, 10, 220, 32);
    p->show();
    p->set_value(20);
    const QPoint right_end(p->geometry_of(100).knob.center().toPoint());
    const QPoint knob(p->geometry_of(20).knob.center().toPoint());

    drag(p, right_end, {}, {});
    QCOMPARE(p->value(), 20);  // a tap on the right end: the knob stays
    drag(p, knob, {}, {{right_end - knob + QPoint(10, 0), {}}});
    QCOMPARE(p->value(), 100);  // the knob dragged past the right end: all the way right

    p->set_value(20);
    drag(p, right_end, Qt::ShiftModifier, pixels({-50, 0}, Qt::ShiftModifier));
    QVERIFY2(p->value() < 20 && p->value() >= 20 - 12, qPrintable(QString::number(p->value())));

    // Shift let go halfway: the rest of the drag moves from there at full speed, no jump
    // back under the pointer.
    p->set_value(20);
    QSignalSpy values(p, &touch_slider::value_changed);
    std::vector<drag_step> path = pixels({-20, 0}, Qt::ShiftModifier);
    for (const drag_step& s : pixels({-10, 0}, {}, {-20, 0})) path.push_back(s);
    drag(p, right_end, Qt::ShiftModifier, path);
    for (const QList<QVariant>& v : values) QVERIFY2(std::abs(v[0].toInt() - 20) < 30, qPrintable(v[0].toString()));
    QVERIFY(p->value() < 20);
  }

  void send_slider_fine_drag() {
    auto* s = new send_slider(host_);
    s->setGeometry(10, 10, 300, 20);
    s->show();
    s->set_value(50);
    const QPoint at = s->knob_rect_of(50).center().toPoint();
    drag(s, at, {}, pixels({50, 0}, {}));
    const int plain = s->value() - 50;
    s->set_value(50);
    drag(s, at, Qt::ShiftModifier, pixels({50, 0}, Qt::ShiftModifier));
    const int fine = s->value() - 50;
    QVERIFY2(plain >= 10 && std::abs(fine * 10 - plain) <= 10, qPrintable(QString("fine %1 plain %2").arg(fine).arg(plain)));
  }

  void eq_handle_fine_drag_and_reset() {
    auto* g = new eq_graph(host_);
    g->setGeometry(10, 10, 600, 300);
    g->add_band(1000, 0, 1);
    g->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_));
    const eq_handle band{curve_kind::band, 0};
    QSignalSpy moves(g, &eq_graph::band_dragged);
    const QPoint at = g->handle_centre(band);

    drag(g, at, Qt::ShiftModifier, pixels({0, -50}, Qt::ShiftModifier));
    const double fine = g->curve(band)->gain();
    QVERIFY2(fine > 0.1 && fine < 1.5, qPrintable(QString::number(fine)));
    QVERIFY(std::abs(g->curve(band)->frequency() - 1000) < 1);
    QVERIFY(!moves.isEmpty());

    QSignalSpy resets(g, &eq_graph::handle_reset);
    QTest::mouseClick(g, Qt::LeftButton, Qt::ControlModifier, g->handle_centre(band));
    QCOMPARE(resets.size(), 1);
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->handle_centre(band));
    QCOMPARE(resets.size(), 2);
    QCOMPARE(resets[1][0].value<eq_handle>(), band);
    // Neither moved the band.
    QCOMPARE(g->curve(band)->gain(), fine);
  }

  void comp_knee_fine_drag() {
    auto* c = new comp_curve(host_);
    c->setGeometry(10, 10, 400, 400);
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_));
    c->set_threshold(-40);
    const QPoint knee(c->model().knee.x, c->model().knee.y);
    drag(c, knee, {}, pixels({40, 0}, {}));
    const double plain = c->threshold() + 40;
    c->set_threshold(-40);
    drag(c, knee, Qt::ShiftModifier, pixels({40, 0}, Qt::ShiftModifier));
    const double fine = c->threshold() + 40;
    QVERIFY2(plain > 5 && std::abs(fine * 10 - plain) <= plain / 5,
             qPrintable(QString("fine %1 plain %2").arg(fine).arg(plain)));
  }
};

QTEST_MAIN(fine_drag_test)
#include "fine_drag_test.moc"
