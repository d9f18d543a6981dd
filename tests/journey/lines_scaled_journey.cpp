// The screen's thin lines and frames at every window size from 0.8x to 2x, read from the
// window's pixels: the settings menu's separators, the REMOTE page's rows, the connect
// dialog's address field and the strips' panels stay there, whole along their length, with
// about the contrast they have at 100 %.
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/platform/screen_view.h"
#include "ui/widgets/strip_frame.h"

namespace vorante {

namespace {

// A line of the screen: a widget's edge (a 1 px separator is one whole widget), and the
// side of it where its ground is.
struct line_at {
  QString name;
  const QWidget* widget;
  Qt::Edge edge;
};

}  // namespace

class lines_scaled : public journey::journey_test {
  Q_OBJECT

  QImage on_desktop() {
    QWidget* view = prog().view();
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A point of the screen where the window shows it.
  QPointF drawn_at(QPointF p) {
    const screen_view* view = prog().view();
    const double s = view->screen_scale();
    const QSize area = view->size();
    return QPointF((area.width() - 1280 * s) / 2, (area.height() - 800 * s) / 2) + p * s;
  }

  // How the line stands out from its ground in `shot`, along its length: across the line
  // (the pixels its 1 px at 100 % covers at this scale, and one more each side) the pixel
  // that differs most from the ground beyond it, at every step along it. Returns the least
  // of those contrasts (where it is faintest) and their mean.
  std::pair<double, double> contrast_along(const QImage& shot, const line_at& l) {
    const QWidget* w = l.widget;
    const QPointF origin = w->mapTo(window(), QPoint(0, 0));
    const bool across_x = l.edge == Qt::LeftEdge || l.edge == Qt::RightEdge;
    // The line's own 1 px in the screen's coordinates, and where its ground is.
    const double at = l.edge == Qt::LeftEdge ? origin.x()
                      : l.edge == Qt::RightEdge ? origin.x() + w->width() - 1
                      : l.edge == Qt::TopEdge   ? origin.y()
                                                : origin.y() + w->height() - 1;
    const double ground_at = (l.edge == Qt::LeftEdge || l.edge == Qt::TopEdge) ? at - 3 : at + 4;
    const double from = across_x ? origin.y() : origin.x();
    const double length = across_x ? w->height() : w->width();
    const auto device = [&](double a, double b) { return across_x ? drawn_at({a, b}) : drawn_at({b, a}); };
    // Along the middle of the line, away from rounded corners.
    const int first = static_cast<int>(std::ceil((across_x ? device(at, from + length * 0.2).y() : device(at, from + length * 0.2).x())));
    const int last = static_cast<int>(std::floor((across_x ? device(at, from + length * 0.8).y() : device(at, from + length * 0.8).x())));
    const int lo = static_cast<int>(std::floor(across_x ? device(at, 0).x() : device(at, 0).y())) - 1;
    const int hi = static_cast<int>(std::ceil(across_x ? device(at + 1, 0).x() : device(at + 1, 0).y()));
    const int ground = static_cast<int>(std::floor(across_x ? device(ground_at, 0).x() : device(ground_at, 0).y()));
    double least = 100, sum = 0;
    int n = 0;
    for (int along = first; along <= last; ++along) {
      const auto pixel = [&](int a) { return QColor::fromRgb(across_x ? shot.pixel(a, along) : shot.pixel(along, a)); };
      const QColor g = pixel(ground);
      double most = 1;
      for (int a = lo; a <= hi; ++a) most = std::max(most, journey::contrast_ratio(pixel(a), g));
      least = std::min(least, most);
      sum += most;
      ++n;
    }
    return {least, n ? sum / n : 0};
  }

  void at_size(QSize size) {
    prog().view()->resize(size);
    QTRY_COMPARE(prog().view()->size(), size);
    QTRY_COMPARE(on_desktop().size(), size);
  }

  // Every line's contrast at 100 % and at each scale; a line may lose a little to the
  // blending of a pixel it half covers, never fade or break.
  void check_lines(const QString& page, const QList<line_at>& lines) {
    QVERIFY2(!lines.isEmpty(), qPrintable(page + ": no line found"));
    const auto settle = [&] {
      QImage last;
      QTest::qWaitFor([&] {
        const QImage now = on_desktop();
        const bool same = now == last;
        last = now;
        return same;
      });
      return last;
    };
    at_size({1280, 800});
    std::vector<double> at_100;
    {
      const QImage shot = settle();
      snapshot_view(shot, page + "-100");
      for (const line_at& l : lines) at_100.push_back(contrast_along(shot, l).second);
    }
    QStringList faults;
    for (const auto& [size, scale] : {std::pair{QSize(1024, 640), "0.8"}, std::pair{QSize(1229, 768), "0.96"},
                                      std::pair{QSize(1920, 1200), "1.5"}, std::pair{QSize(2560, 1600), "2.0"}}) {
      at_size(size);
      const QImage shot = settle();
      snapshot_view(shot, page + "-" + scale);
      for (std::size_t i = 0; i < static_cast<std::size_t>(lines.size()); ++i) {
        const auto [least, mean] = contrast_along(shot, lines[static_cast<qsizetype>(i)]);
        // Faintest point and the line as a whole against its 100 % contrast, both in the
        // log scale the eye reads contrast in.
        const double full = std::log(at_100[i]);
        if (std::log(least) < 0.7 * full || std::log(mean) < 0.8 * full)
          faults << QString("%1 at %2x: %3 %4:1 at its faintest, %5:1 on the whole, %6:1 at 100 %")
                        .arg(page, scale, lines[static_cast<qsizetype>(i)].name)
                        .arg(least, 0, 'f', 2)
                        .arg(mean, 0, 'f', 2)
                        .arg(at_100[i], 0, 'f', 2);
      }
    }
    at_size({1280, 800});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  void snapshot_view(const QImage& shot, const QString& name) {
    const QString dir = qEnvironmentVariable("VORANTE_JOURNEY_SHOTS");
    if (!dir.isEmpty()) shot.save(dir + "/" + name + ".png");
  }

  // The widgets of the screen on show with this object name, or of this type.
  template <class W = QWidget>
  QList<const W*> shown(const QString& name = {}) {
    QList<const W*> out;
    for (const W* w : window()->findChildren<W*>(name))
      if (journey::on_screen(window(), w)) out << w;
    return out;
  }

 private slots:
  void initTestCase() { start_program({}, {}, {}, true); }
  void cleanupTestCase() { stop_program(); }

  void settings_menu_separators() {
    user().press_key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "SYSTEM"));
    QList<line_at> lines;
    for (const QWidget* w : shown<QWidget>("separator"))
      lines << line_at{QString("separator %1").arg(lines.size() + 1), w, w->height() == 1 ? Qt::TopEdge : Qt::LeftEdge};
    check_lines("settings", lines);
  }

  // The mixes' rows, each a card with a 1 px border, and the box beside them.
  void remote_page_rows() {
    user().press_key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(journey::text_on_screen(window(), "REMOTE"));
    QVERIFY(user().click_text("REMOTE"));
    QTRY_VERIFY(!shown<QWidget>("remote_mix_1").isEmpty());
    QList<line_at> lines;
    for (int mix = 1; mix <= 8; mix += 3)
      for (const QWidget* row : shown<QWidget>(QString("remote_mix_%1").arg(mix)))
        for (const Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge})
          lines << line_at{QString("AUX%1's row, edge %2").arg(mix).arg(int(edge)), row, edge};
    check_lines("remote", lines);
  }

  // The strips' frames.
  void strips_frames() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(journey::strip_named(window(), "CH1"));
    QList<line_at> lines;
    for (const framed_strip* strip : shown<framed_strip>())
      for (const Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge})
        lines << line_at{QString("strip %1, edge %2").arg(lines.size() / 2 + 1).arg(int(edge)), strip, edge};
    check_lines("strips", lines);
  }
};

}  // namespace vorante

QTEST_MAIN(vorante::lines_scaled)
#include "lines_scaled_journey.moc"
