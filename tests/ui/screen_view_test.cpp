// The screen drawn scaled in the program's window: where the window opens and comes back,
// that clicks, drags, keys and drop-down lists land where they are drawn at any window size,
// and that the window's filters see the screen's own points.
#include <QApplication>
#include <QDebug>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/user_settings.h"
#include "ui/platform/input.h"
#include "ui/platform/main_window.h"
#include "ui/platform/screen_fit.h"
#include "ui/platform/screen_view.h"
#include "ui/screens/scenes/scene_files.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/text_entry.h"

namespace vorante {
namespace {

// Where a press, the moves and the release reached it, in its own coordinates.
class pointer_target : public QWidget {
 public:
  explicit pointer_target(QWidget* parent) : QWidget(parent) {}
  std::vector<QPointF> presses, moves, releases;

 protected:
  void mousePressEvent(QMouseEvent* e) override { presses.push_back(e->position()); }
  void mouseMoveEvent(QMouseEvent* e) override { moves.push_back(e->position()); }
  void mouseReleaseEvent(QMouseEvent* e) override { releases.push_back(e->position()); }
};

// How often it drew, in a colour that can change.
class paint_counter : public QWidget {
 public:
  explicit paint_counter(QWidget* parent, QColor colour = Qt::white) : QWidget(parent), colour(colour) {}
  int paints = 0;
  QColor colour;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), colour);
  }
};

// A filter of the window, as the shell's are: what it finds under each press.
class probe_filter : public window_filter {
 public:
  explicit probe_filter(QWidget* screen) : window_filter(screen), screen_(screen) {}
  std::vector<QWidget*> found;
  int presses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watches(watched) || event->type() != QEvent::MouseButtonPress) return false;
    ++presses;
    const std::optional<QPointF> p = on_screen(static_cast<QMouseEvent*>(event)->position());
    found.push_back(p ? screen_->childAt(p->toPoint()) : nullptr);
    return false;
  }

 private:
  QWidget* screen_;
};

// The same size at the same place, give or take the frame this platform draws round a window
// at the screen's edge.
bool near(QRect actual, QRect expected) {
  if (actual.size() != expected.size() || (actual.topLeft() - expected.topLeft()).manhattanLength() > 4) {
    qWarning() << "window at" << actual << "expected" << expected;
    return false;
  }
  return true;
}

// The point of the window where a point of the screen is drawn: the screen scaled to fit,
// centred between the bars.
QPoint drawn_at(const screen_view& view, QPointF design) {
  const QSize area = view.size();
  const double s = std::min(area.width() / 1280.0, area.height() / 800.0);
  const QPointF offset((area.width() - 1280 * s) / 2, (area.height() - 800 * s) / 2);
  return (offset + design * s).toPoint();
}

}  // namespace

class screen_view_test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    settings_ = std::make_unique<user_settings>(dir_->filePath("vorante.conf"));
    screen_ = std::make_unique<main_window>();
  }
  void cleanup() {
    view_.reset();
    screen_.reset();
    settings_.reset();
    dir_.reset();
  }

  // --- where the window opens ---

  void start_geometry_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("window");
    QTest::newRow("laptop 1366 x 768") << QRect(0, 0, 1366, 768) << QRect(68, 0, 1229, 768);
    QTest::newRow("exactly the screen's size") << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800);
    QTest::newRow("1920 x 1080 under a panel") << QRect(0, 32, 1920, 1048) << QRect(121, 32, 1677, 1048);
    QTest::newRow("1920 x 1200") << QRect(0, 0, 1920, 1200) << QRect(0, 0, 1920, 1200);
    QTest::newRow("4K") << QRect(0, 0, 3840, 2160) << QRect(192, 0, 3456, 2160);
    QTest::newRow("portrait, second screen") << QRect(1920, 0, 1080, 1920) << QRect(1920, 622, 1080, 675);
    QTest::newRow("1024 x 640") << QRect(0, 0, 1024, 640) << QRect(0, 0, 1024, 640);
  }
  void start_geometry() {
    QFETCH(QRect, available);
    QFETCH(QRect, window);
    QCOMPARE(vorante::start_geometry(available, main_window_size), window);
  }

  void actual_size_data() {
    QTest::addColumn<QRect>("current");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("window");
    QTest::newRow("grows about its centre") << QRect(400, 300, 640, 400) << QRect(0, 0, 1920, 1200)
                                            << QRect(80, 100, 1280, 800);
    QTest::newRow("kept inside the screen") << QRect(1500, 900, 400, 250) << QRect(0, 0, 1920, 1200)
                                            << QRect(640, 400, 1280, 800);
    QTest::newRow("a screen too small: the largest fit") << QRect(0, 0, 640, 400) << QRect(0, 0, 1366, 768)
                                                         << QRect(0, 0, 1229, 768);
  }
  void actual_size() {
    QFETCH(QRect, current);
    QFETCH(QRect, available);
    QFETCH(QRect, window);
    QCOMPARE(actual_size_geometry(current, available, main_window_size), window);
  }

  void saved_geometry_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("used");
    QTest::newRow("on the first screen") << QRect(100, 80, 1024, 640) << true;
    QTest::newRow("on the second screen") << QRect(2000, 100, 1280, 800) << true;
    QTest::newRow("mostly off the right edge, a grip left") << QRect(3600, 500, 640, 400) << true;
    QTest::newRow("off every screen") << QRect(5000, 3000, 1024, 640) << false;
    QTest::newRow("a sliver left on screen") << QRect(-1000, 100, 1024, 640) << false;
    QTest::newRow("larger than any screen") << QRect(0, 0, 2560, 1600) << false;
    QTest::newRow("smaller than the least window") << QRect(100, 100, 160, 100) << false;
    QTest::newRow("nothing kept") << QRect() << false;
  }
  void saved_geometry() {
    QFETCH(QRect, saved);
    QFETCH(bool, used);
    const QList<QRect> screens{QRect(0, 0, 1920, 1200), QRect(1920, 0, 1920, 1080)};
    const std::optional<QRect> kept = usable_saved_geometry(saved, screens, screen_view::least_size, {160, 100});
    QCOMPARE(kept.has_value(), used);
    if (used) QCOMPARE(*kept, saved);
  }

  // --- input through the scale ---

  void clicks_and_drags_land_where_drawn_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("1024 x 640") << QSize(1024, 640);
    QTest::newRow("1920 x 1200") << QSize(1920, 1200);
    QTest::newRow("bars at the sides") << QSize(1000, 500);
    QTest::newRow("bars above and below") << QSize(700, 700);
    QTest::newRow("100 %") << QSize(1280, 800);
    QTest::newRow("100 % with bars at the sides") << QSize(1400, 800);
  }
  void clicks_and_drags_land_where_drawn() {
    QFETCH(QSize, window);
    auto* target = new pointer_target(screen_.get());
    target->setGeometry(900, 500, 200, 200);
    auto* beside = new pointer_target(screen_.get());
    beside->setGeometry(1100, 500, 100, 200);
    QVERIFY(open_view(window));
    // At 100 % the screen is a plain child of the window, otherwise a scaled picture.
    QCOMPARE(view_->drawn_directly(), window.height() == 800);
    QCOMPARE(view_->drawn_directly(), view_->screen_scale() == 1.0);
    probe_filter probe(screen_.get());

    // A press at (1000, 560) of the screen, a drag 100 up, the release.
    QWindow* w = view_->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, drawn_at(*view_, {1000, 560}));
    QTest::mouseMove(w, drawn_at(*view_, {1000, 510}));
    QTest::mouseMove(w, drawn_at(*view_, {1000, 460}));
    QTest::mouseRelease(w, Qt::LeftButton, {}, drawn_at(*view_, {1000, 460}));
    const double pixel = 1280.0 / window.width() + 1;  // a window pixel, in the screen's
    QCOMPARE(target->presses.size(), std::size_t{1});
    QVERIFY2(QLineF(target->presses[0], QPointF(100, 60)).length() <= pixel, "the press landed elsewhere");
    QVERIFY(!target->moves.empty());
    QVERIFY2(QLineF(target->moves.back(), QPointF(100, -40)).length() <= pixel, "the drag did not follow");
    QCOMPARE(target->releases.size(), std::size_t{1});
    QVERIFY(beside->presses.empty());

    // The window's filters find the same widget, and nothing over the bars.
    QCOMPARE(probe.found, std::vector<QWidget*>{target});
    QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {1150, 600}));
    QCOMPARE(beside->presses.size(), std::size_t{1});
    QCOMPARE(probe.found.back(), beside);
    if (window.width() * 800 != window.height() * 1280) {
      const QPoint bar = window.width() * 800 > window.height() * 1280 ? QPoint(2, window.height() / 2)
                                                                        : QPoint(window.width() / 2, 2);
      QTest::mouseClick(w, Qt::LeftButton, {}, bar);
      QCOMPARE(probe.found.back(), nullptr);
    }
  }

  void keys_reach_the_field_and_the_screen_s_shortcuts() {
    auto* field = new QLineEdit(screen_.get());
    field->setGeometry(400, 300, 300, 40);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), screen_.get());
    QSignalSpy fired(shortcut, &QShortcut::activated);
    QVERIFY(open_view({1024, 640}));
    QWindow* w = view_->windowHandle();
    QTest::keyClick(w, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(fired.count(), 1);

    QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {550, 320}));
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(typing_into_text_field());
    for (const char c : {'a', 'b', 'c'}) QTest::keyClick(w, c);
    QCOMPARE(field->text(), QStringLiteral("abc"));
  }

  // Resized between a scale and 100 % and back, the field keeps the keyboard and the keys
  // and the clicks go on landing at each size.
  void going_to_100_percent_and_back_keeps_the_keys_and_the_clicks() {
    auto* field = new QLineEdit(screen_.get());
    field->setGeometry(400, 300, 300, 40);
    auto* target = new pointer_target(screen_.get());
    target->setGeometry(900, 500, 200, 200);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), screen_.get());
    QSignalSpy fired(shortcut, &QShortcut::activated);
    QVERIFY(open_view({1024, 640}));
    QWindow* w = view_->windowHandle();
    QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {550, 320}));
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(w, 'a');

    std::size_t presses = 0;
    for (const QSize size : {QSize(1280, 800), QSize(1500, 900), QSize(1280, 900), QSize(800, 500)}) {
      view_->resize(size);
      QTRY_COMPARE(view_->viewport()->size(), size);
      QCOMPARE(view_->drawn_directly(), size.width() == 1280);
      QTest::keyClick(w, 'b');
      QTest::keyClick(w, Qt::Key_1, Qt::ControlModifier);
      QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {1000, 560}));
      QCOMPARE(target->presses.size(), ++presses);
      QVERIFY2(QLineF(target->presses.back(), QPointF(100, 60)).length() <= 1280.0 / size.width() + 1,
               qPrintable(QString("at %1 x %2: %3, %4").arg(size.width()).arg(size.height()).arg(target->presses.back().x()).arg(target->presses.back().y())));
      // And back to the field by a click, for the next size.
      QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {550, 320}));
      QTRY_VERIFY(field->hasFocus());
    }
    QCOMPARE(field->text(), QStringLiteral("abbbb"));
    QCOMPARE(fired.count(), 4);
  }

  // A drop-down list opens over the screen, scaled with it, and takes its own clicks: the
  // window's filters leave it alone, as they left its own window alone.
  void a_drop_down_list_takes_its_own_clicks() {
    auto* combo = new QComboBox(screen_.get());
    combo->addItems({"one", "two", "three"});
    combo->setGeometry(500, 300, 200, 40);
    QVERIFY(open_view({1024, 640}));
    probe_filter probe(screen_.get());
    QWindow* w = view_->windowHandle();
    QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {600, 320}));
    QTRY_VERIFY(combo->view()->isVisible());
    const int presses = probe.presses;

    const QModelIndex three = combo->model()->index(2, 0);
    QWidget* list = combo->view()->viewport();
    const QGraphicsProxyWidget* popup = combo->view()->window()->graphicsProxyWidget();
    QVERIFY2(popup != nullptr, "the list is not drawn in the view");
    const QPointF in_popup = list->mapTo(combo->view()->window(), combo->view()->visualRect(three).center());
    const QPoint at = view_->mapFromScene(popup->mapToScene(in_popup));
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTRY_COMPARE(combo->currentText(), QStringLiteral("three"));
    QCOMPARE(probe.presses, presses);
  }

  // The field for a typed value opens exactly over what it edits, whatever the scale: its
  // place is found through the widgets, not through the desktop's rounded pixels.
  void the_text_entry_opens_over_its_target() {
    std::vector<QLabel*> targets;
    for (const int x : {97, 366, 633, 901, 1143}) {
      auto* label = new QLabel("-6.0dB", screen_.get());
      label->setGeometry(x, 301, 90, 41);
      targets.push_back(label);
    }
    QVERIFY(open_view({1000, 625}));
    text_entry entry(screen_.get());
    for (QLabel* target : targets) {
      text_entry_request request;
      request.target = target;
      entry.open(request);
      QVERIFY(entry.is_open());
      const QList<QLineEdit*> fields = screen_->findChildren<QLineEdit*>();
      QCOMPARE(fields.size(), 1);
      QCOMPARE(fields[0]->geometry().topLeft(), target->geometry().topLeft());
      entry.close();
    }
  }

  // The scene page's file dialogs are desktop windows of their own, at the desktop's size:
  // drawn into the view they came out as an empty window under a frame of the view's.
  void file_dialogs_are_windows_of_their_own() {
    QVERIFY(open_view({1024, 640}));
    overlays on_screen(screen_.get());
    on_screen.set_desktop_window(view_.get());
    scene_file_mailbox mailbox;
    QPointer<QFileDialog> dialog;
    open_import_dialog(dialog, on_screen, QString(), mailbox);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->graphicsProxyWidget(), nullptr);
    QVERIFY(dialog->windowHandle() != nullptr);
    // It belongs to the window on the desktop: centred on it, holding it while open.
    QCOMPARE(dialog->windowHandle()->transientParent(), view_->windowHandle());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    // Dark, as the program is, and at the window's scale: its text and size follow the view.
    const double scale = view_->transform().m11();
    QVERIFY(scale < 0.9);
    QCOMPARE(dialog->font().pixelSize(), qRound(file_dialog_text_px * scale));
    QCOMPARE(dialog->width(), qRound(file_dialog_width * scale));
    for (const QPalette::ColorRole dark : {QPalette::Window, QPalette::Base, QPalette::Button})
      QVERIFY2(dialog->palette().color(dark).lightness() < 100, qPrintable(dialog->palette().color(dark).name()));
    for (const QPalette::ColorRole light : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      QVERIFY(dialog->palette().color(light).lightness() > 200);
    // Opened with no folder, it starts where the program runs, as before.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::current().canonicalPath());
    dialog->reject();
    open_export_dialog(dialog, on_screen, QString(), "Sunday band", "{}");
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->graphicsProxyWidget(), nullptr);
    // The file is named after the scene until the user names it otherwise.
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QString("Sunday band.scn"));
    dialog->reject();
    // A scene's name made fit for a file name.
    const std::pair<QString, QString> names[] = {{"Sunday band", "Sunday band.scn"}, {" AC/DC ", "AC_DC.scn"},
                                                 {"a:b*c?", "a_b_c_.scn"}, {"", "scene.scn"}, {"..", "scene.scn"}};
    for (const auto& [scene, file] : names) QCOMPARE(scene_file_name(scene), file);
  }

  void bars_are_black_and_the_picture_keeps_its_proportions() {
    auto* mark = new QWidget(screen_.get());
    mark->setAutoFillBackground(true);
    mark->setPalette(QPalette(Qt::white));
    mark->setGeometry(0, 0, 640, 400);
    QVERIFY(open_view({1000, 1000}));
    const QImage picture = view_->grab().toImage();
    // 1000 wide: the screen drawn 1000 x 625 between bars of 187 and 188 rows.
    QCOMPARE(picture.pixelColor(500, 100), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(500, 900), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(10, 200), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(490, 490), QColor(Qt::white));
    QVERIFY(picture.pixelColor(510, 510) != QColor(Qt::white));
    QVERIFY(picture.pixelColor(10, 800) != QColor(Qt::black));
  }

  // --- drawing through the scale ---

  // Changes at two far corners of the screen at once draw those corners again, not every
  // widget in the rectangle between them.
  void a_change_draws_only_what_changed() {
    auto* left = new paint_counter(screen_.get());
    left->setGeometry(10, 10, 40, 40);
    auto* right = new paint_counter(screen_.get());
    right->setGeometry(1200, 740, 40, 40);
    auto* middle = new paint_counter(screen_.get());
    middle->setGeometry(300, 200, 680, 400);
    QVERIFY(open_view({1024, 640}));
    QTRY_VERIFY(left->paints > 0 && right->paints > 0 && middle->paints > 0);
    // Whatever the first picture still had coming has been drawn once this change shows.
    int before = left->paints;
    left->update();
    QTRY_VERIFY(left->paints > before);

    const int middle_before = middle->paints;
    before = left->paints;
    const int right_before = right->paints;
    left->update();
    right->update();
    QTRY_VERIFY(left->paints > before && right->paints > right_before);
    QCOMPARE(middle->paints, middle_before);
  }

  // Small changes scattered over the screen, at sizes where its pixels fall between the
  // window's: the picture kept and touched up is the picture drawn afresh, to the pixel.
  void changes_show_as_a_fresh_picture_would_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("100 %") << QSize(1280, 800);
    QTest::newRow("80 %") << QSize(1024, 640);
    QTest::newRow("laptop 1229 x 768") << QSize(1229, 768);
    QTest::newRow("150 %") << QSize(1920, 1200);
    QTest::newRow("bars above and below") << QSize(1000, 1000);
  }
  void changes_show_as_a_fresh_picture_would() {
    QFETCH(QSize, window);
    std::vector<paint_counter*> patches;
    for (const QRect& at : {QRect(0, 0, 7, 5), QRect(301, 201, 3, 53), QRect(777, 333, 41, 1), QRect(1003, 411, 13, 17),
                            QRect(1273, 795, 7, 5), QRect(640, 0, 1, 800)}) {
      patches.push_back(new paint_counter(screen_.get(), QColor(40, 40, 40)));
      patches.back()->setGeometry(at);
    }
    QVERIFY(open_view(window));
    QTRY_VERIFY(patches.back()->paints > 0);

    // Each patch drawn again after its change, however often it was drawn before.
    std::vector<int> drawn_before;
    for (paint_counter* patch : patches) {
      drawn_before.push_back(patch->paints);
      patch->colour = QColor(250, 30, 60);
      patch->update();
    }
    QTRY_VERIFY([&] {
      for (std::size_t i = 0; i < patches.size(); ++i)
        if (patches[i]->paints <= drawn_before[i]) return false;
      return true;
    }());
    const QImage touched_up = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(touched_up.size(), window);
    // The window on the desktop shows that picture, bars and all.
    const auto on_desktop = [this] {
      return view_->screen()->grabWindow(view_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QTRY_VERIFY2(on_desktop() == touched_up, "the window shows pixels of the old picture");
    // The whole picture drawn again (at 100 % there is no picture: the grab draws the
    // window's widgets afresh).
    if (QGraphicsProxyWidget* scaled = screen_->graphicsProxyWidget()) scaled->update();
    const QImage fresh = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(touched_up == fresh, "a change left pixels of the old picture behind");
  }

  // Typing into a field of the scaled screen: the text cursor is drawn, moved and taken away
  // many times over pixels of the window that only partly cover the screen's, and leaves
  // nothing of itself behind (it left a dark seam at 150 %).
  void typing_leaves_no_trace_of_the_text_cursor_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("80 %") << QSize(1024, 640);
    QTest::newRow("96 %") << QSize(1229, 768);
    QTest::newRow("150 %") << QSize(1920, 1200);
  }
  void typing_leaves_no_trace_of_the_text_cursor() {
    QFETCH(QSize, window);
    // A cursor that does not blink: what the picture shows is what a fresh drawing shows.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    auto* field = new QLineEdit(screen_.get());
    field->setGeometry(401, 301, 303, 37);
    QVERIFY(open_view(window));
    QWindow* w = view_->windowHandle();
    QTest::mouseClick(w, Qt::LeftButton, {}, drawn_at(*view_, {550, 320}));
    QTRY_VERIFY(field->hasFocus());
    const auto key = [&](int k, char c = 0) {
      const int drawn = view_->parts_drawn();
      if (c != 0)
        QTest::keyClick(w, c);
      else
        QTest::keyClick(w, static_cast<Qt::Key>(k));
      QTRY_VERIFY(view_->parts_drawn() > drawn);
    };
    for (const char c : std::string("192.168.1.20")) key(0, c);
    for (const int k : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_End,
                        Qt::Key_Home, Qt::Key_Right})
      key(k);
    QCOMPARE(field->text(), QStringLiteral("192.168.1."));

    // What the window shows round the field, against the screen drawn afresh at its scale.
    const QImage shown = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage fresh(shown.size(), QImage::Format_RGB32);
    fresh.fill(Qt::black);
    {
      QPainter painter(&fresh);
      painter.setRenderHints(view_->renderHints());
      painter.setTransform(view_->viewportTransform());
      screen_->render(&painter);
    }
    QApplication::setCursorFlashTime(flash);
    const QRect around = view_->viewportTransform().mapRect(QRectF(field->geometry())).toAlignedRect().adjusted(-4, -4, 4, 4);
    QVERIFY2(shown.copy(around) == fresh.copy(around), "the text cursor left pixels behind");
  }

  // The picture of the scaled screen follows the window: made smaller, the window gives the
  // memory back, and at 100 % there is none.
  void the_picture_s_room_follows_the_window() {
    QVERIFY(open_view({1920, 1200}));
    QTRY_COMPARE(view_->picture().size(), QSize(1920, 1200));
    view_->resize(640, 400);
    QTRY_COMPARE(view_->size(), QSize(640, 400));
    QCOMPARE(view_->picture().size(), QSize(640, 400));
    view_->resize(1280, 800);
    QTRY_VERIFY(view_->drawn_directly());
    QVERIFY(view_->picture().isNull());
  }

  // --- the window's size and place ---

  void opens_at_the_largest_fit_of_the_free_area() {
    view_ = std::make_unique<screen_view>(*screen_, *settings_);
    view_->show_at_start();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(near(view_->geometry(), vorante::start_geometry(free, main_window_size)));
    QCOMPARE(screen_->size(), main_window_size);
  }

  void full_screen_and_back_and_100_percent() {
    QVERIFY(open_view({640, 400}));
    const QRect before = view_->geometry();
    QWindow* w = view_->windowHandle();
    QTest::keyClick(w, Qt::Key_F11);
    QTRY_COMPARE(view_->geometry(), view_->screen()->geometry());
    QTest::keyClick(w, Qt::Key_F11);
    QTRY_COMPARE(view_->geometry(), before);

    // The screen's own size when the free area holds it, else the largest fit.
    QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
    const QRect free = view_->screen()->availableGeometry();
    QTRY_COMPARE(view_->size(), actual_size_geometry(before, free, main_window_size).size());
    QCOMPARE(screen_->size(), main_window_size);
  }

  void the_place_is_kept_for_the_next_start() {
    QVERIFY(open_view({640, 400}));
    const QRect placed(30, 40, 520, 325);
    view_->setGeometry(placed);
    QTRY_COMPARE(view_->geometry(), placed);
    QSignalSpy closed(screen_.get(), &main_window::closed);
    view_->close();
    QCOMPARE(closed.count(), 1);  // the program ends with its window
    restart();
    view_->show_at_start();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    QCOMPARE(view_->geometry(), placed);

    // Closed in full screen: it comes back in full screen, and F11 goes back to the place.
    QTest::keyClick(view_->windowHandle(), Qt::Key_F11);
    QTRY_COMPARE(view_->geometry(), view_->screen()->geometry());
    view_->close();
    restart();
    view_->show_at_start();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    QTRY_COMPARE(view_->geometry(), view_->screen()->geometry());
    QTest::keyClick(view_->windowHandle(), Qt::Key_F11);
    QTRY_COMPARE(view_->geometry(), placed);

    // Ctrl+Q closes the screen itself: the place is kept then too.
    view_->setGeometry(QRect(10, 20, 480, 300));
    QTRY_COMPARE(view_->geometry(), QRect(10, 20, 480, 300));
    screen_->close();
    QCOMPARE(settings_->value("window/geometry").toRect(), QRect(10, 20, 480, 300));

    // Kept off every screen (a monitor unplugged since): the first start's place.
    QVERIFY(settings_->store("window/geometry", QRect(9000, 9000, 640, 400)));
    QVERIFY(settings_->store("window/full_screen", false));
    restart();
    view_->show_at_start();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    QVERIFY(near(view_->geometry(),
                 vorante::start_geometry(QGuiApplication::primaryScreen()->availableGeometry(), main_window_size)));
  }

 private:
  [[nodiscard]] bool open_view(QSize size) {
    view_ = std::make_unique<screen_view>(*screen_, *settings_);
    view_->resize(size);
    view_->show();
    return QTest::qWaitForWindowExposed(view_.get());
  }
  // A new program over the same settings.
  void restart() {
    view_.reset();
    screen_ = std::make_unique<main_window>();
    view_ = std::make_unique<screen_view>(*screen_, *settings_);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<user_settings> settings_;
  std::unique_ptr<main_window> screen_;
  std::unique_ptr<screen_view> view_;
};

}  // namespace vorante

QTEST_MAIN(vorante::screen_view_test)
#include "screen_view_test.moc"
