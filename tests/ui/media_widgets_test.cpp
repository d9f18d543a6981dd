// The text list's scrolling rules and the disc's states.
#include <QFontMetrics>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include "tests/support/drawn_contrast.h"
#include "tests/support/pointer.h"
#include "tests/support/host_window.h"
#include "ui/foundation/colour.h"
#include "ui/widgets/disc.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/text_list.h"

namespace vorante {

class media_widgets_test : public test::host_window_test {
  Q_OBJECT

 public:
  media_widgets_test() : host_window_test({800, 600}) {}

 private:
  // 300 x 200 px with no padding: 199 px of content, rows of 20 px.
  text_list* make_list(int rows) {
    auto* list = new text_list(host_);
    list->setGeometry(0, 0, 300, 200);
    list->set_row_height(20);
    for (int i = 0; i < rows; ++i) list->insert(-1, QString("row %1").arg(i));
    list->show();
    return list;
  }
  static void drag(text_list* list, int from_y, int to_y, int steps = 5) {
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, from_y));
    for (int i = 1; i <= steps; ++i) test::move_to(list, QPoint(50, from_y + (to_y - from_y) * i / steps));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, to_y));
  }

 private slots:
  void insert_cuts_text_and_keeps_the_selection_on_its_row() {
    text_list* list = make_list(3);
    // A text that had to be cut says so with its last character.
    const QString ellipsis(QChar(0x2026));
    list->insert(-1, QString(80, 'x'));
    QCOMPARE(list->row_at(3)->text, QString(62, 'x') + ellipsis);
    QString wide;
    for (int i = 0; i < 70; ++i) wide += QString::fromUtf8("\xF0\x9F\x8E\xB5");  // beyond 16 bits
    list->insert(-1, wide);
    QCOMPARE(list->row_at(4)->text, wide.left(124) + ellipsis);
    // A list that keeps ends keeps 31 characters on each side of the cut.
    text_list* songs = make_list(0);
    songs->set_elide_mode(Qt::ElideMiddle);
    songs->insert(-1, QString(40, 'a') + QString(40, 'b'));
    QCOMPARE(songs->row_at(0)->text, QString(31, 'a') + ellipsis + QString(31, 'b'));
    list->select(1);
    QCOMPARE(list->insert(0, "first"), 0);
    QCOMPARE(list->selected(), 2);
    QCOMPARE(list->row_at(2)->text, QString("row 1"));
    QVERIFY(list->row_at(5) && !list->row_at(6) && !list->row_at(-1));
    list->set_suffix(0, "(123456789012)");
    QCOMPARE(list->row_at(0)->suffix, QString("(1234567890"));
    list->select(99);
    QCOMPARE(list->selected(), 2);
  }

  // A row too long for the list is shortened at the end of its text, so the start of the
  // name and the count after it are both read; a row that fits is drawn as it is. A list
  // that keeps ends (the media's songs) shortens the middle instead, so "Part 3.mp3" stays.
  // A text past the characters a row holds is cut the same way, however wide the list.
  void a_long_row_keeps_its_start_and_its_suffix_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("middle");
    const QString set = "12.Live Recordings 2024 - Summer Festival Main Stage - Evening Set Part 3.mp3";
    QTest::newRow("short folder") << "Intro" << "(3)" << true << 300 << false;
    QTest::newRow("long folder") << "Live Recordings 2024 - Summer Festival Main Stage - Evening Set" << "(12)" << false << 300 << false;
    QTest::newRow("long file") << "7.Live Recordings 2024 - Summer Festival Main Stage.mp3" << "" << false << 300 << false;
    QTest::newRow("past the row's characters") << set << "" << false << 1200 << false;
    QTest::newRow("short file, ends kept") << "3.Intro.mp3" << "" << true << 300 << true;
    QTest::newRow("long file, ends kept") << "7.Live Recordings 2024 - Summer Festival Part 3.mp3" << "" << false << 300 << true;
    QTest::newRow("long folder, ends kept") << "Live Recordings 2024 - Summer Festival Main Stage - Evening Set" << "(12)" << false << 300 << true;
    QTest::newRow("past the row's characters, ends kept") << set << "" << false << 1200 << true;
    QTest::newRow("past the row's characters, narrow, ends kept") << set << "" << false << 300 << true;
  }
  void a_long_row_keeps_its_start_and_its_suffix() {
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(bool, fits);
    QFETCH(int, width);
    QFETCH(bool, middle);
    text_list* list = make_list(0);
    list->resize(width, list->height());
    if (middle) list->set_elide_mode(Qt::ElideMiddle);
    list->insert(-1, text);
    list->set_suffix(0, suffix);
    const QString shown = list->shown_text(0);
    const int room = list->contentsRect().width() - text_list_text_indent;
    QVERIFY2(QFontMetrics(list->font()).horizontalAdvance(shown) <= room, qPrintable(shown));
    if (fits) {
      QCOMPARE(shown, text + suffix);
      return;
    }
    // What is shown of the text is its start, "…" where characters are left out, and, in
    // a list that keeps ends, its end.
    const QChar ellipsis(0x2026);
    QVERIFY2(shown.endsWith(suffix), qPrintable(shown));
    const QString body = shown.chopped(suffix.size());
    const int first_cut = body.indexOf(ellipsis);
    const int last_cut = body.lastIndexOf(ellipsis);
    QVERIFY2(first_cut > 10 && text.startsWith(body.left(first_cut)), qPrintable(shown));
    if (middle) {
      const QString end = body.mid(last_cut + 1);
      QVERIFY2(end.size() > 5 && text.endsWith(end), qPrintable(shown));
    } else {
      QVERIFY2(first_cut == body.size() - 1, qPrintable(shown));
    }
  }

  // White rows read at 4.5:1 as drawn, the selected one on its fill too.
  void rows_read_selected_or_not() {
    text_list* list = make_list(0);
    QFont font = list->font();
    font.setPixelSize(20);
    list->setFont(font);
    list->set_row_height(40);
    list->set_colours(to_qcolor(0x2104), Qt::white);
    for (const char* name : {"1.Intro.mp3", "2.Soundcheck Pink Noise.wav", "3.Outro.mp3"}) list->insert(-1, name);
    list->select(1);
    const QImage picture = list->grab().toImage();
    for (int row = 0; row < list->count(); ++row) {
      // The row's text, clear of the separator lines.
      const QRect text_area(text_list_text_indent, row * 40 + 4, list->width() - text_list_text_indent, 32);
      const test::drawn_text drawn = test::measure_drawn_text(picture, text_area);
      QVERIFY2(drawn.ink > 50 && drawn.ratio >= 4.5, qPrintable(QString("row %1: ").arg(row) + drawn.describe()));
    }
  }

  void clicks_and_short_drags_select_the_row_under_the_pointer() {
    text_list* list = make_list(5);
    QSignalSpy clicked(list, &text_list::row_clicked);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 45));
    QCOMPARE(list->selected(), 2);
    // Shorter than the scroll threshold: still a click, on the row of the release.
    drag(list, 25, 25 + text_list_scroll_limit - 1, 3);
    QCOMPARE(list->selected(), 1);
    QCOMPARE(list->offset(), 0);
    QCOMPARE(clicked.count(), 2);
    // Below the last row nothing is chosen.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 150));
    QCOMPARE(list->selected(), 1);
    // Pulled down past the top: a tap above the first row chooses nothing either.
    list->set_offset(40);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 30));
    QCOMPARE(list->selected(), 1);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 45));
    QCOMPARE(list->selected(), 0);
    QCOMPARE(clicked.count(), 3);
  }

  void a_drag_moves_by_the_distance_past_the_threshold() {
    text_list* list = make_list(50);
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, 150));
    test::move_to(list, QPoint(50, 145));
    QCOMPARE(list->offset(), 0);
    QVERIFY(!list->dragging());
    test::move_to(list, QPoint(50, 100));
    QVERIFY(list->dragging());
    QCOMPARE(list->offset(), -(50 - text_list_scroll_limit));
    test::move_to(list, QPoint(50, 100));  // no movement in the last period: no coasting
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, 100));
    QVERIFY(!list->dragging());
    QCOMPARE(list->selected(), -1);
    QCOMPARE(list->offset(), -40);
  }

  void release_springs_back_into_range_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start_offset");
    QTest::addColumn<int>("drag_by");
    QTest::addColumn<int>("end_offset");
    // 5 rows fit in 199 px: any drag comes back to the top.
    QTest::newRow("short list dragged up") << 5 << 0 << -60 << 0;
    QTest::newRow("short list dragged down") << 5 << 0 << 60 << 0;
    QTest::newRow("pulled past the top") << 50 << 0 << 80 << 0;
    // 50 rows of 20 px: the end is at 199 - 1000 = -801.
    QTest::newRow("pushed past the end") << 50 << -780 << -100 << -801;
  }
  void release_springs_back_into_range() {
    QFETCH(int, rows);
    QFETCH(int, start_offset);
    QFETCH(int, drag_by);
    QFETCH(int, end_offset);
    text_list* list = make_list(rows);
    list->set_offset(start_offset);
    const int from = drag_by < 0 ? 190 : 10;
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, from));
    test::move_to(list, QPoint(50, from + drag_by / 2));
    test::move_to(list, QPoint(50, from + drag_by));
    test::move_to(list, QPoint(50, from + drag_by));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, from + drag_by));
    QVERIFY(list->animating());
    QTRY_COMPARE_WITH_TIMEOUT(list->offset(), end_offset, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!list->animating(), 1000);
    QCOMPARE(list->selected(), -1);
  }

  void a_flick_coasts_on_and_stops_inside_the_range() {
    text_list* list = make_list(50);
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, 180));
    test::move_to(list, QPoint(50, 150));
    test::move_to(list, QPoint(50, 120));  // 30 px in the last period
    const int released = list->offset();
    QCOMPARE(released, -(60 - text_list_scroll_limit));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, 120));
    QVERIFY(list->animating());
    QTRY_VERIFY_WITH_TIMEOUT(!list->animating(), 2000);
    QVERIFY(list->offset() < released - 30);
    QVERIFY(list->offset() >= list->visible_height() - list->content_height());

    // A flick towards the end stops at the end, not past it.
    list->set_offset(-760);
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, 180));
    test::move_to(list, QPoint(50, 150));
    test::move_to(list, QPoint(50, 110));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, 110));
    QTRY_VERIFY_WITH_TIMEOUT(!list->animating(), 2000);
    QCOMPARE(list->offset(), list->visible_height() - list->content_height());
  }

  void show_row_and_paging_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    // 199 px of content, 20 px rows.
    QTest::newRow("show a visible row") << 50 << 0 << "show 5" << 0;
    QTest::newRow("show a row cut at the top") << 50 << -110 << "show 5" << -110;
    QTest::newRow("show a row cut at the bottom") << 50 << 0 << "show 9" << 0;
    QTest::newRow("show a row below") << 50 << 0 << "show 20" << -400;
    QTest::newRow("show a row above") << 50 << -400 << "show 3" << -60;
    QTest::newRow("show a row near the end") << 50 << 0 << "show 48" << -801;
    QTest::newRow("show outside the list") << 50 << -100 << "show 50" << -100;
    QTest::newRow("page down") << 50 << 0 << "down" << -199;
    QTest::newRow("page down at the end") << 50 << -700 << "down" << -801;
    QTest::newRow("page up") << 50 << -300 << "up" << -101;
    QTest::newRow("page up at the top") << 50 << -100 << "up" << 0;
    QTest::newRow("page down, short list") << 5 << 0 << "down" << 0;
    QTest::newRow("page up, short list pulled") << 5 << 30 << "up" << 0;
  }
  void show_row_and_paging() {
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, expected);
    text_list* list = make_list(rows);
    list->set_offset(start);
    if (action == "up")
      list->page_up();
    else if (action == "down")
      list->page_down();
    else
      list->show_row(action.mid(5).toInt());
    QCOMPARE(list->offset(), expected);
  }

  // 50 rows of 20 px in 199 px: nine whole rows to a page. The keys move the selection
  // and keep the whole row in view, scrolling no more than they must.
  void keys_move_the_selection_and_keep_it_in_view_data() {
    QTest::addColumn<int>("selected");  // -1: none
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected_offset");
    QTest::newRow("down inside the view") << 3 << 0 << int(Qt::Key_Down) << 4 << 0;
    QTest::newRow("down onto a row cut at the bottom") << 8 << 0 << int(Qt::Key_Down) << 9 << -1;
    QTest::newRow("up onto a row above the view") << 10 << -200 << int(Qt::Key_Up) << 9 << -180;
    QTest::newRow("down from a row scrolled away") << 2 << -400 << int(Qt::Key_Down) << 3 << -60;
    QTest::newRow("up at the top stays") << 0 << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the end stays") << 49 << -801 << int(Qt::Key_Down) << 49 << -801;
    QTest::newRow("page down") << 3 << 0 << int(Qt::Key_PageDown) << 12 << -61;
    QTest::newRow("page up past the top") << 5 << 0 << int(Qt::Key_PageUp) << 0 << 0;
    QTest::newRow("end") << 3 << 0 << int(Qt::Key_End) << 49 << -801;
    QTest::newRow("home") << 40 << -700 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("nothing selected: down starts at the top row in view") << -1 << -400 << int(Qt::Key_Down) << 20 << -400;
    QTest::newRow("a key the list does not take") << 3 << 0 << int(Qt::Key_Left) << 3 << 0;
  }
  void keys_move_the_selection_and_keep_it_in_view() {
    QFETCH(int, selected);
    QFETCH(int, offset);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(int, expected_offset);
    text_list* list = make_list(50);
    list->select(selected);
    list->set_offset(offset);
    QSignalSpy moved(list, &text_list::selection_moved);
    QSignalSpy clicked(list, &text_list::row_clicked);
    QCOMPARE(list->key_step(key), key != Qt::Key_Left);
    QCOMPARE(list->selected(), to);
    QCOMPARE(list->offset(), expected_offset);
    QCOMPARE(moved.count(), to != selected ? 1 : 0);
    // Moving is not choosing.
    QCOMPARE(clicked.count(), 0);
  }

  void return_chooses_the_selected_row_and_a_list_to_read_only_scrolls() {
    text_list* list = make_list(50);
    QSignalSpy clicked(list, &text_list::row_clicked);
    QVERIFY(!list->key_step(Qt::Key_Return));  // nothing selected, nothing to choose
    list->select(7);
    QVERIFY(list->key_step(Qt::Key_Return));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 7);

    list->set_key_mode(text_list::key_mode::view);
    const std::pair<int, int> steps[] = {{Qt::Key_Down, -20}, {Qt::Key_PageDown, -200}, {Qt::Key_End, -801},
                                         {Qt::Key_Down, -801}, {Qt::Key_Up, -781},      {Qt::Key_Home, 0},
                                         {Qt::Key_Up, 0}};
    for (const auto& [key, offset] : steps) {
      QVERIFY(list->key_step(key));
      QCOMPARE(list->offset(), offset);
    }
    QCOMPARE(list->selected(), 7);
    QVERIFY(!list->key_step(Qt::Key_Return));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!make_list(0)->key_step(Qt::Key_Down));
  }

  // A notch scrolls the desktop's wheel lines, a touchpad's small steps add up, and the
  // list stops at its ends; a list that fits does not move.
  void the_wheel_scrolls_within_the_range() {
    text_list* list = make_list(50);
    QSignalSpy touched(list, &text_list::touched);
    const int notch = QApplication::wheelScrollLines() * list->row_height();
    const auto wheel = [list](int delta) {
      QWheelEvent e(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(list, &e);
      return e.isAccepted();
    };
    QVERIFY(wheel(-120));
    QCOMPARE(list->offset(), -notch);
    for (int i = 0; i < 4; ++i) wheel(-30);
    QCOMPARE(list->offset(), -2 * notch);
    wheel(120 * 100);
    QCOMPARE(list->offset(), 0);
    wheel(-120 * 100);
    QCOMPARE(list->offset(), list->visible_height() - list->content_height());
    QVERIFY(touched.count() >= 4);
    QVERIFY(takes_wheel_at(list));

    text_list* fits = make_list(5);
    QWheelEvent e(QPointF(50, 50), fits->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -360), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fits, &e);
    QCOMPARE(fits->offset(), 0);
  }

  // How long such a frame takes is bench/pages_bench's text_list_scrolled_frame.
  void only_the_rows_in_view_are_drawn() {
    text_list* list = make_list(2000);
    list->setContentsMargins(0, 10, 0, 10);
    list->resize(300, 600);
    list->select(25);
    QImage frame(list->size(), QImage::Format_ARGB32_Premultiplied);
    const int frames = 200;
    for (int f = 0; f < frames; ++f) {
      list->set_offset(-f * 173);
      list->render(&frame);
      QVERIFY(list->rows_drawn() <= 580 / 20 + 1);
      QVERIFY(list->rows_drawn() >= 580 / 20);
    }
    QCOMPARE(list->first_visible_row(), (199 * 173) / 20);
  }

  // The arm's swing is moved through its time by hand; the record's spin runs on its timer.
  void disc_lands_the_arm_before_it_spins_and_lifts_it_after() {
    auto* d = new disc(host_);
    const int loads = disc::picture_loads();
    QCOMPARE(loads, 1);
    d->show();
    QCOMPARE(d->current_state(), disc::state::stopped);
    QCOMPARE(d->arm_angle(), disc_arm_off);
    QVariantAnimation& arm = d->arm_swing();

    d->play();
    QCOMPARE(d->current_state(), disc::state::landing);
    arm.setCurrentTime(disc_arm_ms / 2);
    QVERIFY(!d->spinning());
    QVERIFY(d->arm_angle() > disc_arm_off && d->arm_angle() < disc_arm_on);
    QCOMPARE(d->disc_angle(), 0);
    arm.setCurrentTime(disc_arm_ms);
    QCOMPARE(d->current_state(), disc::state::spinning);
    QCOMPARE(d->arm_angle(), disc_arm_on);
    QTRY_VERIFY_WITH_TIMEOUT(d->disc_angle() > 0, 500);

    d->stop();
    QCOMPARE(d->current_state(), disc::state::lifting);
    const int stopped_at = d->disc_angle();
    arm.setCurrentTime(disc_arm_ms);
    QCOMPARE(d->current_state(), disc::state::stopped);
    QCOMPARE(d->arm_angle(), disc_arm_off);
    QCOMPARE(d->disc_angle(), stopped_at);

    // Stop while landing: the arm turns back from where it is and the record never turns,
    // not even when the landing's time would have run out.
    d->play();
    arm.setCurrentTime(disc_arm_ms / 3);
    const int turned_back_at = d->arm_angle();
    QVERIFY(turned_back_at > disc_arm_off && turned_back_at < disc_arm_on);
    d->stop();
    QCOMPARE(d->current_state(), disc::state::lifting);
    arm.setCurrentTime(disc_arm_ms / 2);
    QVERIFY(d->arm_angle() < turned_back_at);
    arm.setCurrentTime(disc_arm_ms);
    QCOMPARE(d->current_state(), disc::state::stopped);
    QCOMPARE(d->arm_angle(), disc_arm_off);
    QVERIFY(!d->spinning());
    QCOMPARE(d->disc_angle(), stopped_at);

    // A second disc shares the pictures.
    new disc(host_);
    QCOMPARE(disc::picture_loads(), loads);
  }

  void the_record_turns_two_degrees_a_tick_and_skips_zero() {
    disc d;
    for (int i = 0; i < 179; ++i) d.spin_tick();
    QCOMPARE(d.disc_angle(), 3580);
    d.spin_tick();
    QCOMPARE(d.disc_angle(), 1);
    d.spin_tick();
    QCOMPARE(d.disc_angle(), 21);
  }
};

}  // namespace vorante

QTEST_MAIN(vorante::media_widgets_test)
#include "media_widgets_test.moc"
