// The strips page: which strip shows which channel on each bank and what each kind of
// channel shows; every stored value reaches its control 50 ms later, and only there; the
// user's controls write the right parameters through the linked set; the phantom-power
// question, LINK L&R, selection, names, colours and the strip meters.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/core/options.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/protocol/engine.h"
#include "app/protocol/messages.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "tests/support/pointer.h"
#include "app/params/channel_colours.h"
#include "ui/pages/container_page.h"
#include "ui/shell/services.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/mixer/brief_cont.h"
#include "ui/screens/mixer/meter_bridge.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/screens/mixer/strips_page_dca.h"
#include "ui/screens/mixer/strips_page_main.h"
#include "ui/screens/mixer/strips_page_phantom.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/level_readout.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/pan_bar.h"
#include "ui/widgets/sends_panel.h"

using namespace vorante;

namespace {

// Logical channels that open each bank.
constexpr int bank_ch1 = 0;
// ST-FX opens at logical 16. Its strips are the stereo inputs, DIGI and the effect returns, so
// logical 16 to 27 all land on this bank: the tables open it with 24 (DIGI), 26 (FX1) and 27
// (FX2).
constexpr int bank_st_fx = 16;
// The aux bank runs from logical 28 for eight channels. The MAIN rows use 36, which is past the
// aux channels and before the DCAs, and belongs to no bank.
constexpr int bank_aux = 28;
// Any logical at or past 38 means the DCA row. Both the bank-opening tests and the rename test
// decide "DCA or strips" by comparing against this value.
constexpr int bank_dca = 38;

// A short name for param_id so the table rows stay on one line. The rows pass the kind as a bare
// number: 1 for inputs, 2 for effect returns, 3 for buses (aux and MAIN) and 4 for DCAs, as their
// row names show.
unsigned id_of(int kind, int index, int code) { return param_id(kind, index, code); }

// "id=value;id=value" as pairs.
std::vector<std::pair<unsigned, uint16_t>> pairs_of(const QString& text) {
  // An empty text gives an empty list, so a row with no setup writes nothing.
  std::vector<std::pair<unsigned, uint16_t>> out;
  // SkipEmptyParts drops the empty piece after the trailing ';' that pair() always adds.
  // Concatenated pairs therefore split cleanly.
  for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
    const QStringList kv = item.split('=');
    // The value is parsed with base 0, so hex written as "0x..." would also be read. pair() writes
    // decimal, so flag bits such as 0x8000 | 1200 arrive as their decimal sum. The cast keeps the
    // low 16 bits.
    out.emplace_back(kv[0].toUInt(), static_cast<uint16_t>(kv[1].toUInt(nullptr, 0)));
  }
  return out;
}

// The trailing ';' lets rows join several writes with +, as in pair(a, 1) + pair(b, 2).
QString pair(unsigned id, unsigned value) { return QString("%1=%2;").arg(id).arg(value); }

// The program's pieces as main() wires them, with the real strips page in its place.
struct strips_rig {
  // Members are built in declaration order. The options and the port must come before the session,
  // which is constructed from both.
  runtime_options options;
  qt_ui_port port;
  link_session session{options, port};
  // The program's page table. The constructor replaces one entry, and some tests replace more
  // before the first page is shown.
  page_registry registry = program_page_registry();
  // A clock the tests own. Every lambda given to the services and the navigator reads this field,
  // so a test moves time by changing now.
  uint32_t now = 1000;
  shell_services services;
  std::unique_ptr<shell_navigator> nav;

  // The services take the session, the host window and the test clock. They are built here rather
  // than at their declaration because the clock lambda captures this.
  explicit strips_rig(QWidget* host) : services(session, host, [this] { return now; }) {
    // Defaults are loaded before the navigator exists, so the first page built already reads a
    // full store. Otherwise controls would start from whatever an empty store returns.
    session.store.load_defaults();
    // The strips page takes the brief-channel slot. Navigating to the strips therefore builds the
    // real page under test.
    registry.set_factory(page_brief_channel, create_strips_page);
    // The navigator is made only after the registry is patched. Built earlier, it could take the
    // registry's original factory.
    nav = std::make_unique<shell_navigator>(session, registry, services.refs(), [this] { return now; });
    // This completes the path a console value takes: store, then port signal, then navigator, then
    // the page on screen. Without these connections console_value would update the store but never
    // the strips.
    QObject::connect(&port, &qt_ui_port::param_changed, nav.get(), &shell_navigator::on_param);
    QObject::connect(&port, &qt_ui_port::channel_name_changed, nav.get(), &shell_navigator::on_name);
    // This puts the navigator's root in the host window so widgets get real geometry for the
    // pointer tests.
    test::show_root(*nav, host);
  }

  // This is null when the page on screen is not a strips page, for example after navigating to an
  // editor or placeholder.
  strips_page* page() const { return qobject_cast<strips_page*>(nav->page_on_screen()); }
  // These helpers dereference page() directly. They are only valid while the strips page is on
  // screen.
  channel_strip* strip(int n) const { return page()->strip(n); }
  strips_main_section* main() const { return page()->main_section(); }
  fader_strip* dca(int d) const { return page()->dca_row()->strip(d); }

  // The brief_cont home page holds the bank tabs. The tests read its highlighted tab and click its
  // tabs.
  brief_cont_page* bar() const { return test::home_page<brief_cont_page>(*nav, page_brief_cont); }

  // The strips page showing the bank of `logical`, laid out.
  void show(int logical) {
    // go_to_strips picks the bank that holds this logical channel. For a logical on no bank, such
    // as MAIN L at 36, the bank stays as it was.
    nav->go_to_strips(logical);
    // This lets queued layout and show events run, so geometry and visibility are settled before a
    // test probes or clicks.
    QCoreApplication::processEvents();
  }

  // A value as the console reports it.
  void console_value(unsigned id, uint16_t value) {
    // The store is written first, as a received value, so the page reads the new value when it
    // reacts to the port's notification.
    session.store.store_received(id, value);
    // The port notification is what reaches the navigator and the page through the connections
    // made in the constructor.
    port.on_param(static_cast<uint16_t>(id), value, true);
  }

  void bring_link_up() {
    // The engine must be enabled before it takes in what is fed to it.
    session.engine.enable();
    // One received parameter, packed into a param-values message. The meter tests rely on any
    // heard message followed by a step to count the console as present.
    const id_value heard{100, 0};
    session.engine.feed(make_param_values({&heard, 1}).view());
    // The step at the rig's clock is where the engine processes the fed message. Calling it again
    // after advancing now gives the supervision its next round.
    session.engine.step(now);
  }
};

// Buttons and lamps probe as "1"/"0", so table rows compare short strings.
QString checked(const QAbstractButton* b) { return b->isChecked() ? "1" : "0"; }
// One decimal place, so a level of 1100 compares as "-10.0" instead of a long double.
QString one_decimal(double v) { return QString::number(v, 'f', 1); }

// What a control shows, by a short name: "fader 2", "send 0 2 1", "mfader 1", "don 3" ...
QString probe(const strips_rig& rig, const QString& what) {
  // The word picks the control and the second token is its index. Sends take two more tokens: the
  // group and the item within the group.
  const QStringList w = what.split(' ');
  // value(1) returns an empty string when there is no index, so "link" (which has none) reads
  // index 0 instead of going out of range.
  const int n = w.value(1).toInt();
  if (w[0] == "fader") return one_decimal(rig.strip(n)->fader()->value());
  if (w[0] == "readout") return rig.strip(n)->readout()->text();
  if (w[0] == "m") return checked(rig.strip(n)->m_button());
  if (w[0] == "s") return checked(rig.strip(n)->s_button());
  if (w[0] == "48v") return checked(rig.strip(n)->phantom_button());
  if (w[0] == "gate") return rig.strip(n)->gate_lamp()->lit() ? "1" : "0";
  if (w[0] == "comp") return rig.strip(n)->comp_lamp()->lit() ? "1" : "0";
  if (w[0] == "pan") return QString::number(rig.strip(n)->pan()->value());
  if (w[0] == "gain") return rig.strip(n)->gain_label()->text();
  if (w[0] == "name") return rig.strip(n)->name_button()->label_text();
  // The colour is compared as hex text of the name button's released background, so a row can
  // build its expectation from channel_colours.
  if (w[0] == "colour") return QString::number(rig.strip(n)->name_button()->released_colours().background, 16);
  if (w[0] == "send") {
    const send_slider* s = rig.strip(n)->sends()->slider(w[2].toInt(), w[3].toInt());
    // A send shows its position and whether it is drawn in the pre-fader colour. "1200 with
    // 0x8000" therefore probes as "<pos>/pre".
    return QString("%1/%2").arg(s->value()).arg(s->colour() == send_pre_colour ? "pre" : "post");
  }
  // This reads the high-pass frequency as the EQ graph's response holds it, to one decimal, so it
  // can be compared with to_physical of the same raw value.
  if (w[0] == "hp") return one_decimal(rig.strip(n)->eq()->response().highpass()->frequency());
  if (w[0] == "mfader") return one_decimal(rig.main()->fader(n)->value());
  if (w[0] == "mreadout") return rig.main()->readout(n)->text();
  if (w[0] == "mm") return checked(rig.main()->mute_button(n));
  if (w[0] == "ms") return checked(rig.main()->solo_button(n));
  if (w[0] == "link") return checked(rig.main()->link_button());
  if (w[0] == "dfader") return one_decimal(rig.dca(n)->fader()->value());
  // The DCA switch is checked by both its label text and its checked state.
  if (w[0] == "don") return rig.dca(n)->off_button()->label_text() + " " + checked(rig.dca(n)->off_button());
  // A hidden DCA name label probes as "(hidden)", so a row can tell "hidden" apart from an empty
  // name.
  if (w[0] == "dname") return rig.dca(n)->name_label()->isHidden() ? "(hidden)" : rig.dca(n)->name_label()->text();
  // An unknown word probes as "?", which fails the comparison instead of crashing.
  return "?";
}

// Which parts a strip shows, in one line.
QString parts_of(const channel_strip* s) {
  // Each part prints as 1 when shown and 0 when hidden.
  auto shown = [](const QWidget* w) { return w->isHidden() ? "0" : "1"; };
  QStringList out;
  out << QString("stereo=%1").arg(s->stereo() ? 1 : 0);
  out << QString("gain=%1").arg(shown(s->gain_label()));
  out << QString("gate=%1").arg(shown(s->gate_lamp()));
  out << QString("lamps=%1").arg(shown(s->indicator_row()));
  out << QString("buttons=%1").arg(shown(s->button_row()));
  out << QString("48v=%1").arg(shown(s->phantom_button()));
  // 1 when the M button sits outside the button row: the stereo-input layout puts M/S beside the
  // fader.
  out << QString("ms_beside=%1").arg(s->m_button()->parentWidget() != s->button_row() ? 1 : 0);
  out << QString("pan=%1").arg(shown(s->pan_row()));
  out << QString("comp=%1").arg(s->comp_label()->text());
  out << QString("bands=%1").arg(s->eq()->band_count());
  const sends_panel* p = s->sends();
  // "none" for a strip with no sends panel or a hidden one. "aux+main" when the FX group is
  // hidden. "all" otherwise.
  out << QString("sends=%1").arg(p && !p->isHidden() ? (p->group_box(send_group_fx)->isHidden() ? "aux+main" : "all") : "none");
  return out.join(' ');
}

// A pointer drag on `w` from `from` by `by`; the finger stays down unless `lift`.
void drag(QWidget* w, QPoint from, QPoint by, bool lift = true) {
  // The press is at `from` in widget coordinates, which the helpers take from the knob centre so
  // the press grabs the knob.
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  const QPoint to = from + by;
  test::move_to(w, to);
  // Leaving the button down keeps the control in its dragging state. Two tests rely on this: one
  // for echoes arriving mid-drag, one for a bank change mid-drag.
  if (lift) QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A vertical drag from the knob centre. A negative dy moves up and raises the level, which
// faders_write_the_level_they_show checks with value > start.
void drag_fader(fader* f, int dy, bool lift = true) { drag(f, f->knob_geometry().center(), QPoint(0, dy), lift); }

// A horizontal drag that starts on the knob at the slider's current value.
void drag_send(send_slider* s, int dx) { drag(s, s->knob_rect_of(s->value()).center().toPoint(), QPoint(dx, 0)); }

// The fader a drag row names.
fader* fader_named(const strips_rig& rig, const QString& what) {
  // Unlike probe, this reads w[1] directly, so every name passed here must carry an index.
  const QStringList w = what.split(' ');
  const int n = w[1].toInt();
  if (w[0] == "fader") return rig.strip(n)->fader();
  if (w[0] == "mfader") return rig.main()->fader(n);
  // Any word other than "fader" or "mfader" is taken as a DCA fader.
  return rig.dca(n)->fader();
}

QAbstractButton* button_named(const strips_rig& rig, const QString& what) {
  const QStringList w = what.split(' ');
  const int n = w[1].toInt();
  if (w[0] == "m") return rig.strip(n)->m_button();
  if (w[0] == "s") return rig.strip(n)->s_button();
  if (w[0] == "48v") return rig.strip(n)->phantom_button();
  if (w[0] == "mm") return rig.main()->mute_button(n);
  if (w[0] == "ms") return rig.main()->solo_button(n);
  if (w[0] == "don") return rig.dca(n)->off_button();
  if (w[0] == "link") return rig.main()->link_button();
  // An unknown name gives null, which the test catches with QVERIFY before clicking.
  return nullptr;
}

}  // namespace

// Each test builds its own strips_rig in a host window of 1280x800, so no state carries from one
// row to the next.
class strips_page_test : public test::host_window_test {
  Q_OBJECT

 public:
  strips_page_test() : host_window_test({1280, 800}) {}

 private slots:
  // ---- banks ------------------------------------------------------------------------------

  void bank_places_its_channels_data() {
    // Bank indices here run from 0 for CH1-8 to 4 for DCA1-4. The out-of-range rows use -1 and 5.
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("not_fitted");  // "kind.index" list
    QTest::addColumn<QString>("expected");    // "kind.index@column,row" per strip; "dca" for the DCA row
    // The numbering is column then row: four strips per row, so the fifth channel starts row 1 at
    // column 0.
    QTest::newRow("CH1-8") << 0 << ""
                           << "1.0@0,0 1.1@1,0 1.2@2,0 1.3@3,0 1.4@0,1 1.5@1,1 1.6@2,1 1.7@3,1";
    QTest::newRow("CH9-16") << 1 << ""
                            << "1.8@0,0 1.9@1,0 1.10@2,0 1.11@3,0 1.12@0,1 1.13@1,1 1.14@2,1 1.15@3,1";
    // Only the left member of each stereo pair gets a strip, so 1.17 and 1.19 are absent. DIGI is
    // 1.24. The two effects start row 1 even though row 0 has a free column.
    QTest::newRow("ST-FX: inputs first, effects start row 2") << 2 << "" << "1.16@0,0 1.18@1,0 1.24@2,0 2.0@0,1 2.1@1,1";
    QTest::newRow("ST-FX without DIGI: effects still on row 2") << 2 << "1.24" << "1.16@0,0 1.18@1,0 2.0@0,1 2.1@1,1";
    QTest::newRow("AUX1-8") << 3 << "" << "3.0@0,0 3.1@1,0 3.2@2,0 3.3@3,0 3.4@0,1 3.5@1,1 3.6@2,1 3.7@3,1";
    // With CH3 missing every later channel moves back one place: CH4 takes column 2, and CH5 wraps
    // to column 3 of row 0.
    QTest::newRow("CH1-8 without CH3: the rest close up") << 0 << "1.2"
                                                          << "1.0@0,0 1.1@1,0 1.3@2,0 1.4@3,0 1.5@0,1 1.6@1,1 1.7@2,1";
    QTest::newRow("DCA1-4") << 4 << "" << "dca";
    // Both ends out of the table give no layout, which the test prints as "none".
    QTest::newRow("bank beyond the table") << 5 << "" << "none";
    QTest::newRow("bank before the table") << -1 << "" << "none";
  }
  void bank_places_its_channels() {
    QFETCH(int, bank);
    QFETCH(QString, not_fitted);
    QFETCH(QString, expected);
    // An empty not_fitted gives an empty list, so the predicate reports every channel as present.
    const QStringList missing = not_fitted.split(' ', Qt::SkipEmptyParts);
    // The predicate is asked per channel and answers true for a channel that is not fitted. The
    // row supplies such channels as "kind.index".
    const auto layout = layout_bank(bank, [&missing](int kind, int index) {
      return missing.contains(QString("%1.%2").arg(kind).arg(index));
    });
    // This stays "none" when layout_bank returns nothing.
    QString got = "none";
    // A DCA bank is reported only as "dca". Its strips are not listed.
    if (layout && layout->dca_row) {
      got = "dca";
    } else if (layout) {
      QStringList places;
      // Only the first count entries are valid places. The loop stops there rather than walking
      // the whole strips array.
      for (int k = 0; k < layout->count; ++k) {
        const strip_place& p = layout->strips[static_cast<size_t>(k)];
        places << QString("%1.%2@%3,%4").arg(p.channel.kind).arg(p.channel.index).arg(p.column).arg(p.row);
      }
      got = places.join(' ');
    }
    QCOMPARE(got, expected);
  }

  void each_kind_of_channel_shows_its_parts_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("strip");
    QTest::addColumn<QString>("parts");
    // A mono input shows everything: gain, gate, lamps, the button row, 48V, pan, four EQ bands
    // and all send groups, with the compressor labelled "C".
    QTest::newRow("mono input") << bank_ch1 << 2
                                << "stereo=0 gain=1 gate=1 lamps=1 buttons=1 48v=1 ms_beside=0 pan=1 comp=C bands=4 sends=all";
    // Strip 1 of ST-FX is CH19/20: no gain, gate, button row or 48V, and M/S beside the fader.
    QTest::newRow("stereo input") << bank_st_fx << 1
                                  << "stereo=1 gain=0 gate=0 lamps=1 buttons=0 48v=0 ms_beside=1 pan=1 comp=C bands=4 sends=all";
    // Strip 4 is FX2: no lamps or pan, and only aux and main sends.
    QTest::newRow("effect return") << bank_st_fx << 4
                                   << "stereo=0 gain=0 gate=0 lamps=0 buttons=1 48v=0 ms_beside=0 pan=0 comp=C bands=4 "
                                      "sends=aux+main";
    // An aux has seven EQ bands, a "COMP" label and no sends.
    QTest::newRow("aux output") << bank_aux << 7
                                << "stereo=0 gain=0 gate=0 lamps=1 buttons=1 48v=0 ms_beside=0 pan=0 comp=COMP bands=7 sends=none";
    // Coming back from the aux bank, a mono input has all its parts again.
    QTest::newRow("mono input after the aux bank") << -2 << 0
                                                   << "stereo=0 gain=1 gate=1 lamps=1 buttons=1 48v=1 ms_beside=0 pan=1 comp=C "
                                                      "bands=4 sends=all";
  }
  void each_kind_of_channel_shows_its_parts() {
    QFETCH(int, logical);
    QFETCH(int, strip);
    QFETCH(QString, parts);
    strips_rig rig(host_);
    // -2 is not a logical channel. It makes the test visit the aux bank and ST-FX first, so strips
    // reused from other kinds must get all the mono-input parts back.
    if (logical == -2) {
      rig.show(bank_aux);
      rig.show(bank_st_fx);
      logical = bank_ch1;
    }
    rig.show(logical);
    // Each case compares one line built by parts_of, so a failure shows every part at once.
    QCOMPARE(parts_of(rig.strip(strip)), parts);
  }

  void the_page_shows_the_bank_it_is_opened_with_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("names");  // of the visible strips in order, or of the DCA strips
    // Any logical inside a bank opens that bank. CH4 (3) opens CH1-8 with all eight names.
    QTest::newRow("CH1-8") << 3 << "CH1 CH2 CH3 CH4 CH5 CH6 CH7 CH8";
    QTest::newRow("CH9-16") << 9 << "CH9 CH10 CH11 CH12 CH13 CH14 CH15 CH16";
    // ST-FX has five visible strips: two stereo pairs named by both members, then DIGI and the two
    // effects.
    QTest::newRow("ST-FX") << 26 << "CH17/18 CH19/20 DIGI FX1 FX2";
    QTest::newRow("AUX1-8") << 30 << "AUX1 AUX2 AUX3 AUX4 AUX5 AUX6 AUX7 AUX8";
    QTest::newRow("DCA1-4") << 39 << "DCA1 DCA2 DCA3 DCA4";
    // The MAIN buses are on no bank: the page stays where it was.
    QTest::newRow("MAIN L keeps the bank") << 36 << "CH1 CH2 CH3 CH4 CH5 CH6 CH7 CH8";
  }
  void the_page_shows_the_bank_it_is_opened_with() {
    QFETCH(int, logical);
    QFETCH(QString, names);
    strips_rig rig(host_);
    rig.show(logical);
    strips_page* page = rig.page();
    QVERIFY(page);
    // DCA logicals start at 38 (bank_dca). The strip grid and the DCA row must each be hidden when
    // the other shows.
    const bool dca = logical >= 38;
    QCOMPARE(page->strip_grid()->isHidden(), dca);
    QCOMPARE(page->dca_row()->isHidden(), !dca);
    QStringList shown;
    for (int n = 0; n < strip_count; ++n) {
      // For DCAs only the first dca_count strips are read, through their name labels. For other
      // banks hidden strips are skipped, so a bank with fewer channels lists only those.
      if (dca && n < dca_count) shown << probe(rig, QString("dname %1").arg(n));
      if (!dca && !rig.strip(n)->isHidden()) shown << rig.strip(n)->name_button()->label_text();
    }
    QCOMPARE(shown.join(' '), names);
    // The bank tab follows the bank on screen.
    QCOMPARE(rig.bar()->highlighted_tab(), page->bank_on_screen());
  }

  // ---- from the store to the strips -------------------------------------------------------

  void stored_values_reach_their_control_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("shows");
    // The readout's expected text comes from the same converter the program uses, so these rows
    // hold whatever the converter prints for 1100.
    const QString level_text = QString::fromStdString(value_text_of_type(value_type::fader_level, 1100));
    // Send rows compare positions, not raw values. pos turns a raw send level into the position
    // the slider should show.
    auto pos = [](uint16_t raw) { return QString::number(position_of(value_type::send_level, raw)); };

    // A fader level of 1100 shows as -10.0.
    QTest::newRow("input fader") << bank_ch1 << pair(id_of(1, 2, 12), 1100) << "fader 2" << "-10.0";
    QTest::newRow("input level readout") << bank_ch1 << pair(id_of(1, 2, 12), 1100) << "readout 2" << level_text;
    QTest::newRow("input mute") << bank_ch1 << pair(id_of(1, 2, 10), 0) << "m 2" << "1";
    QTest::newRow("input phantom") << bank_ch1 << pair(id_of(1, 2, 1), 1) << "48v 2" << "1";
    QTest::newRow("input gate") << bank_ch1 << pair(id_of(1, 5, 2), 0) << "gate 5" << "0";
    // A gain of 25 shows as "GAIN" over "25.0dB".
    QTest::newRow("input gain") << bank_ch1 << pair(id_of(1, 3, 8), 25) << "gain 3" << "GAIN\n25.0dB";
    QTest::newRow("input pan") << bank_ch1 << pair(id_of(1, 4, 11), to_raw(value_type::pan, 50)) << "pan 4" << "50";
    QTest::newRow("input solo") << bank_ch1 << pair(id_of(1, 1, 23), 1200) << "s 1" << "1";
    // The same 1200 as the row above, with bit 14 added (0x4000), must read as solo off.
    QTest::newRow("input solo with bit 14 reads off") << bank_ch1 << pair(id_of(1, 1, 23), 0x4000 | 1200) << "s 1" << "0";
    QTest::newRow("input compressor") << bank_ch1 << pair(id_of(1, 6, 29), 0) << "comp 6" << "0";
    QTest::newRow("input high-pass frequency") << bank_ch1 << pair(id_of(1, 6, 39), 1000) << "hp 6"
                                               << one_decimal(to_physical(value_type::highpass_frequency, 1000));
    // Item 2 of the aux group on strip 2 takes code 15. Adding 0x8000 to the level turns the
    // slider to the pre-fader colour.
    QTest::newRow("input pre-fader aux send") << bank_ch1 << pair(id_of(1, 2, 15), 0x8000 | 1200) << "send 2 0 2"
                                              << pos(1200) + "/pre";
    QTest::newRow("input MAIN L send") << bank_ch1 << pair(id_of(1, 2, 21), 0) << "send 2 2 0" << pos(0) + "/post";
    // CH10 is on bank 1. While bank 0 is shown, strip 1 (CH2) keeps the -120.0 it showed before
    // the write.
    QTest::newRow("a channel on another bank changes nothing") << bank_ch1 << pair(id_of(1, 9, 12), 1100) << "fader 1"
                                                               << "-120.0";
    QTest::newRow("channel colour") << bank_ch1 << pair(colour_base_id + 2, 5) << "colour 2"
                                    << QString::number(channel_colours[5], 16);
    // Index 13 has no colour in the table, so the default, entry 0, is shown.
    QTest::newRow("colour beyond the table is the default") << bank_ch1 << pair(colour_base_id + 2, 13) << "colour 2"
                                                            << QString::number(channel_colours[0], 16);

    // Stereo pairs: the right member shows only through the left member's sends.
    QTest::newRow("right member's MAIN R send") << bank_st_fx << pair(id_of(1, 17, 22), 1000) << "send 0 2 1"
                                                << pos(1000) + "/post";
    // Writing 1000 to the left member's MAIN R leaves the slider at pos(1200), not pos(1000). The
    // right member's value is the one on screen.
    QTest::newRow("left member's own MAIN R is not shown") << bank_st_fx << pair(id_of(1, 16, 22), 1000) << "send 0 2 1"
                                                           << pos(1200) + "/post";
    // The send mode values in these three rows decide whether the right member's aux send shows.
    // Only mode 2 shows its 1000. Modes 1 and 3 show pos(0).
    QTest::newRow("right member's aux send in right-only mode") << bank_st_fx
                                                                << pair(send_mode_base_id, 2) + pair(id_of(1, 17, 13), 1000)
                                                                << "send 0 0 0" << pos(1000) + "/post";
    QTest::newRow("right member's aux send in left-only mode") << bank_st_fx
                                                               << pair(send_mode_base_id, 1) + pair(id_of(1, 17, 13), 1000)
                                                               << "send 0 0 0" << pos(0) + "/post";
    QTest::newRow("right member's aux send in both-sides mode") << bank_st_fx
                                                                << pair(send_mode_base_id, 3) + pair(id_of(1, 17, 13), 1000)
                                                                << "send 0 0 0" << pos(0) + "/post";
    // The right member's fader code is ignored, so strip 0 keeps -120.0.
    QTest::newRow("right member's fader is not shown") << bank_st_fx << pair(id_of(1, 17, 12), 1100) << "fader 0"
                                                       << "-120.0";
    // Effect returns use their own codes: 171 for the fader, 172 for on/off.
    QTest::newRow("effect return fader") << bank_st_fx << pair(id_of(2, 0, 171), 1200) << "fader 3" << "0.0";
    QTest::newRow("effect return mute") << bank_st_fx << pair(id_of(2, 1, 172), 0) << "m 4" << "1";

    QTest::newRow("aux fader") << bank_aux << pair(id_of(3, 2, 62), 1200) << "fader 2" << "0.0";
    QTest::newRow("aux compressor") << bank_aux << pair(id_of(3, 2, 68), 0) << "comp 2" << "0";
    QTest::newRow("aux solo") << bank_aux << pair(id_of(3, 0, 74), 1200) << "s 0" << "1";
    // Bit 0 of the output stereo bits links AUX1/AUX2. The linked right aux (index 1) then shows
    // solo from its second feed, code 75. The next row shows the same write ignored without the
    // link.
    QTest::newRow("linked right aux solos on its second feed")
        << bank_aux << pair(output_stereo_bits_id, 1) + pair(id_of(3, 1, 75), 1200) << "s 1" << "1";
    QTest::newRow("unlinked aux ignores its second feed") << bank_aux << pair(id_of(3, 1, 75), 1200) << "s 1" << "0";

    QTest::newRow("MAIN L fader") << bank_ch1 << pair(main_l_fader_id, 1100) << "mfader 0" << "-10.0";
    QTest::newRow("MAIN L readout") << bank_ch1 << pair(main_l_fader_id, 1100) << "mreadout 0" << level_text;
    // MAIN R is bus index 9 with the aux mute code 64. MAIN L is index 8, as the button rows use.
    QTest::newRow("MAIN R mute") << bank_aux << pair(id_of(3, 9, 64), 0) << "mm 1" << "1";
    QTest::newRow("MAIN L solo off") << bank_ch1 << pair(main_l_solo_id, 0) << "ms 0" << "0";
    QTest::newRow("MAIN R solo off") << bank_ch1 << pair(main_r_solo_id, 0) << "ms 1" << "0";
    // main_r_solo_id - 1 is the other feed of MAIN R. A 1200 there must not light MAIN R's S while
    // its own feed is 0.
    QTest::newRow("MAIN R's left feed is not its solo") << bank_ch1 << pair(main_r_solo_id, 0) + pair(main_r_solo_id - 1, 1200)
                                                        << "ms 1" << "0";
    // Bit 4 of the output stereo bits is LINK L&R. Here it is written directly, as the console
    // would send it.
    QTest::newRow("LINK L&R") << bank_st_fx << pair(output_stereo_bits_id, 1 << 4) << "link" << "1";

    QTest::newRow("DCA fader") << bank_dca << pair(id_of(4, 1, code_fader), 1100) << "dfader 1" << "-10.0";
    // A DCA switch writes code 217. The probe reads label and state, here "ON" and checked.
    QTest::newRow("DCA on") << bank_dca << pair(id_of(4, 2, 217), 1) << "don 2" << "ON 1";
  }
  void stored_values_reach_their_control() {
    QFETCH(int, logical);
    QFETCH(QString, writes);
    QFETCH(QString, what);
    QFETCH(QString, shows);
    strips_rig rig(host_);
    rig.show(logical);
    strips_page* page = rig.page();
    // Flushing first empties any redraw queued while the page opened, so the "before" value is
    // settled and the pending flag below is caused only by these writes.
    page->flush_redraw();
    const QString before = probe(rig, what);

    // Each pair goes to the store and then through the port, in row order, so multi-write rows set
    // the mode or link bit before the value they affect.
    for (const auto& [id, value] : pairs_of(writes)) rig.console_value(id, value);
    // Nothing moves until the batch is drawn.
    QVERIFY(page->redraw_pending());
    QCOMPARE(probe(rig, what), before);
    // Flushing draws the batch at once instead of waiting for the timer, so the row needs no wait.
    page->flush_redraw();
    QCOMPARE(probe(rig, what), shows);
  }

  void a_burst_of_changes_is_drawn_once_within_50_ms() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    strips_page* page = rig.page();
    // Twelve writes, from 0 to 1100 in steps of 100, arrive before any redraw. Only the last,
    // 1100, must appear.
    for (int v = 0; v <= 1100; v += 100) rig.console_value(id_of(1, 0, 12), static_cast<uint16_t>(v));
    QVERIFY(page->redraw_pending());
    // QTRY polls up to a second while the event loop runs, which is long enough for the batch
    // timer to fire on its own.
    QTRY_VERIFY_WITH_TIMEOUT(!page->redraw_pending(), 1000);
    // -10.0 is the level of the last write, 1100, matching the "input fader" row.
    QCOMPARE(probe(rig, "fader 0"), QString("-10.0"));
  }

  // ---- from the user to the store ---------------------------------------------------------

  void buttons_write_through_the_linked_set_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("writes");
    // Code 10 holds "on": 0 is muted and 1 is not, so M writes 0 first and 1 the second time.
    QTest::newRow("M mutes an input") << bank_ch1 << "" << "m 2" << pair(id_of(1, 2, 10), 0);
    QTest::newRow("M again unmutes") << bank_ch1 << pair(id_of(1, 2, 10), 0) << "m 2" << pair(id_of(1, 2, 10), 1);
    // Bit 0 of the input stereo bits links CH1 and CH2. M on strip 0 must then write both
    // channels.
    QTest::newRow("M on a linked pair mutes both") << bank_ch1 << pair(input_stereo_bits_id, 1) << "m 0"
                                                   << pair(id_of(1, 0, 10), 0) + pair(id_of(1, 1, 10), 0);
    // S writes 1200 to both of the channel's solo feeds, codes 23 and 24.
    QTest::newRow("S solos both feeds") << bank_ch1 << "" << "s 1" << pair(id_of(1, 1, 23), 1200) + pair(id_of(1, 1, 24), 1200);
    // The flag bit already in feed 23 is kept, and also copied into feed 24.
    QTest::newRow("S keeps the flag bits") << bank_ch1 << pair(id_of(1, 1, 23), 0x8000) << "s 1"
                                           << pair(id_of(1, 1, 23), 0x8000 | 1200) + pair(id_of(1, 1, 24), 0x8000 | 1200);
    QTest::newRow("M on an effect return") << bank_st_fx << "" << "m 3" << pair(id_of(2, 0, 172), 0);
    QTest::newRow("S on an aux") << bank_aux << "" << "s 3" << pair(id_of(3, 3, 74), 1200) + pair(id_of(3, 3, 75), 1200);
    QTest::newRow("MAIN L M") << bank_ch1 << "" << "mm 0" << pair(id_of(3, 8, 64), 0);
    // MAIN L's S writes 1200 to its own feed and clears the other (+1). MAIN R's row does the same
    // with -1.
    QTest::newRow("MAIN L S solos its left feed and silences the other")
        << bank_ch1 << pair(main_l_solo_id, 0) + pair(main_l_solo_id + 1, 1200) << "ms 0"
        << pair(main_l_solo_id, 1200) + pair(main_l_solo_id + 1, 0);
    QTest::newRow("MAIN R S solos its right feed and silences the other")
        << bank_ch1 << pair(main_r_solo_id, 0) + pair(main_r_solo_id - 1, 1200) << "ms 1"
        << pair(main_r_solo_id, 1200) + pair(main_r_solo_id - 1, 0);
    QTest::newRow("DCA switch on") << bank_dca << "" << "don 1" << pair(id_of(4, 1, 217), 1);
    QTest::newRow("DCA switch off") << bank_dca << pair(id_of(4, 1, 217), 1) << "don 1" << pair(id_of(4, 1, 217), 0);
  }
  void buttons_write_through_the_linked_set() {
    QFETCH(int, logical);
    QFETCH(QString, setup);
    QFETCH(QString, click);
    QFETCH(QString, writes);
    strips_rig rig(host_);
    // The setup goes into the store as received values before the page opens, so the page is built
    // already showing it, with nothing dirty from the setup itself.
    for (const auto& [id, value] : pairs_of(setup)) rig.session.store.store_received(id, value);
    rig.show(logical);
    QAbstractButton* b = button_named(rig, click);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // Each listed write must hold its value and be marked dirty. Dirty is what this test treats as
    // "on its way to the console".
    for (const auto& [id, value] : pairs_of(writes)) {
      QCOMPARE(rig.session.store.get(id), value);
      // The quiet half of a MAIN solo is written too, and everything is on its way out.
      QVERIFY2(rig.session.store.dirty().contains(id), qPrintable(QString("ID %1 not sent").arg(id)));
    }
  }

  void faders_write_the_level_they_show_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<unsigned>>("ids");  // every ID that must hold the fader's level
    QTest::newRow("input fader") << bank_ch1 << "" << "fader 2" << QList<unsigned>{id_of(1, 2, 12)};
    QTest::newRow("linked pair moves both") << bank_ch1 << pair(input_stereo_bits_id, 1) << "fader 0"
                                            << QList<unsigned>{id_of(1, 0, 12), id_of(1, 1, 12)};
    QTest::newRow("stereo pair moves both") << bank_st_fx << "" << "fader 0"
                                            << QList<unsigned>{id_of(1, 16, 12), id_of(1, 17, 12)};
    QTest::newRow("effect return fader") << bank_st_fx << "" << "fader 3" << QList<unsigned>{id_of(2, 0, 171)};
    QTest::newRow("aux fader") << bank_aux << "" << "fader 5" << QList<unsigned>{id_of(3, 5, 62)};
    QTest::newRow("MAIN R fader") << bank_ch1 << "" << "mfader 1" << QList<unsigned>{unsigned{main_r_fader_id}};
    QTest::newRow("linked MAIN moves both") << bank_ch1 << pair(output_stereo_bits_id, 1 << 4) << "mfader 0"
                                            << QList<unsigned>{unsigned{main_l_fader_id}, unsigned{main_r_fader_id}};
    QTest::newRow("DCA fader") << bank_dca << "" << "dfader 2" << QList<unsigned>{id_of(4, 2, code_fader)};
  }
  void faders_write_the_level_they_show() {
    QFETCH(int, logical);
    QFETCH(QString, setup);
    QFETCH(QString, control);
    QFETCH(QList<unsigned>, ids);
    // The drag works the same way for input, stereo, effect, aux, MAIN and DCA faders.
    strips_rig rig(host_);
    for (const auto& [id, value] : pairs_of(setup)) rig.session.store.store_received(id, value);
    rig.show(logical);
    fader* f = fader_named(rig, control);
    const double start = f->value();
    // Half the travel upward gives a clear rise from the default level.
    drag_fader(f, -f->travel().span() / 2);
    QVERIFY(f->value() > start);
    for (unsigned id : ids) {
      // The expected raw value comes from to_raw of the level the fader shows. Every ID in the row
      // must hold that exact value, so a linked or stereo pair cannot drift apart.
      QCOMPARE(rig.session.store.get(id), to_raw(value_type::fader_level, f->value()));
      QVERIFY(rig.session.store.dirty().contains(id));
    }
  }

  void sends_write_their_level_and_keep_the_flags_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("slider");  // strip group item
    QTest::addColumn<unsigned>("id");     // takes the level
    // Flag bits that must survive the drag, ORed onto the new level.
    QTest::addColumn<uint16_t>("flags");
    // These further writes are checked by value only. The two stereo rows expect the left member's
    // matching send to be 0.
    QTest::addColumn<QString>("also");    // further writes
    QTest::newRow("pre-fader aux send stays pre-fader") << bank_ch1 << pair(id_of(1, 2, 14), 0x8000 | 600) << "2 0 1"
                                                        << id_of(1, 2, 14) << uint16_t{0x8000} << "";
    QTest::newRow("FX send") << bank_ch1 << "" << "2 1 0" << id_of(1, 2, 25) << uint16_t{0} << "";
    // On a stereo pair the MAIN R slider writes the right member, code 22 of index 17, and keeps
    // its 0x8000. The left member's MAIN R is written as 0.
    QTest::newRow("MAIN R of a stereo pair goes to the right member")
        << bank_st_fx << pair(id_of(1, 17, 22), 0x8000 | 1000) << "0 2 1" << id_of(1, 17, 22) << uint16_t{0x8000}
        << pair(id_of(1, 16, 22), 0);
    QTest::newRow("right-only aux send of a stereo pair") << bank_st_fx
                                                          << pair(send_mode_base_id, 2) + pair(id_of(1, 17, 13), 0x8000 | 1000)
                                                          << "0 0 0" << id_of(1, 17, 13) << uint16_t{0x8000}
                                                          << pair(id_of(1, 16, 13), 0);
    QTest::newRow("effect return MAIN L") << bank_st_fx << "" << "3 2 0" << id_of(2, 0, 181) << uint16_t{0} << "";
  }
  void sends_write_their_level_and_keep_the_flags() {
    QFETCH(int, logical);
    QFETCH(QString, setup);
    QFETCH(QString, slider);
    QFETCH(unsigned, id);
    QFETCH(uint16_t, flags);
    QFETCH(QString, also);
    strips_rig rig(host_);
    // The loop names are sid rather than id, so they do not hide the fetched id.
    for (const auto& [sid, value] : pairs_of(setup)) rig.session.store.store_received(sid, value);
    rig.show(logical);
    const QStringList w = slider.split(' ');
    // The three words are strip, send group and item within the group, as probe's "send" takes
    // them.
    send_slider* s = rig.strip(w[0].toInt())->sends()->slider(w[1].toInt(), w[2].toInt());
    // isVisible also fails if a parent is hidden, so a send in a hidden group fails here rather
    // than in the drag.
    QVERIFY(s && s->isVisible());
    const int start = s->value();
    // Moving a quarter of the track toward the middle (left when above 50, right otherwise) keeps
    // the new value inside the range, so it must differ from the start.
    drag_send(s, start > 50 ? -static_cast<int>(s->track_rect().width() / 4) : static_cast<int>(s->track_rect().width() / 4));
    QVERIFY(s->value() != start);
    // The slider value divided by 100 is the position raw_of_position takes. The level keeps only
    // the low 13 bits (0x1FFF) before the row's flags are added back.
    const uint16_t level = raw_of_position(value_type::send_level, s->value() / 100.0) & 0x1FFF;
    QCOMPARE(rig.session.store.get(id), static_cast<uint16_t>(level | flags));
    QVERIFY(rig.session.store.dirty().contains(id));
    for (const auto& [aid, value] : pairs_of(also)) QCOMPARE(rig.session.store.get(aid), value);
  }

  void pan_writes_unless_the_input_is_linked_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("writes");
    QTest::newRow("mono input") << "" << true;
    // Input stereo bits set to 2 (bit 1) link the pair that holds strip 2. The pan drag must then
    // leave the store alone.
    QTest::newRow("linked input: pan follows the editor") << pair(input_stereo_bits_id, 2) << false;
  }
  void pan_writes_unless_the_input_is_linked() {
    QFETCH(QString, setup);
    QFETCH(bool, writes);
    strips_rig rig(host_);
    for (const auto& [id, value] : pairs_of(setup)) rig.session.store.store_received(id, value);
    rig.show(bank_ch1);
    pan_bar* p = rig.strip(2)->pan();
    // The knob dragged to the right end.
    const QPoint knob = p->geometry_of(p->value()).knob.center().toPoint();
    QTest::mousePress(p, Qt::LeftButton, {}, knob);
    // Two pixels inside the right edge is past the end of the travel, so a writing pan stores
    // pan_max.
    QTest::mouseMove(p, QPoint(p->width() - 2, knob.y()));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(p->width() - 2, knob.y()));
    const uint16_t stored = rig.session.store.get(id_of(1, 2, 11));
    // Both checks compare with writes. The linked case passes only if the store does not hold
    // pan_max and the ID is not dirty.
    QCOMPARE(stored == to_raw(value_type::pan, pan_max), writes);
    QCOMPARE(rig.session.store.dirty().contains(id_of(1, 2, 11)), writes);
  }

  // The fader under the finger follows the finger; the store's echo waits for the release.
  void a_dragged_fader_does_not_take_the_echo() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    strips_page* page = rig.page();
    fader* f = rig.strip(0)->fader();
    // The finger stays down, so the fader is still dragging when the echo arrives.
    drag_fader(f, -f->travel().span() / 2, false);
    QVERIFY(f->dragging());
    const double held = f->value();
    // 1200 is a console level that the released fader shows as 0.0.
    rig.console_value(id_of(1, 0, 12), 1200);
    page->flush_redraw();
    // Even after a flush, the value under the finger is not replaced.
    QCOMPARE(f->value(), held);
    // Still waiting to be shown.
    QVERIFY(page->redraw_pending());
    // Releasing at the knob's current centre ends the drag without moving the fader.
    QTest::mouseRelease(f, Qt::LeftButton, {}, f->knob_geometry().center());
    page->flush_redraw();
    // After the release, the held-back echo is drawn: 1200 shows as 0.0.
    QCOMPARE(probe(rig, "fader 0"), QString("0.0"));
  }

  // A layer key pressed while a finger is on a fader: the fader lets go, so the rest of the
  // drag cannot land on the channel the strip shows next.
  void a_bank_change_ends_a_drag() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    fader* f = rig.strip(0)->fader();
    drag_fader(f, -f->travel().span() / 4, false);
    QVERIFY(f->dragging());
    // Layer 1 shows bank 1, CH9-16, so strip 0 would now be CH9.
    rig.nav->select_layer(1);
    QCOMPARE(rig.page()->bank_on_screen(), 1);
    QVERIFY(!f->dragging());
    // A further quarter-travel move upward, which would write CH9's fader if the drag were still
    // live.
    const QPoint further = f->knob_geometry().center() - QPoint(0, f->travel().span() / 4);
    test::move_to(f, further);
    // CH9's fader (index 8) is not dirty, so nothing from the old drag reached it.
    QVERIFY(!rig.session.store.dirty().contains(id_of(1, 8, 12)));
  }

  // ---- phantom power ----------------------------------------------------------------------

  void phantom_goes_on_only_after_yes_data() {
    QTest::addColumn<QString>("answer");  // "no", "yes", or "reopen" (the page is opened again)
    QTest::addColumn<uint16_t>("phantom");
    QTest::newRow("NO writes nothing") << "no" << uint16_t{0};
    QTest::newRow("YES switches it on") << "yes" << uint16_t{1};
    QTest::newRow("opening the page drops the question") << "reopen" << uint16_t{0};
  }
  void phantom_goes_on_only_after_yes() {
    QFETCH(QString, answer);
    QFETCH(uint16_t, phantom);
    strips_rig rig(host_);
    rig.show(bank_ch1);
    strips_page* page = rig.page();
    // CH3's phantom power, code 1 of input index 2.
    const unsigned id = id_of(1, 2, 1);
    QTest::mouseClick(rig.strip(2)->phantom_button(), Qt::LeftButton);
    phantom_confirm* ask = page->phantom();
    QVERIFY(ask->isVisible());
    // The question remembers which strip asked: strip 2.
    QCOMPARE(ask->pending(), std::optional<int>(2));
    QCOMPARE(ask->question()->text(), QString("Are you sure to turn on the phantom power?"));
    // Before the answer the button is unchecked, the store holds 0 and nothing is dirty. The click
    // alone writes nothing.
    QVERIFY(!rig.strip(2)->phantom_button()->isChecked());
    QCOMPARE(rig.session.store.get(id), uint16_t{0});
    QVERIFY(!rig.session.store.dirty().contains(id));

    if (answer == "no") QTest::mouseClick(ask->no_button(), Qt::LeftButton);
    if (answer == "yes") QTest::mouseClick(ask->yes_button(), Qt::LeftButton);
    // Reopening the same bank is enough to drop the question without an answer.
    if (answer == "reopen") rig.show(bank_ch1);
    QVERIFY(!ask->isVisible());
    QVERIFY(!ask->pending());
    QCOMPARE(rig.session.store.get(id), phantom);
    // Only "yes" marks the ID dirty. "no" and reopening leave it as it was.
    QCOMPARE(rig.session.store.dirty().contains(id), phantom != 0);
    // The button follows the store on the next redraw, so it is flushed before the check.
    page->flush_redraw();
    QCOMPARE(rig.strip(2)->phantom_button()->isChecked(), phantom != 0);
  }

  void phantom_goes_off_without_a_question() {
    strips_rig rig(host_);
    // Phantom already on before the page opens, so the page shows it checked.
    rig.session.store.store_received(id_of(1, 2, 1), 1);
    rig.show(bank_ch1);
    QVERIFY(rig.strip(2)->phantom_button()->isChecked());
    QTest::mouseClick(rig.strip(2)->phantom_button(), Qt::LeftButton);
    // Switching off writes 0 at once, and the question never appears.
    QVERIFY(!rig.page()->phantom()->isVisible());
    QCOMPARE(rig.session.store.get(id_of(1, 2, 1)), uint16_t{0});
    QVERIFY(!rig.strip(2)->phantom_button()->isChecked());
  }

  // ---- MAIN -------------------------------------------------------------------------------

  void link_copies_main_l_to_main_r_then_links() {
    strips_rig rig(host_);
    param_store& store = rig.session.store;
    // MAIN L is given a level, a mute, an EQ value at code 90 and, on MAIN R, a 1200 in the feed
    // that MAIN R's own solo does not use. The link must overwrite each of these.
    store.store_received(main_l_fader_id, 1100);
    store.store_received(id_of(3, 8, 64), 0);    // MAIN L muted
    store.store_received(id_of(3, 8, 90), 777);  // an EQ band
    store.store_received(main_r_solo_id - 1, 1200);
    rig.show(bank_ch1);
    button* link = rig.main()->link_button();
    QVERIFY(!link->isChecked());

    QTest::mouseClick(link, Qt::LeftButton);
    // After the click the MAIN R bus's stereo bit is set in the store and the button shows it.
    QVERIFY(stereo_bit(store, kind_bus, main_r_bus));
    QVERIFY(link->isChecked());
    QCOMPARE(store.get(main_r_fader_id), uint16_t{1100});
    QCOMPARE(store.get(id_of(3, 9, 64)), uint16_t{0});
    QCOMPARE(store.get(id_of(3, 9, 90)), uint16_t{777});
    // MAIN R's solo takes MAIN L's solo value, and its other feed is cleared to 0.
    QCOMPARE(store.get(main_r_solo_id), store.get(main_l_solo_id));
    QCOMPARE(store.get(main_r_solo_id - 1), uint16_t{0});
    rig.page()->flush_redraw();
    // Both the copied level and the mute reach the MAIN R controls after a redraw.
    QCOMPARE(probe(rig, "mfader 1"), QString("-10.0"));
    QCOMPARE(probe(rig, "mm 1"), QString("1"));

    // Unlinking leaves both as they are.
    store.store_received(main_l_fader_id, 1000);
    // Unlinking clears the bit. MAIN R keeps the 1100 it was given, even though MAIN L has moved
    // to 1000.
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(!stereo_bit(store, kind_bus, main_r_bus));
    QVERIFY(!link->isChecked());
    QCOMPARE(store.get(main_r_fader_id), uint16_t{1100});
  }

  // ---- selection --------------------------------------------------------------------------

  void selection_highlights_the_strip_and_its_linked_partner() {
    strips_rig rig(host_);
    // Bit 2 links CH5/CH6, which are strips 4 and 5 on bank 0.
    rig.session.store.store_received(input_stereo_bits_id, 1 << 2);  // CH5/CH6
    rig.show(bank_ch1);
    // With nothing clicked, strip 0 is the selected one.
    QCOMPARE(rig.page()->selected_strip(), 0);
    // A click at (3,3) hits the strip's own background and no control on it.
    QTest::mouseClick(rig.strip(4), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(rig.page()->selected_strip(), 4);
    QStringList lit;
    for (int n = 0; n < strip_count; ++n)
      if (rig.strip(n)->selected()) lit << QString::number(n);
    // Both members of the linked pair are lit, and nothing else.
    QCOMPARE(lit.join(' '), QString("4 5"));
    // A tap on a control of another strip selects that strip too.
    QTest::mouseClick(rig.strip(2)->m_button(), Qt::LeftButton);
    QCOMPARE(rig.page()->selected_strip(), 2);
    QVERIFY(!rig.strip(4)->selected() && !rig.strip(5)->selected());
  }

  void each_bank_remembers_its_selection_and_a_channel_brings_its_bank() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    QTest::mouseClick(rig.strip(3), Qt::LeftButton, {}, QPoint(3, 3));
    // Each bank starts with strip 0 selected, and keeps its own choice when the test comes back to
    // it.
    rig.nav->select_bank(3);
    QCOMPARE(rig.page()->bank_on_screen(), 3);
    QCOMPARE(rig.page()->selected_strip(), 0);
    QTest::mouseClick(rig.strip(6), Qt::LeftButton, {}, QPoint(3, 3));
    rig.nav->select_bank(0);
    QCOMPARE(rig.page()->selected_strip(), 3);
    rig.nav->select_bank(3);
    QCOMPARE(rig.page()->selected_strip(), 6);
    // FX2 is on ST-FX: the page goes there and selects it; the tab follows.
    rig.show(27);
    QCOMPARE(rig.page()->bank_on_screen(), 2);
    QCOMPARE(rig.page()->selected_strip(), 4);
    QCOMPARE(rig.bar()->highlighted_tab(), 2);
  }

  // ---- names and colours ------------------------------------------------------------------

  void names_from_the_console_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("shows");
    QTest::newRow("input") << 4 << "Kick" << "name 4" << "Kick";
    // An empty name falls back to the channel's default: CH5 for logical 4, CH17/18 for a stereo
    // pair, DIGI, FX1, AUX3, and DCA2 for logical 39.
    QTest::newRow("empty input name") << 4 << "" << "name 4" << "CH5";
    QTest::newRow("empty stereo name") << 16 << "" << "name 0" << "CH17/18";
    QTest::newRow("empty DIGI name") << 24 << "" << "name 2" << "DIGI";
    QTest::newRow("empty effect name") << 26 << "" << "name 3" << "FX1";
    QTest::newRow("empty aux name") << 30 << "" << "name 2" << "AUX3";
    QTest::newRow("DCA name") << 39 << "Drums" << "dname 1" << "Drums";
    QTest::newRow("empty DCA name") << 39 << "" << "dname 1" << "DCA2";
  }
  void names_from_the_console() {
    QFETCH(int, logical);
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, shows);
    strips_rig rig(host_);
    rig.show(logical);
    // A different name arrives first, so the row's name (empty included) is a change the page must
    // show, not the value it already had.
    rig.port.on_name(logical, "Something else");
    rig.port.on_name(logical, text.toStdString());
    QCOMPARE(probe(rig, what), shows);
  }

  void a_long_press_on_the_name_renames_the_channel_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("input") << 3 << "Snare" << "Snare";
    QTest::newRow("empty restores the default") << 4 << "" << "CH5";
    QTest::newRow("DCA") << 39 << "Drums" << "Drums";
    QTest::newRow("empty DCA name restores the default") << 40 << "" << "DCA3";
  }
  void a_long_press_on_the_name_renames_the_channel() {
    QFETCH(int, logical);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    strips_rig rig(host_);
    rig.show(logical);
    // This is the same "logical at or past 38" rule as bank_dca.
    const bool dca = logical >= bank_dca;
    QWidget* label = dca ? static_cast<QWidget*>(rig.dca(logical - bank_dca)->name_label())
                         : rig.strip(rig.page()->strip_of_logical(logical))->name_button();
    // Firing the long-press directly stands in for holding the finger down.
    label->findChild<long_press*>()->fire();
    QVERIFY(rig.services.overlays.entry_open());
    // The text entry overlay is found as the host's only QLineEdit.
    auto* edit = host_->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(typed);
    // Closing with true accepts the typed text. An empty text restores the default name.
    rig.services.overlays.close_entry(true);
    const QString shown = dca ? probe(rig, QString("dname %1").arg(logical - bank_dca))
                              : probe(rig, QString("name %1").arg(rig.page()->strip_of_logical(logical)));
    QCOMPARE(shown, named);
    // The new name also reaches the engine's name table under the same logical number.
    QCOMPARE(QString::fromUtf8(rig.session.engine.names().channel_name(logical).data()), named);
  }

  void names_and_edit_buttons_open_the_editor_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::newRow("input name") << bank_ch1 << "name 5" << 1 << 5;
    // Strip 1 of ST-FX opens the editor at input index 18, the pair's left member.
    QTest::newRow("stereo name") << bank_st_fx << "name 1" << 1 << 18;
    QTest::newRow("effect name") << bank_st_fx << "name 4" << 2 << 1;
    QTest::newRow("aux name") << bank_aux << "name 2" << 3 << 2;
    // The MAIN title opens bus 8, which is MAIN L.
    QTest::newRow("MAIN opens MAIN L") << bank_ch1 << "main" << 3 << 8;
    // A DCA's EDIT button opens DCA kind 4 at the strip's own index.
    QTest::newRow("DCA EDIT") << bank_dca << "edit 3" << 4 << 3;
  }
  void names_and_edit_buttons_open_the_editor() {
    QFETCH(int, logical);
    QFETCH(QString, control);
    QFETCH(int, kind);
    QFETCH(int, index);
    strips_rig rig(host_);
    rig.show(logical);
    const QStringList w = control.split(' ');
    QWidget* target = nullptr;
    if (w[0] == "name") target = rig.strip(w[1].toInt())->name_button();
    if (w[0] == "main") target = rig.main()->title();
    if (w[0] == "edit") target = rig.dca(w[1].toInt())->enter_button();
    QTest::mouseClick(target, Qt::LeftButton);
    const auto editor = rig.nav->editor_on_screen();
    QVERIFY(editor);
    QCOMPARE(editor->kind, kind);
    QCOMPARE(editor->index, index);
  }

  // Every page a click on the strips page leads to, while it is still a placeholder, has
  // a way back to the strips and the bank they showed.
  void every_page_reached_from_the_strips_leads_back_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("control");
    QTest::newRow("input name") << bank_ch1 << "name 5";
    QTest::newRow("stereo name") << bank_st_fx << "name 1";
    QTest::newRow("effect name") << bank_st_fx << "name 4";
    QTest::newRow("aux name") << bank_aux << "name 2";
    QTest::newRow("MAIN") << bank_ch1 << "main";
    QTest::newRow("DCA EDIT") << bank_dca << "edit 3";
    QTest::newRow("FADER tab") << bank_st_fx << "tab 5";
    QTest::newRow("MEDIA tab") << bank_ch1 << "tab 6";
    QTest::newRow("SYSTEM tab") << bank_aux << "tab 7";
  }
  void every_page_reached_from_the_strips_leads_back() {
    QFETCH(int, logical);
    QFETCH(QString, control);
    strips_rig rig(host_);
    // Every page these clicks can lead to is replaced by a placeholder, so each one offers the
    // same close button.
    for (int id : {page_brief_fader, page_player, page_setting, page_edit_input, page_edit_efx, page_edit_output,
                   page_edit_dca})
      rig.registry.set_factory(id, create_placeholder_page);
    rig.show(logical);
    // The bank is recorded before leaving, to compare after coming back.
    const int bank = rig.nav->current_bank();
    const QStringList w = control.split(' ');
    QWidget* target = nullptr;
    if (w[0] == "name") target = rig.strip(w[1].toInt())->name_button();
    if (w[0] == "main") target = rig.main()->title();
    if (w[0] == "edit") target = rig.dca(w[1].toInt())->enter_button();
    if (w[0] == "tab") target = rig.bar()->tab(w[1].toInt());
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // The click must take the strips off the screen, otherwise the back button below would prove
    // nothing.
    QVERIFY(!rig.nav->is_on_screen(page_brief_channel));
    page* shown = rig.nav->page_on_screen();
    QVERIFY(shown);
    auto* back = shown->findChild<QAbstractButton*>("placeholder_close");
    // On failure the message names the page that has no visible back button.
    QVERIFY2(back && back->isVisible(), rig.nav->registry().name_of(shown->page_id()).data());
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(rig.nav->is_on_screen(page_brief_channel));
    // Coming back restores the bank that was shown before leaving.
    QCOMPARE(rig.page()->bank_on_screen(), bank);
  }

  void a_secondary_click_on_the_name_picks_the_colour() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    // The rightmost column: the picker must stay on the screen.
    button* name = rig.strip(7)->name_button();
    // Through the window, as a real pointer comes.
    QTest::mouseClick(host_->windowHandle(), Qt::RightButton, {}, name->mapTo(host_, name->rect().center()));
    QWidget* picker = host_->findChild<QWidget*>("colour_picker");
    QVERIFY(picker && picker->isVisible());
    QWidget* panel = picker->findChild<QWidget*>("colour_picker_panel");
    // The panel must lie inside the picker's rectangle even when opened from the rightmost strip.
    QVERIFY(picker->rect().contains(panel->geometry()));
    QTest::mouseClick(picker->findChild<QAbstractButton*>("colour_swatch_9"), Qt::LeftButton);
    // Swatch 9 writes colour index 9 to strip 7's colour ID, colour_base_id + 7.
    QCOMPARE(rig.session.store.get(colour_base_id + 7), uint16_t{9});
    rig.page()->flush_redraw();
    QCOMPARE(probe(rig, "colour 7"), QString::number(channel_colours[9], 16));
  }

  // ---- meters -----------------------------------------------------------------------------

  void strip_meters_read_their_channel_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");  // -99: not shown
    // The small IDs here hold meter bytes in the store. The expectations match each byte read as a
    // signed 8-bit value: 0x00 gives 0, 0xF6 gives -10 and 0xFC gives -4. ID 2 serves strip 0 with
    // its low byte and strip 1 with its high byte.
    QTest::newRow("mono input, low byte") << bank_ch1 << pair(2, 0xF600) << 0 << 0 << -99;
    QTest::newRow("mono input, high byte") << bank_ch1 << pair(2, 0xF600) << 1 << -10 << -99;
    // The stereo pair on strip 0 of ST-FX takes both bytes of its ID, one per meter.
    QTest::newRow("stereo pair, both bytes") << bank_st_fx << pair(10, 0xF600) << 0 << 0 << -10;
    QTest::newRow("effect return") << bank_st_fx << pair(41, 0x00FC) << 3 << -4 << -99;
    // The aux meter reads 0x0000 and still shows -10: its reading follows the aux fader, which is
    // at 1100 (-10.0).
    QTest::newRow("aux after its fader") << bank_aux << pair(43, 0x0000) + pair(id_of(3, 0, 62), 1100) << 0 << -10 << -99;
  }
  void strip_meters_read_their_channel() {
    QFETCH(int, logical);
    QFETCH(QString, setup);
    QFETCH(int, strip);
    QFETCH(int, first);
    QFETCH(int, second);
    strips_rig rig(host_);
    rig.show(logical);
    strips_page* page = rig.page();
    // Meters run as soon as the strips page is shown.
    QVERIFY(page->meters_running());
    for (const auto& [id, value] : pairs_of(setup)) rig.session.store.store_received(id, value);
    // Every meter starts empty, and stays so while the console is not heard.
    page->tick_meters();
    // Before the console is heard, every meter reads the empty floor of -40.
    QCOMPARE(rig.strip(strip)->meter1()->db(), -40.0);
    // The link comes up and the next tick reads the stored bytes.
    rig.bring_link_up();
    page->tick_meters();
    QCOMPARE(qRound(rig.strip(strip)->meter1()->db()), first);
    // The second meter shows only on a stereo strip. -99 in the row means hidden.
    QCOMPARE(rig.strip(strip)->meter2()->isHidden(), second == -99);
    if (second != -99) QCOMPARE(qRound(rig.strip(strip)->meter2()->db()), second);
  }

  // A lost console shows across the room: meters, the bridge and the level readouts fade
  // and keep what they showed; they come back as the console is heard again.
  void meters_and_readouts_fade_while_the_console_is_not_heard() {
    strips_rig rig(host_);
    // This rig does not connect link state by default. This test needs the navigator to tell the
    // pages when the link goes up or down.
    QObject::connect(&rig.port, &qt_ui_port::link_state, rig.nav.get(), &shell_navigator::show_link_state);
    rig.show(bank_ch1);
    strips_page* page = rig.page();
    meter_bridge& bridge = rig.nav->bridge();
    // Each of the five places prints its name when dimmed and "-" when not, so the whole state
    // compares as one string.
    auto faded = [&] {
      QStringList f;
      f << (rig.strip(0)->meter1()->dimmed() ? "meter" : "-") << (rig.strip(0)->readout()->dimmed() ? "readout" : "-")
        << (rig.main()->readout(1)->dimmed() ? "main" : "-") << (rig.dca(0)->readout()->dimmed() ? "dca" : "-")
        << (bridge.bar(0)->dimmed() ? "bridge" : "-");
      return f.join(' ');
    };
    // A new rig has heard no console, so all five start faded.
    QCOMPARE(faded(), QString("meter readout main dca bridge"));  // no console yet

    // The supervision tells the pages at its next round.
    auto hear_console = [&] {
      rig.bring_link_up();
      rig.now += supervision_period_ms;
      rig.bring_link_up();
    };
    rig.session.store.store_received(2, 0x00F6);  // input 1 at -10 dB
    hear_console();
    QVERIFY(rig.session.engine.link_alive());
    QCOMPARE(faded(), QString("- - - - -"));
    page->tick_meters();
    bridge.tick(rig.now);
    // The readings taken while the console is heard are kept to compare after the link is lost.
    const double shown = rig.strip(0)->meter1()->db();
    const int bar = bridge.bar_value(0);
    QCOMPARE(qRound(shown), -10);
    QVERIFY(bar > 0);

    // Silence past the alive window: the link goes down and the meters stand faded.
    rig.now += alive_window_ms + 1000;
    rig.session.engine.step(rig.now);
    QVERIFY(!rig.session.engine.link_alive());
    QCOMPARE(faded(), QString("meter readout main dca bridge"));
    // The meter byte drops to 0, but while faded the meters and the bridge keep what they last
    // showed.
    rig.session.store.store_received(2, 0x0000);
    page->tick_meters();
    bridge.tick(rig.now);
    QCOMPARE(rig.strip(0)->meter1()->db(), shown);
    QCOMPARE(bridge.bar_value(0), bar);

    // Hearing the console again lifts the fade from all five.
    hear_console();
    QCOMPARE(faded(), QString("- - - - -"));
  }

  void meters_run_only_while_the_page_is_shown() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    strips_page* page = rig.page();
    QVERIFY(page->meters_running());
    // Showing another page stops the strips page's meters, and showing the strips again restarts
    // them.
    rig.nav->show_by_name("brief_fader", 0);
    QVERIFY(!page->meters_running());
    rig.show(bank_ch1);
    QVERIFY(page->meters_running());
  }

  // 200 moves of the console's faders that arrive together (four frames of 50 control
  // events, as many as a frame holds and more) are taken in by one engine step and drawn by
  // one batched redraw: the page is not redrawn whole for them.
  void fader_burst_is_one_step_and_one_batch() {
    strips_rig rig(host_);
    rig.show(bank_ch1);
    rig.session.engine.enable();
    strips_page* p = rig.page();
    QVERIFY(p);
    // Any redraw left over from opening the page is allowed to finish, so the counters start from
    // a quiet page.
    QTRY_VERIFY(!p->redraw_pending());
    const int full_before = p->full_redraws();
    const int batches_before = p->batch_redraws();
    std::array<double, 8> shown{};
    for (int f = 0; f < 8; ++f) shown[static_cast<size_t>(f)] = rig.strip(f)->fader()->value();

    // 200 events over eight faders, flushed every 50, give exactly four frames with nothing left
    // in the batch.
    constexpr int events = 200;
    constexpr int per_frame = 50;
    constexpr int faders = 8;
    std::array<uint16_t, faders> last{};
    std::vector<id_value> batch;
    for (int e = 0; e < events; ++e) {
      const int f = e % faders;
      // Each event's value is 100 + 37 * e. The last event for fader f is e = 192 + f, so fader 0
      // ends at 7204 and fader 7 at 7463.
      last[static_cast<size_t>(f)] = static_cast<uint16_t>(100 + 37 * e);
      // Event IDs are event_first_fader plus the fader number, so e % 8 cycles through CH1 to CH8.
      batch.push_back({static_cast<uint16_t>(event_first_fader + f), last[static_cast<size_t>(f)]});
      if (static_cast<int>(batch.size()) == per_frame) {
        rig.session.engine.feed(make_control_events(batch).view());
        batch.clear();
      }
    }
    // All four frames are taken in by this one step.
    rig.session.engine.step(rig.now);
    for (int f = 0; f < faders; ++f)
      QCOMPARE(rig.session.store.get(id_of(kind_input, f, code_fader)) & 0x3FFF, int(last[static_cast<size_t>(f)]));
    QVERIFY(p->redraw_pending());
    QTRY_VERIFY(!p->redraw_pending());
    // The full-redraw count must not change, and the batch count must grow by exactly one for the
    // whole burst.
    QCOMPARE(p->full_redraws(), full_before);
    QCOMPARE(p->batch_redraws(), batches_before + 1);
    // Every strip's fader moved to its last level.
    for (int f = 0; f < faders; ++f) QVERIFY2(rig.strip(f)->fader()->value() != shown[static_cast<size_t>(f)], QByteArray::number(f));
  }
};

// QTEST_MAIN builds the application object and runs every private slot of strips_page_test,
// including each data row.
QTEST_MAIN(strips_page_test)
#include "strips_page_test.moc"
