// Undo and redo on a link to the simulated console: a mute clicked on the strips page
// through the window, as the engineer clicks it, then Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y from
// the keyboard. Each is one write frame, the console follows, and a toast names the edit.
#include <QLabel>
#include <QtTest>
#include <memory>

#include "app/protocol/frame.h"
#include "app/protocol/messages.h"
#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/shell/shortcuts.h"
#include "ui/shell/shortcuts.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

namespace {

using test::sim_value;

QString toast_text() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "toast_bubble" && w->isVisible()) return static_cast<QLabel*>(w)->text();
  return {};
}

}  // namespace

class undo_link_test : public test::memory_linked_test {
  Q_OBJECT

  std::unique_ptr<edit_gestures> gestures_;

  // The write frames the console received from frame `from` on that carry `id`, with the
  // values they carry.
  std::vector<uint16_t> writes_of(std::size_t from, uint16_t id) { return sim_->writes_of(id, from); }
  std::size_t frames_so_far() { return sim_->received().size(); }
  // Ctrl plus `key` into the window, as the keyboard gives it; then the write settles.
  void keys(Qt::Key key, Qt::KeyboardModifiers mods, uint16_t id) {
    QTest::keyClick(host_->windowHandle(), key, mods);
    LINK_TRY_VERIFY(*rig_, !rig_->session.store.dirty().contains(id));
  }

 private slots:
  void init() {
    open_link({"--random-values", "11"}, test::memory_rig::setup{.wire = test::wire_settings});
    gestures_ = std::make_unique<edit_gestures>(host_, *rig_->nav);
    install_shortcuts(*host_, *rig_->nav);
  }
  void cleanup() {
    screen_overlays().hide_toast();
    gestures_.reset();
    close_link();
  }

  void a_clicked_mute_is_undone_and_redone_with_one_write_each() {
    auto* page = qobject_cast<strips_page*>(rig_->nav->page_on_screen());
    QVERIFY(page);
    const uint16_t on_id = param_id(kind_input, 0, code_on);
    const int before = sim_value(*sim_, on_id);
    const int after = before == 0 ? 1 : 0;

    // Through the window, where the gestures are watched.
    QWidget* mute = page->strip(0)->m_button();
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, mute->mapTo(host_, mute->rect().center()));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, on_id), after);
    LINK_TRY_VERIFY(*rig_, !rig_->session.store.dirty().contains(on_id));

    struct step {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      int value;
      const char* toast;
    };
    const step steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, before, "Undo: CH1 mute"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, after, "Redo: CH1 mute"},
        {Qt::Key_Z, Qt::ControlModifier, before, "Undo: CH1 mute"},
        {Qt::Key_Y, Qt::ControlModifier, after, "Redo: CH1 mute"},
    };
    for (const step& s : steps) {
      const std::size_t from = frames_so_far();
      keys(s.key, s.mods, on_id);
      LINK_TRY_COMPARE(*rig_, sim_value(*sim_, on_id), s.value);
      QCOMPARE(writes_of(from, on_id), std::vector<uint16_t>{static_cast<uint16_t>(s.value)});
      QCOMPARE(rig_->session.store.get(on_id), uint16_t(s.value));
      LINK_TRY_COMPARE(*rig_, page->strip(0)->m_button()->isChecked(), s.value == 0);
      QCOMPARE(toast_text(), QString(s.toast));
      // A picture of the first toast, for looking at: only when VORANTE_UNDO_SHOT names a file.
      if (const QString shot = qEnvironmentVariable("VORANTE_UNDO_SHOT"); !shot.isEmpty() && &s == steps)
        QVERIFY(host_->grab().save(shot));
    }

    // Past the last step: a toast, nothing written.
    const std::size_t from = frames_so_far();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(toast_text(), QString("Nothing to redo"));
    rig_->run(200 / pace_period_ms);  // passes enough for any write to have gone out
    QVERIFY(writes_of(from, on_id).empty());
    QCOMPARE(sim_value(*sim_, on_id), after);
  }

  void a_change_on_the_console_is_not_undone() {
    auto* page = qobject_cast<strips_page*>(rig_->nav->page_on_screen());
    QVERIFY(page);
    const uint16_t on_id = param_id(kind_input, 1, code_on);
    const int before = sim_value(*sim_, on_id);
    QWidget* mute = page->strip(1)->m_button();
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, mute->mapTo(host_, mute->rect().center()));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, on_id), before == 0 ? 1 : 0);
    LINK_TRY_VERIFY(*rig_, !rig_->session.store.dirty().contains(on_id));
    // The engineer at the console puts it back.
    sim_->command("set " + std::to_string(on_id) + " " + std::to_string(before));
    LINK_TRY_COMPARE(*rig_, rig_->session.store.get(on_id), uint16_t(before));
    const std::size_t from = frames_so_far();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(toast_text(), QString("Not undone, changed on the console: CH2 mute"));
    rig_->run(200 / pace_period_ms);
    QVERIFY(writes_of(from, on_id).empty());
    QCOMPARE(sim_value(*sim_, on_id), before);
  }
};

QTEST_MAIN(undo_link_test)
#include "undo_link_test.moc"
