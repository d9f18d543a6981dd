// Monitor mixes: the engineer opens the fader overview, looks at both channel views, sets
// the levels of the channels, turns the faders into the sends of an aux and of an effect,
// and opens the aux's editor for its graphic EQ. Checked on the console's side (the writes
// it received) and on the screen.
#include <QtTest>

#include "app/params/bus_editors.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/toggle_button.h"

using namespace vorante;
using journey::reachable;
using journey::widgets_showing;

namespace {

constexpr int geq_on_code = 76;  // an aux's graphic EQ on

// The named fader strip on screen whose name button shows `name`.
name_button_fader_strip* strip_named(QWidget* window, const QString& name) {
  for (QWidget* w : widgets_showing(window, name))
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<name_button_fader_strip*>(p)) return s;
  return nullptr;
}

// The names of the named fader strips a user sees, in tree order.
QStringList strip_names(QWidget* window) {
  QStringList out;
  for (auto* s : journey::reachable_widgets<name_button_fader_strip>(window))
    if (reachable(window, s->name_button())) out << journey::shown_text(s->name_button());
  return out;
}

// The area of the overview with the send buttons: what holds the "SENDS ON FADERS" title.
QWidget* send_choice(QWidget* window) {
  const QList<QWidget*> titles = widgets_showing(window, "SENDS ON FADERS");
  return titles.isEmpty() ? nullptr : titles.front()->parentWidget();
}

fader* fader_of(name_button_fader_strip* s) { return s ? s->fader() : nullptr; }

}  // namespace

class monitor_mixes_journey : public journey::journey_test {
  Q_OBJECT

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void the_overview_shows_both_channel_views() {
    QVERIFY(user().click_text("FADER"));
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
    snapshot("overview-a");
    QStringList names = strip_names(window());
    for (const char* n : {"CH1", "CH8", "CH9", "CH16", "LEFT", "RIGHT"}) QVERIFY2(names.contains(n), n);
    QVERIFY(!names.contains("AUX1"));

    QVERIFY(user().click_text("CH1-CH16"));
    QTRY_VERIFY(!widgets_showing(window(), "STEREO-FX-AUX8").isEmpty());
    names = strip_names(window());
    for (const char* n : {"CH17/18", "CH19/20", "DIGI", "FX1", "FX2", "AUX1", "AUX8"}) QVERIFY2(names.contains(n), n);
    QVERIFY(!names.contains("CH1"));

    QVERIFY(user().click_text("STEREO-FX-AUX8"));
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
  }

  // The console holds the level with its flag bits; the engineer's drag changes the level
  // and leaves the flags as they were.
  void a_channel_fader_keeps_the_level_flags() {
    const unsigned id = param_id(kind_input, 0, code_fader);
    QVERIFY(console().set(id, level_flag_14 | 1000));
    name_button_fader_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(ch1);
    QTRY_COMPARE_WITH_TIMEOUT(ch1->fader()->value(), -20.0, change_wait_ms);
    console().mark();
    QVERIFY(user().drag(fader_of(ch1), {0, -40}));
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(id).empty(), change_wait_ms);
    for (const uint16_t v : console().writes_to(id)) {
      QCOMPARE(v & level_flags, level_flag_14);
      QVERIFY((v & ~level_flags) > 1000);
    }
  }

  // AUX1 on the faders: every channel that can feed it, its send level moved and set to
  // pre-fader, the stereo inputs with their L/R choice.
  void sends_on_faders_for_an_aux() {
    QVERIFY(user().click_text("AUX1", 0, send_choice(window())));
    QTRY_VERIFY(!widgets_showing(window(), "PRE").isEmpty());
    const QStringList names = strip_names(window());
    for (const char* n : {"CH1", "CH16", "CH17/18", "CH19/20", "DIGI", "FX1", "FX2"}) QVERIFY2(names.contains(n), n);
    QVERIFY(!names.contains("AUX1"));

    name_button_fader_strip* ch1 = strip_named(window(), "CH1");
    QVERIFY(ch1);
    const unsigned send = param_id(kind_input, 0, code_input_aux_send);
    console().mark();
    QVERIFY(user().drag(fader_of(ch1), {0, -30}));
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(send).empty(), change_wait_ms);
    // The whole drag has arrived when the console holds what the program holds.
    QTRY_COMPARE_WITH_TIMEOUT(console().value(send), int(prog().session().store.get(send)), change_wait_ms);
    const int level = console().value(send);

    QVERIFY(user().click(ch1->s_button()));  // "PRE"
    QTRY_COMPARE_WITH_TIMEOUT(console().value(send), level | level_flag_15, change_wait_ms);
    QVERIFY(ch1->s_button()->isChecked());
    QVERIFY(user().click(ch1->m_button()));  // "POS"
    QTRY_COMPARE_WITH_TIMEOUT(console().value(send), level, change_wait_ms);

    // The stereo inputs choose the sides they send to this aux.
    name_button_fader_strip* st = strip_named(window(), "CH17/18");
    QVERIFY(st);
    QVERIFY(reachable(window(), st->l_button()));
    QVERIFY(reachable(window(), st->r_button()));
    // Both sides to begin with; then the right side only; then neither, which the console
    // takes as both again.
    const unsigned modes = send_mode_base_id;  // CH17/18's modes for AUX1..8, two bits each
    QTRY_VERIFY(st->l_button()->isChecked() && st->r_button()->isChecked());
    QVERIFY(user().click(st->l_button()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(modes) & 3, 2, change_wait_ms);
    QTRY_VERIFY(!st->l_button()->isChecked() && st->r_button()->isChecked());
    QVERIFY(user().click(st->r_button()));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(modes) & 3, 3, change_wait_ms);
    QTRY_VERIFY(st->l_button()->isChecked() && st->r_button()->isChecked());
  }

  // FX1 on the faders: the inputs only, and nothing on them that does not act.
  void sends_on_faders_for_an_effect() {
    QVERIFY(user().click_text("FX1", 0, send_choice(window())));
    // The effect returns that fed AUX1 leave: they cannot feed an effect.
    QTRY_VERIFY(!strip_names(window()).contains("FX2"));
    snapshot("overview-fx1");
    const QStringList names = strip_names(window());
    for (const char* n : {"CH1", "CH16", "CH17/18", "CH19/20", "DIGI"}) QVERIFY2(names.contains(n), n);
    for (const char* n : {"FX1", "FX2"}) QVERIFY2(!names.contains(n), n);

    // L and R choose sides of aux sends only: for an effect they would change nothing.
    for (const char* n : {"CH17/18", "CH19/20", "DIGI"}) {
      name_button_fader_strip* st = strip_named(window(), n);
      QVERIFY2(st, n);
      QVERIFY2(!st->l_button() || !reachable(window(), st->l_button()), n);
      QVERIFY2(!st->r_button() || !reachable(window(), st->r_button()), n);
    }

    name_button_fader_strip* st = strip_named(window(), "CH17/18");
    const unsigned send = param_id(kind_input, 16, code_input_fx_send);
    console().mark();
    QVERIFY(user().drag(fader_of(st), {0, -30}));
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(send).empty(), change_wait_ms);
  }

  // The aux's editor from its strip on the second channel view, and its graphic EQ.
  void the_aux_editor_and_its_graphic_eq() {
    QVERIFY(user().click_text("CH1-CH16"));  // back from the sends to the channels
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
    QVERIFY(user().click_text("CH1-CH16"));
    QTRY_VERIFY(!widgets_showing(window(), "STEREO-FX-AUX8").isEmpty());
    name_button_fader_strip* aux1 = strip_named(window(), "AUX1");
    QVERIFY(aux1);
    QVERIFY(user().click(aux1->name_button()));
    QTRY_VERIFY(!widgets_showing(window(), "GEQ").isEmpty());
    QVERIFY(user().click_text("GEQ"));
    QTRY_VERIFY(!widgets_showing(window(), "GRAPHIC EQUALIZER").isEmpty());

    const unsigned band = param_id(kind_bus, 0, geq_gain_code(4));
    snapshot("aux1-geq");
    auto* f = journey::reachable_named<fader>(window(), "geq_4");
    QVERIFY(f);
    const int before = console().value(band);
    console().mark();
    QVERIFY(user().drag(f, {0, -f->height() / 4}));
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(band).empty(), change_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(console().value(band) != before, change_wait_ms);

    auto* geq_on = journey::reachable_named<face_button>(window(), "geq_on");
    QVERIFY(geq_on);
    const unsigned on = param_id(kind_bus, 0, geq_on_code);
    const int was_on = console().value(on);
    QCOMPARE(journey::shown_text(geq_on), was_on ? "ON" : "OFF");
    QVERIFY(user().click(geq_on));
    QTRY_COMPARE_WITH_TIMEOUT(console().value(on), was_on ? 0 : 1, change_wait_ms);
    QTRY_COMPARE(journey::shown_text(geq_on), was_on ? "OFF" : "ON");

    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!widgets_showing(window(), "ST-FX").isEmpty());
  }

  // FX1's editor: its sends on faders. A bank button clears the selection, whichever send
  // strip had it, so the encoder then moves nothing until another strip is chosen.
  void the_effects_editor_sends() {
    QVERIFY(user().click_text("ST-FX"));
    QTRY_VERIFY(!widgets_showing(window(), "FX1").isEmpty());
    QVERIFY(user().click_text("FX1"));
    QTRY_VERIFY(!widgets_showing(window(), "SENDS ON FADERS").isEmpty());
    QWidget* banks = journey::reachable_named(window(), "sends_on_faders");
    QVERIFY(banks);

    // The fixed LEFT send (at full level here), chosen and turned down by the console's
    // first encoder ...
    name_button_fader_strip* left = strip_named(window(), "LEFT");
    QVERIFY(left);
    const unsigned left_send = param_id(kind_fx, 0, code_fx_main_l_send);
    console().mark();
    QVERIFY(user().click(fader_of(left)));
    user().press_key(Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(console().writes_to(left_send).size(), std::size_t{1}, change_wait_ms);

    // ... loses the selection to a bank button: the encoder then moves nothing ...
    console().mark();
    QVERIFY(user().click_text("CH9-16", 0, banks));
    user().press_key(Qt::Key_Right);

    // ... until a send of the new bank (off here) is chosen and turned up.
    name_button_fader_strip* ch9 = strip_named(window(), "CH9");
    QVERIFY(ch9);
    QVERIFY(user().click(fader_of(ch9)));
    user().press_key(Qt::Key_Left);
    const unsigned ch9_send = param_id(kind_input, 8, code_input_fx_send);
    QTRY_VERIFY_WITH_TIMEOUT(!console().writes_to(ch9_send).empty(), change_wait_ms);
    QCOMPARE(console().writes_to(left_send), std::vector<uint16_t>{});
  }
};

QTEST_MAIN(monitor_mixes_journey)
#include "monitor_mixes_journey.moc"
