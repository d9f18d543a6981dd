// The engineer reads the smallest texts of the mixing screen while the console plays: the
// figures of the strips' meter scales (7 px high, on the selected strip's blue as well as on
// the others) and the channel labels of the meter bridge. Each reads at 4.5:1 as drawn,
// measured from the window's pixels.
#include <QLabel>
#include <QtTest>

#include "tests/support/journey_rig.h"
#include "tests/support/drawn_contrast.h"
#include "ui/widgets/level_meter.h"

using namespace vorante;

class small_texts_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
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
};

QTEST_MAIN(small_texts_journey)
#include "small_texts_journey.moc"
