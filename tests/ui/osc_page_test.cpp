// The OSC page of the settings menu, over a stand-in and over the program's own control of
// a real server on loopback: the switch turns show control on and off, the address, port
// and writers are typed and refused when they are none, the read-only switch holds, and
// the choices are kept for the next start.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "osc/osc_admin.h"
#include "osc/osc_server.h"
#include "tests/support/page_rig.h"
#include "tests/support/host_window.h"
#include "ui/foundation/user_settings.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/settings/osc_page.h"
#include "ui/screens/settings/setting_page.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/shell/osc_link.h"
#include "ui/widgets/face_button.h"

using namespace vorante;

namespace {

// The program's control as far as the page can tell: it keeps what it is given, and
// refuses to serve when told to.
class fake_osc : public osc_admin {
 public:
  osc_settings settings() const override { return kept; }
  bool apply(const osc_settings& s, std::string& why) override {
    ++applied;
    kept = s;
    serving = s.on && refusal.empty();
    if (s.on && !refusal.empty()) why = refusal;
    return !s.on || refusal.empty();
  }
  bool running() const override { return serving; }
  std::string status() const override { return serving ? "listening" : refusal.empty() ? "off" : refusal; }
  std::size_t subscribers() const override { return serving ? clients : 0; }

  osc_settings kept;
  bool serving = false;
  std::string refusal;
  int applied = 0;
  std::size_t clients = 2;
};

struct osc_rig : test::navigator_rig {
  osc_rig(QWidget* host, osc_admin* osc) : navigator_rig(host) {
    session.store.load_defaults();
    services.osc = osc;
    make_navigator();
    test::show_root(*nav, host);
    nav->show_by_name("osc", 0);
  }
  int page_id() const { return nav->registry().id_of("osc").value_or(0); }
  osc_page* page() const { return qobject_cast<osc_page*>(nav->made_page(page_id())); }
};

[[nodiscard]] bool click(QWidget* w) {
  if (w == nullptr || !w->isVisible() || !w->isEnabled()) return false;
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  return true;
}

// Types into the open entry and presses Return; false when no entry is open.
[[nodiscard]] bool type_in(osc_rig& rig, const QString& text) {
  auto* edit = rig.services.overlays.host()->findChild<QLineEdit*>();
  if (!rig.services.overlays.entry_open() || edit == nullptr) return false;
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
  return true;
}

// What a switch shows on its face.
QString face(QAbstractButton* b) {
  auto* f = qobject_cast<face_button*>(b);
  return f ? f->label_text() : b->text();
}

bool text_shown(QWidget* window, const QString& text) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text().contains(text)) return true;
  return false;
}

}  // namespace

class osc_page_test : public test::host_window_test {
  Q_OBJECT

 public:
  osc_page_test() : host_window_test({1280, 800}) {}

 private slots:
  void the_menu_opens_the_page_after_remote() {
    fake_osc osc;
    osc_rig rig(host_, &osc);
    rig.nav->show_by_name("setting", 0);
    auto* menu = qobject_cast<setting_page*>(rig.nav->made_page(page_setting));
    QVERIFY(menu);
    QAbstractButton* row = menu->row_of(rig.page_id());
    QVERIFY(row);
    QCOMPARE(row->text(), QString("OSC"));
    QVERIFY(click(row));
    QVERIFY(rig.nav->is_on_screen(rig.page_id()));
  }

  void without_show_control_nothing_can_be_touched() {
    osc_rig rig(host_, nullptr);
    osc_page* p = rig.page();
    QVERIFY(p);
    QCOMPARE(p->status_label()->text(), QString("Show control is not available in this program."));
    QVERIFY(!click(p->serving_switch()));
    QVERIFY(!click(p->address_field()));
    QVERIFY(!rig.services.overlays.entry_open());
  }

  void the_switch_serves_and_a_refusal_is_told() {
    fake_osc osc;
    osc_rig rig(host_, &osc);
    osc_page* p = rig.page();
    QCOMPARE(p->status_label()->text(), QString("not serving"));
    QCOMPARE(face(p->serving_switch()), QString("OFF"));
    QVERIFY(click(p->serving_switch()));
    QVERIFY(osc.kept.on);
    QVERIFY(p->serving_switch()->isChecked());
    QCOMPARE(face(p->serving_switch()), QString("ON"));
    QCOMPARE(p->status_label()->text(), QString("listening on 127.0.0.1:9000 (UDP) · 2 subscribers"));
    // Clients that come and go show while the page is on screen.
    osc.clients = 5;
    QTRY_COMPARE(p->status_label()->text(), QString("listening on 127.0.0.1:9000 (UDP) · 5 subscribers"));
    QVERIFY(click(p->serving_switch()));
    QVERIFY(!osc.kept.on);
    QVERIFY(!p->serving_switch()->isChecked());
    QCOMPARE(face(p->serving_switch()), QString("OFF"));
    osc.refusal = "cannot listen on 127.0.0.1:9000: Address already in use";
    QVERIFY(click(p->serving_switch()));
    QVERIFY(text_shown(host_, "OSC could not start: cannot listen on 127.0.0.1:9000"));
    QVERIFY(!p->serving_switch()->isChecked());
    QVERIFY(p->status_label()->text().startsWith("not serving: cannot listen"));
  }

  void typed_fields_are_taken_or_refused_and_nothing_changes_on_a_refusal() {
    fake_osc osc;
    osc_rig rig(host_, &osc);
    osc_page* p = rig.page();
    struct row {
      value_field* field;
      const char* typed;
      bool taken;
    };
    const std::vector<row> rows = {
        {p->address_field(), "0.0.0.0", true},
        {p->address_field(), "my-laptop", false},
        {p->address_field(), "300.1.1.1", false},
        {p->port_field(), "9123", true},
        {p->port_field(), "0", false},
        {p->port_field(), "65536", false},
        {p->port_field(), "90a", false},
        {p->writers_field(), "127.0.0.1,  192.168.1.0/24", true},
        {p->writers_field(), "192.168.1.0/40", false},
        {p->writers_field(), "", true},
    };
    for (const row& r : rows) {
      const osc_settings before = osc.kept;
      const int applied = osc.applied;
      QVERIFY2(click(r.field), r.typed);
      QVERIFY2(type_in(rig, r.typed), r.typed);
      QCOMPARE(osc.applied, applied + (r.taken ? 1 : 0));
      if (!r.taken) QVERIFY2(osc.kept == before, r.typed);
    }
    QCOMPARE(osc.kept.address, std::string("0.0.0.0"));
    QCOMPARE(osc.kept.port, uint16_t(9123));
    QCOMPARE(osc.kept.writers, std::string());  // emptied again: every client
    QCOMPARE(p->writers_field()->text(), QString("every client"));
    // The keys work on after a typed value: the next field opens with a click.
    QVERIFY(click(p->port_field()));
    QVERIFY(type_in(rig, "9000"));
    QCOMPARE(osc.kept.port, uint16_t(9000));
    QVERIFY(click(p->read_only_switch()));
    QVERIFY(osc.kept.read_only);
    QVERIFY(p->read_only_switch()->isChecked());
    QCOMPARE(face(p->read_only_switch()), QString("ON"));
  }

  // The program's own control over a real server: turned on from the page it listens on
  // loopback and answers; the choices are in the settings file for the next start.
  void the_programs_control_listens_and_keeps_the_choice() {
    QTemporaryDir dir;
    user_settings settings(dir.filePath("settings.ini"));
    qt_ui_port port;
    std::unique_ptr<osc_server> server;
    osc_rig rig(host_, nullptr);
    osc_control control(server, rig.session, port, settings);
    rig.services.osc = &control;
    rig.make_navigator();
    test::show_root(*rig.nav, host_);
    rig.nav->show_by_name("osc", 0);
    osc_page* p = rig.page();
    QVERIFY(p);
    QVERIFY(click(p->port_field()));
    QVERIFY(type_in(rig, "0"));  // refused: a port the page shows must be a real one
    QVERIFY(!server);
    osc_settings s = control.settings();
    s.on = true;
    s.port = 0;  // any free port, as --osc 0 takes
    std::string why;
    QVERIFY2(control.apply(s, why), why.c_str());
    QVERIFY(server && server->running());
    QVERIFY(control.running());
    p->refill();
    QVERIFY(p->serving_switch()->isChecked());
    // Kept for the next start: a new load reads it back.
    QCOMPARE(load_osc_settings(settings).on, true);
    QVERIFY(click(p->serving_switch()));
    QVERIFY(!server->running());
    QCOMPARE(load_osc_settings(settings).on, false);
  }
};

QTEST_MAIN(osc_page_test)
#include "osc_page_test.moc"
