// Sound check: an engineer walks the banks, then sets up one input after the other on the
// strips page and in the input editor: gain, phantom power with its question, filters and
// EQ, gate, compressor, a name and a colour. Each step is checked where the console sees
// it (the writes it received) and where the engineer sees it (what is on screen).
#include <QtTest>

#include <QLineEdit>

#include <algorithm>

#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "app/protocol/messages.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/tile.h"

using namespace vorante;
using journey::strip_named;
using journey::reachable;
using journey::texts_within;
using journey::widgets_showing;

namespace {

// The buttons a strip offers below its name (in tree order, name and meter texts left out).
QStringList strip_buttons(QWidget* window, channel_strip* s) {
  QStringList out;
  for (const QString& t : texts_within<face_button>(window, s))
    if (t == "48v" || t == "M" || t == "S") out << t;
  return out;
}

unsigned ch1(int code) { return param_id(kind_input, 0, code); }

// Whether a name write for logical channel 0 with this text reached the console.
bool name_sent(const std::vector<std::vector<uint8_t>>& payloads, const std::string& name) {
  return std::any_of(payloads.begin(), payloads.end(), [&](const std::vector<uint8_t>& p) {
    return !p.empty() && p[0] == 0 && std::string(p.begin() + 1, p.end()).rfind(name, 0) == 0;
  });
}

constexpr const char* phantom_question = "Are you sure to turn on the phantom power?";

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

  // The console holds CH2's level with a flag bit; a drag on the strip moves the level and
  // leaves the flag.
  void a_strip_fader_keeps_the_level_flags() {
    const unsigned id = param_id(kind_input, 1, code_input_fader);
    QVERIFY(console().set(id, level_flag_14 | 1000));
    channel_strip* ch2 = strip_named(window(), "CH2");
    QVERIFY(ch2);
    QTRY_COMPARE_WITH_TIMEOUT(ch2->fader()->value(), -20.0, change_wait_ms);
    console().mark();
    QVERIFY(user().drag(ch2->fader(), {0, -30}));
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(id).empty(), change_wait_ms);
    for (const uint16_t v : console().writes_to(id)) {
      QCOMPARE(v & level_flags, level_flag_14);
      QVERIFY((v & level_mask) > 1000);
    }
  }

  // Phantom power comes on only after the question; off needs no question.
  void phantom_power_asks_first() {
    channel_strip* s = strip_named(window(), "CH1");
    QVERIFY(s);
    const unsigned id = ch1(code_input_phantom);
    QCOMPARE(console().value(id), 0);

    QVERIFY(user().click(s->phantom_button()));
    QTRY_VERIFY(!widgets_showing(window(), phantom_question).isEmpty());
    QVERIFY(user().click_text("NO"));
    QTRY_VERIFY(widgets_showing(window(), phantom_question).isEmpty());

    QVERIFY(user().click(s->phantom_button()));
    QTRY_VERIFY(!widgets_showing(window(), phantom_question).isEmpty());
    console().mark();
    QVERIFY(user().click_text("YES"));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(id), 1, change_wait_ms);
    QCOMPARE(console().writes_to(id), std::vector<uint16_t>{1});
    QTRY_VERIFY(s->phantom_button()->isChecked());

    QVERIFY(user().click(s->phantom_button()));
    QVERIFY(widgets_showing(window(), phantom_question).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(console().value(id), 0, change_wait_ms);
    QTRY_VERIFY(!s->phantom_button()->isChecked());
  }

  // In CH1's editor: gain on the encoder keys, then the high-pass filter and an EQ band.
  void gain_filter_and_eq_in_the_editor() {
    channel_strip* s = strip_named(window(), "CH1");
    QVERIFY(s);
    QVERIFY(user().click(s->name_button()));
    QTRY_VERIFY(journey::reachable_named(window(), "cell_gain"));

    auto* gain = journey::reachable_named<tile>(window(), "cell_gain");
    const QString gain_text = gain->value();
    QVERIFY(turn_cell(gain, ch1(code_input_gain), 3));
    QTRY_VERIFY(gain->value() != gain_text);

    QVERIFY(user().click_text("PEQ"));
    QTRY_VERIFY(journey::grid_point(window(), "HP", "FREQ").has_value());
    QVERIFY(turn_cell_at("HP", "FREQ", ch1(code_input_filters + 1), 2));
    QVERIFY(user().click(journey::reachable_named(window(), "hp_filter")));
    const unsigned hp_type = ch1(code_input_filters);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(hp_type), int(prog().session().store.get(hp_type)), change_wait_ms);
    QVERIFY(!console().writes_to(hp_type).empty());
    QVERIFY(turn_cell_at("LOW", "GAIN", ch1(code_input_bands + 2), 2));
  }

  void gate_and_compressor() {
    QVERIFY(user().click_text("GATE"));
    QVERIFY(toggles(journey::reachable_named(window(), "gate_on"), ch1(code_input_gate_on)));
    QVERIFY(user().click_text("COMP"));
    QVERIFY(toggles(journey::reachable_named(window(), "comp_on"), ch1(code_input_comp_on)));
  }

  // A long press on the name renames CH1; a click picks its colour. Both reach the console
  // and the strips page.
  void rename_and_colour() {
    QVERIFY(user().click_text("PARAMETERS"));
    QWidget* name = journey::reachable_named(window(), "channel_name");
    QVERIFY(name);
    const QPoint at = journey::centre_in(window(), name);
    user().press(at);
    QTRY_VERIFY(!journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    user().release(at);
    user().press_key(Qt::Key_A, Qt::ControlModifier);
    user().type("Kick");
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(journey::reachable_widgets<QLineEdit>(window()).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(name_sent(console().received(message_code::set_channel_name), "Kick"), change_wait_ms);
    QTRY_COMPARE(journey::shown_text(name), "Kick");

    QVERIFY(user().click(name));
    QTRY_VERIFY(journey::reachable_named(window(), "colour_swatch_3"));
    QVERIFY(user().click(journey::reachable_named(window(), "colour_swatch_3")));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(colour_base_id + 0), 3, change_wait_ms);
    QTRY_VERIFY(!journey::reachable_named(window(), "colour_picker"));

    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(strip_named(window(), "Kick"));
    QVERIFY(!strip_named(window(), "CH1"));
  }

 private:
  // Selects `cell` with a click and turns the console's first encoder by `steps` with the
  // arrow keys: the console ends up holding what the program holds, changed.
  bool turn_cell(QWidget* cell, unsigned id, int steps) {
    const int before = console().value(id);
    console().mark();
    if (!user().click(cell)) return false;
    for (int n = 0; n < steps; ++n) user().press_key(Qt::Key_Left);
    return QTest::qWaitFor([&] { return !console().writes_to(id).empty() && console().value(id) != before &&
                                        console().value(id) == prog().session().store.get(id); },
                           change_wait_ms);
  }
  bool turn_cell_at(const QString& column, const QString& row, unsigned id, int steps) {
    const std::optional<QPoint> p = journey::grid_point(window(), column, row);
    QWidget* cell = p ? window()->childAt(*p) : nullptr;
    return cell && turn_cell(cell, id, steps);
  }
  // A click on an on/off switch flips the parameter on the console.
  bool toggles(QWidget* button, unsigned id) {
    const int before = console().value(id);
    if (!user().click(button)) return false;
    return QTest::qWaitFor([&] { return console().value(id) == (before == 0 ? 1 : 0); }, change_wait_ms);
  }
};

QTEST_MAIN(sound_check_journey)
#include "sound_check_journey.moc"
