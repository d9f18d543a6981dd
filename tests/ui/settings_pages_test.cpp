// The settings screens on a link whose far end the test plays: the menu and its rows, the
// system page's views, the language choice and the device name, the network page with its
// reports, fields and apply commands, and the lock, password and factory reset dialogs.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>
#include <fstream>

#include "app/core/native_config.h"
#include "app/core/options.h"
#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/frame.h"
#include "app/protocol/memory_transport.h"
#include "app/protocol/messages.h"
#include "app/settings/factory_reset.h"
#include "app/settings/start_splash.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "ui/shell/services.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/mixer/surface_keys.h"
#include "ui/screens/settings/network_page.h"
#include "ui/screens/settings/record_page.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/screens/settings/set_sys_page.h"
#include "ui/screens/settings/setting_page.h"
#include "ui/shell/settings_link.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/param_tag.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

namespace {

// Where the rigs keep the language choice, in place of the working directory's nativecfg.ini.
std::string test_native_config() {
  // Each rig writes here, and the language test writes the same path before building a rig, so the
  // rig reads the file the test prepared.
  return QDir::temp().filePath("vorante-settings-test-nativecfg.ini").toStdString();
}

// The program's link, pages and settings wiring, with a memory transport for the console.
struct settings_rig {
  // Built before the session, because the constructor sets factory_mode before link_session takes
  // the options.
  runtime_options options;
  qt_ui_port port;
  std::unique_ptr<link_session> session;
  // Raw pointer into the transport the session owns; set only when the engine calls the factory,
  // so it is null until open_link.
  memory_transport* link = nullptr;
  page_registry registry = program_page_registry();
  std::unique_ptr<shell_services> services;
  std::unique_ptr<shell_navigator> nav;

  // The steps run in order: the transport factory has to be in place before open_link so that link
  // is filled, and services must exist before the navigator takes their refs. Members are
  // destroyed in reverse order of declaration, so nav goes before services and services before the
  // session.
  settings_rig(QWidget* host, bool factory_mode = false) {
    options.factory_mode = factory_mode;
    session = std::make_unique<link_session>(options, port);
    session->engine.set_transport_factory([this] {
      auto t = std::make_unique<memory_transport>();
      link = t.get();
      return t;
    });
    session->engine.open_link();
    session->engine.enable();
    services = std::make_unique<shell_services>(*session, host);
    services->native_config = test_native_config();
    nav = std::make_unique<shell_navigator>(*session, registry, services->refs());
    listen_to_settings(port, *nav);
    test::show_root(*nav, host);
  }

  // Texts of the configuration queries or commands sent since the last call.
  std::vector<std::string> texts(message_code code) {
    std::vector<std::string> out;
    // Reads link->sent as it stands and nothing here clears it, so tests call forget_sent first to
    // see only what their own actions send.
    for (const auto& f : link->sent) {
      // Frames of other codes are skipped; the payload bytes of each match become one string, so
      // "DEVNAME=\nFW_VER=\nFW_BUILD=" arrives as a single text.
      if (frame_code(f) != code_byte(code)) continue;
      const auto p = frame_payload(f);
      out.emplace_back(p.begin(), p.end());
    }
    return out;
  }
  // Keeps whole frames, header included, for checks that compare exact bytes.
  std::vector<std::vector<uint8_t>> frames(message_code code) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : link->sent)
      if (frame_code(f) == code_byte(code)) out.push_back(f);
    return out;
  }
  void forget_sent() { link->sent.clear(); }

  // What the console would send.
  void deliver(const frame_bytes& f) {
    // Hands the bytes to the transport as if the console had sent them, then steps the engine so
    // they are handled before the call returns; tests can check the pages at once.
    link->deliver(f.view().data(), f.view().size());
    session->engine.step(1000);
  }
  void report(std::string_view text) { deliver(make_config_report(text)); }
  void result(std::string_view text) { deliver(make_config_result(text)); }
  // The lock state comes as a parameter value: 1 when locked, 0 when not.
  void set_lock(bool locked) {
    const id_value v{lock_state_id, static_cast<uint16_t>(locked ? 1 : 0)};
    deliver(make_param_values({&v, 1}));
  }

  setting_page* menu() {
    nav->show_by_name("setting", 0);
    return qobject_cast<setting_page*>(find(page_setting));
  }
  // Searches every page under the navigator's root, not only the ones on screen; null when none
  // has that id.
  page* find(int id) {
    for (page* p : nav->root()->findChildren<page*>())
      if (p->page_id() == id) return p;
    return nullptr;
  }
  set_sys_page* sys() {
    nav->show_by_name("set_sys", 0);
    return qobject_cast<set_sys_page*>(nav->made_page(page_set_sys));
  }
  network_page* network() {
    nav->show_by_name("network", 0);
    return qobject_cast<network_page*>(nav->made_page(page_network));
  }
};

// Types `text` into the open text entry and commits it; false when no entry was open.
[[nodiscard]] bool type_and_commit(overlays& on_screen, const QString& text) {
  auto* edit = on_screen.host()->findChild<QLineEdit*>();
  if (!on_screen.entry_open() || edit == nullptr) return false;
  edit->setText(text);
  on_screen.close_entry(true);
  return true;
}

// A short click in the middle; false when there is nothing on screen to click.
[[nodiscard]] bool click(QWidget* w) {
  if (w == nullptr || !w->isVisible()) return false;
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  return true;
}

// face_button keeps its label apart from QAbstractButton::text, so its label_text is read in its
// place.
QString shown_text(QAbstractButton* b) {
  if (auto* f = qobject_cast<face_button*>(b)) return f->label_text();
  return b->text();
}

}  // namespace

class settings_pages_test : public test::host_window_test {
  Q_OBJECT

 public:
  // Every rig builds its pages on this 1280 by 800 host window.
  settings_pages_test() : host_window_test({1280, 800}) {}

 private slots:
  void initTestCase() {
    // Kept so the language test can write and delete the file the rigs read.
    config_ = test_native_config();
  }

  // --- menu -----------------------------------------------------------------------------

  void menu_has_the_factory_row_only_in_factory_mode_data() {
    // Runs the menu test in both modes, so each row's visibility is checked against factory_only
    // both ways.
    QTest::addColumn<bool>("factory");
    QTest::newRow("normal") << false;
    QTest::newRow("factory") << true;
  }
  void menu_has_the_factory_row_only_in_factory_mode() {
    QFETCH(bool, factory);
    settings_rig rig(host_, factory);
    setting_page* menu = rig.menu();
    QVERIFY(menu);
    // One row for each page the registry lists in the menu, in its order; the rows only
    // factory mode lists follow the mode.
    const std::vector<const page_row*> entries = rig.registry.menu_of(page_setting);
    QCOMPARE(menu->row_count(), static_cast<int>(entries.size()));
    for (int n = 0; n < menu->row_count(); ++n) {
      const page_row& e = *entries[static_cast<std::size_t>(n)];
      // Rows follow the registry's menu order: row n must be the row found for entry n's page id.
      QCOMPARE(menu->row_of(e.id), menu->row(n));
      QCOMPARE(menu->row(n)->isVisible(), factory || !e.menu.factory_only);
    }
    QAbstractButton* factory_row = menu->row_of(page_factory_mode);
    QVERIFY(factory_row);
    QCOMPARE(factory_row->isVisible(), factory);
    // The factory row keeps this label in both modes and is only hidden outside factory mode.
    QCOMPARE(factory_row->text(), QString::fromUtf8("工厂模式"));
    // The program's own REMOTE row comes after the console's, in either mode.
    QAbstractButton* remote = menu->row_of(rig.registry.id_of("remote").value_or(0));
    QVERIFY(remote);
    QCOMPARE(remote->text(), QString("REMOTE"));
    QVERIFY(remote->isVisible());
    // The row above REMOTE is the factory row when it is visible and the signal row when it is
    // not.
    const QAbstractButton* above = factory ? factory_row : menu->row_of(page_signal);
    QVERIFY(remote->geometry().top() > above->geometry().bottom());
    // It opens on the system page, without a title bar.
    QCOMPARE(menu->checked_row(), 0);
    QVERIFY(!menu->title_bar()->isVisible());
    QVERIFY(rig.nav->is_on_screen(page_set_sys));
  }

  void menu_rows_show_their_pages_and_titles() {
    settings_rig rig(host_);
    setting_page* menu = rig.menu();
    // Clicking a row shows its page and, for mute group, a title bar with its name.
    QVERIFY(click(menu->row_of(page_set_mute_group)));
    QVERIFY(rig.nav->is_on_screen(page_set_mute_group));
    QCOMPARE(menu->title()->text(), QString("MUTE GROUP"));
    QVERIFY(menu->title_bar()->isVisible());
    // The scene row opens whatever page the registry makes for "set_scene".
    QVERIFY(click(menu->row_of(page_set_scene)));
    QVERIFY(rig.nav->is_on_screen(page_set_scene));
    // The scene page shows no title bar, unlike the mute group page.
    QVERIFY(!menu->title_bar()->isVisible());
    // A page shown by name brings its row along.
    rig.nav->show_by_name("signal", 0);
    QVERIFY(menu->row_of(page_signal)->isChecked());
    QCOMPARE(menu->title()->text(), QString("SIGNAL"));
  }

  void every_settings_page_can_be_shown_by_name() {
    // Factory mode is on so that pages listed only for factory mode are included as well.
    settings_rig rig(host_, true);
    int shown = 0;
    for (const int id : rig.registry.ids()) {
      const page_row& e = *rig.registry.find(id);
      bool in_settings = e.id == page_setting;
      // Walks up the chain of hosts until 0 or the home page; a page counts as part of the
      // settings when it is page_setting itself or any host on that chain is.
      for (int h = e.host; h != 0 && h != page_home; h = rig.registry.host_of(h)) in_settings |= h == page_setting;
      if (!in_settings) continue;
      const QByteArray name(e.name.data(), static_cast<qsizetype>(e.name.size()));
      // The page name is the failure message, so a failing page is named in the output.
      QVERIFY2(rig.nav->show_by_name(e.name, 0), name);
      QVERIFY2(rig.nav->is_on_screen(e.id), name);
      ++shown;
    }
    // The menu's own page and at least one of its rows.
    QVERIFY(shown > 1);
  }

  void system_tab_opens_the_settings() {
    settings_rig rig(host_);
    rig.nav->show_settings();
    QVERIFY(rig.nav->is_on_screen(page_setting));
    QVERIFY(rig.nav->is_on_screen(page_set_sys));
  }

  // --- system page ------------------------------------------------------------------------

  void system_page_asks_for_name_and_firmware_and_opens_on_the_grid() {
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    QVERIFY(sys);
    // Opening the page sends one query asking for name, firmware version and build together.
    QVERIFY(contains(rig.texts(message_code::config_query), "DEVNAME=\nFW_VER=\nFW_BUILD="));
    QCOMPARE(sys->current_view(), int(view_grid));
    // The report fills both labels; FW_BUILD is asked for, but only FW_VER shows on the firmware
    // label.
    rig.report("DEVNAME=Stage Left\nFW_VER=V2.1.4\nFW_BUILD=20240917");
    QCOMPARE(sys->device_name_label()->text(), QString("Stage Left"));
    QCOMPARE(sys->firmware_label()->text(), QString("V2.1.4"));
  }

  // Two programs in one process, as the tests and journeys make them: each console's
  // reports reach the pages of its own program, not the pages made last.
  void each_program_reports_to_its_own_system_and_network_pages() {
    settings_rig first(host_);
    set_sys_page* first_sys = first.sys();
    network_page* first_net = first.network();
    // The second rig gets its own host of the same size, so the two programs' pages never share a
    // parent.
    QWidget other_host;
    other_host.resize(host_->size());
    settings_rig second(&other_host);
    set_sys_page* second_sys = second.sys();
    network_page* second_net = second.network();
    QVERIFY(first_sys && first_net && second_sys && second_net);
    // Reports go through each rig's own transport, so a report landing on the other rig's pages
    // would fail the compares below.
    first.report("DEVNAME=Stage Left\nFW_VER=V2.1.4\nFW_BUILD=1");
    first.report("ETH_DHCP=off\nETH_IP=10.0.0.1\n");
    second.report("DEVNAME=Monitor World\nFW_VER=V3.0.0\nFW_BUILD=2");
    second.report("ETH_DHCP=off\nETH_IP=10.0.0.2\n");
    QCOMPARE(first_sys->device_name_label()->text(), QString("Stage Left"));
    QCOMPARE(first_sys->firmware_label()->text(), QString("V2.1.4"));
    QCOMPARE(first_net->address_field(false, field_ip)->text(), QString("10.0.0.1"));
    QCOMPARE(second_sys->device_name_label()->text(), QString("Monitor World"));
    QCOMPARE(second_sys->firmware_label()->text(), QString("V3.0.0"));
    QCOMPARE(second_net->address_field(false, field_ip)->text(), QString("10.0.0.2"));
  }

  void grid_buttons_open_their_views_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("hosted");
    // Each row gives the grid button index, the view it opens, the title shown there and the
    // hosted page that must come on screen, or 0 when the view hosts none.
    QTest::newRow("NETWORK") << 0 << int(view_hosted) << "NETWORK" << int(page_network);
    QTest::newRow("LOCK") << 2 << int(view_lock) << "LOCK" << 0;
    // RECORD and VERSION show an empty title.
    QTest::newRow("RECORD") << 3 << int(view_hosted) << "" << int(page_set_record);
    QTest::newRow("PHONES") << 4 << int(view_hosted) << "HEADPHONE MONITORING SETTINGS" << int(page_set_phones);
    QTest::newRow("LANGUAGE") << 5 << int(view_language) << "LANGUAGE" << 0;
    QTest::newRow("VERSION") << 6 << int(view_version) << "" << 0;
    QTest::newRow("INPUT") << 7 << int(view_hosted) << "INPUT CHANNEL MAPPING" << int(page_set_input);
    QTest::newRow("OUTPUT") << 8 << int(view_hosted) << "OUTPUT CHANNEL MAPPING" << int(page_set_output);
  }
  void grid_buttons_open_their_views() {
    QFETCH(int, button);
    QFETCH(int, view);
    QFETCH(QString, title);
    QFETCH(int, hosted);
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    QVERIFY(click(sys->grid_button(button)));
    QCOMPARE(sys->current_view(), view);
    QCOMPARE(sys->view_title(view)->text(), title);
    if (hosted != 0) QVERIFY(rig.nav->is_on_screen(hosted));
    // Each view's close button returns to the grid.
    QVERIFY(click(sys->view_close(view)));
    QCOMPARE(sys->current_view(), int(view_grid));
  }

  void reset_button_opens_the_confirmation_without_a_view_change() {
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    // Button 1 opens a dialog and leaves the grid as the current view.
    QVERIFY(click(sys->grid_button(1)));
    QCOMPARE(sys->current_view(), int(view_grid));
    QVERIFY(rig.services->dialogs.factory_reset_dialog().dialog->isVisible());
    QVERIFY(rig.services->dialogs.factory_reset_dialog().question->isVisible());
    // Showing the system page again closes it.
    rig.nav->show_by_name("set_sys", 0);
    // page_shown is called directly, because the test does not rely on show_by_name calling it for
    // a page already on screen.
    sys->page_shown();
    QVERIFY(!rig.services->dialogs.factory_reset_dialog().dialog->isVisible());
  }

  void language_choice_is_written_and_read_back_data() {
    QTest::addColumn<QString>("file");     // LANG in the file before; "-" for no file
    QTest::addColumn<bool>("english");     // toggles after the page shows
    QTest::addColumn<bool>("chinese");
    // A missing file and an empty LANG both read as English; a language other than en and zh-cn
    // checks neither toggle.
    QTest::newRow("no file") << "-" << true << false;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("en") << "en" << true << false;
    QTest::newRow("zh-cn") << "zh-cn" << false << true;
    QTest::newRow("other") << "fr" << false << false;
  }
  void language_choice_is_written_and_read_back() {
    QFETCH(QString, file);
    QFETCH(bool, english);
    QFETCH(bool, chinese);
    // Removing the file first makes the "no file" row real and keeps rows from seeing each other's
    // files.
    std::remove(config_.c_str());
    if (file != "-") std::ofstream(config_) << "[app]\nLANG=" << file.toStdString() << "\n";
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    QCOMPARE(sys->language_toggle(false)->isChecked(), english);
    QCOMPARE(sys->language_toggle(true)->isChecked(), chinese);
    // Grid button 5 opens the language view; the restart notice stays hidden until a choice is
    // made.
    QVERIFY(click(sys->grid_button(5)));
    QVERIFY(!sys->restart_notice()->isVisible());
    QVERIFY(click(sys->language_toggle(true)));
    // A click writes the choice to the file at once, and configured_language reads it back.
    QCOMPARE(QString::fromStdString(configured_language(config_)), QString("zh-cn"));
    QVERIFY(sys->restart_notice()->isVisible());
    QVERIFY(sys->restart_notice()->text().contains("Please restart the software"));
    // Twice the same choice: the same notice, the same file.
    QVERIFY(click(sys->language_toggle(true)));
    QVERIFY(sys->language_toggle(true)->isChecked());
    QCOMPARE(QString::fromStdString(configured_language(config_)), QString("zh-cn"));
    // Switching back writes "en" and unchecks Chinese, so the two toggles act as one choice.
    QVERIFY(click(sys->language_toggle(false)));
    QCOMPARE(QString::fromStdString(configured_language(config_)), QString("en"));
    QVERIFY(!sys->language_toggle(true)->isChecked());
    std::remove(config_.c_str());
  }

  // SPLASH AT START shows what the user's settings hold (on without the key, or with a value
  // that is no "off"), and each click writes the other choice for the next start.
  void splash_switch_is_written_and_read_back_data() {
    QTest::addColumn<QString>("file");  // the settings file before; "-" for none
    QTest::addColumn<bool>("on");
    // A missing file, a missing key and a misspelled value all read as on; only "no" or "OFF" turn
    // it off, and the case does not matter.
    QTest::newRow("no file") << "-" << true;
    QTest::newRow("no key") << "[scenes]\nask_first=no\n" << true;
    QTest::newRow("off") << "[start]\nsplash=no\n" << false;
    QTest::newRow("OFF") << "[start]\nsplash=OFF\n" << false;
    QTest::newRow("typo") << "[start]\nsplash=nope\n" << true;
  }
  void splash_switch_is_written_and_read_back() {
    QFETCH(QString, file);
    QFETCH(bool, on);
    const QString path = QDir::temp().filePath("vorante-settings-test-splash.conf");
    QFile::remove(path);
    // The row's text is written as the whole file.
    if (file != "-") std::ofstream(path.toStdString()) << file.toStdString();
    settings_rig rig(host_);
    // The file is chosen before the page is built, and page_shown is called again so the switch
    // reads this file.
    rig.services->settings.set_file(path);
    set_sys_page* sys = rig.sys();
    sys->page_shown();
    QVERIFY(sys->splash_switch() != nullptr);
    QCOMPARE(sys->splash_switch()->isChecked(), on);
    const auto stored = [&path] { return user_settings(path).value(start_splash_key).toString(); };
    // Two clicks flip the switch away from the start value and back to it; after each click the
    // file must hold "yes" or "no", and start_splash_from must read that text the same way.
    for (const bool next : {!on, on}) {
      QVERIFY(click(sys->splash_switch()));
      QCOMPARE(sys->splash_switch()->isChecked(), next);
      QCOMPARE(stored(), QString(next ? "yes" : "no"));
      QCOMPARE(start_splash_from(stored().toStdString()), next);
    }
    // The rest of the file is kept.
    if (file.contains("ask_first")) QCOMPARE(user_settings(path).value("scenes/ask_first").toString(), QString("no"));
    QFile::remove(path);
  }

  // A choice that cannot be written holds for this run, and the page says so.
  void splash_switch_that_cannot_be_saved_says_so() {
    const QString dir = QDir::temp().filePath("vorante-settings-test-splash-dir");
    QDir().mkpath(dir);
    settings_rig rig(host_);
    // A directory in place of the file: nothing can be written there.
    rig.services->settings.set_file(dir);
    set_sys_page* sys = rig.sys();
    // With nothing readable at that path the switch starts on, as with no file.
    QVERIFY(sys->splash_switch()->isChecked());
    QVERIFY(click(sys->splash_switch()));
    // The switch still changes for this run even though the write fails.
    QVERIFY(!sys->splash_switch()->isChecked());
    bool told = false;
    // Any visible label with this text passes.
    for (QLabel* l : host_->findChildren<QLabel*>())
      told = told || (l->isVisible() && l->text().contains("could not be saved"));
    QVERIFY(told);
    QDir(dir).removeRecursively();
  }

  void device_name_is_renamed_within_32_bytes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "FOH" << true;
    // An empty name is accepted and sent as "DEVNAME=".
    QTest::newRow("empty") << "" << true;
    QTest::newRow("32 bytes") << QString(32, 'n') << true;
    // Each of these characters takes three bytes in UTF-8, so eleven make 33 bytes, one more than
    // the limit, and the name is refused.
    QTest::newRow("11 three-byte characters") << QString(11, QChar(0x8C03)) << false;
  }
  void device_name_is_renamed_within_32_bytes() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    // Renaming happens from the version view, grid button 6.
    QVERIFY(click(sys->grid_button(6)));
    const QString before = sys->device_name_label()->text();
    rig.forget_sent();
    QVERIFY(click(sys->device_name_label()));
    QVERIFY(type_and_commit(rig.services->overlays, typed));
    // An accepted name is sent once as a single command; a refused one leaves the label as it was
    // and sends nothing.
    const auto sent = rig.texts(message_code::config_command);
    if (taken) {
      QCOMPARE(sys->device_name_label()->text(), typed);
      QCOMPARE(sent, std::vector<std::string>{"DEVNAME=" + typed.toStdString()});
    } else {
      QCOMPARE(sys->device_name_label()->text(), before);
      QVERIFY(sent.empty());
    }
  }

  // --- network --------------------------------------------------------------------------

  void network_page_asks_three_queries_in_order() {
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    rig.forget_sent();
    // Grid button 0 opens the network view; its page sends three queries, and this order is the
    // one checked.
    QVERIFY(click(sys->grid_button(0)));
    const auto queries = rig.texts(message_code::config_query);
    QCOMPARE(queries.size(), std::size_t(3));
    QVERIFY(queries[0].starts_with("ETH_DHCP="));
    QVERIFY(queries[1].starts_with("AP_SSID="));
    QVERIFY(queries[2].starts_with("WIFI_MODE="));
  }

  void reports_fill_the_page_and_switch_the_views() {
    settings_rig rig(host_);
    network_page* net = rig.network();
    QVERIFY(net);
    // Before any report the wireless views show index 0 and the Wi-Fi button is hidden.
    QVERIFY(net->wireless_views()->currentIndex() == 0);
    QVERIFY(!net->wifi_button()->isVisible());
    rig.report("ETH_DHCP=off\nETH_IP=192.168.1.120\nWIFI_MODE=sta\nSTA_SSID=StageNet\nWIFI_STATE=up\n");
    QVERIFY(!net->dhcp_box(false)->isChecked());
    QVERIFY(net->address_field(false, field_ip)->isEnabled());
    QCOMPARE(net->address_field(false, field_ip)->text(), QString("192.168.1.120"));
    // A report with WIFI_MODE=sta switches to index 1, shows the Wi-Fi button and fills the
    // station SSID.
    QCOMPARE(net->wireless_views()->currentIndex(), 1);
    QVERIFY(net->wifi_button()->isVisible());
    QCOMPARE(net->station_ssid_label()->text(), QString("StageNet"));
    // The console's mode wins over the user's.
    rig.report("WIFI_MODE=ap\nAPIP=192.168.4.1\nDOMAIN=mixer.local\nAP_SSID=Desk\nAP_KEY=12345678\n");
    QCOMPARE(net->wireless_views()->currentIndex(), 0);
    QVERIFY(net->mode_box(false)->isChecked());
    QVERIFY(!net->mode_box(true)->isChecked());
    // AP address and domain are shown with their prefixes, the domain as a URL.
    QCOMPARE(net->ap_address_label()->text(), QString("IP: 192.168.4.1"));
    QCOMPARE(net->url_label()->text(), QString("URL: http://mixer.local/"));
    QCOMPARE(net->ap_ssid_field()->text(), QString("Desk"));
    // AP_KEY sent by the console is never shown; the key field stays empty.
    QCOMPARE(net->ap_key_field()->text(), QString());
  }

  void bad_reports_change_nothing_they_should_not_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("ap_ssid");  // what the SSID field shows afterwards
    // Each row gives a report and the SSID expected after it; the checks below prove that the
    // other fields keep the values of the first report.
    QTest::newRow("unknown keys") << QByteArray("FOO=1\nETH_IPX=10.0.0.1\nAP_KEY=secret\n") << "Desk";
    // Empty values are taken: the SSID is cleared to "", while the gateway keeps its value.
    QTest::newRow("empty values") << QByteArray("ETH_IP=\nAP_SSID=\nWIFI_STATE=\n") << "";
    // Values of 300 bytes are refused, so the SSID stays "Desk".
    QTest::newRow("300-byte values") << QByteArray("AP_SSID=" + QByteArray(300, 'x') + "\nETH_IP=" + QByteArray(300, '1'))
                                     << "Desk";
    // The SSID bytes are shown as Qt decodes them, and the line with an invalid key changes
    // nothing.
    QTest::newRow("invalid UTF-8") << QByteArray("AP_SSID=\xff\xfe" "A\n\xc0=1\n") << QString::fromUtf8("\xff\xfe" "A");
    QTest::newRow("no lines") << QByteArray("\n\n=\n==\n") << "Desk";
  }
  void bad_reports_change_nothing_they_should_not() {
    QFETCH(QByteArray, report);
    QFETCH(QString, ap_ssid);
    settings_rig rig(host_);
    network_page* net = rig.network();
    // The first report sets the baseline that every row must leave as it is, apart from the SSID.
    rig.report("ETH_DHCP=off\nETH_GATEWAY=192.168.1.1\nAP_SSID=Desk\nWIFI_MODE=ap\nAPIP=192.168.4.1\n");
    rig.report(std::string_view(report.constData(), static_cast<std::size_t>(report.size())));
    QCOMPARE(net->ap_ssid_field()->text(), ap_ssid);
    QCOMPARE(net->address_field(false, field_gateway)->text(), QString("192.168.1.1"));
    QVERIFY(!net->dhcp_box(false)->isChecked());
    QCOMPARE(net->wireless_views()->currentIndex(), 0);
    QCOMPARE(net->ap_address_label()->text(), QString("IP: 192.168.4.1"));
    QCOMPARE(net->ap_key_field()->text(), QString());
  }

  void address_fields_take_valid_addresses_only_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("valid") << "10.0.0.1" << "10.0.0.1";
    QTest::newRow("part above 255") << "192.168.1.256" << "0.0.0.0";
    QTest::newRow("three parts") << "10.0.0" << "0.0.0.0";
    QTest::newRow("empty") << "" << "0.0.0.0";
  }
  void address_fields_take_valid_addresses_only() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    settings_rig rig(host_);
    network_page* net = rig.network();
    // The fields start with DHCP checked and disabled; one click unchecks it so they can be
    // edited.
    QVERIFY(click(net->dhcp_box(false)));  // unchecked: the fields open
    QVERIFY(net->address_field(false, field_gateway)->isEnabled());
    QVERIFY(click(net->address_field(false, field_gateway)));
    QVERIFY(type_and_commit(rig.services->overlays, typed));
    QCOMPARE(net->address_field(false, field_gateway)->text(), shown);
  }

  void dhcp_clears_and_disables_the_fields_and_lan_ok_sends_them() {
    settings_rig rig(host_);
    network_page* net = rig.network();
    // The report fills the address and DNS so that checking DHCP has values to clear.
    rig.report("ETH_DHCP=off\nETH_IP=192.168.1.120\nETH_DNS=1.1.1.1\n");
    QVERIFY(click(net->dhcp_box(false)));
    QVERIFY(net->dhcp_box(false)->isChecked());
    for (int f = 0; f < address_field_count; ++f) {
      QCOMPARE(net->address_field(false, f)->text(), QString("0.0.0.0"));
      QVERIFY(!net->address_field(false, f)->isEnabled());
    }
    // A disabled field opens no text entry.
    QTest::mouseClick(net->address_field(false, field_ip), Qt::LeftButton);
    QVERIFY(!rig.services->overlays.entry_open());
    QVERIFY(click(net->dhcp_box(false)));
    QVERIFY(net->address_field(false, field_ip)->isEnabled());
    // Unchecking DHCP enables the fields again, but the reported values do not come back.
    QCOMPARE(net->address_field(false, field_ip)->text(), QString("0.0.0.0"));
    QVERIFY(click(net->address_field(false, field_ip)));
    QVERIFY(type_and_commit(rig.services->overlays, "10.1.2.3"));
    rig.forget_sent();
    QVERIFY(click(net->apply_button(0)));
    // Apply button 0 sends DHCP off and all four address fields in one command, including the
    // fields still at 0.0.0.0.
    QCOMPARE(rig.texts(message_code::config_command),
             std::vector<std::string>{
                 "ETH_DHCP=off\nETH_IP=10.1.2.3\nETH_NETMASK=0.0.0.0\nETH_GATEWAY=0.0.0.0\nETH_DNS=0.0.0.0\n"});
    // The console's result without CMD: the green notice.
    rig.result("RESULT=OK");
    auto* notice = host_->findChild<QLabel*>("notice_text");
    QVERIFY(notice);
    QCOMPARE(notice->text(), QString("Configuration saved!\nTake effect after reboot!"));
  }

  void access_point_key_needs_eight_characters_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("sent");
    // Seven characters are refused with a notice and nothing sent; eight are sent.
    QTest::newRow("7") << "1234567" << false;
    QTest::newRow("8") << "12345678" << true;
  }
  void access_point_key_needs_eight_characters() {
    QFETCH(QString, key);
    QFETCH(bool, sent);
    settings_rig rig(host_);
    network_page* net = rig.network();
    QVERIFY(click(net->ap_ssid_field()));
    QVERIFY(type_and_commit(rig.services->overlays, "Desk"));
    QVERIFY(click(net->ap_key_field()));
    QVERIFY(type_and_commit(rig.services->overlays, key));
    rig.forget_sent();
    // Apply button 1 sends the access point settings: mode, SSID and key in one command.
    QVERIFY(click(net->apply_button(1)));
    const auto texts = rig.texts(message_code::config_command);
    if (sent) {
      QCOMPARE(texts, std::vector<std::string>{"WIFI_MODE=ap\nAP_SSID=Desk\nAP_KEY=" + key.toStdString() + "\n"});
    } else {
      QVERIFY(texts.empty());
      auto* notice = host_->findChild<QLabel*>("notice_text");
      QVERIFY(notice);
      QCOMPARE(notice->text(), QString("Password must be at least 8 characters!"));
    }
  }

  void station_joins_a_network_from_the_list() {
    settings_rig rig(host_);
    network_page* net = rig.network();
    // Choosing station mode switches to the station view, where the Wi-Fi button opens the network
    // list.
    QVERIFY(click(net->mode_box(true)));
    QCOMPARE(net->wireless_views()->currentIndex(), 1);
    QVERIFY(click(net->wifi_button()));
    QVERIFY(net->ssid_popup()->isVisible());
    rig.forget_sent();
    // Popup button 0 asks the console for the list; the exact request bytes are compared.
    QVERIFY(click(net->popup_button(0)));
    const auto requests = rig.frames(message_code::network_list);
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(requests[0], (std::vector<uint8_t>{0x80, 0x03, 0x38, 0x0A, 0x71}));
    const std::array<std::string_view, 3> names{"StageNet", "FOH-5G", "Backline"};
    rig.deliver(make_network_list(names));
    QCOMPARE(net->network_entries().size(), 3);
    // A touch beside the box closes the list, as "Cancel" does.
    QTest::mouseClick(net->ssid_popup(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!net->ssid_popup()->isVisible());
    QVERIFY(click(net->wifi_button()));
    // Reopening keeps the three entries from before; the list is not asked for again.
    QCOMPARE(net->network_entries().size(), 3);
    // "OK" with nothing chosen sends nothing and closes.
    QVERIFY(click(net->popup_button(2)));
    QVERIFY(!net->ssid_popup()->isVisible());
    QVERIFY(rig.texts(message_code::config_command).empty());
    QVERIFY(click(net->wifi_button()));
    QVERIFY(click(net->network_entries()[0]));
    QVERIFY(click(net->network_entries()[1]));
    // Entries are exclusive: choosing the second unchecks the first.
    QVERIFY(!net->network_entries()[0]->isChecked());
    QVERIFY(click(net->popup_key_field()));
    QVERIFY(type_and_commit(rig.services->overlays, "letmein99"));
    QVERIFY(click(net->popup_button(2)));
    // OK joins the chosen network with the typed key, and the station label shows its SSID at
    // once.
    QCOMPARE(rig.texts(message_code::config_command),
             std::vector<std::string>{"WIFI_MODE=sta\nSTA_SSID=FOH-5G\nSTA_KEY=letmein99\n"});
    QCOMPARE(net->station_ssid_label()->text(), QString("FOH-5G"));
    QVERIFY(!net->ssid_popup()->isVisible());
  }

  // More networks than the box shows: the wheel is the list's, the keys pick one after the
  // other and keep it in view, Escape cancels and Return joins the one picked.
  void the_network_list_answers_the_wheel_and_the_keys() {
    settings_rig rig(host_);
    network_page* net = rig.network();
    QVERIFY(click(net->mode_box(true)));
    QVERIFY(click(net->wifi_button()));
    std::vector<std::string> texts;
    for (int i = 1; i <= 20; ++i) texts.push_back("Net " + std::to_string(i));
    const std::vector<std::string_view> names(texts.begin(), texts.end());
    rig.deliver(make_network_list(names));
    const QList<QAbstractButton*> entries = net->network_entries();
    QCOMPARE(entries.size(), 20);
    auto* scroll = net->ssid_popup()->findChild<QScrollArea*>();
    QVERIFY(scroll);
    // The scroll range is set only after layout, so this waits until the twenty entries overflow
    // the box.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // A wheel turn over an entry must scroll the list rather than act elsewhere.
    QVERIFY(takes_wheel_at(entries[3]));
    // An entry is in view when its whole rectangle, mapped into the viewport, lies inside the
    // viewport.
    const auto in_view = [scroll](QAbstractButton* e) {
      return scroll->viewport()->rect().contains(QRect(e->mapTo(scroll->viewport(), QPoint(0, 0)), e->size()));
    };

    rig.forget_sent();
    // End picks the last entry and scrolls to it; Home picks the first.
    QVERIFY(answer_list_key(host_, Qt::Key_End, std::nullopt));
    QVERIFY(entries.back()->isChecked());
    QVERIFY(in_view(entries.back()));
    QVERIFY(answer_list_key(host_, Qt::Key_Home, std::nullopt));
    QVERIFY(entries[0]->isChecked() && !entries.back()->isChecked());
    QVERIFY(in_view(entries[0]));
    QVERIFY(answer_list_key(host_, Qt::Key_Down, std::nullopt));
    QVERIFY(entries[1]->isChecked() && !entries[0]->isChecked());
    // Escape closes the list and sends nothing.
    QVERIFY(answer_dialog_key(host_, Qt::Key_Escape));
    QVERIFY(!net->ssid_popup()->isVisible());
    QVERIFY(rig.texts(message_code::config_command).empty());

    QVERIFY(click(net->wifi_button()));
    // The choice made before Escape stays: Down goes from entries[1] to entries[2], "Net 3".
    QVERIFY(answer_list_key(host_, Qt::Key_Down, std::nullopt));
    QVERIFY(entries[2]->isChecked());
    QVERIFY(answer_dialog_key(host_, Qt::Key_Return));
    QVERIFY(!net->ssid_popup()->isVisible());
    // No key was typed, so Return joins with an empty STA_KEY.
    QCOMPARE(rig.texts(message_code::config_command), std::vector<std::string>{"WIFI_MODE=sta\nSTA_SSID=Net 3\nSTA_KEY=\n"});
  }

  // --- recorder routing ---------------------------------------------------------------------

  // APPLY and RECOVER take the whole width of their column beside the matrix, on both tabs,
  // and keep their texts clear of the rounded edges.
  void recorder_commands_fill_their_column_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("REC IN") << 0;
    QTest::newRow("REC OUT") << 1;
  }
  void recorder_commands_fill_their_column() {
    QFETCH(int, tab);
    // Both buttons and the column that holds them must be exactly 120 px wide.
    constexpr int column_width = 120;
    constexpr int side_room = 4;  // the face's rounded corners
    settings_rig rig(host_);
    QVERIFY(rig.nav->show_by_name("set_record", tab));
    auto* rec = qobject_cast<record_page*>(rig.nav->made_page(page_set_record));
    QVERIFY(rec);
    QCoreApplication::processEvents();
    for (QAbstractButton* b : {rec->apply_button(tab), rec->recover_button(tab)}) {
      QVERIFY(b->isVisible());
      const QString text = shown_text(b);
      QCOMPARE(b->parentWidget()->width(), column_width);
      QVERIFY2(b->width() == column_width, qPrintable(QString("%1: %2 px").arg(text).arg(b->width())));
      // The label's width plus 4 px on each side for the rounded corners must fit in the button.
      QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(text) + 2 * side_room <= b->width(), qPrintable(text));
    }
  }

  // --- lock, password, reset ----------------------------------------------------------------

  void lock_mode_sends_the_password_and_closes_when_the_console_locks() {
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    QVERIFY(click(sys->grid_button(2)));
    QVERIFY(click(sys->lock_button()));
    lock_dialog_parts d = rig.services->dialogs.lock_dialog();
    QVERIFY(d.dialog->isVisible());
    QVERIFY(d.cancel->isVisible());
    QCOMPARE(shown_text(d.action), QString("Lock"));
    QVERIFY(click(d.field));
    QVERIFY(type_and_commit(rig.services->overlays, "abc"));
    // The typed password shows as one star per character: three for "abc".
    QCOMPARE(d.field->text(), QString("***"));
    rig.forget_sent();
    QVERIFY(click(d.action));
    // The lock command carries the password and LOCK=ON.
    QCOMPARE(rig.texts(message_code::config_command), std::vector<std::string>{"CMD=CHGLOCK\nPWD=abc\nLOCK=ON"});
    // The console locks: the dialog turns to unlock mode, without "Cancel".
    rig.set_lock(true);
    QVERIFY(d.dialog->isVisible());
    QVERIFY(!d.cancel->isVisible());
    QCOMPARE(shown_text(d.action), QString("Unlock"));
    QCOMPARE(d.field->text(), QString());
    // A wrong password: the console says no and the dialog stays.
    rig.result("CMD=CHGLOCK\nRESULT=ERR");
    QVERIFY(d.dialog->isVisible());
    rig.set_lock(false);
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(!rig.services->dialogs.console_lock_flag());
  }

  void lock_key_locks_once() {
    settings_rig rig(host_);
    QVERIFY(rig.services->keys.lock);
    rig.forget_sent();
    // The lock key sends FORCELOCK without a password and sets the lock flag.
    rig.services->keys.lock();
    QCOMPARE(rig.texts(message_code::config_command), std::vector<std::string>{"CMD=FORCELOCK\nLOCK=ON"});
    QVERIFY(rig.services->dialogs.lock_dialog().dialog->isVisible());
    QVERIFY(!rig.services->dialogs.lock_dialog().cancel->isVisible());
    QVERIFY(rig.services->dialogs.console_lock_flag());
    // A second press while locked sends nothing, so the count since forget_sent stays at one.
    rig.services->keys.lock();
    QCOMPARE(rig.texts(message_code::config_command).size(), std::size_t(1));
  }

  void password_dialog_refuses_and_compares_data() {
    QTest::addColumn<QStringList>("entries");  // current, new, confirm
    QTest::addColumn<QString>("toast");        // shown on the way; empty: none
    QTest::addColumn<QString>("sent");         // empty: nothing sent
    QTest::newRow("changed") << QStringList{"old", "new1", "new1"} << "" << "CMD=CHGPWD\nPWD=old\nNEWPWD=new1";
    // Each row gives the three entries, the toast expected on the way and the command expected, or
    // an empty string when nothing may be sent.
    QTest::newRow("both new empty") << QStringList{"old", "", ""} << "" << "CMD=CHGPWD\nPWD=old\nNEWPWD=";
    // A mismatch shows a toast and sends nothing, and the dialog stays open.
    QTest::newRow("mismatch") << QStringList{"old", "new1", "new2"} << "Passwords do not match. Please try again."
                              << "";
    // A refused entry is not taken: the new password stays as it was (empty).
    QTest::newRow("too long") << QStringList{"old", "123456789", ""}
                              << "Password length must not exceed 8 characters." << "CMD=CHGPWD\nPWD=old\nNEWPWD=";
    QTest::newRow("space") << QStringList{"old", "a b", ""} << "Password cannot contain spaces."
                           << "CMD=CHGPWD\nPWD=old\nNEWPWD=";
  }
  void password_dialog_refuses_and_compares() {
    QFETCH(QStringList, entries);
    QFETCH(QString, toast);
    QFETCH(QString, sent);
    settings_rig rig(host_);
    set_sys_page* sys = rig.sys();
    QVERIFY(click(sys->grid_button(2)));
    QVERIFY(click(sys->password_button()));
    password_dialog_parts d = rig.services->dialogs.password_dialog();
    QVERIFY(d.dialog->isVisible());
    for (int n = 0; n < 3; ++n) {
      QVERIFY(click(d.fields[n]));
      QVERIFY(type_and_commit(rig.services->overlays, entries[n]));
    }
    // A taken entry shows as stars; a refused one leaves the field empty.
    const bool refused = !toast.isEmpty() && !sent.isEmpty();
    // Star count follows the typed length: "new1" shows four stars.
    QCOMPARE(d.fields[1]->text(), refused ? QString() : QString(entries[1].size(), '*'));
    rig.forget_sent();
    QVERIFY(click(d.change));
    const auto texts = rig.texts(message_code::config_command);
    if (!toast.isEmpty()) {
      QLabel* shown = nullptr;
      // The last label with the toast's text is kept; any match will do.
      for (QLabel* l : host_->findChildren<QLabel*>())
        if (l->text() == toast) shown = l;
      QVERIFY2(shown, qPrintable(toast));
    }
    if (sent.isEmpty()) {
      QVERIFY(texts.empty());
      QVERIFY(d.dialog->isVisible());
      return;
    }
    QCOMPARE(texts, std::vector<std::string>{sent.toStdString()});
    // The console's answer: a refusal keeps the dialog, success closes it.
    rig.result("CMD=CHGPWD\nRESULT=ERR");
    QVERIFY(d.dialog->isVisible());
    rig.result("CMD=CHGPWD\nRESULT=OK");
    QVERIFY(!d.dialog->isVisible());
  }

  void factory_reset_writes_once_and_counts_until_the_console_confirms() {
    settings_rig rig(host_);
    // The dialog is opened directly, not through the grid, and forget_sent then leaves only the
    // dialog's own frames.
    rig.services->dialogs.open_factory_reset(host_);
    factory_reset_parts d = rig.services->dialogs.factory_reset_dialog();
    rig.forget_sent();
    QVERIFY(click(d.ok));
    const auto writes = rig.frames(message_code::write_params);
    // The reset goes out as exactly one write of factory_reset_value to factory_reset_id, byte for
    // byte the frame make_write_params builds.
    QCOMPARE(writes.size(), std::size_t(1));
    const id_value pair{factory_reset_id, factory_reset_value};
    const frame_bytes expected = make_write_params({&pair, 1});
    QCOMPARE(writes[0], std::vector<uint8_t>(expected.view().begin(), expected.view().end()));
    QVERIFY(d.progress->isVisible());
    QVERIFY(!d.question->isVisible());
    QVERIFY(!d.ok->isVisible());
    // The counter in brackets starts at 0 and must reach 1 within 2.5 seconds.
    QCOMPARE(d.progress->text(), QString("Factory reset in progress...\nPlease wait for a few seconds.(0)"));
    QTRY_COMPARE_WITH_TIMEOUT(d.progress->text(),
                              QString("Factory reset in progress...\nPlease wait for a few seconds.(1)"), 2500);
    // Not through the dirty set: nothing is left to retry.
    QVERIFY(!rig.session->store.dirty().contains(factory_reset_id));
    // The console's RESET result closes the dialog and stops its timer.
    rig.result("CMD=RESET\nRESULT=OK");
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(!rig.services->dialogs.factory_reset_dialog().timer_running);
  }

 private:
  // Exact match on a whole text; a text that only contains the string does not count.
  static bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::string config_;
};

QTEST_MAIN(settings_pages_test)
#include "settings_pages_test.moc"
