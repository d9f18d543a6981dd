// The copy, group, signal generator and factory mode pages on a link to the simulated
// console: one write of each page arrives at the console, and a copy of one input onto
// all the others runs at the pace of the console's replies.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "app/params/ids.h"
#include "app/settings/copy_groups.h"
#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/screens/settings/group_page.h"
#include "ui/screens/settings/set_copy_page.h"
#include "ui/screens/settings/signal_page.h"

using namespace vorante;

namespace {

// The pages' own timers run on real time.
constexpr int page_timer_wait_ms = 3000;

using test::click;
using test::sim_value;

// Asks the navigator to show the named page, then returns it only if the page now on screen is of
// type P; a failed navigation or a different page type gives nullptr, which each caller checks
// with QVERIFY.
template <class P>
P* shown(test::memory_rig& rig, const char* name) {
  if (!rig.nav->show_by_name(name, 0)) return nullptr;
  return dynamic_cast<P*>(rig.nav->page_on_screen());
}

// Membership words hold 16 channels each, so logical / 16 picks the word past the group kind's
// base code: logical 16 gives the second word and logical 36 the third. The channel's bit within
// that word is logical % 16, so 36 is bit 4 (0x10).
unsigned member_id(int kind, int group, int logical) {
  return param_id(kind, group, (kind == kind_mute_group ? code_mute_members : code_phantom_members) + logical / 16);
}

}  // namespace

class copygroups_link_test : public test::memory_linked_test {
  Q_OBJECT

 private slots:
  void init() {
    // Each test gets its own link to a fresh simulated console with the settings wire setup, and
    // cleanup closes it, so no console value carries over between tests.
    open_link({}, test::memory_rig::setup{.wire = test::wire_settings});
  }
  void cleanup() { close_link(); }

  void copy_of_one_input_onto_fifteen_reaches_the_console() {
    const unsigned gain = param_id(kind_input, 0, code_input_gain);
    const unsigned send = param_id(kind_input, 0, code_input_aux_send + 2);
    rig_->session.store.linked_set(gain, 37);
    rig_->session.store.linked_set(send, 800);
    // Waiting until the console holds the send makes sure the source values are in place before
    // the copy starts.
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, send), 800);
    auto* p = shown<set_copy_page>(*rig_, "set_copy");
    QVERIFY(p);
    QCOMPARE(p->source_list(0)->currentIndex(), 0);
    // Every slot is checked, the source's own among them; the check below starts at slot 1 because
    // slot 0 is the source.
    for (int i = 0; i < copy_input_slots; ++i) p->target(0, i)->setChecked(true);

    QVERIFY(click(p->copy_button(0)));
    QCOMPARE(p->status(0)->text(), QString("COPYING..."));
    QVERIFY(p->watching());
    // The copy goes out at the pace of the console's replies, so the busy flag gets the longer
    // read wait. The status line then changes on the page's real-time timer, which needs its own
    // timeout.
    LINK_TRY_VERIFY_WITH_STEPS(*rig_, !rig_->session.store.copy_busy(), test::read_wait_steps);
    QTRY_COMPARE_WITH_TIMEOUT(p->status(0)->text(), QString("COPY FINISHED!"), page_timer_wait_ms);
    for (int i = 1; i < copy_input_slots; ++i) {
      QCOMPARE(sim_value(*sim_, param_id(kind_input, i, code_input_gain)), 37);
      QCOMPARE(sim_value(*sim_, param_id(kind_input, i, code_input_aux_send + 2)), 800);
    }
    // The targets stay checked; the status line empties a second later, on the page's own
    // timer.
    QVERIFY(p->target(0, 5)->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(p->status(0)->text(), QString(), page_timer_wait_ms);
  }

  void linked_inputs_are_checked_together() {
    rig_->session.store.linked_set(input_stereo_bits_id, 1u << 2);  // inputs 4 and 5
    auto* p = shown<set_copy_page>(*rig_, "set_copy");
    QVERIFY(p);
    // Checking either member of a stereo pair also checks the other, and unchecking does the same.
    // Inputs 6 and 7 stay independent because bit 3 of the input pair bits is clear.
    QVERIFY(click(p->target(0, 5)));
    QVERIFY(p->target(0, 4)->isChecked());
    QVERIFY(click(p->target(0, 4)));
    QVERIFY(!p->target(0, 5)->isChecked());
    QVERIFY(click(p->target(0, 6)));
    QVERIFY(!p->target(0, 7)->isChecked());
    // Bus pairs do not move together.
    rig_->session.store.linked_set(output_stereo_bits_id, 1);
    QVERIFY(click(p->target(1, 0)));
    QVERIFY(!p->target(1, 1)->isChecked());
  }

  void mute_group_membership_goes_both_ways() {
    auto* p = shown<group_page>(*rig_, "set_mute_group");
    QVERIFY(p);
    // The selector chooses which group's members the channel buttons show and edit; here it is
    // group 1.
    QVERIFY(click(p->selector(1)));
    // Input 16 takes its right member along.
    QVERIFY(click(p->channel_button(kind_input, 16)));
    const unsigned word = member_id(kind_mute_group, 1, 16);
    // Inputs 16 and 17 are bits 0 and 1 of the second word, so both members of the pair give 0x3.
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, word) & 0x3, 0x3);
    QVERIFY(click(p->group_switch(1)));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, param_id(kind_mute_group, 1, code_mute_active)), 1);

    // A change made on the console shows on the page.
    const unsigned inputs_word = member_id(kind_mute_group, 1, 0);
    // The value 8 sets only bit 3 of the first word, which is input 3; input 0 must then show
    // unchecked.
    sim_->command("set " + std::to_string(inputs_word) + " 8");
    LINK_TRY_VERIFY(*rig_, p->channel_button(kind_input, 3)->isChecked());
    QVERIFY(!p->channel_button(kind_input, 0)->isChecked());

    // Another group shows its own members; nothing is written by switching.
    QVERIFY(click(p->selector(2)));
    QVERIFY(!p->channel_button(kind_input, 3)->isChecked());
    QVERIFY(!p->channel_button(kind_input, 16)->isChecked());
    // The loop covers the active flag and the four member words of every group. None may be dirty
    // after the switch, which shows that choosing a group only redraws the page.
    for (int g = 0; g < mute_group_count; ++g)
      for (int code = code_mute_active; code < code_mute_members + 4; ++code)
        QVERIFY(!rig_->session.store.dirty().contains(param_id(kind_mute_group, g, code)));

    // All-on sets every member. MAIN R is logical 36, bit 4 of the third word, and it goes out
    // together with its pair partner as 0x30; a full first word reads 0xFFFF.
    QVERIFY(click(p->bulk_button(true)));
    QVERIFY(p->channel_button(kind_bus, main_r_bus)->isChecked());
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, member_id(kind_mute_group, 2, 36)) & 0x30, 0x30);
    QCOMPARE(sim_value(*sim_, member_id(kind_mute_group, 2, 0)), 0xFFFF);
    QVERIFY(click(p->bulk_button(false)));
    QVERIFY(!p->channel_button(kind_input, 0)->isChecked());
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, member_id(kind_mute_group, 2, 0)), 0);
  }

  void phantom_all_on_reaches_the_console() {
    auto* p = shown<group_page>(*rig_, "set_phantom_group");
    QVERIFY(p);
    // The phantom page has buttons only for the first 16 inputs, so all-on fills exactly the first
    // word.
    QVERIFY(p->channel_button(kind_input, 16) == nullptr);
    QVERIFY(click(p->bulk_button(true)));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, member_id(kind_phantom_group, 0, 0)), 0xFFFF);
    QVERIFY(p->channel_button(kind_input, 15)->isChecked());
  }

  void generator_switch_types_and_binding() {
    rig_->session.store.linked_set(generator_on_id, 0);
    auto* p = shown<signal_page>(*rig_, "signal");
    QVERIFY(p);
    // Pink noise while off: written, not shown.
    QVERIFY(click(p->type_button(noise_pink)));
    QVERIFY(!p->type_button(noise_pink)->isChecked());
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, generator_type_id), noise_pink);

    QVERIFY(click(p->on_button()));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, generator_on_id), 1);
    LINK_TRY_VERIFY(*rig_, p->type_button(noise_pink)->isChecked());
    QVERIFY(click(p->output_button(8)));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, generator_first_output_id + 8), generator_output_on);

    // The encoder steps the bound parameter; other encoders do nothing.
    QVERIFY(click(p->slider_choice(0)));
    QCOMPARE(p->bound(), generator_frequency_id);
    const uint16_t before = rig_->session.store.get(generator_frequency_id);
    // Only encoder 0 steps the bound parameter. A step on encoder 1 must leave the frequency
    // unchanged.
    p->console_encoder(1, 3);
    QCOMPARE(rig_->session.store.get(generator_frequency_id), before);
    p->console_encoder(0, 3);
    QVERIFY(rig_->session.store.get(generator_frequency_id) != before);

    // Off drops a frequency binding; a level binding survives it.
    QVERIFY(click(p->on_button()));
    LINK_TRY_COMPARE(*rig_, p->bound(), uint16_t{0});
    QVERIFY(!p->slider_choice(0)->isChecked());
    QVERIFY(!p->output_button(8)->isChecked());
    // Here the generator is off. The level slider is bound, and the generator is switched on and
    // back off, to show that turning it off drops only a frequency binding.
    QVERIFY(click(p->slider_choice(1)));
    QVERIFY(click(p->on_button()));
    QVERIFY(click(p->on_button()));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, generator_on_id), 0);
    QCOMPARE(p->bound(), generator_level_id);
    QVERIFY(p->slider_choice(1)->isChecked());
  }

  void factory_mode_opens_every_volume() {
    // The factory mode buttons are found by object name under the host window. The open and close
    // buttons write faders and sends across all channels, so each check waits the longer read
    // steps.
    QVERIFY(rig_->nav->show_by_name("factory_mode", 0));
    auto* open = host_->findChild<QAbstractButton*>("open_all_volumes");
    QVERIFY(click(open));
    LINK_TRY_COMPARE_WITH_STEPS(*rig_, sim_value(*sim_, main_r_fader_id), 1200, test::read_wait_steps);
    LINK_TRY_COMPARE_WITH_STEPS(*rig_, sim_value(*sim_, param_id(kind_input, 0, code_fader)), 1200, test::read_wait_steps);
    LINK_TRY_COMPARE_WITH_STEPS(*rig_, sim_value(*sim_, param_id(kind_fx, 1, code_fx_aux_send + 7)), 1200, test::read_wait_steps);
    QVERIFY(click(host_->findChild<QAbstractButton*>("close_all_volumes")));
    LINK_TRY_COMPARE_WITH_STEPS(*rig_, sim_value(*sim_, main_r_fader_id), 0, test::read_wait_steps);
  }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(copygroups_link_test)
#include "copygroups_link_test.moc"
