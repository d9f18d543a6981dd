// The screen as the desktop window shows it at 100 % and scaled: every text and picture on
// the pages a user walks stands out from its ground, with the window's own pixels read
// back, and the panels keep their colours. At 100 % the screen is drawn as the window's own
// widgets; scaled it is a picture of them, and the two must look alike.
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include "tests/support/journey_rig.h"
#include "ui/platform/main_frame.h"
#include "ui/platform/screen_view.h"

namespace vorante {

class drawn_as_shown : public journey::journey_test {
  Q_OBJECT

  // What the desktop shows in the window now.
  QImage on_desktop() {
    QWidget* view = prog().view();
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Where a widget of the screen is drawn in the window at the view's scale.
  QRect drawn_rect(const QWidget* w) {
    const screen_view* view = prog().view();
    const double s = view->screen_scale();
    const QSize area = view->size();
    const QPointF offset((area.width() - 1280 * s) / 2, (area.height() - 800 * s) / 2);
    const QRectF r(QPointF(w->mapTo(window(), QPoint(0, 0))), QSizeF(w->size()));
    return QRectF(offset + r.topLeft() * s, r.size() * s).toAlignedRect() & QRect(QPoint(), area);
  }

  // The labels on screen whose text or picture cannot be told from their ground in the
  // window's pixels: fewer than a handful of pixels at 1.5:1 or more against the colour
  // most of the label shows.
  QStringList unreadable_labels(const QString& page) {
    const QImage shot = on_desktop();
    QStringList faults;
    int seen = 0;
    for (const QLabel* l : window()->findChildren<QLabel*>()) {
      if (!journey::on_screen(window(), l) || (l->text().trimmed().isEmpty() && l->pixmap().isNull())) continue;
      if (l->width() < 8 || l->height() < 8) continue;
      const QRect r = drawn_rect(l);
      if (r.isEmpty()) continue;
      ++seen;
      QHash<QRgb, int> counts;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[shot.pixel(x, y)];
      QRgb ground = 0;
      int most = -1;
      for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), ground = it.key();
      int standing_out = 0;
      for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (journey::contrast_ratio(QColor::fromRgb(it.key()), QColor::fromRgb(ground)) >= 1.5)
          standing_out += it.value();
      if (standing_out < 5)
        faults << QString("%1: \"%2\" on %3").arg(page, l->text().isEmpty() ? l->objectName() : l->text(),
                                                   QColor::fromRgb(ground).name());
    }
    if (seen == 0) faults << page + ": no label seen";
    return faults;
  }

  // The main frame's own colour shows round the pages.
  bool frame_colour_shown() {
    const QImage shot = on_desktop();
    const QRect r = drawn_rect(window()->findChild<main_frame*>());
    return QColor::fromRgb(shot.pixel(r.left() + 1, r.bottom() - 1)) == main_frame_colour;
  }

  // What each page shows unreadable at the window's size now: on a page drawn as it should
  // be, only the labels that other widgets cover.
  QStringList walk_pages() {
    struct stop {
      Qt::Key key;
      const char* name;
      const char* shows;
    };
    const stop stops[] = {{Qt::Key_F, "fader overview", "PAGE SELECTION"},
                          {Qt::Key_1, "strips", "CH1"},
                          {Qt::Key_Comma, "settings", "SYSTEM"}};
    QStringList faults;
    for (const stop& s : stops) {
      user().press_key(s.key, Qt::ControlModifier);
      if (!QTest::qWaitFor([&] { return journey::text_on_screen(window(), s.shows); })) return {"no " + QString(s.name)};
      // The window has drawn the page once the frame round it shows.
      if (!QTest::qWaitFor([&] { return frame_colour_shown(); })) faults << QString(s.name) + ": the main frame is not its own colour";
      faults << unreadable_labels(s.name);
    }
    return faults;
  }

 private slots:
  void initTestCase() { start_program({}, {}, {}, true); }
  void cleanupTestCase() { stop_program(); }

  // At 100 % (the window the screen's size, or with bars round it) the pages look as they
  // do scaled: every text and picture that stands out from its ground scaled does here.
  void pages_at_100_percent_look_as_scaled() {
    const auto at = [&](QSize size) {
      prog().view()->resize(size);
      QTRY_COMPARE(prog().view()->size(), size);
      QTRY_COMPARE(on_desktop().size(), size);
    };
    at({1366, 768});
    if (QTest::currentTestFailed()) return;
    QCOMPARE_NE(prog().view()->screen_scale(), 1.0);
    const QStringList scaled = walk_pages();
    for (const QSize size : {QSize(1280, 800), QSize(1280, 900)}) {
      at(size);
      if (QTest::currentTestFailed()) return;
      QCOMPARE(prog().view()->screen_scale(), 1.0);
      // Only the texts that are hard to read scaled down (the smallest, at 1366 x 768) may be
      // so here.
      QStringList only_here = walk_pages();
      for (const QString& also_scaled : scaled) only_here.removeOne(also_scaled);
      QVERIFY2(only_here.isEmpty(),
               qPrintable(QString("at %1 x %2:\n%3").arg(size.width()).arg(size.height()).arg(only_here.join("\n"))));
    }
  }
};

}  // namespace vorante

QTEST_MAIN(vorante::drawn_as_shown)
#include "drawn_as_shown_journey.moc"
