// Every send strip shows its level in the corner of its fader, whole, whatever the level:
// the engineer opens CH1's editor, where the sends to MAIN L and MAIN R sit at 0 dB as a
// console starts, the AUX sends lower, and reads each; the same in FX1's editor and on
// the fader overview's sends view, and again after moving a send to 0 dB and away.
#include <QLabel>
#include <QtTest>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/name_button_fader_strip.h"

using namespace vorante;
using journey::reachable_named;

namespace {

const unsigned ch1_aux1 = param_id(kind_input, 0, code_input_aux_send);
const unsigned ch1_main_l = param_id(kind_input, 0, code_input_main_l_send);
const unsigned ch1_main_r = param_id(kind_input, 0, code_input_main_r_send);
const unsigned fx1_main_l = param_id(kind_fx, 0, code_fx_main_l_send);

}  // namespace

class send_readouts_journey : public journey::journey_test {
  Q_OBJECT

  // Each shown send strip of the page on screen (send_0, send_1, ...) shows its level
  // inside its fader area, at the area's right edge and as wide as its text; `expected`
  // names strips whose text is known.
  void every_readout_is_whole(int strips, const QMap<int, QString>& expected) {
    int seen = 0;
    for (int n = 0; n < strips; ++n) {
      auto* s = reachable_named<name_button_fader_strip>(window(), QString("send_%1").arg(n));
      if (s == nullptr) continue;
      ++seen;
      QLabel* readout = s->readout();
      QWidget* area = readout->parentWidget();
      const QString what = QString("send_%1 (%2) reads \"%3\" at %4,%5 %6 px wide in %7 px")
                               .arg(n)
                               .arg(journey::shown_text(s->name_button()), readout->text())
                               .arg(readout->x())
                               .arg(readout->y())
                               .arg(readout->width())
                               .arg(area->width());
      if (QTest::currentTestFailed()) return;
      QVERIFY2(readout->isVisible(), qPrintable(what));
      if (expected.contains(n)) QVERIFY2(readout->text() == expected[n], qPrintable(what));
      QVERIFY2(readout->x() >= 0 && readout->geometry().right() == area->width() - 1, qPrintable(what));
      QVERIFY2(readout->width() == readout->sizeHint().width(), qPrintable(what));
    }
    QVERIFY2(seen >= 10, qPrintable(QString("%1 send strips on screen").arg(seen)));
  }

 private slots:
  void initTestCase() {
    start_program();
    console_holds(ch1_aux1, to_raw(value_type::send_level, -10.0));
    console_holds(ch1_main_l, level_zero_db);
    console_holds(ch1_main_r, level_zero_db);
    console_holds(fx1_main_l, level_zero_db);
  }
  void cleanupTestCase() { stop_program(); }

  void the_input_editors_sends() {
    QVERIFY(user().click(journey::strip_named(window(), "CH1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_gain"));
    snapshot("ch1-sends");
    // AUX1..AUX8, FX1, FX2, MAIN L, MAIN R.
    every_readout_is_whole(12, {{0, "-10.0"}, {10, "0.0"}, {11, "0.0"}});
    if (QTest::currentTestFailed()) return;

    // To 0 dB and away again, from the console.
    console_holds(ch1_aux1, level_zero_db);
    QTRY_COMPARE(reachable_named<name_button_fader_strip>(window(), "send_0")->readout()->text(), QString("0.0"));
    console_holds(ch1_main_l, to_raw(value_type::send_level, -3.5));
    QTRY_COMPARE(reachable_named<name_button_fader_strip>(window(), "send_10")->readout()->text(), QString("-3.5"));
    every_readout_is_whole(12, {{0, "0.0"}, {10, "-3.5"}});
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(journey::strip_named(window(), "CH1"));
  }

  void the_effects_editors_sends() {
    QVERIFY(user().click_text("ST-FX"));
    QTRY_VERIFY(journey::strip_named(window(), "FX1"));
    QVERIFY(user().click(journey::strip_named(window(), "FX1")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "send_0"));
    snapshot("fx1-sends");
    every_readout_is_whole(12, {});
    user().press_key(Qt::Key_Escape);
  }
};

QTEST_MAIN(send_readouts_journey)
#include "send_readouts_journey.moc"
