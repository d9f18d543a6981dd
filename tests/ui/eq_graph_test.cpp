// The EQ graph: plot geometry, marks, handles and their hit test, the drag mapping back to
// frequency and gain, the info box, spectrum bars, the per-pixel curve image, dragging
// through to the store, and coalesced refreshes.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <vector>

#include "app/params/convert.h"
#include "app/params/store.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/eq_graph_binding.h"

using namespace vorante;

// Registering curve_kind and eq_handle as metatypes lets them serve as data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(vorante::curve_kind)
Q_DECLARE_METATYPE(vorante::eq_handle)

namespace {

// The default 24 dB level axis, shared by the hand-built layouts and by the reference computation
// in changes_within_a_tick_cost_one_recompute.
constexpr double level_min = -12, level_max = 12;

// Builds a layout by hand, bypassing eq_layout_for, with label_h fixed at 14. For h = 120,
// eq_row_of puts 0 dB on row 60, midway up the axis.
eq_layout plot(int x0, int y0, int n, int h) {
  eq_layout l;
  l.label_h = 14;
  l.x0 = x0;
  l.y0 = y0;
  l.n = n;
  l.h = h;
  l.zero_row = eq_row_of(0, h, level_min, level_max);
  return l;
}

// A shown graph big enough to drag on, with filters and bands all at 0 dB.
struct drag_fixture {
  // The graph under test, owned by the fixture and destroyed with it.
  eq_graph g;
  // Shown at 640 x 300 so that mouse events reach it. It gets a high-pass at 40 Hz, a low-pass at
  // 12 kHz and bands at 150, 1000 and 5000 Hz. run_refresh computes the curves and handle
  // positions at once instead of waiting for the timer.
  drag_fixture() {
    g.resize(640, 300);
    g.show();
    g.add_highpass(40, 20);
    g.add_lowpass(12000, 21);
    g.add_band(150, 0, 1);
    g.add_band(1000, 0, 1);
    g.add_band(5000, 0, 1);
    g.run_refresh();
  }
  // Presses at the handle's centre and checks that the press caught exactly that handle before
  // moving. This way a wrong pick fails at the press, not later on the values. The button stays
  // down until release is called.
  void drag(eq_handle h, QPoint to) {
    const QPoint from = g.handle_centre(h);
    QTest::mousePress(&g, Qt::LeftButton, {}, from);
    QCOMPARE(g.dragged(), std::optional<eq_handle>(h));
    QTest::mouseMove(&g, to);
  }
  void release(QPoint at) { QTest::mouseRelease(&g, Qt::LeftButton, {}, at); }
};

// Takes the first QTimer child found on the graph.
QTimer* refresh_timer(eq_graph& g) { return g.findChild<QTimer*>(); }

}  // namespace

class eq_graph_test : public QObject {
  Q_OBJECT

 private slots:
  // Each row checks the layout worked out from a widget size and a mark label size.
  void layout_of_the_plot_data() {
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<QList<int>>("expected");  // x0, y0, n, h, zero_row
    // The default size: n = 304 - h/2 - 2 - (2 + w + 4).
    QTest::newRow("default size") << QSize(304, 140) << QSize(21, 15) << QList<int>{27, 9, 268, 114, 57};
    // With no label size the plot keeps 2 px on every side: 120 - 4 = 116 columns and 80 - 4 = 76
    // rows, with 0 dB halfway at row 38.
    QTest::newRow("compact strip") << QSize(120, 80) << QSize() << QList<int>{2, 2, 116, 76, 38};
    // Same sum as the default size: x0 = 2 + 18 + 4 = 24 and n = 200 - 13/2 - 2 - 24 = 168.
    QTest::newRow("odd height") << QSize(200, 101) << QSize(18, 13) << QList<int>{24, 8, 168, 78, 39};
    // A widget smaller than its margins gets no plot: n, h and zero_row are all 0, while x0 and y0
    // still follow the label size.
    QTest::newRow("too small to plot") << QSize(5, 5) << QSize(21, 15) << QList<int>{27, 9, 0, 0, 0};
  }
  void layout_of_the_plot() {
    QFETCH(QSize, widget);
    QFETCH(QSize, label);
    QFETCH(QList<int>, expected);
    const eq_layout l = eq_layout_for(widget, label, level_min, level_max);
    QCOMPARE((QList<int>{l.x0, l.y0, l.n, l.h, l.zero_row}), expected);
  }

  // The 30 default frequency marks are placed on a 300 px log scale that runs from 14 Hz at column
  // 0 to 24 kHz at column 300. The first mark floors to -1.
  void mark_positions() {
    const auto f = eq_frequency_mark_positions(default_eq_frequency_marks(), 300);
    QCOMPARE(int(f.size()), 30);
    QCOMPARE(f.front(), -1);   // 14 Hz: one pixel left of the plot
    QCOMPARE(f[1], 14);        // 20 Hz: floor(300 ln(20/14) / ln(24000/14))
    QCOMPARE(f[18], 171);      // 1 kHz
    QCOMPARE(f.back(), 300);   // 24 kHz: on the far edge
    // The mark positions never decrease from one mark to the next.
    for (size_t k = 1; k < f.size(); ++k) QVERIFY(f[k] >= f[k - 1]);

    // On a 120-row axis the nine level marks fall 15 rows apart, and the lowest lands at -1, just
    // outside.
    const auto v = eq_level_mark_positions(default_eq_level_marks(), 120);
    QCOMPARE(std::vector<int>(v.begin(), v.end()), (std::vector<int>{-1, 15, 30, 45, 60, 75, 90, 105, 120}));
  }

  // The handle's y is y0 + h minus its row, and the row is 60 plus gain * 120 / 24. For +6 dB: 60
  // + 30 = 90, so y = 130 - 90 = 40.
  void frequency_and_gain_to_handle_position_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QPoint>("expected");
    // Plot at (30, 10), 300 x 120; 0 dB is 60 rows up.
    QTest::newRow("14 Hz, 0 dB") << 14.0 << 0.0 << QPoint(30, 70);
    QTest::newRow("1 kHz, +12 dB: the top edge") << 1000.0 << 12.0 << QPoint(201, 10);
    QTest::newRow("20 Hz, -12 dB: the bottom edge") << 20.0 << -12.0 << QPoint(44, 130);
    QTest::newRow("24 kHz, +6 dB") << 24000.0 << 6.0 << QPoint(330, 40);
    // Frequencies under 14 Hz are not clamped. 10 Hz floors to column -14, so the handle sits 14
    // px left of the plot. -3 dB gives row 45, so y = 85.
    QTest::newRow("below the axis") << 10.0 << -3.0 << QPoint(30 - 14, 85);
  }
  void frequency_and_gain_to_handle_position() {
    QFETCH(double, hz);
    QFETCH(double, gain);
    QFETCH(QPoint, expected);
    QCOMPARE(eq_handle_centre(plot(30, 10, 300, 120), hz, gain), expected);
  }

  // The column is the pointer's x minus x0 plus one, clamped to 0..n-1. The row counts up from the
  // bottom edge, clamped to 0..h-1, and the level is -12 + 24 * row / h. At y = 40 that is row 90,
  // which gives +6 dB.
  void pointer_to_frequency_and_level_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("level");
    // Plot at (30, 10), 300 x 120; the column is one right of the pointer.
    QTest::newRow("left of the plot") << QPoint(0, 70) << 0 << 0.0;
    QTest::newRow("first pixel") << QPoint(30, 70) << 1 << 0.0;
    QTest::newRow("right of the plot") << QPoint(900, 70) << 299 << 0.0;
    // Above the plot the row clamps to 119, one short of h, so the level stays one step under +12.
    QTest::newRow("above the plot: just under the top") << QPoint(100, -40) << 71 << -12 + 24.0 * 119 / 120;
    QTest::newRow("top row") << QPoint(100, 10) << 71 << -12 + 24.0 * 119 / 120;
    QTest::newRow("bottom edge: exactly the minimum") << QPoint(100, 130) << 71 << -12.0;
    QTest::newRow("below the plot") << QPoint(100, 500) << 71 << -12.0;
    QTest::newRow("+6 dB") << QPoint(100, 40) << 71 << 6.0;
  }
  void pointer_to_frequency_and_level() {
    QFETCH(QPoint, pointer);
    QFETCH(int, column);
    QFETCH(double, level);
    const eq_drag_target t = eq_drag_at(plot(30, 10, 300, 120), pointer);
    QCOMPARE(t.frequency, eq_grid_frequency(column, 300));
    QCOMPARE(t.level, level);
  }

  // Each kind clamps a dragged frequency to its own range. Past the low end a high-pass stops at
  // 19.6 Hz, which its info text shows as OFF. Past the high end a low-pass stops at 20001 Hz.
  // Bands keep between 19.7 Hz and 20 kHz. The expected values are the digits of those limits held
  // in float precision, compared exactly.
  void drag_frequency_limits_data() {
    QTest::addColumn<curve_kind>("kind");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("expected");
    QTest::newRow("high-pass far left: off") << curve_kind::high_pass << 14.0 << 19.600000381469727;
    QTest::newRow("high-pass far right") << curve_kind::high_pass << 23000.0 << 20000.0;
    QTest::newRow("low-pass far left") << curve_kind::low_pass << 14.0 << 19.700000762939453;
    QTest::newRow("low-pass far right: off") << curve_kind::low_pass << 23000.0 << 20001.0;
    QTest::newRow("band far left") << curve_kind::band << 14.0 << 19.700000762939453;
    QTest::newRow("band far right") << curve_kind::band << 23000.0 << 20000.0;
    QTest::newRow("band inside") << curve_kind::band << 1000.0 << 1000.0;
  }
  void drag_frequency_limits() {
    QFETCH(curve_kind, kind);
    QFETCH(double, hz);
    QFETCH(double, expected);
    QCOMPARE(eq_drag_frequency(kind, hz), expected);
  }

  // Offsets are taken from a handle at (100, 50). Because edges count, ±14 still hits and 15
  // misses on either axis.
  void handle_hit_area_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("hit");
    // label_h 14: a square 2 x 14 across, edges included.
    QTest::newRow("centre") << QPoint(0, 0) << true;
    QTest::newRow("corner") << QPoint(14, -14) << true;
    QTest::newRow("right of it") << QPoint(15, 0) << false;
    QTest::newRow("above it") << QPoint(0, -15) << false;
  }
  void handle_hit_area() {
    QFETCH(QPoint, offset);
    QFETCH(bool, hit);
    const QPoint c(100, 50);
    QCOMPARE(eq_handle_hit_area(plot(30, 10, 300, 120), c).contains(c + offset), hit);
  }

  // Two bands share one spot, so the lower index wins. Adding the low-pass, then the high-pass,
  // takes the pick over each time. Three label heights lower, nothing is hit.
  void press_picks_filters_before_bands_and_the_lowest_band() {
    // Everything at 1 kHz, 0 dB: the handles lie on top of each other.
    eq_graph all;
    all.add_band(1000, 0, 1);
    all.add_band(1000, 0, 1);
    const QPoint c = all.handle_centre({curve_kind::band, 1});
    QCOMPARE(all.handle_at(c), std::optional<eq_handle>(eq_handle{curve_kind::band, 0}));
    all.add_lowpass(1000, 9);
    QCOMPARE(all.handle_at(c), std::optional<eq_handle>(eq_handle{curve_kind::low_pass}));
    all.add_highpass(1000, 8);
    QCOMPARE(all.handle_at(c), std::optional<eq_handle>(eq_handle{curve_kind::high_pass}));
    QVERIFY(!all.handle_at(c + QPoint(0, 3 * all.layout().label_h)));
  }

  // Frequencies print with one decimal under 100 Hz and whole under 1 kHz. Above that they print
  // in k with two significant digits, or one decimal from 10 kHz. Bands add gain with one decimal
  // and Q rounded to two significant digits. At its lower limit a frequency reads OFF, but a
  // low-pass at its upper limit still shows F:20.0k.
  void info_text_data() {
    QTest::addColumn<curve_kind>("kind");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("q");
    QTest::addColumn<QString>("expected");
    QTest::newRow("high-pass switched off") << curve_kind::high_pass << 19.6 << 0.0 << 0.0 << "OFF";
    QTest::newRow("low-pass switched off") << curve_kind::low_pass << 20001.0 << 0.0 << 0.0 << "F:20.0k";
    QTest::newRow("tenths below 100 Hz") << curve_kind::high_pass << 80.04 << 0.0 << 0.0 << "F:80.0";
    QTest::newRow("whole hertz below 1 kHz") << curve_kind::low_pass << 440.6 << 0.0 << 0.0 << "F:441";
    QTest::newRow("two digits below 10 kHz") << curve_kind::low_pass << 9999.0 << 0.0 << 0.0 << "F:10k";
    QTest::newRow("band") << curve_kind::band << 1234.0 << 3.46 << 0.707 << "F:1.2k\nG:3.5\nQ:0.71";
    QTest::newRow("high band") << curve_kind::band << 12500.0 << -12.0 << 28.08 << "F:12.5k\nG:-12.0\nQ:28";
    QTest::newRow("band at the bottom") << curve_kind::band << 19.7 << 0.0 << 1.0 << "OFF\nG:0.0\nQ:1";
  }
  void info_text() {
    QFETCH(curve_kind, kind);
    QFETCH(double, hz);
    QFETCH(double, gain);
    QFETCH(double, q);
    QFETCH(QString, expected);
    QCOMPARE(eq_info_text(eq_curve(kind, 1, hz, gain, q, 8)), expected);
  }

  // The 65 x 43 box starts at the handle. If it would cross the right edge at x 330, it moves 80
  // px left: 300 + 65 > 330, so x becomes 220. If it would cross the bottom at y 130, it moves up
  // by its own height: 120 + 43 > 130, so y becomes 77.
  void info_box_stays_inside_the_plot_data() {
    QTest::addColumn<QPoint>("handle");
    QTest::addColumn<QRect>("expected");
    // Plot at (30, 10), 300 x 120, label_h 14: 65 x 43 box from the handle centre.
    QTest::newRow("room on both sides") << QPoint(100, 50) << QRect(100, 50, 65, 43);
    QTest::newRow("near the right edge") << QPoint(300, 50) << QRect(300 - 80, 50, 65, 43);
    QTest::newRow("near the bottom") << QPoint(100, 120) << QRect(100, 120 - 43, 65, 43);
    QTest::newRow("bottom right corner") << QPoint(320, 125) << QRect(320 - 80, 125 - 43, 65, 43);
  }
  void info_box_stays_inside_the_plot() {
    QFETCH(QPoint, handle);
    QFETCH(QRect, expected);
    QCOMPARE(eq_info_box(plot(30, 10, 300, 120), handle), expected);
  }

  // There are 32 bars, each reaching from the top row down to y0 + h - 1 = 129. Every gap is 4 px
  // wide, and the last bar stops 2 px short of the plot's right end.
  void spectrum_bars_are_four_pixels_apart() {
    const eq_layout l = plot(30, 10, 300, 120);
    const auto bars = eq_spectrum_bars(l);
    // 20 Hz sits in column 14, 25 Hz in 23: the first bar mirrors its right half.
    QCOMPARE(bars[0], QRect(QPoint(30 + 10, 10), QPoint(30 + 17, 129)));
    for (int j = 1; j < 31; ++j) {
      QCOMPARE(bars[j].left() - bars[j - 1].right() - 1, 4);
      QVERIFY2(bars[j].width() > 0, qPrintable(QString::number(j)));
    }
    QCOMPARE(bars[31].right(), 30 + 300 - 2);

    // A level of 50 fills half of the 120 rows: 60 rows up from the bottom, so the top is y 70.
    // Levels of 100 or more reach the plot's top at y 10, and zero or negative levels draw
    // nothing.
    QCOMPARE(eq_spectrum_fill(bars[5], l, 50), QRect(QPoint(bars[5].left(), 70), QPoint(bars[5].right(), 129)));
    QCOMPARE(eq_spectrum_fill(bars[5], l, 100).top(), 10);  // never above the plot
    QCOMPARE(eq_spectrum_fill(bars[5], l, 250).top(), 10);
    QVERIFY(eq_spectrum_fill(bars[5], l, 0).isEmpty());
    QVERIFY(eq_spectrum_fill(bars[5], l, -5).isEmpty());
  }

  // Each column's outline span must cover its own point and reach each neighbouring span, without
  // going past the highest or lowest of the three points.
  void outline_joins_steps_without_gaps_data() {
    QTest::addColumn<QList<int>>("ys");
    QTest::newRow("flat") << QList<int>{10, 10, 10, 10};
    QTest::newRow("gentle") << QList<int>{10, 11, 12, 11, 10};
    QTest::newRow("steps") << QList<int>{10, 12, 15, 30, 29, 3, 3, 5};
    QTest::newRow("cliff") << QList<int>{0, 100, 0};
  }
  void outline_joins_steps_without_gaps() {
    QFETCH(QList<int>, ys);
    const int n = int(ys.size());
    std::vector<eq_span> spans;
    for (int i = 0; i < n; ++i)
      spans.push_back(eq_outline_span(i > 0 ? ys[i - 1] : ys[i], ys[i], i + 1 < n ? ys[i + 1] : ys[i]));
    for (int i = 0; i < n; ++i) {
      QVERIFY(spans[i].top <= ys[i] && ys[i] <= spans[i].bottom);
      if (i == 0) continue;
      // Neighbouring runs touch (share a row or meet diagonally), and no run reaches past
      // its neighbours' points.
      const eq_span& a = spans[i - 1];
      const eq_span& b = spans[i];
      QVERIFY2(b.top <= a.bottom + 1 && a.top <= b.bottom + 1, qPrintable(QString("column %1").arg(i)));
      const int next = i + 1 < n ? ys[i + 1] : ys[i];
      QVERIFY(b.top >= std::min({ys[i - 1], ys[i], next}));
      QVERIFY(b.bottom <= std::max({ys[i - 1], ys[i], next}));
    }
  }

  // The image is 20 rows tall with 0 dB on row 10, so a curve row r is drawn at y = 20 - r. Column
  // 2, at row 15, fills y 5..10. Column 3, at row 5, fills y 10..15. Row 40 and row -8 are clipped
  // to the image's top and bottom.
  void curve_image_blends_the_fill_and_draws_the_outline() {
    QImage img(6, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const std::vector<int> rows{10, 10, 15, 5, 40, -8};  // zero row 10: y = 20 - row
    eq_paint_rows(img, rows, 10, qRgb(255, 0, 0), 102, false);
    // The fill weight is on a scale of 32; it is scaled up to an alpha of 0..255 for comparison.
    const int fill_alpha = eq_fill_weight(102) * 255 / 32;
    auto alpha = [&](int x, int y) { return qAlpha(img.pixel(x, y)); };
    QCOMPARE(alpha(0, 10), fill_alpha);  // on the 0 dB row
    QCOMPARE(alpha(0, 9), 0);
    QCOMPARE(alpha(2, 5), fill_alpha);   // up to the curve point
    QCOMPARE(alpha(2, 4), 0);
    QCOMPARE(alpha(3, 15), fill_alpha);  // down to it
    QCOMPARE(alpha(3, 16), 0);
    QCOMPARE(alpha(4, 0), fill_alpha);   // above the plot: clipped at the top
    QCOMPARE(alpha(5, 19), fill_alpha);  // below it: clipped at the bottom
    // In premultiplied form pure red stores its red channel equal to its alpha.
    QCOMPARE(qRed(img.pixel(2, 5)), fill_alpha);  // premultiplied red

    img.fill(Qt::transparent);
    // Outline mode with no fill: only the curve's own pixels get full alpha, so the 0 dB row under
    // column 0 stays empty one row down.
    eq_paint_rows(img, rows, 10, qRgb(255, 0, 0), 0, true);
    QCOMPARE(alpha(0, 10), 255);
    QCOMPARE(alpha(0, 11), 0);
    QCOMPARE(alpha(2, 5), 255);
    for (int y = 5; y <= 15; ++y) QVERIFY(alpha(2, y) == 255 || alpha(3, y) == 255);  // the step is joined
  }

  void graph_paints_curve_grid_and_spectrum() {
    eq_graph g;
    g.resize(320, 160);
    g.show();
    g.set_outline(true);
    g.add_band(1000, 0, 1);
    g.run_refresh();
    const eq_layout& l = g.layout();
    // Turns the 0 dB row into a widget y, counting down from the plot's bottom edge.
    const int zero_y = l.y0 + l.h - l.zero_row;
    // Two pixels right of the 300 Hz column, so the sampled pixel falls clear of grid lines and
    // the 1 kHz band's handle.
    const int x = l.x0 + eq_column_of(300, l.n) + 2;  // clear of grid lines and handles
    QImage shot = g.grab().toImage();
    QCOMPARE(shot.pixelColor(x, zero_y), to_qcolor(eq_colours::curve));
    QCOMPARE(shot.pixelColor(x, l.y0 + l.h - 3), QColor(Qt::black));

    // Only 31 levels are given, so slot 30 takes the last one and slot 31 stays at 0.
    std::vector<int> full(31, 100);
    g.set_spectrum(full);
    QCOMPARE(g.spectrum()[30], 100);
    QCOMPARE(g.spectrum()[31], 0);
    // Enabling the spectrum clears the levels that were set while it was off. The levels have to
    // be set again before the bars show.
    g.set_spectrum_enabled(true);  // starts from nothing
    QCOMPARE(g.spectrum()[0], 0);
    g.set_spectrum(full);
    const QRect bar = eq_spectrum_bars(l)[10];
    shot = g.grab().toImage();
    const QColor tinted = shot.pixelColor(bar.left() + 1, l.y0 + l.h - 3);
    QVERIFY(tinted.blue() > 40 && tinted.red() < 10);
  }

  // The band is dragged to 120 px in from the plot's left and a quarter of the way down from its
  // top.
  void dragging_a_band_sets_its_frequency_and_gain() {
    drag_fixture f;
    QSignalSpy spy(&f.g, &eq_graph::band_dragged);
    const eq_layout l = f.g.layout();
    const QPoint to(l.x0 + 120, l.y0 + l.h / 4);
    f.drag({curve_kind::band, 1}, to);

    // Taken at its centre, the handle goes where the pointer moved it: the point one pixel
    // left of the pointer reads as the column under it.
    const eq_drag_target t = eq_drag_at(l, to - QPoint(1, 0));
    const eq_curve& band = *f.g.response().band(1);
    QCOMPARE(band.frequency(), t.frequency);
    QCOMPARE(band.gain(), t.level);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toInt(), 1);
    // The signal carries the band's index and the raw store values of its new frequency and gain,
    // converted with to_raw.
    QCOMPARE(spy[0][1].value<uint16_t>(), to_raw(value_type::peq_frequency, t.frequency));
    QCOMPARE(spy[0][2].value<uint16_t>(), to_raw(value_type::peq_gain, t.level));
    // The curve is recomputed on the refresh timer, not during the drag.
    QVERIFY(f.g.refresh_pending());

    // A move to the same point writes nothing, so band_dragged fires only on a real change.
    QTest::mouseMove(&f.g, to);  // nothing changed: nothing written
    QCOMPARE(spy.count(), 1);
    f.release(to);
    QVERIFY(!f.g.dragged());
  }

  // Wherever on the handle the pointer takes it, a grab alone changes nothing and a move
  // shifts it as far as the pointer went; an axis the pointer did not move along keeps its
  // value, whatever the pixel grid would round it to.
  void a_grab_beside_the_centre_moves_by_the_pointers_travel_data() {
    QTest::addColumn<QPoint>("grab");
    QTest::newRow("centre") << QPoint(0, 0);
    QTest::newRow("4 px right") << QPoint(4, 0);
    QTest::newRow("8 px right") << QPoint(8, 0);
    QTest::newRow("8 px below") << QPoint(0, 8);
    QTest::newRow("up and left") << QPoint(-5, -5);
  }
  void a_grab_beside_the_centre_moves_by_the_pointers_travel() {
    QFETCH(QPoint, grab);
    drag_fixture f;
    QVERIFY(f.g.set_band_gain(1, -7.0));
    QVERIFY(f.g.set_band_frequency(1, 2500));
    f.g.run_refresh();
    const eq_handle h{curve_kind::band, 1};
    const QPoint centre = f.g.handle_centre(h);
    const eq_layout l = f.g.layout();
    QSignalSpy spy(&f.g, &eq_graph::band_dragged);
    QTest::mousePress(&f.g, Qt::LeftButton, {}, centre + grab);
    QCOMPARE(f.g.dragged(), std::optional<eq_handle>(h));
    // A move to where the press landed changes nothing, wherever on the handle it was.
    QTest::mouseMove(&f.g, centre + grab);
    QCOMPARE(spy.count(), 0);

    QTest::mouseMove(&f.g, centre + grab + QPoint(1, 0));
    QCOMPARE(spy.count(), 1);
    // One pixel right moves the band one grid column up from the column of 2500 Hz. The gain stays
    // exactly -7 dB, not the level of the row it would snap to.
    QCOMPARE(f.g.curve(h)->frequency(), eq_grid_frequency(eq_column_of(2500, l.n) + 1, l.n));
    QCOMPARE(f.g.curve(h)->gain(), -7.0);

    QTest::mouseMove(&f.g, centre + grab + QPoint(1, 3));
    QCOMPARE(f.g.curve(h)->frequency(), eq_grid_frequency(eq_column_of(2500, l.n) + 1, l.n));
    // Once the pointer has moved 3 px down, the gain becomes the level 3 rows under the centre,
    // whatever the grab offset was.
    QCOMPARE(f.g.curve(h)->gain(), eq_drag_at(l, centre + QPoint(0, 3)).level);
    f.release(centre + grab + QPoint(1, 3));
  }

  // An hz of -1 leaves the frequency unchecked and an empty info leaves the text unchecked. Each
  // target point lies on the widget's own edge, outside the plot.
  void dragging_to_the_edges_data() {
    QTest::addColumn<eq_handle>("handle");
    QTest::addColumn<QString>("where");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("info");
    QTest::newRow("high-pass far left: off") << eq_handle{curve_kind::high_pass} << "left"
                                             << 19.600000381469727 << 0.0 << "OFF";
    QTest::newRow("low-pass far right: off") << eq_handle{curve_kind::low_pass} << "right"
                                             << 20001.0 << 0.0 << "F:20.0k";
    QTest::newRow("band to the top") << eq_handle{curve_kind::band, 0} << "top" << -1.0 << 12.0 << "";
    QTest::newRow("band to the bottom") << eq_handle{curve_kind::band, 2} << "bottom" << -1.0 << -12.0 << "";
  }
  void dragging_to_the_edges() {
    QFETCH(eq_handle, handle);
    QFETCH(QString, where);
    QFETCH(double, hz);
    QFETCH(double, gain);
    QFETCH(QString, info);
    drag_fixture f;
    const eq_layout l = f.g.layout();
    const QPoint c = f.g.handle_centre(handle);
    const QPoint to = where == "left"    ? QPoint(0, c.y())
                      : where == "right" ? QPoint(f.g.width() - 1, c.y())
                      : where == "top"   ? QPoint(c.x(), 0)
                                         : QPoint(c.x(), f.g.height() - 1);
    f.drag(handle, to);
    const eq_curve& curve = *f.g.curve(handle);
    if (hz > 0) QCOMPARE(curve.frequency(), hz);
    // The top row is h - 1, so the highest level reached is 12 - 24 / h.
    if (gain == 12.0)  // the top row is one step under the maximum
      QCOMPARE(curve.gain(), l.level_min + (l.level_max - l.level_min) * (l.h - 1) / l.h);
    else
      QCOMPARE(curve.gain(), gain);
    if (!info.isEmpty()) QCOMPARE(eq_info_text(curve), info);
    f.g.run_refresh();
    // A high-pass or low-pass dragged to its off limit gives a flat response. Its handle sits on
    // the 0 dB line inside the plot's columns, even though the drag went past the edge.
    if (handle.kind != curve_kind::band) {
      // A filter switched off draws flat; its handle stays on the 0 dB line inside the plot.
      for (int v : curve.response()) QCOMPARE(v, 0);
      const QPoint at = f.g.handle_centre(handle);
      QCOMPARE(at.y(), l.y0 + l.h - l.zero_row);
      QVERIFY(at.x() >= l.x0 && at.x() < l.x0 + l.n);
    }
    f.release(to);

    // At the edge the handle is drawn whole inside the plot, its number with it: inked
    // just inside each side of its circle, where the frame would have cut it off.
    const QPoint shown = eq_handle_shown(l, f.g.handle_centre(handle));
    const int half = l.label_h / 2;
    QVERIFY(QRect(l.x0, l.y0, l.n, l.h).contains(QRect(shown.x() - half, shown.y() - half, 2 * half, 2 * half)));
    QCOMPARE(f.g.handle_at(shown), std::optional<eq_handle>(handle));
    const QImage shot = f.g.grab().toImage();
    for (const QPoint side : {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}) {
      const QColor c = shot.pixelColor(shown + side * (half - 2));
      QVERIFY2(std::max({c.red(), c.green(), c.blue()}) >= 96,
               qPrintable(QString("%1 at %2,%3 of a handle shown at %4,%5")
                              .arg(c.name()).arg(side.x()).arg(side.y()).arg(shown.x()).arg(shown.y())));
    }
  }

  // A compact graph has label_h 0, so a handle is hit only at its exact centre. A press there
  // still drags it, and moving up raises the band's gain.
  void compact_graph_still_drags_its_invisible_handles() {
    eq_graph g;
    g.set_compact(true);
    g.resize(160, 100);
    g.show();
    g.add_band(1000, 0, 1);
    g.run_refresh();
    QCOMPARE(g.layout().label_h, 0);
    const QPoint c = g.handle_centre({curve_kind::band, 0});
    QVERIFY(!g.handle_at(c + QPoint(1, 0)));  // the area shrinks to the centre
    QSignalSpy spy(&g, &eq_graph::band_dragged);
    QTest::mousePress(&g, Qt::LeftButton, {}, c);
    QTest::mouseMove(&g, c + QPoint(10, -20));
    QCOMPARE(spy.count(), 1);
    QVERIFY(g.response().band(0)->gain() > 0);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, c + QPoint(10, -20));
  }

  void drags_write_through_the_store_and_stored_values_show() {
    runtime_options options;
    param_store store(options);
    store.load_defaults();
    // The channel's parameter ids are built from the numbers given here.
    const eq_param_ids ids = eq_param_block(1, 2, 38, 42, 4);  // an input channel

    drag_fixture f;
    f.g.reset_bands(4);
    // show_eq_params copies the store's defaults into the graph. The high-pass reads its 19.6 Hz
    // off limit with type code 20, and the low-pass reads 20.6 kHz.
    show_eq_params(f.g, ids, store);
    QCOMPARE(f.g.response().highpass()->frequency(), 19.6);
    QCOMPARE(f.g.response().highpass()->type_code(), 20);
    QCOMPARE(f.g.response().lowpass()->frequency(), 20600.0);
    QCOMPARE(f.g.response().band(0)->frequency(), 80.0);
    QCOMPARE(f.g.response().band(1)->gain(), 0.0);
    QCOMPARE(f.g.response().band(3)->q(), 1.0);

    // A raw Q of 250 shows as 2.5. An id that is in the block but has no counterpart in the graph,
    // here the last band's type, returns false.
    QVERIFY(show_eq_param(f.g, ids, ids.bands[2].q, 250));
    QCOMPARE(f.g.response().band(2)->q(), 2.5);
    QVERIFY(!show_eq_param(f.g, ids, param_id(1, 2, 42 + 4 * 3), 250));  // the last band's type

    // From here, drags write into the store: the raw values of the new frequency and gain are
    // stored and marked dirty.
    write_eq_drags(f.g, ids, store);
    f.g.run_refresh();
    const eq_layout l = f.g.layout();
    const QPoint to(l.x0 + l.n / 2, l.y0 + l.h / 3);
    f.drag({curve_kind::band, 1}, to);
    const eq_drag_target t = eq_drag_at(l, to - QPoint(1, 0));
    QCOMPARE(store.get(ids.bands[1].frequency), to_raw(value_type::peq_frequency, t.frequency));
    QCOMPARE(store.get(ids.bands[1].gain), to_raw(value_type::peq_gain, t.level));
    QVERIFY(store.dirty().contains(ids.bands[1].frequency));
    f.release(to);

    // Dragging the low-pass to the widget's top row changes only its frequency, which is stored as
    // a low-pass raw value.
    f.drag({curve_kind::low_pass}, QPoint(l.x0 + l.n / 2, 0));
    QCOMPARE(store.get(ids.lowpass_frequency), to_raw(value_type::lowpass_frequency, f.g.response().lowpass()->frequency()));
  }

  // Six setter calls before the tick start the timer once. The rows stay as they were until
  // run_refresh, which emits refreshed once and stops the timer.
  void changes_within_a_tick_cost_one_recompute() {
    eq_graph g;
    g.resize(400, 200);
    g.add_highpass(60, 20);
    g.add_lowpass(15000, 21);
    g.spread_bands(4);
    g.run_refresh();
    QTimer* timer = refresh_timer(g);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), eq_graph_refresh_ms);
    QVERIFY(!timer->isActive());
    QVERIFY(!g.refresh_pending());

    QSignalSpy refreshed(&g, &eq_graph::refreshed);
    const std::vector<int> before = g.response().rows();
    QVERIFY(g.set_band_gain(0, 6));
    QVERIFY(g.set_band_gain(1, -3));
    QVERIFY(g.set_highpass_frequency(200));
    QVERIFY(g.set_band_frequency(2, 3000));
    QVERIFY(g.set_band_gain(0, 7));
    QVERIFY(g.set_lowpass_type(9));
    QVERIFY(g.refresh_pending());
    QVERIFY(timer->isActive());
    QCOMPARE(g.response().rows(), before);  // nothing is recomputed before the tick
    QCOMPARE(refreshed.count(), 0);

    g.run_refresh();  // the tick
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(!g.refresh_pending());
    QVERIFY(!timer->isActive());
    QVERIFY(!g.response().any_dirty());

    // The rows are those of the final values, as a fresh computation gives them.
    eq_response ref(g.layout().n);
    ref.add_highpass(200, 20);
    ref.add_lowpass(15000, 9);
    for (int b = 0; b < 4; ++b) {
      const eq_curve& c = *g.response().band(b);
      ref.add_band(c.frequency(), c.gain(), c.q());
    }
    ref.compute_dirty();
    ref.sum_rows(g.layout().h, level_min, level_max);
    QCOMPARE(g.response().rows(), ref.rows());
    QCOMPARE(g.response().band(0)->gain(), 7.0);

    // Changes under a hundredth, and values for curves that do not exist, schedule nothing.
    QVERIFY(!g.set_band_frequency(2, 3000.004));
    QVERIFY(!g.set_band_gain(7, 3));
    QVERIFY(!g.set_band_q(-1, 3));
    QVERIFY(!g.refresh_pending());
    QVERIFY(!timer->isActive());
  }

  // A second high-pass or low-pass is refused with -1. reset_bands replaces the bands, and the
  // first band's id is 5.
  void options_and_marks() {
    eq_graph g;
    QCOMPARE(g.size(), eq_graph_default_size);
    QCOMPARE(g.add_highpass(23, 8), eq_highpass_id);
    QCOMPARE(g.add_highpass(30, 8), -1);
    QCOMPARE(g.add_lowpass(16000, 9), eq_lowpass_id);
    QCOMPARE(g.add_lowpass(16000, 9), -1);
    g.spread_bands(4);
    QCOMPARE(g.band_count(), 4);
    g.reset_bands(7);
    QCOMPARE(g.band_count(), 7);
    QCOMPARE(g.response().band(0)->id(), 5);

    const int full_n = g.layout().n;
    // Compact mode drops the mark labels, so the plot spans the width less two margins and is
    // wider than before. The response's point count follows the new width.
    g.set_compact(true);
    QCOMPARE(g.layout().x0, eq_graph_margin);
    QCOMPARE(g.layout().n, eq_graph_default_size.width() - 2 * eq_graph_margin);
    QVERIFY(g.layout().n > full_n);
    QCOMPARE(g.response().points(), g.layout().n);  // the grid follows the plot width

    // A custom level table sets the axis; an unusable one falls back to the default.
    const eq_mark levels[] = {{-24, "dB"}, {0, "0"}, {24, "+24"}};
    // A table that rises from -24 to +24 sets the level axis. A falling table is not used, and the
    // axis keeps -12 at its low end.
    eq_graph wide(nullptr, {}, levels);
    QCOMPARE(wide.layout().level_min, -24.0);
    QCOMPARE(wide.layout().level_max, 24.0);
    const eq_mark falling[] = {{12, ""}, {-12, ""}};
    eq_graph fallback(nullptr, {}, falling);
    QCOMPARE(fallback.layout().level_min, -12.0);
  }
};

QTEST_MAIN(eq_graph_test)
#include "eq_graph_test.moc"
