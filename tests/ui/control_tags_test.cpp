// The editors tag their controls with what each drives (for the wheel and Ctrl+click), and
// the tags follow the channel the editor opens: a tag left on the last channel would step
// or reset a parameter the engineer does not see.
#include <QtTest>

#include "app/params/fader_overview.h"
#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/params/value_type.h"
#include "tests/support/page_lookup.h"
#include "tests/support/page_rig.h"
#include "tests/support/editor_rigs.h"
#include "tests/support/host_window.h"
#include "ui/screens/editors/edit_dca.h"
#include "ui/screens/editors/edit_output.h"
#include "ui/screens/mixer/brief_fader.h"
#include "ui/widgets/button.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/param_tag.h"

using namespace vorante;

namespace {

unsigned control_id(const QWidget* w) {
  const param_tag t = tag_of(w);
  return t.role == param_role::control ? t.id : 0;
}

}  // namespace

class control_tags_test : public test::host_window_test {
  Q_OBJECT

 public:
  control_tags_test() : host_window_test({1280, 800}) {}

 private slots:
  void input_editor_send_faders_follow_the_channel() {
    editor_rig rig(host_);
    for (int input : {2, 6}) {
      edit_input_page* e = rig.open(input);
      QVERIFY(e);
      // AUX1 and FX1 sends of the channel shown.
      QCOMPARE(control_id(test::part<name_button_fader_strip>(e, "send", 0)->fader()), send_param_id(input, kind_bus, 0));
      for (int n = 0; n < edit_input_send_strips; ++n) {
        const param_info p = info_of(control_id(test::part<name_button_fader_strip>(e, "send", n)->fader()));
        QCOMPARE(int(p.kind), int(kind_input));
        QCOMPARE(int(p.index), input);
        QCOMPARE(param_value_type(control_id(test::part<name_button_fader_strip>(e, "send", n)->fader())), value_type::send_level);
      }
    }
  }

  void output_editor_graphic_eq_and_sends_follow_the_bus() {
    editor_rig rig(host_);
    for (int bus : {2, 5}) {
      auto* e = rig.open<edit_output_page>(kind_bus, bus);
      QVERIFY(e);
      for (int b = 0; b < edit_output_geq_bands; ++b) {
        const unsigned id = control_id(e->geq_slider(b));
        QCOMPARE(int(info_of(id).kind), int(kind_bus));
        QCOMPARE(int(info_of(id).index), bus);
        QCOMPARE(param_value_type(id), value_type::geq_gain);
      }
      // The sends on faders: the send of the channel each strip shows, to this aux.
      const channel_ref c = e->send_channel(0);
      QCOMPARE(control_id(e->send_strip(0)->fader()), send_param_id(c.index, kind_bus, bus));
    }
  }

  // The fader overview: channel faders, and the sends on faders of the aux chosen.
  void overview_faders_and_sends() {
    test::page_rig rig(host_);
    rig.nav->show_by_name("brief_fader", 0);
    auto* p = rig.page_in<brief_fader_page>(page_brief_cont, page_brief_fader);
    QVERIFY(p);
    QCOMPARE(control_id(p->channel_fader(3)->fader()), unsigned(param_id(kind_input, 3, code_fader)));
    for (int aux : {2, 0}) {
      QTest::mouseClick(p->send_button(aux), Qt::LeftButton, {}, p->send_button(aux)->rect().center());
      QVERIFY(p->placed_sends() > 0);
      for (int n = 0; n < overview_send_strips; ++n) {
        const unsigned expected = n < p->placed_sends() ? overview_send_id(p->send_channel(n), {kind_bus, aux}) : 0;
        QCOMPARE(control_id(p->send_strip(n)->fader()), expected);
      }
    }
  }

  void dca_editor_faders() {
    editor_rig rig(host_);
    auto* e = rig.open<edit_dca_page>(kind_dca, 1);
    QVERIFY(e);
    for (int d = 0; d < dca_count; ++d) QCOMPARE(control_id(e->strip(d)->fader()), unsigned(param_id(kind_dca, d, code_fader)));
  }
};

QTEST_MAIN(control_tags_test)
#include "control_tags_test.moc"
