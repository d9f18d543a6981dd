// The REMOTE page over a stand-in server: every control reaches the server through the one
// call it stands for, the page follows changed(), codes that cannot be codes are refused
// with their toast, the phones of a mix can be sent away, and the QR code drawn is the
// link's code in sharp squares with its quiet zone. With VORANTE_UI_SHOTS=DIR the page with
// two phones is saved as DIR/remote_page.png.
#include <qrencode.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/core/translate.h"
#include "remote/remote_admin.h"
#include "remote/remote_server.h"
#include "tests/support/page_rig.h"
#include "tests/support/host_window.h"
#include "ui/screens/settings/remote_page.h"
#include "ui/screens/settings/setting_page.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/qr_code.h"

using namespace vorante;

namespace {

// The server as far as the page can tell: it keeps what it is told, answers as the real one
// would, says changed() after each change, and notes every call.
class fake_remote : public remote_admin {
 public:
  // Mix m starts with the code 1110 × m, so mix 2 holds "2220" and mix 3 holds "3330", the values
  // the tests compare against.
  fake_remote() {
    for (int mix = 1; mix <= remote_mix_count; ++mix) codes_[index(mix)] = QString("%1").arg(1110 * mix);
  }

  bool running() const override { return serving_; }
  // The call is noted before the refusal check, so a refused start still shows as "set_serving 1"
  // in calls; on refusal serving_ keeps its old value and no changed() is sent.
  bool set_serving(bool on, QString* why) override {
    calls.push_back(QString("set_serving %1").arg(on));
    if (on && !start_refusal.isEmpty()) {
      if (why != nullptr) *why = start_refusal;
      return false;
    }
    serving_ = on;
    emit changed();
    return true;
  }
  // The status is the base link while serving and "off" otherwise; mix_url below is empty when not
  // serving, which is why the link label clears when the switch goes off.
  QString status_text() const override { return serving_ ? base : QString("off"); }
  QString mix_url(int mix) const override { return serving_ ? QString("%1/mix/%2").arg(base).arg(mix) : QString(); }

  QString code(int mix) const override { return codes_[index(mix)]; }
  // With refuse_codes set the call is noted but nothing changes, so the mix keeps its code and its
  // phones, and no changed() follows.
  bool set_code(int mix, const QString& code) override {
    calls.push_back(QString("set_code %1 %2").arg(mix).arg(code));
    if (refuse_codes) return false;
    codes_[index(mix)] = code;
    // Taking a code drops every phone of that mix, the effect the typed-code test counts
    // afterwards.
    std::erase_if(phones_, [mix](const remote_phone& p) { return p.mix == mix; });
    emit changed();
    return true;
  }
  QString new_code(int mix) override {
    calls.push_back(QString("new_code %1").arg(mix));
    // The new code is "9" followed by the mix number padded to three digits with zeros: mix 6
    // gives "9006".
    codes_[index(mix)] = QString("9%1").arg(mix, 3, 10, QChar('0'));
    emit changed();
    return codes_[index(mix)];
  }

  mix_access access(int mix) const override { return access_[index(mix)]; }
  void set_access(int mix, mix_access a) override {
    calls.push_back(QString("set_access %1 %2").arg(mix).arg(static_cast<int>(a)));
    access_[index(mix)] = a;
    emit changed();
  }

  std::vector<remote_phone> phones() const override { return phones_; }
  // Phones are matched by id, not by mix, so disconnecting id 13 leaves id 11 of the same mix in
  // place.
  void disconnect_phone(uint64_t id) override {
    calls.push_back(QString("disconnect %1").arg(id));
    std::erase_if(phones_, [id](const remote_phone& p) { return p.id == id; });
    emit changed();
  }

  // Changes the server makes on its own (a phone comes, the port is lost), told later with
  // changed() as the real one would.
  void quietly_serve(bool on) { serving_ = on; }
  void quietly_set_code(int mix, const QString& code) { codes_[index(mix)] = code; }
  void quietly_set_access(int mix, mix_access a) { access_[index(mix)] = a; }
  // The phone's time is joined to today's date; the page is expected to show only the time, as
  // "since 21:04:13".
  void quietly_add_phone(uint64_t id, int mix, const QString& address, QTime at) {
    phones_.push_back({id, mix, address, QDateTime(QDate::currentDate(), at)});
  }
  // Sends the one changed() that brings every quiet change to the page at once.
  void tell() { emit changed(); }

  // The base is public so a test can swap in a longer address before the rig reads it.
  QString base = "http://127.0.0.1:8088";
  QString start_refusal;
  bool refuse_codes = false;
  QStringList calls;

 private:
  // Maps mix 1..remote_mix_count to array slots 0..count-1; every caller must pass a mix in that
  // range.
  static std::size_t index(int mix) { return static_cast<std::size_t>(mix - 1); }

  bool serving_ = false;
  std::array<QString, remote_mix_count> codes_;
  // Value-initialised, so every mix starts at the enumerator whose value is 0, the one that
  // set_access records as 0 when ALLOW is clicked.
  std::array<mix_access, remote_mix_count> access_{};
  std::vector<remote_phone> phones_;
};

// The program's pages over a session without a console, the stand-in (or none) as the
// remote, the REMOTE page on screen.
// `before` sets up the session (or the remote) before the pages are made.
struct remote_rig : test::navigator_rig {
  // Loads the defaults, sets the remote, then runs `before`, all before make_navigator(), so a
  // channel name or a remote the hook sets up is already there when the pages are first built and
  // the REMOTE page opens on mix 0's default selection.
  remote_rig(QWidget* host, remote_admin* remote, const std::function<void(navigator_rig&)>& before = {})
      : navigator_rig(host) {
    session.store.load_defaults();
    services.remote = remote;
    if (before) before(*this);
    make_navigator();
    test::show_root(*nav, host);
    nav->show_by_name("remote", 0);
  }
  // value_or(0) gives 0 when no page is registered as "remote"; made_page(0) then decides what
  // page() returns.
  int page_id() const { return nav->registry().id_of("remote").value_or(0); }
  remote_page* page() const { return qobject_cast<remote_page*>(nav->made_page(page_id())); }
};

// Returns false instead of clicking a hidden or disabled widget, so a test can assert that nothing
// is reachable; [[nodiscard]] makes each caller check the result.
[[nodiscard]] bool click(QWidget* w) {
  if (w == nullptr || !w->isVisible() || !w->isEnabled()) return false;
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  return true;
}

// A face_button draws its own label, so its text() may not be what is on screen.
QString shown(QAbstractButton* b) {
  if (auto* f = qobject_cast<face_button*>(b)) return f->label_text();
  return b->text();
}

// The labels of the window showing exactly `text` (a toast, a hint).
bool text_shown(QWidget* window, const QString& text) {
  // Only visible labels count, so a toast that has been hidden or a hint that is not shown does
  // not match.
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == text) return true;
  return false;
}

// Types into the page's open entry and presses Return; false when no entry is open.
[[nodiscard]] bool type_code(remote_rig& rig, const QString& text) {
  // The entry's line edit lives in the overlay host, not in the page; both an open entry and a
  // found edit are required before typing.
  auto* edit = rig.services.overlays.host()->findChild<QLineEdit*>();
  if (!rig.services.overlays.entry_open() || edit == nullptr) return false;
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
  return true;
}

// The labels come back in child order, which the tests read as name, code, access, phone count;
// [1] is the code and [3] the count.
QStringList row_texts(remote_page* p, int mix) {
  QStringList out;
  for (QLabel* l : p->mix_row(mix)->findChildren<QLabel*>()) out << l->text();
  return out;
}

// The toast expected whenever a typed code is refused, whether by the page or by the server.
constexpr const char* refused_toast = "The access code must be 4 to 10 digits.";

}  // namespace

class remote_page_test : public test::host_window_test {
  Q_OBJECT

 public:
  // The host window is 1280 by 800 for every test in this class.
  remote_page_test() : host_window_test({1280, 800}) {}

 private slots:
  void the_menu_opens_the_page_beside_the_described_rows() {
    fake_remote server;
    remote_rig rig(host_, &server);
    rig.nav->show_by_name("setting", 0);
    // The menu page is made by showing "setting" first, then the REMOTE row is looked up by the
    // remote page's id.
    auto* menu = qobject_cast<setting_page*>(rig.nav->made_page(page_setting));
    QVERIFY(menu);
    QAbstractButton* row = menu->row_of(rig.page_id());
    QVERIFY(row);
    QCOMPARE(row->text(), QString("REMOTE"));
    QVERIFY(click(row));
    QVERIFY(rig.nav->is_on_screen(rig.page_id()));
    QCOMPARE(menu->title()->text(), QString("REMOTE"));
  }

  void without_a_server_the_switch_is_off_and_says_so() {
    // A null remote: the page must build without a server and leave every server control disabled.
    remote_rig rig(host_, nullptr);
    remote_page* p = rig.page();
    QVERIFY(p);
    QVERIFY(!p->serving_switch()->isChecked());
    QVERIFY(!p->serving_switch()->isEnabled());
    QCOMPARE(p->status_label()->text(), QString("The remote is not available in this program."));
    QVERIFY(!p->code_field()->isEnabled());
    QVERIFY(!p->new_code_button()->isEnabled());
    QVERIFY(!p->access_button(mix_access::allowed)->isEnabled());
    QVERIFY(!p->qr()->isVisible());
    // Nothing to click that could reach a server.
    QVERIFY(!click(p->serving_switch()));
    QVERIFY(!click(p->code_field()));
    QVERIFY(!rig.services.overlays.entry_open());
    // The mix names come from the session, not the server, so AUX4 still appears without one.
    QCOMPARE(row_texts(p, 4).first(), QString("AUX4"));
  }

  void the_switch_turns_serving_on_and_off() {
    fake_remote server;
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QCOMPARE(p->status_label()->text(), QString("off"));
    QVERIFY(!p->qr()->isVisible());
    // With the server off, the QR code is hidden and this hint is shown in its place.
    QVERIFY(text_shown(host_, "Turn the remote on to show its links."));

    QVERIFY(click(p->serving_switch()));
    // Exactly one call, so the page does not also re-send codes or access when serving starts.
    QCOMPARE(server.calls, QStringList{"set_serving 1"});
    QVERIFY(p->serving_switch()->isChecked());
    QCOMPARE(shown(p->serving_switch()), QString("ON"));
    QCOMPARE(p->status_label()->text(), QString("http://127.0.0.1:8088"));
    QCOMPARE(p->link_label()->text(), QString("http://127.0.0.1:8088/mix/1"));
    QVERIFY(p->qr()->isVisible());

    QVERIFY(click(p->serving_switch()));
    QCOMPARE(server.calls.last(), QString("set_serving 0"));
    QVERIFY(!p->serving_switch()->isChecked());
    QCOMPARE(shown(p->serving_switch()), QString("OFF"));
    QCOMPARE(p->link_label()->text(), QString());
    QVERIFY(!p->qr()->isVisible());
  }

  void a_server_that_cannot_start_says_why_and_stays_off() {
    fake_remote server;
    // The fake refuses a start with this reason; the page is expected to put it after "The remote
    // could not start: ".
    server.start_refusal = "port 8088 is in use";
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QVERIFY(click(p->serving_switch()));
    QCOMPARE(server.calls, QStringList{"set_serving 1"});
    QVERIFY(text_shown(host_, "The remote could not start: port 8088 is in use"));
    QVERIFY(!p->serving_switch()->isChecked());
    QCOMPARE(shown(p->serving_switch()), QString("OFF"));
  }

  void each_mix_shows_its_name_code_access_and_phones() {
    fake_remote server;
    // Quiet changes before the rig are there when the page is first built, so no call and no
    // changed() are needed to show them.
    server.quietly_serve(true);
    server.quietly_set_access(3, mix_access::read_only);
    server.quietly_set_access(5, mix_access::off);
    server.quietly_add_phone(1, 3, "127.0.0.21", QTime(21, 4, 13));
    server.quietly_add_phone(2, 3, "127.0.0.22", QTime(21, 5, 0));
    server.quietly_add_phone(3, 1, "127.0.0.23", QTime(21, 6, 0));
    // The AUX's own name after its number, as the phones' links know it.
    remote_rig rig(host_, &server, [](test::navigator_rig& r) {
      // Bus index 2 is the third AUX, so the name appears on AUX3's row after its number.
      r.session.engine.names().set_channel_name(logical_of(kind_bus, 2), "Drummer In-Ears");
    });
    remote_page* p = rig.page();
    QVERIFY(p);
    QCOMPARE(row_texts(p, 1), (QStringList{"AUX1", "1110", "ALLOW", "1 phone"}));
    QCOMPARE(row_texts(p, 3), (QStringList{"AUX3 Drummer In-Ears", "3330", "READ ONLY", "2 phones"}));
    // Mix 5 has no phones, so its count label is empty rather than "0 phones".
    QCOMPARE(row_texts(p, 5), (QStringList{"AUX5", "5550", "OFF", ""}));

    QVERIFY(click(p->mix_row(3)));
    QCOMPARE(p->selected_mix(), 3);
    QCOMPARE(p->mix_title()->text(), QString("AUX3 Drummer In-Ears"));
    // The room there is shows the whole name, in the list and over the mix.
    for (QWidget* w : {static_cast<QWidget*>(p->mix_title()), static_cast<QWidget*>(p->mix_row(3))}) {
      auto* name = w->findChild<elided_label*>();
      if (name == nullptr) name = qobject_cast<elided_label*>(w);
      QVERIFY(name);
      QCOMPARE(name->shown_text(), name->text());
    }
    QCOMPARE(p->link_label()->text(), QString("http://127.0.0.1:8088/mix/3"));
    QCOMPARE(p->code_field()->text(), QString("3330"));
    QVERIFY(p->access_button(mix_access::read_only)->isChecked());
    QVERIFY(!p->access_button(mix_access::allowed)->isChecked());
    QCOMPARE(p->phone_rows().size(), std::size_t(2));
    QCOMPARE(p->phone_rows()[0].address->text(), QString("127.0.0.21"));
    QCOMPARE(p->phone_rows()[0].since->text(), QString("since 21:04:13"));
    QVERIFY(!p->no_phones_label()->isVisible());
    // Looking changes nothing.
    QVERIFY(server.calls.isEmpty());

    // The keys move through the mixes as clicks do.
    const QPoint over_list = p->mix_row(1)->mapTo(host_, p->mix_row(1)->rect().center());
    // Down from the selected mix 3 moves the selection to mix 4 and checks its row.
    QVERIFY(answer_list_key(host_, Qt::Key_Down, over_list));
    QCOMPARE(p->selected_mix(), 4);
    QVERIFY(p->mix_row(4)->isChecked());
    // End goes to the last row, whose link ends in /mix/8 and which has no phones, so the empty
    // label shows.
    QVERIFY(answer_list_key(host_, Qt::Key_End, over_list));
    QCOMPARE(p->link_label()->text(), QString("http://127.0.0.1:8088/mix/8"));
    QVERIFY(p->no_phones_label()->isVisible());
    QVERIFY(p->phone_rows().empty());
    // Opened with a mix, as "--show remote:3" does.
    rig.nav->show_by_name("remote", 3);
    QCOMPARE(p->selected_mix(), 3);
    QCOMPARE(p->qr()->text(), QString("http://127.0.0.1:8088/mix/3"));
  }

  void typed_codes_are_taken_or_refused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("server_refuses");
    // An empty call means the page refused the code itself and the server call list stays empty.
    QTest::addColumn<QString>("call");  // empty: the server is not asked
    QTest::addColumn<bool>("toast");
    QTest::addColumn<QString>("code");  // shown afterwards
    QTest::newRow("four digits") << "4711" << false << "set_code 2 4711" << false << "4711";
    // Spaces around the digits are trimmed before the check, and the trimmed code is what is sent.
    QTest::newRow("six digits, spaces around") << " 123456 " << false << "set_code 2 123456" << false << "123456";
    QTest::newRow("three digits") << "123" << false << "" << true << "2220";
    QTest::newRow("ten digits") << "1234567890" << false << "set_code 2 1234567890" << false << "1234567890";
    QTest::newRow("eleven digits") << "12345678901" << false << "" << true << "2220";
    QTest::newRow("a letter") << "12a4" << false << "" << true << "2220";
    QTest::newRow("a space inside") << "12 34" << false << "" << true << "2220";
    // Digits of other scripts are refused; only the ASCII digits 0 to 9 count.
    QTest::newRow("other digits") << QString::fromUtf8("١٢٣٤") << false << "" << true << "2220";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３４") << false << "" << true << "2220";
    // Typing the code it has would only send the mix's phones away.
    QTest::newRow("the same code") << "2220" << false << "" << false << "2220";
    // The page accepts the code and asks the server, the fake refuses it, and the page shows the
    // toast and keeps "2220".
    QTest::newRow("refused by the server") << "4711" << true << "set_code 2 4711" << true << "2220";
  }
  void typed_codes_are_taken_or_refused() {
    QFETCH(QString, typed);
    QFETCH(bool, server_refuses);
    QFETCH(QString, call);
    QFETCH(bool, toast);
    QFETCH(QString, code);
    fake_remote server;
    server.refuse_codes = server_refuses;
    // One phone on mix 2 before the rig, so the test can tell whether a code was taken by whether
    // that phone is gone.
    server.quietly_add_phone(7, 2, "127.0.0.27", QTime(20, 0, 0));
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QVERIFY(click(p->mix_row(2)));
    QVERIFY(click(p->code_field()));
    QVERIFY(type_code(rig, typed));
    // A single expected call, or none when the row's call is empty.
    QCOMPARE(server.calls, call.isEmpty() ? QStringList{} : QStringList{call});
    QCOMPARE(text_shown(host_, refused_toast), toast);
    QCOMPARE(p->code_field()->text(), code);
    // The code shown in mix 2's list row must follow the field.
    QCOMPARE(row_texts(p, 2)[1], code);
    // Only a code taken sends the phones away.
    QCOMPARE(p->phone_rows().size(), std::size_t(code == "2220" ? 1 : 0));
  }

  void a_touch_outside_the_entry_keeps_the_code() {
    fake_remote server;
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QVERIFY(click(p->code_field()));
    auto* edit = rig.services.overlays.host()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText("4711");
    // Passing false closes the entry without taking what was typed.
    rig.services.overlays.close_entry(false);
    // Clicking another mix after the dismissed entry must not send the typed "4711" for mix 1.
    QVERIFY(click(p->mix_row(2)));
    QVERIFY(server.calls.isEmpty());
    // Mix 1 is the selection the page opens on, and it keeps its starting code 1110.
    QCOMPARE(server.code(1), QString("1110"));
  }

  void new_code_and_access_reach_the_server() {
    fake_remote server;
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QVERIFY(click(p->mix_row(6)));
    // The new code for mix 6 is "9006", set by the fake; the page shows what new_code returns in
    // the field and in the row.
    QVERIFY(click(p->new_code_button()));
    QCOMPARE(server.calls, QStringList{"new_code 6"});
    QCOMPARE(p->code_field()->text(), QString("9006"));
    QCOMPARE(row_texts(p, 6)[1], QString("9006"));

    server.calls.clear();
    QVERIFY(click(p->access_button(mix_access::read_only)));
    QVERIFY(click(p->access_button(mix_access::off)));
    QVERIFY(click(p->access_button(mix_access::allowed)));
    // The recorded numbers show the enumerator values: allowed 0, read_only 1, off 2.
    QCOMPARE(server.calls, (QStringList{"set_access 6 1", "set_access 6 2", "set_access 6 0"}));
    // The one lit is the one the server holds; a click on it again changes nothing.
    QVERIFY(click(p->access_button(mix_access::allowed)));
    QCOMPARE(server.calls.size(), 3);
    QVERIFY(p->access_button(mix_access::allowed)->isChecked());
    QVERIFY(!p->access_button(mix_access::off)->isChecked());
    // Mix 5 was never touched, so it still holds the zero-initialised default.
    QCOMPARE(server.access(5), mix_access::allowed);
  }

  void phones_are_listed_by_mix_and_disconnected() {
    fake_remote server;
    server.quietly_serve(true);
    // Ids 11 and 13 are on mix 1 and 12 on mix 2; the page opens on mix 1 and lists only its two
    // phones, in the server's order.
    server.quietly_add_phone(11, 1, "127.0.0.31", QTime(19, 30, 0));
    server.quietly_add_phone(12, 2, "127.0.0.32", QTime(19, 31, 0));
    server.quietly_add_phone(13, 1, "127.0.0.33", QTime(19, 32, 0));
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QCOMPARE(p->phone_rows().size(), std::size_t(2));
    QCOMPARE(p->phone_rows()[1].address->text(), QString("127.0.0.33"));
    // The second row is id 13, so its disconnect must send exactly that id.
    QVERIFY(click(p->phone_rows()[1].disconnect));
    QCOMPARE(server.calls, QStringList{"disconnect 13"});
    // QTRY_ waits in case the page rebuilds its rows after the click has returned.
    QTRY_COMPARE(p->phone_rows().size(), std::size_t(1));
    QCOMPARE(p->phone_rows()[0].id, uint64_t(11));
    // Mix 1's list row now counts the one phone left.
    QCOMPARE(row_texts(p, 1)[3], QString("1 phone"));
    // The other mix's phone stays.
    QVERIFY(click(p->mix_row(2)));
    QCOMPARE(p->phone_rows().size(), std::size_t(1));
    QCOMPARE(p->phone_rows()[0].address->text(), QString("127.0.0.32"));
  }

  // A full mix scrolls: the wheel and the keys over the list move it, not the console's
  // encoder.
  void a_long_phone_list_scrolls_with_the_keys() {
    fake_remote server;
    // Twelve phones on mix 1, at 18:00 through 18:11, more than the list area shows at once.
    for (int n = 0; n < 12; ++n) server.quietly_add_phone(100 + n, 1, QString("127.0.0.%1").arg(100 + n), QTime(18, n, 0));
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    QCOMPARE(p->phone_rows().size(), std::size_t(12));
    // Lets the layouts settle so the scroll bar's maximum is known before it is checked.
    QCoreApplication::processEvents();
    auto* scroll = rig.nav->root()->findChild<QScrollArea*>("remote_phones");
    QVERIFY(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const QPoint over = scroll->mapTo(host_, scroll->rect().center());
    // End over the phone list scrolls it to the bottom instead of moving the mix selection.
    QVERIFY(answer_list_key(host_, Qt::Key_End, over));
    QCOMPARE(bar->value(), bar->maximum());
    // At the end already: the key is left for others.
    QVERIFY(!answer_list_key(host_, Qt::Key_Down, over));
    // Up from the bottom is answered and moves the list back a little.
    QVERIFY(answer_list_key(host_, Qt::Key_Up, over));
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY(answer_list_key(host_, Qt::Key_Home, over));
    QCOMPARE(bar->value(), 0);
    // Scrolling never reaches the server.
    QVERIFY(server.calls.isEmpty());
  }

  void changed_brings_the_servers_own_changes_to_the_page() {
    fake_remote server;
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    // Mix 4 is selected first, so the quiet changes to mix 4 show in the detail pane as well as in
    // the list.
    QVERIFY(click(p->mix_row(4)));
    server.quietly_serve(true);
    server.quietly_set_code(4, "246810");
    server.quietly_set_access(4, mix_access::read_only);
    server.quietly_add_phone(21, 4, "127.0.0.41", QTime(18, 0, 0));
    server.tell();
    // One tell() carries the serving state, the code, the access and the phone together; QTRY_
    // waits for the page to redraw.
    QTRY_COMPARE(p->code_field()->text(), QString("246810"));
    QVERIFY(p->serving_switch()->isChecked());
    QCOMPARE(p->status_label()->text(), QString("http://127.0.0.1:8088"));
    QCOMPARE(p->qr()->text(), QString("http://127.0.0.1:8088/mix/4"));
    QVERIFY(p->access_button(mix_access::read_only)->isChecked());
    QCOMPARE(p->phone_rows().size(), std::size_t(1));
    QCOMPARE(row_texts(p, 4), (QStringList{"AUX4", "246810", "READ ONLY", "1 phone"}));
    // The port lost: the page says so at the next change.
    server.quietly_serve(false);
    server.tell();
    // The fake sends only changed(), so the page must read running() again to turn the switch off.
    QTRY_VERIFY(!p->serving_switch()->isChecked());
    QVERIFY(!p->qr()->isVisible());
  }

  // No decoder is at hand: the code drawn must be the one the library makes of the link,
  // each module a sharp square of whole pixels with the quiet zone all round.
  void the_qr_code_is_the_links_code_in_square_modules() {
    fake_remote server;
    // A longer host and port give a longer link than the default base, and with it a different
    // code to draw.
    server.base = "http://192.168.100.200:65535";
    server.quietly_serve(true);
    remote_rig rig(host_, &server);
    remote_page* p = rig.page();
    for (int mix : {5, 8}) {
      QVERIFY(click(p->mix_row(mix)));
      const QString url = server.mix_url(mix);
      qr_code* qr = p->qr();
      QCOMPARE(qr->text(), url);

      // Version 0 lets the library pick the smallest version that fits; level M, 8-bit mode and
      // case kept are the settings the drawn code must match.
      QRcode* expected = QRcode_encodeString(url.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
      QVERIFY(expected);
      const int n = expected->width;
      std::vector<uint8_t> dark(static_cast<std::size_t>(n * n));
      // In each byte the library returns, bit 0 set means a dark module; the other bits are not
      // compared.
      for (int i = 0; i < n * n; ++i) dark[static_cast<std::size_t>(i)] = expected->data[i] & 1;
      QRcode_free(expected);
      QCOMPARE(qr->matrix().size, n);
      QVERIFY(qr->matrix().dark == dark);

      // Big enough to scan off the screen; the picture reads back as the matrix.
      const int px = qr->module_px();
      // At least 6 screen pixels per module; the message gives the size found when it is smaller.
      QVERIFY2(px >= 6, qPrintable(QString("module of %1 px").arg(px)));
      // RGB32 makes pixel() comparable with qRgb() values, whatever format the grab came in.
      const QImage image = qr->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRect area = qr->code_rect();
      // The drawn square is px times the module count plus the quiet zone on both sides: with 25
      // modules, 4 quiet ones and px 6, that is 6 × 33 = 198.
      QCOMPARE(area.width(), px * (n + 2 * qr_quiet_modules));
      QCOMPARE(area.height(), area.width());
      const int cells = n + 2 * qr_quiet_modules;
      int wrong = 0;
      for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
          const int mx = x - qr_quiet_modules;
          const int my = y - qr_quiet_modules;
          const bool inside = mx >= 0 && my >= 0 && mx < n && my < n;
          // Any cell outside the matrix is quiet zone and must be white, like the light modules
          // inside it.
          const QRgb want = inside && dark[static_cast<std::size_t>(my * n + mx)] ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
          // Every pixel of the module, edges included: squares, not blurred dots.
          for (int dy = 0; dy < px; ++dy)
            for (int dx = 0; dx < px; ++dx)
              wrong += image.pixel(area.left() + x * px + dx, area.top() + y * px + dy) != want;
        }
      // Not one pixel may differ, so smoothing at the module edges would fail here.
      QCOMPARE(wrong, 0);
    }
  }

  // The page over the program's own server on a loopback port, and a phone on it.
  void the_page_drives_the_real_server() {
    // Made before the rig, gone after it.
    std::unique_ptr<remote_server> server;
    // The hook runs before the pages are made, so the page sees the real server from the start;
    // mix 1's kept code is "1357", and the save callback does nothing with the settings it is
    // given.
    remote_rig rig(host_, nullptr, [&server](test::navigator_rig& r) {
      remote_settings kept;
      kept.codes[0] = "1357";
      server = std::make_unique<remote_server>(r.session, kept, [](const remote_settings&) {});
      r.services.remote = server.get();
    });
    remote_page* p = rig.page();
    QVERIFY(p);
    QVERIFY(!p->serving_switch()->isChecked());
    // Port 0 lets the system pick a free port; the server tells the page through changed(), so the
    // switch turns on without a click.
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
    QTRY_VERIFY(p->serving_switch()->isChecked());
    QCOMPARE(p->status_label()->text(), server->status_text());
    QCOMPARE(p->qr()->text(), server->mix_url(1));
    QCOMPARE(p->code_field()->text(), QString("1357"));

    QWebSocket phone;
    bool closed = false;
    connect(&phone, &QWebSocket::disconnected, this, [&closed] { closed = true; });
    // The phone connects to the port the server actually got, on the /ws path.
    phone.open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(server->port())));
    QTRY_COMPARE(phone.state(), QAbstractSocket::ConnectedState);
    // A hello for mix 1 with its code; only after it is answered does the phone appear in the
    // page's list.
    phone.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"kind", "hello"}, {"mix", 1}, {"code", "1357"}}).toJson(QJsonDocument::Compact)));
    QTRY_COMPARE(p->phone_rows().size(), std::size_t(1));
    // The phone connected over loopback, so its address shows as 127.0.0.1.
    QCOMPARE(p->phone_rows()[0].address->text(), QString("127.0.0.1"));
    QCOMPARE(row_texts(p, 1)[3], QString("1 phone"));
    QVERIFY(click(p->phone_rows()[0].disconnect));
    // The disconnect click reaches the phone as a closed socket, not just a row removed from the
    // list.
    QTRY_VERIFY(closed);
    QTRY_VERIFY(p->phone_rows().empty());

    QVERIFY(click(p->code_field()));
    // Five digits is within 4 to 10, so the real server takes the code right away, as the
    // comparison after it shows.
    QVERIFY(type_code(rig, "24680"));
    QCOMPARE(server->code(1), QString("24680"));
    QVERIFY(click(p->new_code_button()));
    // The real server makes its own new code, so the test checks only that it changed and that the
    // page shows it.
    QVERIFY(server->code(1) != "24680");
    QCOMPARE(p->code_field()->text(), server->code(1));
    QVERIFY(click(p->access_button(mix_access::read_only)));
    QCOMPARE(server->access(1), mix_access::read_only);

    QVERIFY(click(p->serving_switch()));
    // The switch stops the server at once; running() is false without waiting.
    QVERIFY(!server->running());
    QVERIFY(!p->serving_switch()->isChecked());
    QVERIFY(!p->qr()->isVisible());
    QVERIFY(click(p->serving_switch()));
    QVERIFY(server->running());
    // Turning it on again needs no listen() call from the test; the link comes back once the page
    // has updated.
    QTRY_COMPARE(p->qr()->text(), server->mix_url(1));
  }

  void shot_with_two_phones() {
    const QByteArray dir = qgetenv("VORANTE_UI_SHOTS");
    // The picture in another language: VORANTE_SHOTS_LANG=zh-cn.
    const QByteArray language = qgetenv("VORANTE_SHOTS_LANG");
    // A language is chosen only when a picture is going to be saved.
    if (!dir.isEmpty() && !language.isEmpty()) QVERIFY(select_language(language.constData()));
    // The scope guard returns to English even if a check fails or the test is skipped.
    const auto back_to_english = qScopeGuard([] { select_language("en"); });
    fake_remote server;
    server.base = "http://192.168.1.20:8088";
    server.quietly_serve(true);
    server.quietly_set_access(2, mix_access::read_only);
    server.quietly_set_access(7, mix_access::off);
    server.quietly_add_phone(1, 1, "192.168.1.57", QTime(20, 41, 5));
    server.quietly_add_phone(2, 1, "192.168.1.63", QTime(20, 52, 40));
    server.quietly_add_phone(3, 4, "192.168.1.71", QTime(20, 58, 12));
    remote_rig rig(host_, &server, [](test::navigator_rig& r) {
      // Bus 0 is AUX1 and bus 3 is AUX4, the two mixes that have phones.
      r.session.engine.names().set_channel_name(logical_of(kind_bus, 0), "Drummer In-Ears");
      r.session.engine.names().set_channel_name(logical_of(kind_bus, 3), "Lead Vocal Wedge");
    });
    QVERIFY(rig.page());
    // Mix 1 is selected, so its two phones are listed; these checks run even when no picture is
    // taken.
    QCOMPARE(rig.page()->phone_rows().size(), std::size_t(2));
    // Skips only after the checks, so without the folder the setup is still tested.
    if (dir.isEmpty()) QSKIP("VORANTE_UI_SHOTS names no folder for the picture");
    // The layouts settle before the picture.
    QCoreApplication::processEvents();
    // A language such as zh-cn gives remote_page-zh-cn.png; English gives remote_page.png.
    const QString suffix = language.isEmpty() ? QString() : "-" + QString::fromLatin1(language);
    QVERIFY(host_->grab().save(QString::fromLocal8Bit(dir) + "/remote_page" + suffix + ".png"));
  }
};

// Makes the QApplication and runs every private slot of the class in order.
QTEST_MAIN(remote_page_test)
#include "remote_page_test.moc"
