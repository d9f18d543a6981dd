// Every fader keeps the level flags: the console keeps two flags in bits 14 and 15 of each
// level word, and whichever fader the engineer rides (the MAIN faders and the DCA row of
// the strips page, a channel editor's universal fader and its FADER tab, the DCA editor),
// the level changes and the flags stay as the console had them.
#include <QtTest>

#include <functional>

#include "app/params/ids.h"
#include "app/params/value_type.h"
#include "tests/support/journey_rig.h"
#include "ui/shell/shell_navigator.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/screens/mixer/strips_page_main.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"

using namespace vorante;
using journey::reachable;
using journey::reachable_named;
using journey::widgets_showing;

namespace {

constexpr uint16_t console_level = 1000;  // -20 dB

// The strip (of type S) on screen whose name shows `name`.
template <class S>
S* strip_named(QWidget* window, const QString& name) {
  for (QWidget* w : widgets_showing(window, name))
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<S*>(p)) return s;
  return nullptr;
}

fader* fader_in(QWidget* w) {
  if (auto* f = qobject_cast<fader*>(w)) return f;
  return w ? w->findChild<fader*>() : nullptr;
}

}  // namespace

class fader_flags_journey : public journey::journey_test {
  Q_OBJECT

  struct stop {
    const char* where;
    unsigned id;
    std::function<bool()> go;      // the clicks that bring the fader on screen
    std::function<fader*()> find;  // the fader, once it is there
  };

  // The console holds the level with flag 14; the user drags the fader up; every write
  // keeps the flag and raises the level.
  void ride(const stop& s) {
    QVERIFY2(s.go(), s.where);
    QVERIFY2(console().set(s.id, level_flag_14 | console_level), s.where);
    fader* f = nullptr;
    QTRY_VERIFY2((f = s.find()) != nullptr, s.where);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(f->value() - -20.0) < 0.05, s.where, change_wait_ms);
    console().mark();
    QVERIFY2(user().drag(f, {0, -f->height() / 8}), s.where);
    QTRY_VERIFY2_WITH_TIMEOUT(!console().writes_to(s.id).empty(), s.where, change_wait_ms);
    for (const uint16_t v : console().writes_to(s.id)) {
      QVERIFY2((v & level_flags) == level_flag_14, qPrintable(QString("%1 wrote 0x%2").arg(s.where).arg(v, 0, 16)));
      QVERIFY2((v & level_mask) > console_level, s.where);
    }
  }

  strips_page* strips() { return qobject_cast<strips_page*>(nav().page_on_screen()); }

 private slots:
  void initTestCase() { start_program(); }
  void cleanupTestCase() { stop_program(); }

  void every_fader_keeps_the_level_flags() {
    const stop stops[] = {
        {"MAIN L on the strips page", main_l_fader_id, [&] { return user().click_text("CH1-8"); },
         [&] { return strips() ? strips()->main_section()->fader(0) : nullptr; }},
        {"DCA1 on the DCA row", param_id(kind_dca, 0, code_fader), [&] { return user().click_text("DCA1-4"); },
         [&] { return fader_in(strip_named<fader_strip>(window(), "DCA1")); }},
        {"the DCA editor", param_id(kind_dca, 1, code_fader),
         [&] {
           auto* dca1 = strip_named<fader_strip>(window(), "DCA1");
           if (!dca1 || !user().click(dca1->enter_button())) return false;
           // The editor opens on the members; its FADER view has the faders.
           return QTest::qWaitFor([&] { return !widgets_showing(window(), "PARAM").isEmpty(); }) &&
                  user().click_text("FADER");
         },
         [&] { return fader_in(strip_named<fader_strip>(window(), "DCA2")); }},
        {"CH1's universal fader", param_id(kind_input, 0, code_fader),
         [&] {
           user().press_key(Qt::Key_Escape);  // the editor closes back to the strips page
           if (!user().click_text("CH1-8") || !QTest::qWaitFor([&] { return strip_named<channel_strip>(window(), "CH1"); }))
             return false;
           return user().click(strip_named<channel_strip>(window(), "CH1")->name_button());
         },
         [&] { return fader_in(reachable_named(window(), "universal_fader")); }},
        {"the editor's FADER tab", param_id(kind_input, 2, code_fader),
         [&] { return user().click(reachable_named(window(), "select_fader")); },
         [&] { return fader_in(reachable_named(window(), "bank_strip_2")); }},
    };
    for (const stop& s : stops) {
      ride(s);
      if (QTest::currentTestFailed()) return;
    }
  }
};

QTEST_MAIN(fader_flags_journey)
#include "fader_flags_journey.moc"
