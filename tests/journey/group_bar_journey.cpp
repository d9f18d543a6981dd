// The program started with the group bar ("-gbar 1"): its tiles choose the banks and the
// settings, its bars follow the faders as the console moves them and as the engineer
// drags them, and its indicator shows the link.
#include <QtTest>

#include "app/params/convert.h"
#include "app/params/ids.h"
#include "tests/support/journey_rig.h"
#include "tests/journey/strips.h"
#include "ui/screens/mixer/group_bar.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"

using namespace vorante;
using journey::strip_named;
using journey::widgets_showing;

class group_bar_journey : public journey::journey_test {
  Q_OBJECT

  group_bar* bar() { return window()->findChild<group_bar*>(); }

 private slots:
  void initTestCase() {
    runtime_options options;
    options.group_bar = true;
    start_program({}, options);
  }
  void cleanupTestCase() { stop_program(); }

  void the_bar_stands_above_the_pages() {
    QVERIFY(journey::reachable(window(), bar()));
    QTRY_VERIFY(bar()->link_shown_online());
  }

  void its_tiles_choose_the_banks_and_the_settings() {
    QVERIFY(user().click_text("IN9-16", 0, bar()));
    QTRY_VERIFY(strip_named(window(), "CH9"));
    QVERIFY(user().click_text("ST-FX", 0, bar()));
    QTRY_VERIFY(strip_named(window(), "CH17/18"));
    QVERIFY(user().click_text("SYSTEM", 0, bar()));
    QTRY_VERIFY(!widgets_showing(window(), "Setting").isEmpty());
    QVERIFY(user().click_text("IN1-8", 0, bar()));
    QTRY_VERIFY(strip_named(window(), "CH1"));
  }

  void its_bars_follow_the_faders() {
    group_level_bar* ch1 = bar()->level_bar(0, 0);
    QVERIFY(ch1);
    const unsigned id = param_id(kind_input, 0, code_input_fader);
    QVERIFY(console().set(id, 1000));  // -20 dB from the console
    QTRY_COMPARE_WITH_TIMEOUT(ch1->value(), group_bar_position(-20.0), change_wait_ms);

    channel_strip* s = strip_named(window(), "CH1");
    QVERIFY(s);
    QTRY_COMPARE(s->fader()->value(), -20.0);  // the strip too, before the hand takes it
    QVERIFY(user().drag(s->fader(), {0, -s->fader()->height() / 6}));
    QTRY_VERIFY_WITH_TIMEOUT(console().value(id) > 1000, change_wait_ms);
    QTRY_COMPARE(ch1->value(), group_bar_position(to_physical(value_type::fader_level, uint16_t(console().value(id)))));
  }
};

QTEST_MAIN(group_bar_journey)
#include "group_bar_journey.moc"
