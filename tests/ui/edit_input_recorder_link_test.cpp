// The input editor's recorder cells on a link to the simulated console, which keeps every
// frame it receives. CH1 is recorded by track 1 and, with track 1's playback switched
// off, its playback level cell can be selected. A drag of the universal fader, a turn of
// the console's encoder and the console's own pushes edit that level and nothing else: the
// channel fader is never written behind the user's back. The levels are percentages.
#include <QLabel>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/frame.h"
#include "app/protocol/messages.h"

#include "tests/support/page_lookup.h"
#include "tests/support/editor_rigs.h"
#include "tests/support/memory_rig.h"
#include "tests/support/pointer.h"
#include "ui/shell/shell_navigator.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"

using namespace vorante;

namespace {

constexpr int track = 0;  // the sim's defaults: track n records and plays input n
constexpr unsigned record_level = 2815 + track;
constexpr unsigned playback_level = 2831 + track;
constexpr unsigned playback_switch = 2847 + track;
constexpr unsigned other_record_level = 2820;  // track 6, which CH1 has nothing to do with
const unsigned ch1_fader = param_id(kind_input, 0, code_input_fader);

}  // namespace

class edit_input_recorder_link_test : public test::memory_linked_test {
  Q_OBJECT

  edit_input_page* e_ = nullptr;
  button* play_level_ = nullptr;
  QLabel* percent_ = nullptr;
  fader* universal_ = nullptr;

  // Past the editor's redraw of the recorder paths, when a change has started its timer.
  void let_recorder_refresh() { QTRY_VERIFY(!e_->redraw_pending()); }

  // A drag of the universal fader from its middle by `steps` moves of `dy` pixels each,
  // with time between them for the editor's timers; `between` runs after the first move.
  void drag_universal(int steps, int dy, const std::function<void()>& between = {}) {
    QPoint at = universal_->rect().center();
    QTest::mousePress(universal_, Qt::LeftButton, {}, at);
    for (int n = 0; n < steps; ++n) {
      at.ry() += dy;
      test::move_to(universal_, at);
      if (n == 0 && between) between();
      let_recorder_refresh();
    }
    QTest::mouseRelease(universal_, Qt::LeftButton, {}, at);
  }

 private slots:
  void init() {
    // The console's encoders reach the page on screen through the rig, as the program wires them.
    open_link({});
    if (!rig_) return;
    QCOMPARE(sim_->command("set " + std::to_string(playback_switch) + " 0"), std::string("ok"));
    e_ = open_editor_page<edit_input_page>(*rig_->nav, kind_input, 0);
    QVERIFY(e_);
    play_level_ = e_->findChild<button*>("playback_level");
    percent_ = e_->findChild<QLabel*>("playback_percent");
    universal_ = test::part<fader_strip>(e_, "universal_fader")->fader();
    QVERIFY(play_level_ && percent_);
    // Playback off: the level cell stands for the input and can be selected.
    LINK_TRY_VERIFY(*rig_, play_level_->label_text().startsWith("MIC/LINE"));
    QTRY_VERIFY(play_level_->isVisible() && !play_level_->size().isEmpty());  // laid out
    QVERIFY(test::click(play_level_));
    QCOMPARE(e_->selected(), int(playback_level));
  }
  void cleanup() { close_link(); }

  // The drag, an encoder detent, a push of another track's level and a push of this very
  // level each leave the selection where it is; only the playback switch turning off
  // lets it go.
  void playback_level_keeps_its_selection() {
    const int fader_before = rig_->session.store.get(ch1_fader);
    drag_universal(5, -6);
    QCOMPARE(e_->selected(), int(playback_level));
    QVERIFY(play_level_->isChecked());
    const int dragged = rig_->session.store.get(playback_level);
    LINK_TRY_COMPARE(*rig_, test::sim_value(*sim_, playback_level), dragged);
    LINK_TRY_COMPARE(*rig_, percent_->text(), QString("%1%").arg(dragged));

    QCOMPARE(sim_->command("encoder 0 1"), std::string("ok"));
    LINK_TRY_COMPARE(*rig_, test::sim_value(*sim_, playback_level), dragged + 1);
    let_recorder_refresh();
    QCOMPARE(e_->selected(), int(playback_level));

    QCOMPARE(sim_->command("set " + std::to_string(other_record_level) + " 33"), std::string("ok"));
    LINK_TRY_COMPARE(*rig_, int(rig_->session.store.get(other_record_level)), 33);
    let_recorder_refresh();
    QCOMPARE(e_->selected(), int(playback_level));

    QCOMPARE(sim_->command("set " + std::to_string(playback_level) + " 42"), std::string("ok"));
    LINK_TRY_COMPARE(*rig_, percent_->text(), QString("42%"));
    QCOMPARE(e_->selected(), int(playback_level));
    QCOMPARE(universal_->int_value(), 42);

    // Playing: the cell is the track's now; off again lets the selection go.
    QCOMPARE(sim_->command("set " + std::to_string(playback_switch) + " 1"), std::string("ok"));
    LINK_TRY_VERIFY(*rig_, e_->findChild<button*>("playback_switch")->isChecked());
    QCOMPARE(sim_->command("set " + std::to_string(playback_switch) + " 0"), std::string("ok"));
    LINK_TRY_COMPARE(*rig_, e_->selected(), -1);

    QCOMPARE(int(rig_->session.store.get(ch1_fader)), fader_before);
    QCOMPARE(test::sim_value(*sim_, ch1_fader), fader_before);
    QVERIFY2(sim_->writes_of(ch1_fader).empty(), "the channel fader was written");
  }

  // The console switches playback on and off again while the user drags: the selection
  // goes, and the rest of that drag writes nothing, the channel fader least of all.
  void drag_lets_go_when_its_cell_goes() {
    const int fader_before = rig_->session.store.get(ch1_fader);
    drag_universal(4, -6, [this] {
      QCOMPARE(sim_->command("set " + std::to_string(playback_switch) + " 1"), std::string("ok"));
      LINK_TRY_VERIFY(*rig_, e_->findChild<button*>("playback_switch")->isChecked());
      QCOMPARE(sim_->command("set " + std::to_string(playback_switch) + " 0"), std::string("ok"));
      LINK_TRY_COMPARE(*rig_, e_->selected(), -1);
    });
    QCOMPARE(e_->selected(), -1);
    QCOMPARE(int(rig_->session.store.get(ch1_fader)), fader_before);
    // Anything the editor sent has arrived by the time the switch came back.
    LINK_TRY_COMPARE(*rig_, test::sim_value(*sim_, playback_switch), 0);
    QCOMPARE(test::sim_value(*sim_, ch1_fader), fader_before);
    QVERIFY2(sim_->writes_of(ch1_fader).empty(), "the channel fader was written");
  }

  // Record and playback levels are percentages: the universal fader spans 0..100 and a drag
  // to the top writes 100, shown as such.
  void levels_are_percentages() {
    QCOMPARE(universal_->range_min(), 0);
    QCOMPARE(universal_->range_max(), 100);
    drag_universal(3, -universal_->height());
    QCOMPARE(int(rig_->session.store.get(playback_level)), 100);
    LINK_TRY_COMPARE(*rig_, test::sim_value(*sim_, playback_level), 100);
    LINK_TRY_COMPARE(*rig_, percent_->text(), QString("100%"));

    auto* rec = e_->findChild<button*>("record_level");
    QVERIFY(test::click(rec));
    QCOMPARE(e_->selected(), int(record_level));
    QCOMPARE(universal_->range_max(), 100);
    drag_universal(3, universal_->height());
    QCOMPARE(int(rig_->session.store.get(record_level)), 0);
    LINK_TRY_COMPARE(*rig_, test::sim_value(*sim_, record_level), 0);
    LINK_TRY_COMPARE(*rig_, rec->label_text(), QString("INPUT\n0%"));
    for (const int v : sim_->writes_of(playback_level)) QVERIFY2(v <= 100, qPrintable(QString::number(v)));
  }
};

QTEST_MAIN(edit_input_recorder_link_test)
#include "edit_input_recorder_link_test.moc"
