// Toasts (one at a time, replacement and expiry, modal or not), the busy overlay and
// call_later. Time is a hand-moved clock; the check timer is run by hand.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "tests/support/drawn_contrast.h"
#include "tests/support/host_window.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

// Every test gets a new 1280x800 host with a button at (600,380,80,40) that counts its clicks, and
// overlays that read now_ as their clock.
class toast_test : public QObject, test::host_window {
  Q_OBJECT

  QPushButton* under_ = nullptr;
  int under_clicks_ = 0;
  // now_ only moves when a test sets it; the overlays read it through the lambda given in init.
  uint32_t now_ = 0;
  std::unique_ptr<overlays> on_screen_;

  static QLabel* bubble(QWidget* layer) { return layer->findChild<QLabel*>("toast_bubble"); }
  // Any QTimer child of the layer counts as a running check timer, so these checks need the timer
  // removed when the toast ends, not just stopped.
  static bool timer_running(QWidget* layer) { return layer->findChild<QTimer*>() != nullptr; }

  // A click that finds its widget the way a real touch does.
  void click_host_at(QPoint p) {
    // The click goes to the window, so Qt picks the topmost widget at p and a layer above the
    // button gets it first.
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, p);
  }

 private slots:
  void init() {
    now_ = 0;
    under_ = new QPushButton("under", make_host({1280, 800}));
    // The host's overlays, measuring time on the test's clock.
    on_screen_ = std::make_unique<overlays>(host_, [this] { return now_; });
    under_->setGeometry(600, 380, 80, 40);
    under_clicks_ = 0;
    connect(under_, &QPushButton::clicked, this, [this] { ++under_clicks_; });
    QVERIFY(show_host());
  }
  void cleanup() {
    on_screen_.reset();
    close_host();
  }

  void shows_centred_over_the_host() {
    // The duration is in milliseconds on now_'s clock; show_toast returns the layer, which covers
    // the whole host, with the bubble centred in it.
    QWidget* layer = on_screen_->show_toast("SAVE SUCCESS!", theme::success, 1500);
    QVERIFY(layer != nullptr);
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->geometry(), host_->rect());
    QCOMPARE(bubble(layer)->text(), QString("SAVE SUCCESS!"));
    QCOMPARE(bubble(layer)->geometry().center(), host_->rect().center());
    QVERIFY(timer_running(layer));
  }

  // Rows: the second toast, shown at 500 for 1500 ms, ends at 2000; at 1600 it is still shown
  // although the first's 1500 has passed; 1999 shows it and 2000 hides it.
  void a_second_toast_replaces_the_first_and_its_time_data() {
    QTest::addColumn<uint32_t>("check_at");
    QTest::addColumn<bool>("visible");
    // First toast at 0, second at 500, both for 1500 ms.
    QTest::newRow("first's time not up") << uint32_t{1400} << true;
    QTest::newRow("first's time up, second's not") << uint32_t{1600} << true;
    QTest::newRow("just before the second's end") << uint32_t{1999} << true;
    QTest::newRow("second's time up") << uint32_t{2000} << false;
  }
  void a_second_toast_replaces_the_first_and_its_time() {
    QFETCH(uint32_t, check_at);
    QFETCH(bool, visible);
    QWidget* first = on_screen_->show_toast("CALLING SCENE 1...", theme::hint, 1500);
    now_ = 500;
    QWidget* second = on_screen_->show_toast("CALL SUCCESS!", theme::success, 1500);
    // The second show_toast reuses the same layer and bubble.
    QCOMPARE(second, first);  // one toast, not two
    QCOMPARE(host_->findChildren<QLabel*>("toast_bubble").size(), 1);
    now_ = check_at;
    // The check is run by hand at the time set in now_.
    on_screen_->toast_tick();
    QCOMPARE(second->isVisible(), visible);
    QCOMPARE(timer_running(second), visible);
    if (visible) QCOMPARE(bubble(second)->text(), QString("CALL SUCCESS!"));
  }

  // The program's clock wraps at 2^32 ms; a toast shown just before keeps its time.
  void a_toast_across_the_clock_wrap_keeps_its_time() {
    // 0xFFFFFF00 is 256 before the wrap; adding 1499 wraps the clock to 1243, and unsigned
    // subtraction still gives 1499 elapsed, so the toast stays until the 1500th millisecond.
    now_ = 0xFFFFFF00u;
    QWidget* layer = on_screen_->show_toast("SAVE SUCCESS!", theme::success, 1500);
    now_ += 1499;
    on_screen_->toast_tick();
    QVERIFY(layer->isVisible());
    now_ += 1;
    on_screen_->toast_tick();
    QVERIFY(!layer->isVisible());
  }

  void the_check_timer_ends_the_toast_by_itself() {
    QWidget* layer = on_screen_->show_toast("COPY DONE!", theme::success, 300);
    // Here no toast_tick is called: the overlays' own timer must run the check, and with now_
    // already at the 300 ms duration its first check hides the toast.
    now_ = 300;
    QTRY_VERIFY_WITH_TIMEOUT(!layer->isVisible(), 2000);
    QVERIFY(!timer_running(layer));
  }

  void hide_toast_hides_at_once_and_stops_the_timer() {
    // 100000 ms does not run out during the test, so only hide_toast can have hidden it.
    QWidget* layer = on_screen_->show_toast("ERROR!", theme::failure, 100000);
    on_screen_->hide_toast();
    QVERIFY(!layer->isVisible());
    QVERIFY(!timer_running(layer));
    // A toast after that starts a fresh timer.
    on_screen_->show_toast("ERROR!", theme::failure, 1000);
    QVERIFY(layer->isVisible());
    QVERIFY(timer_running(layer));
  }

  // A non-modal layer lets the click through to the button below it; a modal one takes it.
  void modal_toasts_swallow_touches_data() {
    QTest::addColumn<bool>("modal");
    QTest::addColumn<int>("clicks");
    QTest::newRow("non-modal passes the touch") << false << 1;
    QTest::newRow("modal swallows it") << true << 0;
  }
  void modal_toasts_swallow_touches() {
    QFETCH(bool, modal);
    QFETCH(int, clicks);
    on_screen_->show_toast("Please select a scene!", theme::hint, 1500, modal);
    // Beside the bubble but over the button below.
    click_host_at(under_->geometry().topLeft() + QPoint(2, 2));
    QCOMPARE(under_clicks_, clicks);
  }

  void each_toast_takes_its_own_colour_and_font() {
    // A font given to one toast does not carry over: the next toast without one is back to 16
    // pixels and its own colour.
    QWidget* layer = on_screen_->show_toast("big", theme::failure, 1000, false, QFont("Sans", 8));
    QCOMPARE(QFontInfo(bubble(layer)->font()).family(), QFontInfo(QFont("Sans", 8)).family());
    on_screen_->show_toast("plain", theme::success, 1000);
    QCOMPARE(QFontInfo(bubble(layer)->font()).pixelSize(), 16);
    QVERIFY(bubble(layer)->styleSheet().contains(to_qcolor(theme::success).name()));
  }

  // Success, failure and hint each read at 4.5:1 as drawn on the bubble, in their own
  // colour: the failure red is taken lighter where it would not, and stays a red.
  void every_toast_colour_reads_on_the_bubble_data() {
    QTest::addColumn<rgb565>("colour");
    QTest::newRow("success") << theme::success;
    QTest::newRow("failure") << theme::failure;
    QTest::newRow("hint") << theme::hint;
  }
  void every_toast_colour_reads_on_the_bubble() {
    QFETCH(rgb565, colour);
    QWidget* layer = on_screen_->show_toast("CALL FAIL! IMPORT SCENE FAIL!", colour, 1000);
    QLabel* b = bubble(layer);
    // Lets the layer lay out and paint before the host is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = host_->grab().toImage();
    // The bubble's contents rect in host coordinates, measured on the grabbed picture.
    const QRect text_area(b->mapTo(host_, b->contentsRect().topLeft()), b->contentsRect().size());
    const test::drawn_text drawn = test::measure_drawn_text(picture, text_area);
    QVERIFY2(drawn.ink > 100, qPrintable(drawn.describe()));
    QVERIFY2(drawn.ratio >= 4.5, qPrintable(drawn.describe()));
    const QColor asked = to_qcolor(colour);
    // Hue within 12 degrees of the asked colour, so a lightened red must still be a red.
    QVERIFY2(std::abs(drawn.strongest.hsvHue() - asked.hsvHue()) <= 12, qPrintable(drawn.describe()));
    // When VORANTE_UI_SHOTS is set, each row's picture is saved as toast-<row>.png in that folder,
    // and the save must succeed.
    const QByteArray shots = qgetenv("VORANTE_UI_SHOTS");
    if (!shots.isEmpty()) QVERIFY(picture.save(QString("%1/toast-%2.png").arg(QString::fromLocal8Bit(shots), QTest::currentDataTag())));
  }

  void a_long_text_stays_on_screen() {
    QWidget* layer = on_screen_->show_toast(QString(60, 'W') + " " + QString(60, 'W') + " " + QString(60, 'W'),
                                theme::hint, 1000);
    // However the three long words are laid out, the bubble must stay inside the host.
    QVERIFY(host_->rect().contains(bubble(layer)->geometry()));
  }

  void busy_overlay_covers_and_blocks() {
    // The busy layer covers the whole host and takes every click until hide_busy.
    QWidget* busy = on_screen_->show_busy("COPYING...");
    QVERIFY(busy != nullptr);
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->geometry(), host_->rect());
    QCOMPARE(busy->findChild<QLabel*>("busy_text")->text(), QString("COPYING..."));
    click_host_at(under_->geometry().center());
    QCOMPARE(under_clicks_, 0);
    on_screen_->hide_busy();
    QVERIFY(!busy->isVisible());
    click_host_at(under_->geometry().center());
    QCOMPARE(under_clicks_, 1);
  }

  void overlays_follow_the_host_size() {
    QWidget* layer = on_screen_->show_toast("x", theme::hint, 1000);
    // The layer resizes with its host.
    host_->resize(1024, 600);
    QCOMPARE(layer->size(), QSize(1024, 600));
  }

  // Rows: the angle is the phase times 360, held at 360 once the phase passes 1.
  void spinner_turns_once_per_period_data() {
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("angle");
    QTest::newRow("start") << 0.0 << 0.0;
    QTest::newRow("half") << 0.5 << 180.0;
    QTest::newRow("end") << 1.0 << 360.0;
    QTest::newRow("past the end") << 1.5 << 360.0;
  }
  void spinner_turns_once_per_period() {
    QFETCH(double, phase);
    QFETCH(double, angle);
    QCOMPARE(spinner_start_angle(phase), angle);
  }

  // With its host deleted, host() is null, both show calls return null, and the hide and tick
  // calls must return without doing anything.
  void nothing_is_shown_once_the_host_is_gone() {
    auto* gone = new QWidget();
    overlays orphaned(gone, [this] { return now_; });
    delete gone;
    QCOMPARE(orphaned.host(), static_cast<QWidget*>(nullptr));
    QCOMPARE(orphaned.show_toast("x", theme::hint, 1000), static_cast<QWidget*>(nullptr));
    QCOMPARE(orphaned.show_busy("x"), static_cast<QWidget*>(nullptr));
    orphaned.hide_toast();
    orphaned.hide_busy();
    orphaned.toast_tick();
  }

  void call_later_runs_once() {
    int calls = 0;
    // call_later(0, f) queues f for the event loop; it never runs inside the call.
    call_later(0, [&calls] { ++calls; });
    QCOMPARE(calls, 0);  // never synchronously
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 2000);
    // A second call made after it has run by the same way: the first had its one chance.
    bool marker = false;
    // The second call serves as a marker: by the time it has run, a repeat of the first would have
    // run as well.
    call_later(0, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(calls, 1);
  }

  // Deleting the context before the event loop gets to the call drops it; the later sentinel shows
  // the loop has passed that point.
  void call_later_is_dropped_with_its_context() {
    int calls = 0;
    auto* context = new QObject();
    call_later(0, context, [&calls] { ++calls; });
    delete context;
    int sentinel = 0;
    call_later(0, [&sentinel] { ++sentinel; });
    QTRY_COMPARE_WITH_TIMEOUT(sentinel, 1, 2000);
    QCOMPARE(calls, 0);
  }
};

QTEST_MAIN(toast_test)
#include "toast_test.moc"
