// The fader and the two fader strips: values pushed from the store stay silent, a drag
// moves the value by the distance travelled (never to the pointer), and every control of
// a strip reports the right signal.
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <array>

#include "tests/support/pointer.h"
#include "tests/support/host_window.h"
#include "ui/foundation/fader_math.h"
#include "ui/foundation/fonts.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/level_text.h"
#include "ui/widgets/strip_parts.h"
#include "ui/widgets/tile.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"

using namespace vorante;
using test::move_to;

namespace {

// A pointer drag on `w`: press at `from`, then move in one step to each point of `path`.
void drag(QWidget* w, QPoint from, std::initializer_list<QPoint> path) {
  // Presses without releasing, so a test can check the fader while the drag is still held; callers
  // that need the drag to end call release themselves.
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (QPoint p : path) move_to(w, p);
}

void release(QWidget* w, QPoint at) { QTest::mouseRelease(w, Qt::LeftButton, {}, at); }

// The inked parts of a picture painted white on black, left to right, split where a whole
// column is dark.
std::vector<QRect> ink_parts(const QImage& img) {
  std::vector<QRect> parts;
  bool in_part = false;
  // Scans column by column; a column's rect is the bounding box of its pixels whose red channel is
  // at least 96, so only the white ink counts, not the antialiased fringe.
  for (int x = 0; x < img.width(); ++x) {
    QRect column;
    for (int y = 0; y < img.height(); ++y)
      if (qRed(img.pixel(x, y)) >= 96) column = column.united(QRect(x, y, 1, 1));
    // A column with no ink ends the current part. For example, ink in columns 2 to 4, column 5
    // dark, and ink in 6 to 7 gives two parts, x 2..4 and x 6..7.
    if (column.isEmpty()) {
      in_part = false;
      continue;
    }
    // Neighbouring inked columns grow the same part, so each part spans from the highest to the
    // lowest ink of all its columns.
    if (in_part) parts.back() = parts.back().united(column);
    else parts.push_back(column);
    in_part = true;
  }
  return parts;
}

}  // namespace

class fader_test : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a law, a store value and the permille where its knob must sit. Law 0 puts 0 dB
  // at 800 and +10 dB at the top. Law 1 puts 0 dB at the top and pins +6 dB there too.
  void store_values_place_the_knob_without_a_signal_data() {
    QTest::addColumn<int>("law");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("permille");
    QTest::newRow("0 dB") << 0 << 0.0 << 800.0;
    QTest::newRow("+10 dB top") << 0 << 10.0 << 1000.0;
    QTest::newRow("-200 dB bottom") << 0 << -200.0 << 0.0;
    QTest::newRow("between detents") << 0 << 4.636 << 908.0;
    QTest::newRow("send law 0 dB is the top") << 1 << 0.0 << 1000.0;
    QTest::newRow("send law above the top") << 1 << 6.0 << 1000.0;
  }
  // Store values arrive through set_value, which must place the knob but emit no value_changed;
  // otherwise echoing a store value would send it back as a user move.
  void store_values_place_the_knob_without_a_signal() {
    QFETCH(int, law);
    QFETCH(double, value);
    QFETCH(double, permille);
    fader f;
    f.resize(80, 300);
    f.set_law(law);
    QSignalSpy changed(&f, &fader::value_changed);
    f.set_value(value);
    QCOMPARE(f.value(), value);
    // Permille is interpolated, so it is compared within 1e-6 instead of exactly. This matters for
    // rows like 4.636 dB, which lands between detents.
    QVERIFY(std::abs(f.permille() - permille) < 1e-6);
    // Checks the knob's painted centre, not just the number: its top plus half its height must
    // equal the travel's y for that permille.
    QCOMPARE(f.knob_geometry().top() + f.knob_size().height() / 2, travel_y(f.travel(), permille));
    QCOMPARE(changed.count(), 0);
  }

  // A law number outside the known ones leaves the mode alone. A table equal to the 61-point law
  // is recognised as that law, and an empty table returns to it.
  void modes_and_range_rules() {
    fader f;
    QCOMPARE(f.mode(), fader_mode::law_61);
    f.set_law(7);  // unknown laws are ignored
    QCOMPARE(f.mode(), fader_mode::law_61);
    f.set_law(1);
    QCOMPARE(f.mode(), fader_mode::law_49);
    f.set_table(fader_law_61());
    QCOMPARE(f.mode(), fader_mode::law_61);
    const std::array<double, 3> custom{-10, 0, 10};
    f.set_table(custom);
    QCOMPARE(f.mode(), fader_mode::custom);
    f.set_value(0);
    // The custom table's three entries are spread evenly, so 0, the middle entry, lands at 500
    // permille.
    QCOMPARE(f.permille(), 500.0);
    f.set_table({});
    QCOMPARE(f.mode(), fader_mode::law_61);

    // In law mode, value() keeps a store value above the +10 dB top as given, and set_range with
    // equal ends changes neither the mode nor the value.
    f.set_value(12.4);
    f.set_range(5, 5);  // not a range: nothing changes
    QCOMPARE(f.mode(), fader_mode::law_61);
    QCOMPARE(f.value(), 12.4);
    // Switching to range mode clamps the held 12.4 to the new top, 10.
    f.set_range(0, 10);
    QCOMPARE(f.mode(), fader_mode::range);
    QCOMPARE(f.int_value(), 10);
    QCOMPARE(f.value(), 10.0);
    // In range mode, values are clamped and rounded to whole steps: 12 gives 10, -3.6 gives 0, and
    // 6.6 gives 7, which is 700 permille of a 0..10 range.
    f.set_value(12);
    QCOMPARE(f.int_value(), 10);
    f.set_value(-3.6);
    QCOMPARE(f.int_value(), 0);
    f.set_value(6.6);
    QCOMPARE(f.int_value(), 7);
    QCOMPARE(f.permille(), 700.0);
  }

  // Wherever the finger lands, the value moves by the drag distance only.
  void drag_moves_by_the_distance_not_to_the_pointer_data() {
    // Some rows grab far from the knob, to show that the grab point does not matter: only dy moves
    // the value.
    QTest::addColumn<int>("grab_offset");  // from the knob's centre, px (negative: above)
    QTest::addColumn<int>("dy");
    QTest::newRow("on the knob, up") << 0 << -40;
    QTest::newRow("on the knob, down") << 0 << 25;
    QTest::newRow("far above the knob, down") << -150 << 30;
    QTest::newRow("far below the knob, up") << 90 << -30;
    QTest::newRow("edge of the knob, one pixel") << 10 << -1;
  }
  void drag_moves_by_the_distance_not_to_the_pointer() {
    QFETCH(int, grab_offset);
    QFETCH(int, dy);
    fader f;
    f.resize(90, 400);
    f.set_value(-10);
    const double start = f.permille();
    // The grab sits on the track's centre line, offset vertically from the knob's centre.
    const QPoint grab(f.track().centre_x, f.knob_geometry().center().y() + grab_offset);
    QSignalSpy changed(&f, &fader::value_changed);

    QTest::mousePress(&f, Qt::LeftButton, {}, grab);
    QVERIFY(f.dragging());
    QCOMPARE(f.value(), -10.0);  // a press alone never moves the fader
    QCOMPARE(changed.count(), 0);

    move_to(&f, grab + QPoint(0, dy));
    // The expected value is the start permille plus the permille for dy pixels of this travel,
    // mapped through the 61-point law. The grab offset plays no part in it.
    const double expected = law_value(fader_law_61(), start + drag_permille(f.travel(), dy));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), expected);
    QCOMPARE(f.value(), expected);
    release(&f, grab + QPoint(0, dy));
    QVERIFY(!f.dragging());
  }

  // Drags 500 and then 600 px above the grab, past the end of the travel, starting from 5 dB.
  void drag_beyond_the_end_stops_there_and_comes_back_exactly() {
    fader f;
    f.resize(90, 400);
    f.set_value(5);
    const QPoint grab = f.knob_geometry().center();
    QSignalSpy changed(&f, &fader::value_changed);
    drag(&f, grab, {grab - QPoint(0, 500), grab - QPoint(0, 600)});
    QCOMPARE(f.value(), 10.0);
    // The first move already pins the value at the +10 top, so the second move emits nothing.
    QCOMPARE(changed.count(), 1);  // pinned at the top: the second move changes nothing
    // Returning to the grab point restores exactly 5. The value follows the total distance from
    // the grab, so the part of the drag clamped away past the end is not lost.
    move_to(&f, grab);  // back at the grab point
    QCOMPARE(f.value(), 5.0);
    release(&f, grab);
  }

  void range_mode_drag_in_whole_steps() {
    fader f;
    f.resize(60, 240);
    f.set_range(0, 10);
    f.set_value(5);
    const knob_travel t = f.travel();
    const QPoint grab(5, 10);  // nowhere near the knob
    QSignalSpy changed(&f, &fader::value_changed);
    // Three tenths of the travel upwards: three steps.
    drag(&f, grab, {grab - QPoint(0, t.span() * 3 / 10 + 1)});
    QCOMPARE(f.int_value(), 8);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), 8.0);
    release(&f, grab);
  }

  void release_clicks_and_a_disabled_fader_lets_go() {
    fader f;
    f.resize(60, 240);
    QSignalSpy pressed(&f, &fader::pressed);
    QSignalSpy clicked(&f, &fader::clicked);
    // A click without movement emits pressed and clicked once each.
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(30, 100));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(clicked.count(), 1);

    QSignalSpy changed(&f, &fader::value_changed);
    QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(30, 100));
    // Disabling the fader mid-press ends the drag. Re-enabling it does not resume the drag, so the
    // later move changes nothing.
    f.setEnabled(false);
    QVERIFY(!f.dragging());
    f.setEnabled(true);
    move_to(&f, QPoint(30, 20));
    QCOMPARE(changed.count(), 0);
  }

  // ---- fader strip ----

  void fader_strip_optional_parts_are_made_once() {
    // A new strip has none of the optional parts. Each add_ call creates its part only once, and
    // repeated calls keep the same object.
    fader_strip s;
    QVERIFY(!s.enter_button() && !s.off_button() && !s.readout());
    s.add_enter();
    button* enter = s.enter_button();
    s.add_enter();
    QCOMPARE(s.enter_button(), enter);
    // The two built-in buttons plus ENTER. OFF brings the count to four, and the second
    // add_readout adds no second readout.
    QCOMPARE(s.findChildren<button*>().size(), 3);  // MUTE, SOLO, ENTER
    s.add_off();
    s.add_readout();
    s.add_readout();
    QCOMPARE(s.findChildren<level_readout*>().size(), 1);
    QCOMPARE(s.findChildren<button*>().size(), 4);
  }

  void fader_strip_levels_and_names() {
    fader_strip s;
    s.add_readout();
    s.set_level(0);
    // The strip readout shows one decimal with a dB suffix, and -120 shows the minus-infinity
    // sign. Level 10 also drives the fader to its 1000 top.
    QCOMPARE(s.readout()->text(), QString("0.0dB"));
    s.set_level(-120);
    QCOMPARE(s.readout()->text(), QString("-\u221E"));
    s.set_level(10);
    QCOMPARE(s.fader()->permille(), 1000.0);
    QCOMPARE(s.readout()->text(), QString("10.0dB"));

    // An empty name hides the label. set_namef formats printf-style and shows the label again.
    s.set_name("");
    QVERIFY(s.name_label()->isHidden());
    s.set_namef("DCA%d", 3);
    QVERIFY(!s.name_label()->isHidden());
    QCOMPARE(s.name_label()->text(), QString("DCA3"));
  }

  void fader_strip_buttons_report_clicks_but_not_store_values_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("MUTE") << "MUTE";
    QTest::newRow("SOLO") << "SOLO";
    QTest::newRow("OFF") << "OFF";
  }
  void fader_strip_buttons_report_clicks_but_not_store_values() {
    QFETCH(QString, which);
    fader_strip s;
    s.add_off();
    s.resize(84, 420);
    s.show();
    // Picks the button under test and its matching spy from the row name.
    button* b = which == "MUTE" ? s.mute_button() : which == "SOLO" ? s.solo_button() : s.off_button();
    QSignalSpy mute(&s, &fader_strip::mute_clicked);
    QSignalSpy solo(&s, &fader_strip::solo_clicked);
    QSignalSpy off(&s, &fader_strip::off_clicked);
    QSignalSpy& spy = which == "MUTE" ? mute : which == "SOLO" ? solo : off;

    // Store setters check the buttons but emit none of the three click signals.
    s.set_mute(true);
    s.set_solo(true);
    s.set_off(true);
    QVERIFY(b->isChecked());
    QCOMPARE(mute.count() + solo.count() + off.count(), 0);

    // A real click emits only this button's signal. It carries the new checked state, false here,
    // because the store had checked it.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(mute.count() + solo.count() + off.count(), 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);  // the click unchecked it
  }

  void fader_strip_reports_enter_and_fader_moves() {
    fader_strip s;
    s.add_enter();
    s.add_readout();
    s.resize(84, 420);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QSignalSpy enter(&s, &fader_strip::enter_clicked);
    QSignalSpy moved(&s, &fader_strip::fader_moved);
    QTest::mouseClick(s.enter_button(), Qt::LeftButton);
    QCOMPARE(enter.count(), 1);

    // A store level emits no fader_moved. Only the drag below, 30 px down from 0 dB, does, and it
    // gives a negative value.
    s.set_level(0);
    QCOMPARE(moved.count(), 0);
    const QPoint k = s.fader()->knob_geometry().center();
    drag(s.fader(), k, {k + QPoint(0, 30)});
    release(s.fader(), k + QPoint(0, 30));
    QCOMPARE(moved.count(), 1);
    const double v = moved.at(0).at(0).toDouble();
    QVERIFY(v < 0);
    // The readout follows the hand.
    QCOMPARE(s.readout()->text(), QString::asprintf("%.1fdB", std::round(v * 10) / 10));
  }

  // ---- fader strip with a name button ----

  void name_button_strip_controls_report_their_events() {
    name_button_fader_strip s;
    // Shows the window before clicking, and show_lr(true) creates the L and R buttons so that they
    // can be clicked.
    QVERIFY(test::show_window(s, {76, 274}));
    s.show_lr(true);
    QSignalSpy name(&s, &name_button_fader_strip::name_clicked);
    QSignalSpy m(&s, &name_button_fader_strip::m_clicked);
    QSignalSpy so(&s, &name_button_fader_strip::s_clicked);
    QSignalSpy l(&s, &name_button_fader_strip::l_clicked);
    QSignalSpy r(&s, &name_button_fader_strip::r_clicked);
    QSignalSpy fclick(&s, &name_button_fader_strip::fader_clicked);
    QSignalSpy fmove(&s, &name_button_fader_strip::fader_moved);

    QTest::mouseClick(s.name_button(), Qt::LeftButton);
    QTest::mouseClick(s.m_button(), Qt::LeftButton);
    QTest::mouseClick(s.s_button(), Qt::LeftButton);
    QTest::mouseClick(s.l_button(), Qt::LeftButton);
    QTest::mouseClick(s.r_button(), Qt::LeftButton);
    // A click on the fader with no movement emits fader_clicked but not fader_moved.
    QTest::mouseClick(s.fader(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(name.count(), 1);
    QCOMPARE(m.count(), 1);
    // M started unchecked, so its click reports true.
    QCOMPARE(m.at(0).at(0).toBool(), true);
    QCOMPARE(so.count(), 1);
    QCOMPARE(l.count(), 1);
    QCOMPARE(r.count(), 1);
    QCOMPARE(fclick.count(), 1);
    QCOMPARE(fmove.count(), 0);  // a click is not a move

    // Store setters emit nothing here either: the sum stays at the one click each from above.
    s.set_mute(false);
    s.set_solo(false);
    QCOMPARE(m.count() + so.count(), 2);
  }

  void name_button_strip_readout_and_lr_box() {
    name_button_fader_strip s;
    // This readout shows no unit. Values from -130 down show the minus-infinity sign.
    QCOMPARE(s.readout()->text(), QString("0.0"));
    s.set_level(-48.3);
    QCOMPARE(s.readout()->text(), QString("-48.3"));
    s.set_level(-130);
    QCOMPARE(s.readout()->text(), QString("-\u221E"));

    QVERIFY(!s.lr_shown());
    // Hiding before anything is shown creates no buttons. A later hide and show keep the same L
    // and R buttons, so exactly two toggle_button children exist.
    s.show_lr(false);  // nothing to hide yet, nothing made
    QVERIFY(!s.l_button());
    s.show_lr(true);
    toggle_button* l = s.l_button();
    QVERIFY(l && s.r_button());
    s.show_lr(false);
    s.show_lr(true);
    QCOMPARE(s.l_button(), l);
    QCOMPARE(s.findChildren<toggle_button*>().size(), 2);
    // The check is true for the strip itself and false for its child fader.
    QVERIFY(is_name_button_fader_strip(&s));
    QVERIFY(!is_name_button_fader_strip(s.fader()));
  }

  void long_press_on_a_name_renames_instead_of_clicking() {
    name_button_fader_strip s;
    QVERIFY(test::show_window(s, {76, 274}));
    // The name button owns a long_press watcher. The test calls fire() directly instead of waiting
    // out the hold timer.
    auto* watch = s.name_button()->findChild<long_press*>();
    QVERIFY(watch);
    QSignalSpy clicked(&s, &name_button_fader_strip::name_clicked);
    QSignalSpy held(&s, &name_button_fader_strip::name_long_pressed);

    QTest::mousePress(s.name_button(), Qt::LeftButton);
    QVERIFY(watch->pending());
    watch->fire();  // what the timer does after the hold time
    // Releasing after the watcher has fired emits name_long_pressed and suppresses name_clicked.
    QTest::mouseRelease(s.name_button(), Qt::LeftButton);
    QCOMPARE(held.count(), 1);
    QCOMPARE(clicked.count(), 0);

    // A short press is an ordinary click.
    QTest::mouseClick(s.name_button(), Qt::LeftButton);
    // A short press clicks, and the watcher is no longer pending afterwards.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(held.count(), 1);
    QVERIFY(!watch->pending());
  }

  // "-\u221E" at the 10 px of a fader's scale and of a named strip's readout, and at the
  // larger sizes of a strip's level readout and an editor's VOL tile, beside a number drawn
  // the same way: the sign is most of a digit high and wider than high, its minus runs
  // through its middle, and it sits where the numbers sit; on the scale it also keeps to
  // the room left for the widest number.
  void minus_infinity_reads_at_the_scale_size_data() {
    // 0 paints the scale text directly, 1 the named strip's readout, 2 the level readout plate and
    // 3 the VOL tile.
    QTest::addColumn<int>("where");
    QTest::newRow("fader scale") << 0;
    QTest::newRow("strip readout") << 1;
    QTest::newRow("level readout") << 2;
    QTest::newRow("VOL tile") << 3;
  }
  void minus_infinity_reads_at_the_scale_size() {
    QFETCH(int, where);
    const bool readout = where != 0;
    // The fonts must be loaded before ui_font is used; otherwise glyph shapes and sizes would not
    // be what the checks measure.
    QVERIFY(fonts_init());
    const QFont font = ui_font(10);
    // The box is used only for the scale case, where the text is painted right-aligned into it.
    const QRect box(0, 0, 40, 24);
    name_button_fader_strip strip;
    level_readout plate;
    plate.setFont(ui_font(14));
    plate.resize(90, 30);
    tile vol;
    vol.setFont(ui_font(20));
    vol.resize(100, 70);
    // Renders onto black with only DrawChildren, leaving out the window background, so the
    // widget's light text is what ink_parts finds.
    auto render = [](QWidget* w) {
      QImage img(w->size(), QImage::Format_RGB32);
      img.fill(Qt::black);
      w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
      return img;
    };
    auto paint = [&](double db) {
      // The text is computed for every case, so the sign's string can be checked even when the
      // strip formats its own level.
      const QString text = fader_level_text(db, unit_display::hidden);
      QImage img;
      if (where == 1) {
        strip.set_level(db);
        img = render(strip.readout());
      } else if (where == 2) {
        plate.set_text(text);
        img = render(&plate);
      } else if (where == 3) {
        vol.set_value(text);
        img = render(&vol);
      } else {
        img = QImage(box.size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        p.setPen(Qt::white);
        paint_level_text(p, box, Qt::AlignRight, text);
      }
      return std::pair(text, img);
    };
    // The reference -10 must ink at least three parts: the minus first, then the digits, which are
    // joined from index 1 on.
    const auto [number_text, number_img] = paint(-10);
    const std::vector<QRect> number = ink_parts(number_img);
    QVERIFY2(number.size() >= 3, qPrintable(number_text));
    QRect digits;
    for (std::size_t i = 1; i < number.size(); ++i) digits = digits.united(number[i]);
    const auto [sign_text, sign_img] = paint(-130);
    QCOMPARE(sign_text, QString::fromUtf8("-\u221E"));
    const std::vector<QRect> sign = ink_parts(sign_img);
    // The minus and the infinity must not touch, or the sign would read as one blot.
    QVERIFY2(sign.size() == 2, qPrintable(QString("%1 parts, not the minus and the infinity apart").arg(sign.size())));
    const QRect minus = sign[0];
    const QRect infinity = sign[1];
    auto shown = [&] {
      return QString("digits %1..%2, minus %3..%4, infinity %5x%6 at y %7")
          .arg(digits.top()).arg(digits.bottom()).arg(minus.top()).arg(minus.bottom())
          .arg(infinity.width()).arg(infinity.height()).arg(infinity.top());
    };
    // The infinity must be at least 60 percent of the digits' height and wider than it is high.
    QVERIFY2(infinity.height() * 10 >= digits.height() * 6, qPrintable(shown()));
    QVERIFY2(infinity.width() > infinity.height(), qPrintable(shown()));
    // Middles compared in half pixels: a pixel apart at most.
    auto middle2 = [](const QRect& r) { return r.top() + r.bottom(); };
    QVERIFY2(std::abs(middle2(minus) - middle2(infinity)) <= 2, qPrintable(shown()));
    QVERIFY2(std::abs(middle2(infinity) - middle2(digits)) <= 2, qPrintable(shown()));
    if (!readout) {
      // The scale only: the right-aligned infinity ends within a pixel of the number's last digit
      // and inside the box, and the whole sign is no wider than "-00".
      QVERIFY2(infinity.right() >= number.back().right() - 1 && infinity.right() <= box.right(), qPrintable(shown()));
      QVERIFY(box.right() + 1 - minus.left() <= QFontMetrics(font).horizontalAdvance("-00"));
    }
  }
};

QTEST_MAIN(fader_test)
#include "fader_test.moc"
