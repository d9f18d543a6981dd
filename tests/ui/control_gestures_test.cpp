// A double-click on the pan bar puts the pan back to its default. A click takes hold of the
// knob without moving it, so the double-click's first click changes nothing; whether the
// first click's handling had ended before the second click came (a hand's double-click) or
// not (one as quick as events can come), the reset is the one value written, one step, and
// Ctrl+Z brings back the pan from before the double-click.
#include <QtTest>
#include <memory>

#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/shell/control_gestures.h"
#include "ui/shell/shortcuts.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/pan_bar.h"

using namespace vorante;

class control_gestures_test : public test::memory_linked_test {
  Q_OBJECT

  std::unique_ptr<edit_gestures> gestures_;
  std::unique_ptr<control_gestures> controls_;

  // A press and a release at `p` with timestamps of our own, so two of them make a
  // double-click however much else happens in between.
  void click_at(QPoint p, ulong time) {
    QWindow* w = host_->windowHandle();
    const QPointF global = w->mapToGlobal(QPointF(p));
    qt_handleMouseEvent(w, p, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, static_cast<int>(time));
    qt_handleMouseEvent(w, p, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, static_cast<int>(time + 5));
  }

 private slots:
  void init() {
    open_link({}, test::memory_rig::setup{.wire = test::wire_settings});
    gestures_ = std::make_unique<edit_gestures>(host_, *rig_->nav);
    controls_ = std::make_unique<control_gestures>(host_, *rig_->nav);
  }
  void cleanup() {
    controls_.reset();
    gestures_.reset();
    close_link();
  }

  void double_click_on_the_pan_is_one_step_data() {
    QTest::addColumn<bool>("steps_close_between");
    QTest::newRow("a hand's double-click") << true;
    QTest::newRow("as quick as events come") << false;
  }

  void double_click_on_the_pan_is_one_step() {
    QFETCH(bool, steps_close_between);
    auto* page = qobject_cast<strips_page*>(rig_->nav->page_on_screen());
    QVERIFY(page);
    pan_bar* pan = page->strip(0)->pan();
    QVERIFY(pan->clickable());
    param_store& store = rig_->session.store;
    const unsigned pan_id = param_id(kind_input, 0, code_input_pan);
    store.linked_set(pan_id, 170);  // R 70%, as the console had it
    QTRY_COMPARE(pan->value(), 70);
    const std::size_t steps = store.journal().undo_count();

    // A quarter of the way from the left, off the knob.
    const QPoint at = pan->mapTo(host_, QPoint(pan->width() / 4, pan->height() / 2));
    const ulong time = 1000000;
    if (steps_close_between) {
      click_at(at, time);
      QCoreApplication::processEvents();
      QCOMPARE(int(store.get(pan_id)), 170);
      QCOMPARE(store.journal().undo_count(), steps);
      click_at(at, time + 50);  // within the double-click time of the first
    } else {
      QTest::mouseDClick(host_->windowHandle(), Qt::LeftButton, {}, at);
    }
    QCoreApplication::processEvents();
    QCOMPARE(store.get(pan_id), store.default_of(pan_id));
    QCOMPARE(store.journal().undo_count(), steps + 1);

    undo_last_edit(*rig_->nav);
    QCOMPARE(int(store.get(pan_id)), 170);
  }
};

QTEST_MAIN(control_gestures_test)
#include "control_gestures_test.moc"
