// The input channel editor: what open() shows for mono and stereo inputs, the universal
// fader on each kind of cell and what it writes, right-member sends, linking, copy and
// paste with the badge and key lights, the encoders, the phantom question, and the graphs
// following the console. Also prints the time of open() and counts the recomputations of a
// dragged handle.
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "app/core/options.h"
#include "app/link/session.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "tests/support/page_lookup.h"
#include "tests/support/editor_rigs.h"
#include "tests/support/host_window.h"
#include "tests/support/param_ids.h"
#include "app/params/channel_colours.h"
#include "ui/pages/container_page.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/screens/editors/edit_cont.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/editors/edit_output.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/widgets/gr_meter.h"
#include "ui/widgets/channel_strip.h"
#include "ui/screens/editors/editor_copy.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/tile.h"
#include "ui/widgets/toggle_button.h"

using namespace vorante;

namespace {

using test::in_id;

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// What is wrong with the phantom question around the "YES" button `yes`, empty when nothing:
// its box is 70 % by 50 % of the area it covers and centred there, "NO" and "YES" are 120 by
// 60 px side by side 48 px apart, 48 px below the question.
QString phantom_box_faults(const QAbstractButton* yes) {
  if (!yes) return "no YES button";
  const QWidget* box = yes->parentWidget();
  const QWidget* area = box->parentWidget();
  const auto* no = box->findChild<QAbstractButton*>("phantom_no");
  const auto* question = box->findChild<QLabel*>();
  if (!no || !question) return "no NO button or no question in the box";
  const QSize want(area->width() * 70 / 100, area->height() * 50 / 100);
  if (box->size() != want)
    return QString("box %1x%2 in %3x%4").arg(box->width()).arg(box->height()).arg(area->width()).arg(area->height());
  const QPoint off = box->geometry().center() - area->rect().center();
  if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) return QString("box off centre by %1,%2").arg(off.x()).arg(off.y());
  for (const QAbstractButton* b : {no, yes})
    if (b->size() != QSize(120, 60)) return QString("%1 is %2x%3").arg(b->objectName()).arg(b->width()).arg(b->height());
  if (no->y() != yes->y() || yes->x() - no->geometry().right() - 1 != 48)
    return QString("NO at %1,%2, YES at %3,%4").arg(no->x()).arg(no->y()).arg(yes->x()).arg(yes->y());
  if (no->y() - question->geometry().bottom() - 1 != 48)
    return QString("question to y %1, buttons from y %2").arg(question->geometry().bottom()).arg(no->y());
  return {};
}

}  // namespace

class edit_input_test : public test::host_window_test {
  Q_OBJECT

 public:
  edit_input_test() : host_window_test({1280, 800}) {}

 private slots:
  void open_shows_the_controls() {
    editor_rig rig(host_);
    for (const int input : {0, 3, 16, 24}) {
      edit_input_page* e = rig.open(input);
      QVERIFY(e);
      QCOMPARE(e->channel(), input);
      QCOMPARE(test::part<button>(e, "hiz")->isVisible(), input < 2);
      const bool mono = input < 16;
      QCOMPARE(test::part<button>(e, "phantom")->isVisible(), mono);
      QCOMPARE(test::part<button>(e, "link")->isVisible(), mono);
      QCOMPARE(test::part<level_meter>(e, "channel_meter", 1)->isVisible(), !mono);
      if (mono) QCOMPARE(test::part<button>(e, "link")->label_text(), QString(input == 0 ? "CH1&2" : "CH3&4"));
      for (int n = 0; n < 16; ++n) QCOMPARE(test::part<button>(e, "list", n)->isChecked(), n == input);
      // Stereo inputs get the L/R pair on the aux sends only.
      QCOMPARE(test::part<name_button_fader_strip>(e, "send", 1)->lr_shown(), !mono);
      QVERIFY(!test::part<name_button_fader_strip>(e, "send", 10)->lr_shown());
      QVERIFY(e->meter_timer_running());
      QCOMPARE(e->selected(), -1);
      QWidget* name = e->findChild<QWidget*>("channel_name");
      QCOMPARE(name->isVisible(), true);
      QVERIFY(name->height() > 30);
      // The name sits above the rows it heads, not under them.
      QVERIFY(name->mapTo(host_, QPoint(0, name->height())).y() <=
              e->findChild<QWidget*>("cell_phase")->mapTo(host_, QPoint(0, 0)).y());
    }
  }

  // Each kind of cell sets the fader up by its value type; the fader writes back the value
  // it stands at, and the write's own report does not move it.
  void universal_fader_per_cell_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("moved_to");
    QTest::addColumn<int>("written");
    QTest::newRow("gain, integer") << 8 << int(universal_mode::range) << 20 << 35.0 << 35;
    QTest::newRow("gate hold, integer") << 7 << int(universal_mode::range) << 100 << 500.0 << 500;
    QTest::newRow("comp ratio, table") << 30 << int(universal_mode::table) << 200 << 4.0 << 400;
    QTest::newRow("band gain, table") << 48 << int(universal_mode::table) << 500 << 3.0 << 530;
    QTest::newRow("send keeps the flags") << 14 << int(universal_mode::table) << (0xC000 | 900) << -10.0
                                          << (0xC000 | 1100);
  }
  void universal_fader_per_cell() {
    QFETCH(int, code);
    QFETCH(int, mode);
    QFETCH(int, stored);
    QFETCH(double, moved_to);
    QFETCH(int, written);
    editor_rig rig(host_);
    rig.store().set_local(in_id(2, code), static_cast<uint16_t>(stored));
    edit_input_page* e = rig.open(2);
    e->show_tab(input_tab_peq);
    e->select_cell(static_cast<int>(in_id(2, code)));
    QCOMPARE(int(e->universal_setup().mode), mode);
    fader* f = test::part<fader_strip>(e, "universal_fader")->fader();
    QCOMPARE(f->value(), universal_fader_value(e->universal_setup(), static_cast<uint16_t>(stored)));
    emit f->value_changed(moved_to);
    QCOMPARE(int(rig.store().get(in_id(2, code))), written);
    // The console's own change moves the fader.
    rig.arrives(in_id(2, code), static_cast<uint16_t>(stored));
    QCOMPARE(f->value(), universal_fader_value(e->universal_setup(), static_cast<uint16_t>(stored)));
    // Deselecting returns to the channel fader.
    e->select_cell(-1);
    QCOMPARE(int(e->universal_setup().mode), int(universal_mode::channel_fader));
    // Another channel starts with nothing selected, the old cell no longer lit (a send's
    // cell is its strip, which has no lit state).
    e->select_cell(static_cast<int>(in_id(2, code)));
    QAbstractButton* lit = e->cell(code);
    QCOMPARE(lit != nullptr, !is_input_send_code(code));
    if (lit) QVERIFY(lit->isChecked());
    e = rig.open(5);
    QCOMPARE(e->selected(), -1);
    if (lit) QVERIFY(!lit->isChecked());
  }

  void vol_cell_and_channel_fader_follow_the_store() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(4);
    rig.arrives(in_id(4, 12), 1100);
    QCOMPARE(test::part<fader_strip>(e, "universal_fader")->fader()->value(), -10.0);
    emit test::part<fader_strip>(e, "universal_fader")->fader()->value_changed(0.0);
    QCOMPARE(int(rig.store().get(in_id(4, 12))), 1200);
  }

  // CH17/18 with AUX2 on the right member only: the strip and the fader show and write the
  // right member's level.
  void stereo_send_in_mode_2_is_the_right_members() {
    editor_rig rig(host_);
    set_send_mode(rig.store(), 16, 1, 2);
    rig.store().set_local(in_id(17, 14), 0x8000 | 1100);
    rig.store().set_local(in_id(16, 14), 0);
    edit_input_page* e = rig.open(16);
    name_button_fader_strip* aux2 = test::part<name_button_fader_strip>(e, "send", 1);
    QCOMPARE(aux2->fader()->value(), -10.0);
    QVERIFY(aux2->s_button()->isChecked());  // PRE from the right member's bit 15
    QVERIFY(!aux2->l_button()->isChecked());
    QVERIFY(aux2->r_button()->isChecked());
    emit aux2->fader_clicked();
    QCOMPARE(test::part<fader_strip>(e, "universal_fader")->fader()->value(), -10.0);
    emit test::part<fader_strip>(e, "universal_fader")->fader()->value_changed(-5.0);
    QCOMPARE(int(rig.store().get(in_id(17, 14))), 0x8000 | 1150);
    QCOMPARE(int(rig.store().get(in_id(16, 14))), 0);
    // Unchecking both stores mode 0, which shows both checked.
    aux2->l_button()->setChecked(false);
    aux2->r_button()->setChecked(false);
    e->send_lr(1);
    QCOMPARE(send_mode(rig.store(), 16, 1), 0);
    QVERIFY(aux2->l_button()->isChecked());
    QVERIFY(aux2->r_button()->isChecked());
  }

  // The line over the universal fader names the selected send of the left member, with the
  // level it is shown and stepped from: the right member's, while AUX2 is right only. The
  // mark rides on the strip; a locked pan takes no step but still counts as the selection.
  void the_target_line_follows_a_send_from_the_right_member() {
    editor_rig rig(host_);
    set_send_mode(rig.store(), 16, 1, 2);
    rig.store().set_local(in_id(17, 14), 1100);
    rig.store().set_local(in_id(16, 14), 0);
    edit_input_page* e = rig.open(16);
    QCOMPARE(test::part<QLabel>(e, "universal_target")->text(), QString("CH17/18 fader  -∞"));
    QCOMPARE(e->selected_cell(), static_cast<QWidget*>(e->findChild<QWidget*>("cell_vol")));
    name_button_fader_strip* aux2 = test::part<name_button_fader_strip>(e, "send", 1);
    emit aux2->fader_clicked();
    QCOMPARE(e->selected_param(), in_id(16, 14));
    QCOMPARE(e->selected_cell(), static_cast<QWidget*>(aux2));
    QCOMPARE(test::part<QLabel>(e, "universal_target")->text(), QString("CH17/18 AUX2 send  -10.0dB"));
    QVERIFY(e->step_selected(1));
    QCOMPARE(int(rig.store().get(in_id(17, 14))), 1107);
    QCOMPARE(test::part<QLabel>(e, "universal_target")->text(), QString("CH17/18 AUX2 send  -9.3dB"));
    QVERIFY(e->step_selected(-key_coarse_steps));
    QCOMPARE(test::part<QLabel>(e, "universal_target")->text(), QString("CH17/18 AUX2 send  -25.0dB"));
    rig.arrives(in_id(17, 14), 1000);
    QCOMPARE(test::part<QLabel>(e, "universal_target")->text(), QString("CH17/18 AUX2 send  -20.0dB"));

    // A linked pair's pan does not move, by the keys as by the encoder.
    e = rig.open(2);
    e->select_cell(static_cast<int>(in_id(2, code_input_pan)));
    e->press_link();
    e->select_cell(static_cast<int>(in_id(2, code_input_pan)));
    const uint16_t pan = rig.store().get(in_id(2, code_input_pan));
    QVERIFY(e->step_selected(1));
    QCOMPARE(rig.store().get(in_id(2, code_input_pan)), pan);
  }

  // The mark rides on the selected cell wherever the tabs take it (GAIN moves from the
  // overview into the left column), at the cell's size there, and goes back to VOL.
  void the_mark_follows_its_cell_across_tabs() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(3);
    e->show_tab(input_tab_overview);
    QAbstractButton* gain = e->cell(code_input_gain);
    e->select_cell(static_cast<int>(in_id(3, code_input_gain)));
    QCOMPARE(e->selected_cell(), static_cast<QWidget*>(gain));
    auto* mark = gain->findChild<QWidget*>("selection_ring");
    QVERIFY(mark);
    QTRY_VERIFY(mark->isVisible());
    QTRY_COMPARE(mark->geometry(), gain->rect());
    const QSize on_overview = gain->size();
    e->show_tab(input_tab_peq);
    QTRY_VERIFY(gain->size() != on_overview);
    QTRY_VERIFY(mark->isVisible());
    QTRY_COMPARE(mark->geometry(), gain->rect());
    e->select_cell(-1);
    QCOMPARE(mark->parentWidget(), e->findChild<QWidget*>("cell_vol"));
    QCOMPARE(mark->geometry(), mark->parentWidget()->rect());
  }

  void send_strip_pos_pre_and_fader() {
    editor_rig rig(host_);
    rig.store().set_local(in_id(5, 25), 0x4000 | 1000);
    edit_input_page* e = rig.open(5);
    name_button_fader_strip* fx1 = test::part<name_button_fader_strip>(e, "send", 8);
    click(fx1->s_button());
    QCOMPARE(int(rig.store().get(in_id(5, 25))), 0xC000 | 1000);
    QCOMPARE(e->selected(), static_cast<int>(in_id(5, 25)));
    QVERIFY(fx1->s_button()->isChecked());
    QVERIFY(!fx1->m_button()->isChecked());
    emit fx1->fader_moved(-10.0);
    QCOMPARE(int(rig.store().get(in_id(5, 25))), 0xC000 | 1100);
  }

  void link_copies_pans_and_locks_the_pan_cell() {
    editor_rig rig(host_);
    rig.store().set_local(in_id(2, 8), 44);
    edit_input_page* e = rig.open(2);
    e->select_cell(static_cast<int>(in_id(2, 11)));
    click(test::part<button>(e, "link"));
    QVERIFY(stereo_bit(rig.store(), kind_input, 2));
    QVERIFY(test::part<button>(e, "link")->isChecked());
    QCOMPARE(int(rig.store().get(in_id(3, 8))), 44);
    QCOMPARE(int(rig.store().get(in_id(2, 11))), 0);
    QCOMPARE(int(rig.store().get(in_id(3, 11))), 200);
    QCOMPARE(e->selected(), -1);  // the PAN cell let go of the fader
    QCOMPARE(int(e->universal_setup().mode), int(universal_mode::channel_fader));
    click(test::part<button>(e, "link"));
    QVERIFY(!stereo_bit(rig.store(), kind_input, 2));
    QCOMPARE(int(rig.store().get(in_id(2, 11))), 100);
    QCOMPARE(int(rig.store().get(in_id(3, 11))), 100);
  }

  void copy_and_paste_with_badge_and_lights() {
    editor_rig rig(host_);
    editor_clipboard& clipboard = rig.services.clipboard;
    rig.store().set_local(in_id(2, 8), 41);
    edit_input_page* e = rig.open(2);
    e->console_key(key_copy);  // the console's copy key acts as COPY
    QVERIFY(clipboard.clip().holds(kind_input, 2));
    QVERIFY(clipboard.badge_shown());
    QVERIFY(rig.light(key_copy));
    e = rig.open(6);
    click(e->findChild<QAbstractButton*>("paste"));
    QCOMPARE(int(rig.store().get(in_id(6, 8))), 41);
    QVERIFY(clipboard.clip().empty());
    QVERIFY(!clipboard.badge_shown());
    QVERIFY(!rig.light(key_copy));
    QVERIFY(rig.light(key_paste));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.light(key_paste), 2000);

    // COPY twice cancels; a stereo input refuses.
    e->press_copy();
    e->press_copy();
    QVERIFY(clipboard.clip().empty());
    QVERIFY(!clipboard.badge_shown());
    e->press_copy();
    e = rig.open(16);
    e->press_paste();
    QVERIFY(clipboard.clip().empty());
    QVERIFY(!clipboard.badge_shown());
    QCOMPARE(int(rig.store().get(in_id(16, 8))), int(rig.store().default_of(in_id(16, 8))));
  }

  void encoders_move_only_their_cells() {
    editor_rig rig(host_);
    rig.store().set_local(in_id(3, 8), 20);
    edit_input_page* e = rig.open(3);
    e->console_encoder(3, 1);  // nothing selected
    QCOMPARE(int(rig.store().get(in_id(3, 8))), 20);
    e->select_cell(static_cast<int>(in_id(3, 8)));
    e->console_encoder(4, 1);  // band frequencies only
    QCOMPARE(int(rig.store().get(in_id(3, 8))), 20);
    e->console_encoder(3, 1);
    QCOMPARE(int(rig.store().get(in_id(3, 8))), 21);
    QCOMPARE(test::part<fader_strip>(e, "universal_fader")->fader()->value(), 21.0);
  }

  void hiz_changes_bit_0_only() {
    editor_rig rig(host_);
    rig.store().set_local(in_id(1, 0), 0x0006);
    edit_input_page* e = rig.open(1);
    click(test::part<button>(e, "hiz"));
    QCOMPARE(int(rig.store().get(in_id(1, 0))), 0x0007);
    click(test::part<button>(e, "hiz"));
    QCOMPARE(int(rig.store().get(in_id(1, 0))), 0x0006);
  }

  void phantom_asks_before_switching_on() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(4);
    e->show_tab(input_tab_gate);
    click(test::part<button>(e, "phantom"));
    QCOMPARE(e->current_tab(), int(input_tab_phantom));
    QCOMPARE(int(rig.store().get(in_id(4, 1))), 0);
    // Leaving and coming back returns to the remembered tab.
    e = rig.open(5);
    QCOMPARE(e->current_tab(), int(input_tab_gate));
    click(test::part<button>(e, "phantom"));
    click(e->findChild<QAbstractButton*>("phantom_yes"));
    QCOMPARE(int(rig.store().get(in_id(5, 1))), 1);
    QCOMPARE(e->current_tab(), int(input_tab_gate));
    QVERIFY(test::part<button>(e, "phantom")->isChecked());
    click(test::part<button>(e, "phantom"));  // switching off needs no question
    QCOMPARE(int(rig.store().get(in_id(5, 1))), 0);
    QCOMPARE(e->current_tab(), int(input_tab_gate));
  }

  // Both editors plot the compressor on -80..0 dB both ways, in the thumbnail as in the COMP
  // tab, so a threshold of -40 dB puts the knee in the middle of the plot.
  void compressor_curves_span_the_editors_axes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("input") << int(kind_input) << code_input_comp_threshold;
    QTest::newRow("output") << int(kind_bus) << code_bus_comp_threshold;
  }
  void compressor_curves_span_the_editors_axes() {
    QFETCH(int, kind);
    QFETCH(int, code);
    editor_rig rig(host_);
    QWidget* e = kind == kind_input ? static_cast<QWidget*>(rig.open(1)) : rig.open<edit_output_page>(kind, 1);
    QVERIFY(e);
    rig.arrives(param_id(kind, 1, code), to_raw(value_type::compressor_threshold, -40));
    const QList<comp_curve*> curves = e->findChildren<comp_curve*>();
    QCOMPARE(curves.size(), 2);  // the thumbnail and the COMP tab's curve
    for (comp_curve* c : curves) {
      const comp_model& m = c->model();
      for (const std::vector<dyn_mark>* axis : {&m.input_marks, &m.level_marks}) {
        QStringList labels;
        for (const dyn_mark& mark : *axis) labels << QString::fromStdString(mark.label);
        QCOMPARE(labels.join(' '), QString("-80 -60 -40 -20 0"));
      }
      QCOMPARE(c->threshold(), -40.0);
      const dyn_plot& p = m.plot;
      QVERIFY(p.w > 0 && p.h > 0);
      QCOMPARE(m.knee.x, p.x0 + round_half_away(p.w / 2.0));
      QCOMPARE(m.knee.y, p.bottom() - round_half_away(p.h / 2.0));
    }
  }

  // The COMP tab's gain-reduction bar runs from its "0" down to its "-30", the numbers
  // right at its ends, and shows no reduction while nothing has been measured.
  void gain_reduction_bar_between_its_numbers_and_empty_offline() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(1);
    QVERIFY(e && e->show_part(input_tab_comp));
    QCoreApplication::processEvents();
    auto* gr = e->findChild<gr_meter*>();
    auto* top = e->findChild<QLabel*>("gr_top");
    auto* bottom = e->findChild<QLabel*>("gr_bottom");
    QVERIFY(gr && top && bottom && gr->isVisible());
    QCOMPARE(gr->value(), 0);
    const QRect bar = gr->geometry();
    const QString shown = QString("bar y %1..%2, \"0\" ends at %3, \"-30\" starts at %4")
                              .arg(bar.top()).arg(bar.bottom()).arg(top->geometry().bottom()).arg(bottom->y());
    QVERIFY2(top->geometry().bottom() < bar.top() && bar.top() - top->geometry().bottom() <= 2, qPrintable(shown));
    QVERIFY2(bottom->y() > bar.bottom() && bottom->y() - bar.bottom() <= 2, qPrintable(shown));
    QVERIFY2(bar.height() >= e->height() / 3, qPrintable(shown));
    const QFontMetrics fm(top->font());  // the number's text sits on the bar's end
    QVERIFY2(top->height() <= fm.height() + 2 && bottom->height() <= fm.height() + 2, qPrintable(shown));
  }

  // The PHANTOM tab asks in the box of the strips page's question, drawn by the same rule
  // in the area each covers, with the same text.
  void phantom_question_box_as_on_the_strips_page() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(0);
    click(test::part<button>(e, "phantom"));
    QCOMPARE(e->current_tab(), int(input_tab_phantom));
    auto* in_editor = e->findChild<QAbstractButton*>("phantom_yes");
    QString fault = phantom_box_faults(in_editor);
    QVERIFY2(fault.isEmpty(), qPrintable("editor: " + fault));
    const QLabel* editor_question = in_editor->parentWidget()->findChild<QLabel*>();

    rig.nav->go_to_strips(0);
    auto* strips = qobject_cast<strips_page*>(rig.nav->page_on_screen());
    QVERIFY(strips);
    click(strips->strip(0)->phantom_button());
    auto* on_strips = strips->findChild<QAbstractButton*>("phantom_yes");
    QVERIFY(on_strips && on_strips->isVisible());
    fault = phantom_box_faults(on_strips);
    QVERIFY2(fault.isEmpty(), qPrintable("strips: " + fault));
    const QLabel* strips_question = on_strips->parentWidget()->findChild<QLabel*>();
    QCOMPARE(editor_question->text(), strips_question->text());
    QCOMPARE(editor_question->font().pixelSize(), strips_question->font().pixelSize());
  }

  void overview_and_return() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(2);
    QVERIFY(e->current_tab() == input_tab_overview);
    e->select_cell(static_cast<int>(in_id(2, 8)));
    click(e->findChild<QAbstractButton*>("select_fader"));
    QCOMPARE(e->current_tab(), int(input_tab_fader));
    QVERIFY(test::part<fader_strip>(e, "bank_strip", 0)->isVisible());
    e->return_to_overview();
    QVERIFY(e->current_tab() == input_tab_overview);
    QCOMPARE(e->selected(), -1);
    QVERIFY(e->findChild<QAbstractButton*>("select_parameters")->isChecked());
  }

  // Record track 5 takes CH4, playback track 3 feeds it.
  void recorder_paths_follow_the_tracks() {
    editor_rig rig(host_);
    for (unsigned n = 0; n < 16; ++n) {  // by default track n records and plays input n
      rig.store().set_local(2783 + n, 0);
      rig.store().set_local(2799 + n, 0);
    }
    rig.store().set_local(2783 + 4, 4);
    rig.store().set_local(2815 + 4, 40);
    rig.store().set_local(2799 + 2, 4);
    rig.store().set_local(2831 + 2, 70);
    rig.store().set_local(2847 + 2, 0);
    edit_input_page* e = rig.open(3);
    auto* rec = e->findChild<button*>("record_level");
    auto* play = e->findChild<button*>("playback_switch");
    auto* play_level = e->findChild<button*>("playback_level");
    auto* percent = e->findChild<QLabel*>("playback_percent");
    QVERIFY(e->findChild<QWidget*>("record_path")->isVisible());
    QVERIFY(e->findChild<QWidget*>("playback_path")->isVisible());
    QCOMPARE(rec->label_text(), QString("INPUT\n40%"));
    QCOMPARE(rec->progress(), std::optional<int>(40));
    QCOMPARE(e->findChild<QLabel*>("record_label")->text(), QString("REC5\nIN"));
    // Playback off: the input feeds the gain, its level cell can be selected.
    QCOMPARE(play->label_text(), QString("INPUT"));
    QVERIFY(!play->isChecked());
    QVERIFY(play_level->label_text().startsWith("MIC/LINE"));
    QVERIFY(percent->isHidden());
    click(play_level);
    QCOMPARE(e->selected(), 2831 + 2);
    QVERIFY(play_level->isChecked());
    click(rec);
    QCOMPARE(e->selected(), 2815 + 4);
    QVERIFY(!play_level->isChecked());
    click(play_level);
    click(play);
    QCOMPARE(int(rig.store().get(2847 + 2)), 1);
    QTRY_COMPARE(play->label_text(), QString("REC3\nPLAY"));
    QVERIFY(play->isChecked());
    QCOMPARE(play_level->label_text(), QString("REC3"));
    QCOMPARE(percent->text(), QString("70%"));
    QVERIFY(!percent->isHidden());
    // Off again: the selected level cell lets the fader go back to the channel.
    click(play);
    QTRY_COMPARE(e->selected(), -1);
    // A channel no track names shows neither path.
    e = rig.open(5);
    QVERIFY(e->findChild<QWidget*>("record_path")->isHidden());
    QVERIFY(e->findChild<QWidget*>("playback_path")->isHidden());
  }

  // The selected level's track is routed away from the channel: no cell on the page stands
  // for that level any more, so the fader goes back to the channel.
  void recorder_level_leaves_with_its_track() {
    editor_rig rig(host_);
    rig.store().set_local(2847 + 3, 0);  // by default track 4 plays into CH4
    edit_input_page* e = rig.open(3);
    auto* play_level = e->findChild<button*>("playback_level");
    QTRY_VERIFY(play_level->label_text().startsWith("MIC/LINE"));
    click(play_level);
    QCOMPARE(e->selected(), 2831 + 3);
    rig.arrives(2799 + 3, 9);  // now into CH9
    QTRY_VERIFY(e->findChild<QWidget*>("playback_path")->isHidden());
    QCOMPARE(e->selected(), -1);
    QVERIFY(!play_level->isChecked());
  }

  void names_and_colours_follow_the_console() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(6);
    rig.session.engine.names().set_channel_name(6, "Kick");
    rig.nav->on_name(6, "Kick");
    QCOMPARE(static_cast<button*>(e->findChild<QWidget*>("channel_name"))->label_text(), QString("Kick"));
    QCOMPARE(e->findChild<tile*>("cell_vol")->title(), QString("Kick"));
    QCOMPARE(test::part<button>(e, "list", 6)->label_text(), QString("Kick"));
    rig.session.engine.names().set_channel_name(28, "Mon 1");
    rig.nav->on_name(28, "Mon 1");
    QCOMPARE(test::part<name_button_fader_strip>(e, "send", 0)->name_button()->label_text(), QString("Mon 1"));
    rig.session.engine.names().set_channel_name(6, "");
    rig.nav->on_name(6, "");
    QCOMPARE(e->findChild<tile*>("cell_vol")->title(), QString("CH7"));

    // Colours land after the 50 ms refresh; DCA and mute-group membership with them.
    rig.arrives(colour_base_id + 6, 3);
    rig.arrives(colour_base_id + 30, 5);  // AUX3
    QTRY_COMPARE(static_cast<button*>(e->findChild<QWidget*>("channel_name"))->released_colours().background,
                 channel_colours[3]);
    QCOMPARE(test::part<name_button_fader_strip>(e, "send", 2)->name_button()->released_colours().background, channel_colours[5]);
    write_membership(rig.store(), kind_dca, 2, 6, true);
    rig.nav->on_param(param_id(kind_dca, 0, code_dca_members), 0, true);
    QTRY_VERIFY(test::part<button>(e, "dca", 2)->isChecked());
    QVERIFY(!test::part<button>(e, "dca", 1)->isChecked());
    click(test::part<button>(e, "mute_group", 3));
    QVERIFY(is_member(rig.store(), kind_mute_group, 3, 6));
  }

  void console_eq_change_redraws_both_graphs() {
    editor_rig rig(host_);
    edit_input_page* e = rig.open(2);
    e->show_tab(input_tab_peq);
    QSignalSpy large(test::part<eq_graph>(e, "peq_graph"), &eq_graph::refreshed);
    QSignalSpy small(test::part<eq_graph>(e, "peq_thumbnail"), &eq_graph::refreshed);
    rig.arrives(in_id(2, 48), 620);  // L MID gain +12 dB
    QTRY_VERIFY(large.count() >= 1);
    QTRY_VERIFY(small.count() >= 1);
    QCOMPARE(static_cast<button*>(e->cell(48))->label_text(), QString("12.0dB"));
    QCOMPARE(static_cast<button*>(e->cell(48))->progress(), std::optional<int>(100));
  }

  // A drag recomputes the EQ graph and redraws the compressor curve at most once per tick
  // of 100 ms, whatever the pointer does in between. The ticks are counted as they come,
  // from the timers that make them; every tenth move waits for one.
  void drags_recompute_once_per_tick() {
    editor_rig rig(host_);
    rig.open(0);
    edit_input_page* e = rig.open(3);
    e->show_tab(input_tab_peq);
    eq_graph* g = test::part<eq_graph>(e, "peq_graph");
    QTimer* graph_tick = g->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(graph_tick);
    QTRY_VERIFY(!graph_tick->isActive());  // the opening refresh is done
    QSignalSpy refreshed(g, &eq_graph::refreshed);
    QSignalSpy graph_ticks(graph_tick, &QTimer::timeout);
    const QPoint start = g->handle_centre({curve_kind::band, 1});
    QTest::mousePress(g, Qt::LeftButton, {}, start);
    QVERIFY(g->dragged().has_value());
    for (int n = 0; n < 40; ++n) {
      QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(n * 3, n % 7)), g->mapToGlobal(QPointF(start)),
                       Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(g, &move);
      QCoreApplication::processEvents();
      if (n % 10 == 9) QVERIFY(graph_ticks.count() > n / 10 || graph_ticks.wait());
    }
    QTest::mouseRelease(g, Qt::LeftButton, {}, start + QPoint(120, 0));
    // The drag went to the store: the L MID frequency moved.
    QVERIFY(rig.store().get(in_id(3, 47)) != rig.store().default_of(in_id(3, 47)));
    QVERIFY2(refreshed.count() <= graph_ticks.count() + 2,
             qPrintable(QString("%1 recomputations in %2 ticks").arg(refreshed.count()).arg(graph_ticks.count())));

    e->show_tab(input_tab_comp);
    comp_curve* c = test::part<comp_curve>(e, "comp_curve");
    QTimer* curve_tick = c->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(curve_tick);
    QTRY_VERIFY(!curve_tick->isActive());
    const int before = c->deferred_redraws();
    QSignalSpy curve_ticks(curve_tick, &QTimer::timeout);
    const QPoint knee(c->model().knee.x, c->model().knee.y);
    QTest::mousePress(c, Qt::LeftButton, {}, knee);
    QCOMPARE(c->drag(), 1);
    for (int n = 0; n < 40; ++n) {
      QMouseEvent move(QEvent::MouseMove, QPointF(knee - QPoint(n, 0)), c->mapToGlobal(QPointF(knee)), Qt::NoButton,
                       Qt::LeftButton, {});
      QCoreApplication::sendEvent(c, &move);
      QCoreApplication::processEvents();
      if (n % 10 == 9) QVERIFY(curve_ticks.count() > n / 10 || curve_ticks.wait());
    }
    QTest::mouseRelease(c, Qt::LeftButton, {}, knee - QPoint(40, 0));
    QVERIFY2(c->deferred_redraws() - before <= curve_ticks.count() + 2,
             qPrintable(QString("%1 redraws in %2 ticks").arg(c->deferred_redraws() - before).arg(curve_ticks.count())));
    QVERIFY(rig.store().get(in_id(3, 33)) != rig.store().default_of(in_id(3, 33)));
  }
};

QTEST_MAIN(edit_input_test)
#include "edit_input_test.moc"
