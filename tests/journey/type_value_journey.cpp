// Typing exact values: the engineer double-clicks a strip fader's readout and types a
// level, types the gain and the pan of the channel in its editor, selects an EQ frequency
// and presses Return to type "1.2k", types an aux send level under the editor, a graphic EQ
// band's gain in an aux's editor, and the MAIN and DCA levels. Each good text lands on the
// console; each bad one writes nothing and says why in a toast; Escape leaves the value
// alone; Ctrl+Z takes a typed value back.
#include <QLineEdit>
#include <QtTest>

#include "app/params/bus_editors.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/tile.h"

using namespace vorante;
using journey::reachable_named;
using journey::strip_named;
using journey::widgets_showing;

class type_value_journey : public journey::journey_test {
  Q_OBJECT

  const unsigned fader_id = param_id(kind_input, 3, code_input_fader);
  const unsigned gain_id = param_id(kind_input, 3, code_input_gain);
  const unsigned pan_id = param_id(kind_input, 3, code_input_pan);
  const unsigned eq_freq_id = param_id(kind_input, 3, code_input_bands + 1);
  const unsigned aux1_send_id = param_id(kind_input, 3, code_input_aux_send);
  const unsigned geq_band_id = param_id(kind_bus, 0, geq_gain_code(4));

  QLineEdit* entry() { return reachable_named<QLineEdit>(window(), "text_entry"); }

  // A double-click at the centre of `w`, as a mouse makes it.
  bool double_click(const QWidget* w) {
    if (w == nullptr || !w->isVisible()) return false;
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, journey::centre_in(window(), w));
    return true;
  }

  // Types `text` over the value the field opened with, then Return.
  void type_and_return(const QString& text) {
    user().type(text);
    user().press_key(Qt::Key_Return);
  }

  // The field is open over the readout, holding the value the program holds now.
  bool entry_holds_the_value_of(unsigned id) {
    if (!QTest::qWaitFor([&] { return entry() != nullptr; }, change_wait_ms)) return false;
    return entry()->text() == QString::fromStdString(value_text(prog().session().store, id)) &&
           entry()->selectedText() == entry()->text();
  }

  // Nothing went to the console for `id` since the mark, and the toast says why.
  void refused_with(unsigned id, const QString& reason) {
    QTRY_VERIFY_WITH_TIMEOUT(journey::text_on_screen(window(), reason), change_wait_ms);
    QVERIFY(!entry());
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(id).empty());
  }

  // Some text on screen (a toast) ends with `reason`.
  bool toast_ends_with(const QString& reason) {
    for (QWidget* w : window()->findChildren<QWidget*>())
      if (journey::shown_text(w).endsWith(reason) && journey::on_screen(window(), w)) return true;
    return false;
  }

  // The readout of the window tagged with `id` that a user can see (a label drawn over a
  // fader lets the pointer through, so it is not "reachable" in the widget tree's sense).
  QWidget* readout_of(unsigned id) {
    for (QWidget* w : window()->findChildren<QWidget*>()) {
      const param_tag tag = tag_of(w);
      if (tag.id == id && tag.role == param_role::readout && journey::on_screen(window(), w) && w->isVisible())
        return w;
    }
    return nullptr;
  }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void a_strip_fader_level_typed_then_taken_back() {
    channel_strip* ch4 = strip_named(window(), "CH4");
    QVERIFY(ch4);
    // The console's flags on the level word stay as they are.
    QVERIFY(console().set(fader_id, level_flag_14 | 1000));
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(fader_id)), level_flag_14 | 1000, change_wait_ms);

    QVERIFY(double_click(ch4->readout()));
    QVERIFY(entry_holds_the_value_of(fader_id));
    QCOMPARE(entry()->text(), QString("-20.0dB"));
    snapshot("typing-strip-fader");
    console().mark();
    type_and_return("-6 dB");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_flag_14 | 1140, change_wait_ms);
    QVERIFY(!entry());
    QTRY_COMPARE(ch4->readout()->text(), QString("-6.0dB"));

    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(fader_id), level_flag_14 | 1000, change_wait_ms);
  }

  void bad_text_and_escape_write_nothing() {
    channel_strip* ch4 = strip_named(window(), "CH4");
    QVERIFY(ch4);
    console().mark();
    QVERIFY(double_click(ch4->readout()));
    QVERIFY(entry_holds_the_value_of(fader_id));
    type_and_return("20");
    refused_with(fader_id, "CH4 fader: 20 dB is above 10 dB");

    QVERIFY(double_click(ch4->readout()));
    QVERIFY(entry_holds_the_value_of(fader_id));
    user().type("nan");
    user().press_key(Qt::Key_Return);
    refused_with(fader_id, "CH4 fader: \"nan\" is not a value here");

    QVERIFY(double_click(ch4->readout()));
    QVERIFY(entry_holds_the_value_of(fader_id));
    user().type("-30");
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!entry());
    // Escape closed the field, not the strips page under it.
    QVERIFY(strip_named(window(), "CH4"));
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(fader_id).empty());
    QCOMPARE(console().value(fader_id), level_flag_14 | 1000);
  }

  void the_input_gain_in_the_editor() {
    QVERIFY(user().click(strip_named(window(), "CH4")->name_button()));
    QTRY_VERIFY(reachable_named(window(), "cell_gain"));
    QVERIFY(console().set(gain_id, 20));
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(gain_id)), 20, change_wait_ms);

    QVERIFY(double_click(reachable_named(window(), "cell_gain")));
    QVERIFY(entry_holds_the_value_of(gain_id));
    type_and_return("35");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(gain_id), 35, change_wait_ms);

    console().mark();
    QVERIFY(double_click(reachable_named(window(), "cell_gain")));
    QVERIFY(entry_holds_the_value_of(gain_id));
    type_and_return("80");
    refused_with(gain_id, "CH4 gain: 80 dB is above 60 dB");
    snapshot("typing-refused");
    QCOMPARE(console().value(gain_id), 35);

    // One typed value is one step back.
    user().press_key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(console().value(gain_id), 20, change_wait_ms);
  }

  // The PAN cell's title, above its pan bar.
  void the_pan_in_the_editor() {
    auto* pan = reachable_named<tile>(window(), "cell_pan");
    QVERIFY(pan);
    const QPoint title = pan->mapTo(window(), QPoint(pan->width() / 2, 5));
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, title);
    QVERIFY(entry_holds_the_value_of(pan_id));
    type_and_return("L30");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(pan_id), 70, change_wait_ms);

    console().mark();
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, title);
    QVERIFY(entry_holds_the_value_of(pan_id));
    type_and_return("R130");
    refused_with(pan_id, "CH4 pan: R 130% is beyond R 100%");
  }

  // Return on the selected cell opens it, as a double-click does.
  void an_eq_frequency_by_return_on_its_cell() {
    QVERIFY(user().click_text("PEQ"));
    auto* editor = qobject_cast<edit_input_page*>(nav().page_on_screen());
    QVERIFY(editor);
    QAbstractButton* cell = editor->cell(code_input_bands + 1);
    QTRY_VERIFY(journey::reachable(window(), cell));
    QVERIFY(user().click(cell));
    QTRY_VERIFY(cell->isChecked());

    user().press_key(Qt::Key_Return);
    QVERIFY(entry_holds_the_value_of(eq_freq_id));
    type_and_return("1.2k");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(eq_freq_id), 1200, change_wait_ms);
    QTRY_COMPARE(journey::shown_text(cell), QString("1.2kHz"));

    console().mark();
    user().press_key(Qt::Key_Return);
    QVERIFY(entry_holds_the_value_of(eq_freq_id));
    type_and_return("3 dB");
    refused_with(eq_freq_id, "CH4 EQ 1 freq: \"3 dB\" is not a value here");

    // Return on the value as it opened changes nothing.
    console().mark();
    user().press_key(Qt::Key_Return);
    QVERIFY(entry_holds_the_value_of(eq_freq_id));
    user().press_key(Qt::Key_Return);
    QTRY_VERIFY(!entry());
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(eq_freq_id).empty());

    // Below the high-pass filter's range, whose lowest value reads OFF: the refusal names
    // OFF as the way there, and OFF is taken.
    const unsigned hp_freq_id = param_id(kind_input, 3, code_input_filters + 1);
    QAbstractButton* hp = editor->cell(code_input_filters + 1);
    QVERIFY(user().click(hp));
    QTRY_VERIFY(hp->isChecked());
    console().mark();
    user().press_key(Qt::Key_Return);
    QVERIFY(entry_holds_the_value_of(hp_freq_id));
    type_and_return("5");
    const QString reason = "5 Hz is below 19.6 Hz; OFF switches the filter off";
    QTRY_VERIFY(toast_ends_with(reason));
    QVERIFY(all_sent());
    QVERIFY(console().writes_to(hp_freq_id).empty());
    user().press_key(Qt::Key_Return);
    QVERIFY(entry_holds_the_value_of(hp_freq_id));
    type_and_return("off");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(hp_freq_id), 0x80C4, change_wait_ms);
    QTRY_COMPARE(journey::shown_text(hp), QString("OFF"));
  }

  void an_aux_send_level_under_the_editor() {
    QVERIFY(console().set(aux1_send_id, level_flag_15 | 900));
    QTRY_COMPARE_WITH_TIMEOUT(int(prog().session().store.get(aux1_send_id)), level_flag_15 | 900, change_wait_ms);
    QWidget* readout = readout_of(aux1_send_id);
    QVERIFY(readout);
    QVERIFY(double_click(readout));
    QVERIFY(entry_holds_the_value_of(aux1_send_id));
    type_and_return("-10");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(aux1_send_id), level_flag_15 | 1100, change_wait_ms);

    console().mark();
    QVERIFY(double_click(readout_of(aux1_send_id)));
    QVERIFY(entry_holds_the_value_of(aux1_send_id));
    type_and_return("+3");
    refused_with(aux1_send_id, "CH4 AUX1 send: 3 dB is above 0 dB");
    user().press_key(Qt::Key_Escape);
    QTRY_VERIFY(!widgets_showing(window(), "ST-FX").isEmpty());
  }

  void a_graphic_eq_band_of_an_aux() {
    QVERIFY(user().click_text("FADER"));
    QTRY_VERIFY(!widgets_showing(window(), "CH1-CH16").isEmpty());
    QVERIFY(user().click_text("CH1-CH16"));
    QTRY_VERIFY(!widgets_showing(window(), "STEREO-FX-AUX8").isEmpty());
    QWidget* aux1 = nullptr;
    for (auto* s : journey::reachable_widgets<name_button_fader_strip>(window()))
      if (journey::shown_text(s->name_button()) == "AUX1") aux1 = s->name_button();
    QVERIFY(aux1);
    QVERIFY(user().click(aux1));
    QTRY_VERIFY(!widgets_showing(window(), "GEQ").isEmpty());
    QVERIFY(user().click_text("GEQ"));
    QTRY_VERIFY(!widgets_showing(window(), "GRAPHIC EQUALIZER").isEmpty());

    QWidget* band = readout_of(geq_band_id);
    QVERIFY(band);
    QVERIFY(journey::reachable(window(), band));
    QVERIFY(double_click(band));
    QVERIFY(entry_holds_the_value_of(geq_band_id));
    snapshot("typing-geq-band");
    type_and_return("+2.5");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(geq_band_id), 525, change_wait_ms);

    console().mark();
    QVERIFY(double_click(band));
    QVERIFY(entry_holds_the_value_of(geq_band_id));
    type_and_return("13");
    refused_with(geq_band_id, "AUX1 GEQ 5 gain: 13 dB is above 12 dB");
    user().press_key(Qt::Key_Escape);
  }

  // The readouts under MAIN L and a DCA fader on the strips page.
  void the_main_and_dca_levels() {
    QVERIFY(user().click_text("CH1-8"));
    const unsigned main_l = param_id(kind_bus, main_l_bus, code_fader);
    QTRY_VERIFY(readout_of(main_l));
    QVERIFY(double_click(readout_of(main_l)));
    QVERIFY(entry_holds_the_value_of(main_l));
    type_and_return("-3.5");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(main_l) & level_mask, 1165, change_wait_ms);

    QVERIFY(user().click_text("DCA1-4"));
    const unsigned dca2 = param_id(kind_dca, 1, code_fader);
    QTRY_VERIFY(readout_of(dca2));
    QVERIFY(double_click(readout_of(dca2)));
    QVERIFY(entry_holds_the_value_of(dca2));
    type_and_return("off");
    QTRY_COMPARE_WITH_TIMEOUT(console().value(dca2) & level_mask, 0, change_wait_ms);
  }
};

QTEST_MAIN(type_value_journey)
#include "type_value_journey.moc"
