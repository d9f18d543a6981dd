// The engineer checks the link in the middle of a rehearsal: a right-click on the link box
// shows the link section, "Connect..." the connect dialog over it, Escape goes back to the
// console. Every line of both reads: its text stands out from what it is drawn on, as the
// rest of the screen's light text on dark panels does.
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/support/journey_rig.h"
#include "ui/screens/mixer/connect_dialog.h"

using namespace vorante;

namespace {

// Relative luminance of a colour, 0 (black) to 1 (white), as screen readability is judged.
double luminance(const QColor& c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// 1 for the same brightness, 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
  const double hi = std::max(luminance(a), luminance(b)), lo = std::min(luminance(a), luminance(b));
  return (hi + 0.05) / (lo + 0.05);
}

// The colour most pixels of `r` have: what a line of text there sits on.
QColor ground(const QImage& picture, const QRect& r) {
  std::map<QRgb, int> seen;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (picture.rect().contains(x, y)) ++seen[picture.pixel(x, y) | 0xFF000000u];
  if (seen.empty()) return {};
  return QColor::fromRgb(std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                         })->first);
}

// Every text of the screen reads at 4.5:1 or better (white on the blue of a chosen entry
// included); a line that stands out less is hard to read.
constexpr double least_contrast = 4.5;

}  // namespace

class readable_panels_journey : public journey::journey_test {
  Q_OBJECT

  // Every line of text inside the panel named `name` stands out from its ground; the
  // message names the lines that do not.
  void every_line_reads(const char* name) {
    QWidget* panel = window()->findChild<QWidget*>(name);
    QVERIFY(panel && panel->isVisible());
    const QImage picture = window()->grab().toImage();
    QStringList faint;
    int lines = 0;
    for (QLabel* l : panel->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty()) continue;
      const QRect r(l->mapTo(window(), QPoint(0, 0)), l->size());
      if (!picture.rect().intersects(r)) continue;
      ++lines;
      const QColor text = l->palette().color(l->foregroundRole());
      const double c = contrast(text, ground(picture, r));
      if (c < least_contrast) faint << QString("\"%1\" (%2 on %3, %4:1)").arg(l->text(), text.name(), ground(picture, r).name()).arg(c, 0, 'f', 1);
    }
    QVERIFY2(lines > 3, qPrintable(QString("%1 lines of text in %2").arg(lines).arg(name)));
    QVERIFY2(faint.isEmpty(), qPrintable("hard to read: " + faint.join(", ")));
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void the_link_section_and_the_connect_dialog_read() {
    QWidget* box = journey::reachable_named<QWidget>(window(), "link_box");
    QVERIFY(box);
    QTest::mouseClick(box, Qt::RightButton);
    QTRY_VERIFY(prog().dialog().health_shown());
    snapshot("link-section");
    every_line_reads("link_health_panel");
    if (QTest::currentTestFailed()) return;

    QVERIFY(user().click(prog().dialog().health_connect_button()));
    QTRY_VERIFY(prog().dialog().is_open());
    snapshot("connect-dialog");
    every_line_reads("connect_panel");

    // "Back to" the console the program was talking to; the link carries on.
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!prog().dialog().is_open());
    QTRY_VERIFY_WITH_TIMEOUT(prog().nav().link_online(), link_wait_ms);
  }
};

QTEST_MAIN(readable_panels_journey)
#include "readable_panels_journey.moc"
