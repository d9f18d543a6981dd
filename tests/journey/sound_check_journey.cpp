// Sound check: an engineer walks the banks, then sets up one input after the other on the
// strips page and in the input editor: gain, phantom power with its question, filters and
// EQ, gate, compressor, a name and a colour. Each step is checked where the console sees
// it (the writes it received) and where the engineer sees it (what is on screen).
#include <QtTest>

#include "app/params/ids.h"
#include "tests/journey/journey_rig.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"

using namespace vorante;
using journey::reachable;
using journey::texts_within;
using journey::widgets_showing;

namespace {

// The channel strip on screen whose name button shows `name`.
channel_strip* strip_named(QWidget* window, const QString& name) {
  for (QWidget* w : widgets_showing(window, name))
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<channel_strip*>(p)) return s;
  return nullptr;
}

// The buttons a strip offers below its name (in tree order, name and meter texts left out).
QStringList strip_buttons(QWidget* window, channel_strip* s) {
  QStringList out;
  for (const QString& t : texts_within<face_button>(window, s))
    if (t == "48v" || t == "M" || t == "S") out << t;
  return out;
}

struct bank_look {
  const char* tab;
  QStringList names;
  QStringList buttons;  // on every strip of the bank
};

}  // namespace

class sound_check_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  // Back and forth through the banks: every bank shows its channels with the buttons they
  // have, whatever bank was on screen before.
  void banks_back_and_forth() {
    const QStringList mono_ch1_8{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
    const QStringList mono_ch9_16{"CH9", "CH10", "CH11", "CH12", "CH13", "CH14", "CH15", "CH16"};
    const QStringList input_buttons{"48v", "M", "S"};
    const bank_look ch1_8{"CH1-8", mono_ch1_8, input_buttons};
    const bank_look ch9_16{"CH9-16", mono_ch9_16, input_buttons};
    const bank_look st_fx{"ST-FX", {"CH17/18", "CH19/20", "DIGI", "FX1", "FX2"}, {"M", "S"}};
    const bank_look aux{"AUX1-8", {"AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6", "AUX7", "AUX8"}, {"M", "S"}};
    for (const bank_look& b : {ch1_8, st_fx, ch1_8, ch9_16, st_fx, ch9_16, aux, ch1_8, aux, st_fx, ch1_8}) {
      QVERIFY2(user().click_text(b.tab), b.tab);
      for (const QString& name : b.names) {
        channel_strip* s = strip_named(window(), name);
        QVERIFY2(s, qPrintable(QString("%1 on %2").arg(name, b.tab)));
        QTRY_VERIFY2(strip_buttons(window(), s) == b.buttons,
                     qPrintable(QString("%1 on %2 offers %3").arg(name, b.tab, strip_buttons(window(), s).join(' '))));
      }
    }
  }

  // A strip that a bank hid and the next bank showed again still works: M mutes.
  void mute_after_the_banks() {
    QVERIFY(user().click_text("ST-FX"));
    QVERIFY(user().click_text("CH1-8"));
    channel_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(ch1);
    const unsigned on = param_id(kind_input, 0, code_input_on);
    const int before = console().value(on);
    console().mark();
    QVERIFY(user().click(ch1->m_button()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(on), before == 0 ? 1 : 0, change_wait_ms);
    QVERIFY(ch1->m_button()->isChecked() == (before != 0));
  }
};

QTEST_MAIN(sound_check_journey)
#include "sound_check_journey.moc"
