// The screen's thin lines and frames at every window size from 0.8x to 2x, read from the
// window's pixels: the settings menu's separators, the REMOTE page's rows, the strips'
// panels, the frames style sheets draw (the connect dialog's address field, the typed-value
// field, the toasts, the network page's check boxes and list) and the 1 px lines widgets
// draw themselves (the media lists, the recorder's routing grid, the compressor's graph, the
// editor title's separator) stay there, whole along their length, with about the contrast
// they have at 100 %.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tests/support/journey_rig.h"
#include "tests/support/page_lookup.h"
#include "tests/journey/strips.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/platform/screen_view.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/media/player.h"
#include "ui/widgets/device_frame.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/routing_matrix.h"
#include "ui/widgets/strip_frame.h"
#include "ui/widgets/text_list.h"

namespace vorante {

namespace {

// A line of the screen: its own pixels at 100 % in a widget (one pixel across), how far
// across from it its ground lies (negative: above it or left of it), and the middle part of
// its length that is read (clear of rounded corners).
struct line_at {
  QString name;
  const QWidget* widget;
  QRect line;
  int ground;
  double span = 0.6;
};

// The line along one edge of `r` (the widget's whole rectangle when empty), its ground just
// outside or, for a frame round a plain fill, just inside.
line_at edge_of(const QString& name, const QWidget* w, Qt::Edge edge, QRect r = {}, int inside = 0) {
  if (r.isEmpty()) r = w->rect();
  const int before = inside > 0 ? inside : -3;
  const int after = inside > 0 ? -inside : 4;
  switch (edge) {
    case Qt::LeftEdge: return {name, w, QRect(r.left(), r.top(), 1, r.height()), before};
    case Qt::RightEdge: return {name, w, QRect(r.right(), r.top(), 1, r.height()), after};
    case Qt::TopEdge: return {name, w, QRect(r.left(), r.top(), r.width(), 1), before};
    case Qt::BottomEdge: break;
  }
  return {name, w, QRect(r.left(), r.bottom(), r.width(), 1), after};
}

// The four edges of a frame, each against the fill `inside` it (what lies outside a field or
// a toast can be anything), read along the middle `span` of each.
QList<line_at> frame_of(const QString& name, const QWidget* w, QRect r = {}, double span = 0.6, int inside = 3) {
  QList<line_at> out;
  for (const auto& [edge, side] : {std::pair{Qt::LeftEdge, "left"}, std::pair{Qt::TopEdge, "top"},
                                   std::pair{Qt::RightEdge, "right"}, std::pair{Qt::BottomEdge, "bottom"}}) {
    out << edge_of(QString("%1, %2").arg(name, side), w, edge, r, inside);
    out.back().span = span;
  }
  return out;
}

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
    const QPointF origin = l.widget->mapTo(window(), l.line.topLeft());
    const bool across_x = l.line.width() == 1 && l.line.height() > 1;
    // The line's own 1 px in the screen's coordinates, and where its ground is.
    const double at = across_x ? origin.x() : origin.y();
    const double ground_at = at + l.ground;
    const double from = across_x ? origin.y() : origin.x();
    const double length = across_x ? l.line.height() : l.line.width();
    const auto device = [&](double a, double b) { return across_x ? drawn_at({a, b}) : drawn_at({b, a}); };
    // Along the middle of the line, away from rounded corners.
    const double a = (1 - l.span) / 2, b = 1 - a;
    const int first = static_cast<int>(std::ceil((across_x ? device(at, from + length * a).y() : device(at, from + length * a).x())));
    const int last = static_cast<int>(std::floor((across_x ? device(at, from + length * b).y() : device(at, from + length * b).x())));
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
    std::vector<std::pair<double, double>> at_100;
    {
      const QImage shot = settle();
      snapshot_view(shot, page + "-100");
      for (const line_at& l : lines) at_100.push_back(contrast_along(shot, l));
    }
    QStringList faults;
    for (const auto& [size, scale] : {std::pair{QSize(1024, 640), "0.8"}, std::pair{QSize(1229, 768), "0.96"},
                                      std::pair{QSize(1920, 1200), "1.5"}, std::pair{QSize(2560, 1600), "2.0"}}) {
      at_size(size);
      const QImage shot = settle();
      snapshot_view(shot, page + "-" + scale);
      // How much of its 100 % contrast each line keeps, in the log scale the eye reads
      // contrast in.
      double kept_least = 2, kept_most = 0;
      QString faintest, boldest;
      for (std::size_t i = 0; i < static_cast<std::size_t>(lines.size()); ++i) {
        const line_at& l = lines[static_cast<qsizetype>(i)];
        const auto [least, mean] = contrast_along(shot, l);
        // Faintest point and the line as a whole against theirs at 100 % (where the line
        // crosses a curve or a mark it is faint at any size).
        const double full = std::log(at_100[i].second);
        if (std::log(least) < 0.7 * std::log(at_100[i].first) || std::log(mean) < 0.8 * full)
          faults << QString("%1 at %2x: %3 %4:1 at its faintest, %5:1 on the whole, %6:1 at 100 %")
                        .arg(page, scale, l.name)
                        .arg(least, 0, 'f', 2)
                        .arg(mean, 0, 'f', 2)
                        .arg(at_100[i].second, 0, 'f', 2);
        const double kept = std::min(1.0, std::log(mean) / full);
        if (kept < kept_least) kept_least = kept, faintest = l.name;
        if (kept > kept_most) kept_most = kept, boldest = l.name;
      }
      // Even: the page's lines of one kind keep about the same share of it (no frame with
      // a crisp top and a faded side).
      if (kept_most - kept_least > 0.15)
        faults << QString("%1 at %2x: uneven, %3 keeps %4 % of its contrast, %5 %6 %")
                      .arg(page, scale, faintest)
                      .arg(int(kept_least * 100))
                      .arg(boldest)
                      .arg(int(kept_most * 100));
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

 // Each case brings a part of the screen up and names its lines.
  using gather = std::function<QList<line_at>()>;

  QList<line_at> settings_menu() {
    if (!to_settings()) return {};
    QList<line_at> lines;
    for (const QWidget* w : shown<QWidget>("separator"))
      lines << edge_of(QString("separator %1").arg(lines.size() + 1), w, w->height() == 1 ? Qt::TopEdge : Qt::LeftEdge);
    return lines;
  }

  // The mixes' rows, each a card with a 1 px border.
  QList<line_at> remote_rows() {
    if (!to_settings()) return {};
    if (!user().click_text("REMOTE")) return {};
    if (!QTest::qWaitFor([&] { return !shown<QWidget>("remote_mix_1").isEmpty(); })) return {};
    QList<line_at> lines;
    for (int mix = 1; mix <= 8; mix += 3)
      for (const QWidget* row : shown<QWidget>(QString("remote_mix_%1").arg(mix)))
        for (const Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge})
          lines << edge_of(QString("AUX%1's row, edge %2").arg(mix).arg(int(edge)), row, edge);
    return lines;
  }

  QList<line_at> strip_frames() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return journey::strip_named(window(), "CH1") != nullptr; })) return {};
    QList<line_at> lines;
    for (const framed_strip* strip : shown<framed_strip>())
      for (const Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge})
        lines << edge_of(QString("strip %1, edge %2").arg(lines.size() / 2 + 1).arg(int(edge)), strip, edge);
    return lines;
  }

  QList<line_at> connect_address_field() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    if (!user().click(journey::reachable_named<QWidget>(window(), "link_box"))) return {};
    if (!QTest::qWaitFor([&] { return !shown<QLineEdit>("connect_address").isEmpty(); })) return {};
    QList<line_at> lines;
    for (const QLineEdit* field : shown<QLineEdit>("connect_address")) lines << frame_of("address field", field);
    return lines;
  }

  // The network page's check boxes: the square ones (DHCP) and the round ones (the Wi-Fi
  // mode), read at the middle of each side.
  QList<line_at> network_frames() {
    if (!prog().nav().show_by_name("network", 0)) return {};
    if (!QTest::qWaitFor([&] { return !shown<QCheckBox>("lan_dhcp").isEmpty(); })) return {};
    QList<line_at> lines;
    for (const char* name : {"lan_dhcp", "sta_dhcp"})
      for (const QCheckBox* box : shown<QCheckBox>(name))
        lines << frame_of(QString("%1's box").arg(name), box, check_box_indicator(*box));
    for (const char* name : {"mode_ap", "mode_station"})
      for (const QCheckBox* box : shown<QCheckBox>(name))
        lines << frame_of(QString("%1's ring").arg(name), box, check_box_indicator(*box), 0.2, 5);
    return lines;
  }

  QList<line_at> typed_value_field() {
    if (!prog().nav().show_by_name("network", 0)) return {};
    if (!QTest::qWaitFor([&] { return journey::reachable_named<QWidget>(window(), "ap_ssid") != nullptr; })) return {};
    if (!user().click(journey::reachable_named<QWidget>(window(), "ap_ssid"))) return {};
    if (!QTest::qWaitFor([&] { return !shown<QLineEdit>("text_entry").isEmpty(); })) return {};
    QList<line_at> lines;
    for (const QLineEdit* entry : shown<QLineEdit>("text_entry")) lines << frame_of("typed-value field", entry);
    return lines;
  }

  QList<line_at> toast_frame() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    at_size({1280, 800});
    const QImage before = on_desktop();
    emit prog().port().toast("Recording settings are active!", 0x07E0, 600000);
    if (!QTest::qWaitFor([&] { return !shown<QWidget>("toast_bubble").isEmpty() && on_desktop() != before; })) return {};
    QList<line_at> lines;
    for (const QWidget* bubble : shown<QWidget>("toast_bubble")) lines << frame_of("toast", bubble);
    return lines;
  }

  // The lines between a media list's rows (away from the selected row, whose fill is a
  // ground of its own).
  QList<line_at> media_list() {
    user().press_key(Qt::Key_M, Qt::ControlModifier);
    const auto player = [&] { return qobject_cast<player_page*>(prog().nav().page_on_screen()); };
    if (!QTest::qWaitFor([&] { return player() && !prog().session().media.scanning() && player()->playlist_size() > 0; }, 20000))
      return {};
    if (!player()) return {};
    if (!player()->folder_list()->isVisible()) (void)user().click_text("Back");
    const text_list* list = player()->folder_list();
    if (!QTest::qWaitFor([&] { return journey::on_screen(window(), list) && list->count() > 2; })) return {};
    QList<line_at> lines;
    const QRect content = list->contentsRect();
    for (int k = 0; k + 1 < list->count() && k < 4; ++k) {
      if (k == list->selected() || k + 1 == list->selected()) continue;
      const int bottom = content.top() + list->offset() + (k + 1) * list->row_height() - 1;
      lines << line_at{QString("line under row %1").arg(k + 1), list, QRect(content.left(), bottom, content.width(), 1), -3};
    }
    return lines;
  }

  // The recorder's routing grid: its solid edges, along the first cell (the routes' marks
  // sit on the crossings).
  QList<line_at> routing_grid() {
    if (!prog().nav().show_by_name("set_record", 0)) return {};
    if (!QTest::qWaitFor([&] { return !shown<routing_matrix>().isEmpty(); })) return {};
    QList<line_at> lines;
    for (const routing_matrix* m : shown<routing_matrix>()) {
      const int left = m->column_x(0), right = m->column_x(m->columns() - 1), cell_w = m->column_x(1) - left;
      const int top = m->row_y(0), bottom = m->row_y(m->rows() - 1), cell_h = m->row_y(1) - top;
      // Each against the grid's inside, clear of the labels round it.
      lines << line_at{"grid's top line", m, QRect(left, top, cell_w, 1), 3}
            << line_at{"grid's bottom line", m, QRect(left, bottom, cell_w, 1), -3}
            << line_at{"grid's left line", m, QRect(left, top, 1, cell_h), 3}
            << line_at{"grid's right line", m, QRect(right, top, 1, cell_h), -3};
    }
    return lines;
  }

  edit_input_page* ch1_editor() {
    user().press_key(Qt::Key_1, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return journey::strip_named(window(), "CH1") != nullptr; })) return {};
    if (auto* editor = qobject_cast<edit_input_page*>(prog().nav().page_on_screen())) return editor;
    if (!journey::strip_named(window(), "CH1") || !user().click(journey::strip_named(window(), "CH1")->name_button())) return nullptr;
    if (!QTest::qWaitFor([&] { return qobject_cast<edit_input_page*>(prog().nav().page_on_screen()) != nullptr; })) return {};
    return qobject_cast<edit_input_page*>(prog().nav().page_on_screen());
  }

  // The compressor's graph: its grid's lines, the inner ones between the edges as well.
  QList<line_at> compressor_grid() {
    if (!ch1_editor() || !user().click_text("COMP")) return {};
    const comp_curve* curve = test::part<comp_curve>(prog().nav().page_on_screen(), "comp_curve");
    if (!QTest::qWaitFor([&] { return journey::on_screen(window(), curve); })) return {};
    const dyn_plot& pl = curve->plot();
    QList<line_at> lines;
    const auto& xs = curve->model().input_marks;
    const auto& ys = curve->model().level_marks;
    // Each against the plot's inside, clear of the labels round it.
    for (std::size_t k = 0; k < xs.size(); ++k)
      lines << line_at{QString("upright line %1").arg(k + 1), curve, QRect(pl.x0 + xs[k].offset, pl.y0, 1, pl.h),
                       xs[k].offset < pl.w / 2 ? 3 : -3};
    // The bottom edge is left out: the curve's fill lies along it, so which pixels beside it
    // are read changes with the scale, not the line.
    for (std::size_t k = 0; k < ys.size(); ++k)
      if (ys[k].offset < pl.h) lines << line_at{QString("level line %1").arg(k + 1), curve, QRect(pl.x0 + 1, pl.y0 + ys[k].offset, pl.w - 1, 1),
                       ys[k].offset < pl.h / 2 ? 3 : -3};
    return lines;
  }

  // The line between the editor's link icon and its title.
  QList<line_at> editor_title() {
    if (!ch1_editor()) return {};
    const QWidget* title = journey::reachable_named<QWidget>(window(), "edit_title");
    QList<line_at> lines;
    if (title)
      for (const QWidget* w : title->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->width() == 1 && journey::on_screen(window(), w)) lines << line_at{"title's separator", w, w->rect(), -3};
    return lines;
  }

  bool to_settings() {
    user().press_key(Qt::Key_Comma, Qt::ControlModifier);
    return QTest::qWaitFor([&] { return journey::text_on_screen(window(), "SYSTEM"); });
  }

 private slots:
  void initTestCase() {
    // The media page keeps its play list in the working directory.
    QVERIFY(dir_.isValid());
    previous_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    start_program({}, {}, {}, true);
  }
  void cleanupTestCase() {
    stop_program();
    QDir::setCurrent(previous_cwd_);
  }
  void cleanup() {
    // Whatever the case left open (a dialog, a typed-value field, a toast) goes with Escape
    // or the page's own way out.
    if (prog().dialog().is_open()) user().press_key(Qt::Key_Escape);
    if (!shown<QLineEdit>("text_entry").isEmpty()) user().press_key(Qt::Key_Escape);
    if (!shown<QWidget>("toast_bubble").isEmpty()) emit prog().port().toast(" ", 0xFFFF, 0);
    (void)QTest::qWaitFor([&] {
      return !prog().dialog().is_open() && shown<QLineEdit>("text_entry").isEmpty() && shown<QWidget>("toast_bubble").isEmpty();
    });
  }

  void lines_keep_their_contrast_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"settings", "remote", "strips", "connect", "network", "typed-value", "media", "record",
                             "compressor", "editor-title", "toast"})
      QTest::newRow(page) << QString(page);
  }

  void lines_keep_their_contrast() {
    QFETCH(QString, page);
    const std::map<QString, gather> cases{
        {"settings", [this] { return settings_menu(); }},
        {"remote", [this] { return remote_rows(); }},
        {"strips", [this] { return strip_frames(); }},
        {"connect", [this] { return connect_address_field(); }},
        {"network", [this] { return network_frames(); }},
        {"typed-value", [this] { return typed_value_field(); }},
        {"toast", [this] { return toast_frame(); }},
        {"media", [this] { return media_list(); }},
        {"record", [this] { return routing_grid(); }},
        {"compressor", [this] { return compressor_grid(); }},
        {"editor-title", [this] { return editor_title(); }},
    };
    check_lines(page, cases.at(page)());
  }

 private:
  QTemporaryDir dir_;
  QString previous_cwd_;
};

}  // namespace vorante

QTEST_MAIN(vorante::lines_scaled)
#include "lines_scaled_journey.moc"
