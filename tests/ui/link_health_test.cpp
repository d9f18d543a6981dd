// Link health: against the console simulator on loopback, a write the console refuses is
// read back at once and named in one red toast, is listed in the connect dialog's link section with its channel,
// parameter and value, and "Resync" reads the same console again. Against the simulated
// console in memory, an edit made while the console could not be reached is named once it
// has been read again.
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>

#include "app/params/ids.h"
#include "app/protocol/link_stats.h"
#include "tests/support/host_window.h"
#include "tests/support/linked_rig.h"
#include "tests/support/memory_rig.h"
#include "ui/screens/mixer/connect_dialog.h"

using namespace vorante;

namespace {

constexpr uint32_t loopback = 0x7F000001;
constexpr uint32_t short_grace_ms = 1000;

}  // namespace

class link_health_test : public test::host_window_test {
  Q_OBJECT

 public:
  link_health_test() : host_window_test({1280, 800}) {}

 private slots:
  void a_refused_write_is_told_listed_and_resync_reads_again() {
    test::sim_process sim({"--name", "Stage Left"});
    QVERIFY(sim.ready());
    QCOMPARE(QString::fromStdString(sim.command("refuse writes on")), QString("ok"));
    test::linked_rig::setup how;
    how.wire = [](test::linked_rig& rig) { test::wire_settings(rig); };
    test::linked_rig rig(host_, sim.udp_port(), how);
    QSignalSpy toasts(&rig.port, &qt_ui_port::toast);
    rig.session.store.full_resync();
    QTRY_VERIFY_WITH_TIMEOUT(rig.session.engine.read_finished(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(rig.session.config.device_name()), QString("Stage Left"), 5000);

    rig.session.engine.verdicts().set_grace(short_grace_ms);
    const uint16_t fader = param_id(kind_input, 0, code_input_fader);
    rig.session.store.linked_set(fader, 1100);
    // The give-up is a gap: the console is read again at once, and the write is named.
    QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 1, 10000);
    QCOMPARE(toasts[0][0].toString(), QString("1 change made offline was not applied: CH1 fader"));
    QCOMPARE(toasts[0][1].value<uint16_t>(), toast_red);
    QVERIFY(test::sim_value(sim, fader) != 1100);  // refused, as it said
    QTRY_COMPARE(int(rig.session.store.get(fader)), test::sim_value(sim, fader));

    connect_links links{rig.session.store, rig.session.engine, rig.console};
    links.host = host_;
    links.console_port = sim.udp_port();
    links.adapters = [] { return std::vector<adapter>{adapter{"lo", loopback}}; };
    links.console_name = [&rig] { return rig.session.config.device_name(); };
    connect_dialog dialog(std::move(links));
    dialog.open();
    QVERIFY(dialog.link_section() != nullptr);
    const QString texts = dialog.link_texts();
    const QString address = QString("127.0.0.1:%1").arg(sim.udp_port());
    QVERIFY2(texts.contains("Console: Stage Left (" + address + ")"), qPrintable(texts));
    QVERIFY2(texts.contains("Link mode: UDP"), qPrintable(texts));
    QVERIFY2(texts.contains("Offline edits: 1 not applied"), qPrintable(texts));
    QVERIFY2(texts.contains(QRegularExpression("Gaps: \\d+, read again \\d+ \\(last in \\d+ ms\\)")), qPrintable(texts));
    QVERIFY2(texts.contains("Resends: 3 writes"), qPrintable(texts));
    QVERIFY2(texts.contains(QRegularExpression("Last full read: \\d\\d:\\d\\d:\\d\\d, \\d+ ms")), qPrintable(texts));
    QVERIFY2(texts.contains("CH1  fader  "), qPrintable(texts));

    // The section sits below everything the dialog drew before: nothing is covered.
    QWidget* section = dialog.link_section();
    for (QAbstractButton* b : {dialog.refresh_button(), dialog.connect_button(), dialog.demo_button()}) {
      const QRect r(b->mapTo(dialog.layer(), QPoint(0, 0)), b->size());
      const QRect s(section->mapTo(dialog.layer(), QPoint(0, 0)), section->size());
      QVERIFY(!r.intersects(s));
    }
    QVERIFY(dialog.layer()->findChild<QWidget*>("connect_panel")->geometry().bottom() < host_->height());

    QCoreApplication::processEvents();
    const QString shot = QDir::temp().filePath("vorante-link-section.png");
    QVERIFY(host_->grab().save(shot, "PNG"));
    std::printf("link section picture: %s\n", qPrintable(shot));

    // "Resync" aims at the console the link had and reads everything again.
    QVERIFY(dialog.resync_button()->isEnabled());
    dialog.resync_button()->click();
    QVERIFY(!dialog.is_open());
    QCOMPARE(rig.console.address(), loopback);
    QCOMPARE(rig.console.port(), sim.udp_port());
    QVERIFY(rig.session.engine.stats().full_read_running);
    QTRY_VERIFY_WITH_TIMEOUT(rig.session.engine.read_finished(), 20000);
    QVERIFY(!rig.session.engine.stats().full_read_running);
  }

  // A mute made while the console cannot be reached looks done, but the console keeps its
  // own value when it is read again: one toast names the edit, and the link section lists
  // it with what was written and what the console kept.
  void an_edit_made_offline_is_named_after_the_reread() {
    test::memory_rig::setup how;
    how.wire = [](test::memory_rig& rig) { test::wire_settings(rig); };
    test::memory_rig rig(host_, {"--name", "Stage Left"}, how);
    QVERIFY(rig.console.ready());
    QSignalSpy toasts(&rig.port, &qt_ui_port::toast);
    rig.session.store.full_resync();
    QVERIFY(rig.read_console());
    LINK_TRY_VERIFY(rig, rig.session.engine.link_alive());

    // The console stops answering; the link is declared down within about 6 s.
    QCOMPARE(QString::fromStdString(rig.console.command("drop 1")), QString("ok"));
    LINK_TRY_VERIFY(rig, !rig.session.engine.link_alive());
    const uint16_t ch3_on = param_id(kind_input, 2, code_on);
    rig.session.store.linked_set(ch3_on, 0);
    QCOMPARE(rig.session.store.get(ch3_on), uint16_t{0});  // shown as done
    rig.run(1000 / pace_period_ms);

    QCOMPARE(QString::fromStdString(rig.console.command("drop 0")), QString("ok"));
    const auto offline_toast = [&] {
      for (const QList<QVariant>& t : toasts)
        if (t[0].toString().contains("offline")) return t[0].toString();
      return QString();
    };
    LINK_TRY_VERIFY_WITH_STEPS(rig, !offline_toast().isEmpty(), test::read_wait_steps);
    QCOMPARE(offline_toast(), QString("1 change made offline was not applied: CH3 mute"));
    QCOMPARE(rig.console.value(ch3_on), 1);
    QCOMPARE(rig.session.store.get(ch3_on), uint16_t{1});  // the console's value is shown
    // The toast is on screen.
    auto* bubble = host_->findChild<QLabel*>("toast_bubble");
    QVERIFY(bubble != nullptr && bubble->isVisible());
    QCOMPARE(bubble->text(), offline_toast());

    console_target target;
    connect_links links{rig.session.store, rig.session.engine, target};
    links.host = host_;
    links.adapters = [] { return std::vector<adapter>{adapter{"lo", loopback}}; };
    links.clock = [&rig] { return rig.console.now(); };
    connect_dialog dialog(std::move(links));
    dialog.open();
    const QString texts = dialog.link_texts();
    QVERIFY2(texts.contains("Offline edits: 1 not applied"), qPrintable(texts));
    QVERIFY2(texts.contains("CH3  mute  ON  (console OFF)"), qPrintable(texts));
    auto* list = dialog.layer()->findChild<QLabel*>("link_unapplied");
    QVERIFY(list != nullptr && list->isVisible());
    QVERIFY(dialog.layer()->findChild<QWidget*>("connect_panel")->geometry().bottom() < host_->height());
    QCoreApplication::processEvents();
    const QString shot = QDir::temp().filePath("vorante-offline-edits.png");
    QVERIFY(host_->grab().save(shot, "PNG"));
    std::printf("offline edits picture: %s\n", qPrintable(shot));
  }

  // Thirty-two edits the console did not take and a page of counters: the dialog stays on
  // the screen whatever it lists, its lists scrolling or cut to what fits.
  void many_unapplied_edits_keep_the_dialog_on_the_screen() {
    test::memory_rig::setup how;
    how.wire = [](test::memory_rig& rig) { test::wire_settings(rig); };
    test::memory_rig rig(host_, {"--name", "Stage Left"}, how);
    QVERIFY(rig.console.ready());
    QSignalSpy toasts(&rig.port, &qt_ui_port::toast);
    rig.session.store.full_resync();
    QVERIFY(rig.read_console());
    LINK_TRY_VERIFY(rig, rig.session.engine.link_alive());
    QCOMPARE(QString::fromStdString(rig.console.command("drop 1")), QString("ok"));
    LINK_TRY_VERIFY(rig, !rig.session.engine.link_alive());
    for (int ch = 0; ch < 16; ++ch) {
      rig.session.store.linked_set(param_id(kind_input, ch, code_on), 0);
      rig.session.store.linked_set(param_id(kind_input, ch, code_fader), 1000);
    }
    rig.run(1000 / pace_period_ms);
    QCOMPARE(QString::fromStdString(rig.console.command("drop 0")), QString("ok"));
    const auto told = [&] {
      for (const QList<QVariant>& t : toasts)
        if (t[0].toString().contains("32 changes made offline")) return true;
      return false;
    };
    LINK_TRY_VERIFY_WITH_STEPS(rig, told(), test::read_wait_steps);

    console_target target;
    connect_links links{rig.session.store, rig.session.engine, target};
    links.host = host_;
    links.adapters = [] { return std::vector<adapter>{adapter{"lo", loopback}}; };
    links.clock = [&rig] { return rig.console.now(); };
    connect_dialog dialog(std::move(links));
    dialog.open();
    QCoreApplication::processEvents();  // its layouts
    const QWidget* panel = dialog.layer()->findChild<QWidget*>("connect_panel");
    QVERIFY(panel != nullptr);
    const QRect on_screen = panel->geometry();
    QVERIFY2(on_screen.top() >= 0 && on_screen.bottom() < host_->height(),
             qPrintable(QString("%1,%2 %3x%4").arg(on_screen.x()).arg(on_screen.y()).arg(on_screen.width()).arg(on_screen.height())));
    QVERIFY(on_screen.left() >= 0 && on_screen.right() < host_->width());
  }
};

QTEST_MAIN(link_health_test)
#include "link_health_test.moc"
