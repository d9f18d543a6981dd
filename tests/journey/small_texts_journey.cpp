// The engineer reads the smallest texts of the mixing screen while the console plays: the
// figures of the strips' meter scales (7 px high, on the selected strip's blue as well as on
// the others) and the channel labels of the meter bridge. Each reads at 4.5:1 as drawn,
// measured from the window's pixels, at 100 % and in a window that shows the screen smaller
// (where the figures also keep enough pixels of height to be read at all).
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "tests/support/journey_rig.h"
#include "tests/support/drawn_contrast.h"
#include "ui/platform/screen_view.h"
#include "ui/widgets/level_meter.h"

using namespace vorante;

class small_texts_journey : public journey::journey_test {
  Q_OBJECT

  QImage on_desktop() {
    QWidget* view = prog().view();
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A rectangle of the screen where the window shows it.
  QRect drawn_at(const QWidget* w, const QRect& r) {
    const screen_view* view = prog().view();
    const double s = view->screen_scale();
    const QPointF origin((view->width() - 1280 * s) / 2, (view->height() - 800 * s) / 2);
    return QRectF(origin + QPointF(w->mapTo(window(), r.topLeft())) * s, QSizeF(r.size()) * s).toAlignedRect();
  }

  // The lit meters whose scales show.
  QList<level_meter*> lit_meters() {
    QList<level_meter*> meters;
    for (level_meter* m : journey::reachable_widgets<level_meter>(window()))
      if (m->scale_shown() && !m->dimmed()) meters << m;
    return meters;
  }

 private slots:
  void initTestCase() { start_program({}, {}, {}, true); }
  void cleanupTestCase() { stop_program(); }

  void the_meter_scales_read_on_every_strip() {
    // The meters are lit while the console is heard (a dimmed one is plainly stale).
    QList<level_meter*> meters;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                               meters.clear();
                               for (level_meter* m : journey::reachable_widgets<level_meter>(window()))
                                 if (m->scale_shown() && !m->dimmed()) meters << m;
                               return meters.size() >= 8;
                             }()),
                             link_wait_ms);
    QCoreApplication::processEvents();
    snapshot("small-texts-strips");
    const QImage picture = window()->grab().toImage();
    QStringList faint;
    int figures = 0;
    for (level_meter* m : meters)
      for (const meter_scale_label& l : m->scale_labels()) {
        const QRect r(m->mapTo(window(), l.rect.topLeft()), l.rect.size());
        const test::drawn_text drawn = test::measure_drawn_text(picture, r);
        ++figures;
        if (drawn.ink == 0 || drawn.ratio < 4.5) faint << QString("%1 at %2,%3: ").arg(level_meter_marks[static_cast<std::size_t>(l.mark)]).arg(r.x()).arg(r.y()) + drawn.describe();
      }
    QVERIFY(figures > 8 * 10);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("\n")));
  }

  void the_meter_bridge_labels_read() {
    QWidget* row = journey::reachable_named<QWidget>(window(), "bridge_labels");
    QVERIFY(row);
    const QImage picture = window()->grab().toImage();
    QStringList faint;
    int labels = 0;
    for (QLabel* l : row->findChildren<QLabel*>()) {
      if (!l->isVisible()) continue;
      ++labels;
      const test::drawn_text drawn = test::measure_drawn_text(picture, QRect(l->mapTo(window(), QPoint(0, 0)), l->size()));
      if (drawn.ink == 0 || drawn.ratio < 4.5) faint << l->text() + ": " + drawn.describe();
    }
    QVERIFY(labels > 20);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("\n")));
  }

  // In a window showing the screen at 0.8x and 0.96x: the meter figures (on the selected
  // strip's blue too) and the meter bridge's labels still read at 4.5:1 from the window's
  // own pixels, and the figures are at least 6 of its pixels high.
  void small_texts_read_in_a_smaller_window_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("0.8x") << QSize(1024, 640);
    QTest::newRow("0.96x") << QSize(1229, 768);
  }
  void small_texts_read_in_a_smaller_window() {
    QFETCH(QSize, size);
    prog().view()->resize(size);
    QTRY_COMPARE(prog().view()->size(), size);
    QTRY_COMPARE(on_desktop().size(), size);
    QTRY_VERIFY_WITH_TIMEOUT(lit_meters().size() >= 8, link_wait_ms);
    // The texts' places on the window; their pixels are read once two pictures in a row
    // agree there (the bars beside them keep moving).
    struct text_at {
      QString name;
      QRect rect;
    };
    QList<text_at> texts;
    const auto gather = [&] {
      texts.clear();
      for (level_meter* m : lit_meters())
        for (const meter_scale_label& l : m->scale_labels())
          texts << text_at{QString("meter figure %1").arg(level_meter_marks[static_cast<std::size_t>(l.mark)]), drawn_at(m, l.rect)};
      if (QWidget* row = journey::reachable_named<QWidget>(window(), "bridge_labels"))
        for (QLabel* l : row->findChildren<QLabel*>())
          if (l->isVisible()) texts << text_at{"bridge label " + l->text(), drawn_at(l, l->rect())};
    };
    QImage picture;
    QVERIFY(QTest::qWaitFor([&] {
      gather();
      const QImage now = on_desktop();
      bool same = !picture.isNull();
      for (const text_at& t : texts) same = same && now.copy(t.rect) == picture.copy(t.rect);
      picture = now;
      return same;
    }));
    QStringList faint;
    int figures = 0;
    for (const text_at& t : texts) {
      const test::drawn_text drawn = test::measure_drawn_text(picture, t.rect);
      if (t.name.startsWith("meter")) {
        ++figures;
        // The figure's ink from top to bottom, in the window's pixels.
        int top = t.rect.bottom(), bottom = t.rect.top();
        for (int y = t.rect.top(); y <= t.rect.bottom(); ++y)
          for (int x = t.rect.left(); x <= t.rect.right(); ++x)
            if (test::contrast_of(QColor::fromRgb(picture.pixel(x, y)), drawn.ground) > 2) top = std::min(top, y), bottom = std::max(bottom, y);
        if (bottom - top + 1 < 6) faint << QString("%1 at %2,%3: %4 px high").arg(t.name).arg(t.rect.x()).arg(t.rect.y()).arg(bottom - top + 1);
      }
      if (drawn.ink == 0 || drawn.ratio < 4.5) faint << QString("%1 at %2,%3: ").arg(t.name).arg(t.rect.x()).arg(t.rect.y()) + drawn.describe();
    }
    QVERIFY(figures > 8 * 5);
    prog().view()->resize(1366, 768);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("\n")));
  }
};

QTEST_MAIN(small_texts_journey)
#include "small_texts_journey.moc"
