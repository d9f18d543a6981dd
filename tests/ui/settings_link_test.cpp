// The settings screens on a link to the simulated console, in memory. Renaming the console, changing its password, locking and
// unlocking it, applying wired network settings and a factory reset all arrive at the
// console and come back from it.
#include <QAbstractButton>
#include <algorithm>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/core/identity.h"
#include "app/link/session.h"
#include "app/params/ids.h"

#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/screens/settings/network_page.h"
#include "ui/screens/settings/routing_pages.h"
#include "ui/screens/settings/security_dialogs.h"
#include "ui/screens/settings/set_sys_page.h"
#include "ui/shell/settings_link.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/channel_button.h"
#include "ui/widgets/routing_matrix.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

namespace {

// Shows the system page by name, then takes the instance the navigator made for page_set_sys; the
// cast gives null if that page is of another type.
set_sys_page* open_sys(test::memory_rig& rig) {
  rig.nav->show_by_name("set_sys", 0);
  return qobject_cast<set_sys_page*>(rig.nav->made_page(page_set_sys));
}

using test::click;
using test::sim_value;

// Clicking the field opens the on-screen text entry; its first QLineEdit under the overlay host
// takes the text, and close_entry(true) commits it to the field. Returns false when the click
// found nothing visible or no entry opened.
[[nodiscard]] bool type_into(overlays& on_screen, QWidget* field, const QString& text) {
  if (!click(field)) return false;
  auto* edit = on_screen.host()->findChild<QLineEdit*>();
  if (!on_screen.entry_open() || edit == nullptr) return false;
  edit->setText(text);
  on_screen.close_entry(true);
  return true;
}

// Only an exact, visible match counts, so a hidden toast left over from an earlier step does not
// pass.
bool toast_shows(QWidget* host, const QString& text) {
  for (QLabel* l : host->findChildren<QLabel*>())
    if (l->text() == text && l->isVisible()) return true;
  return false;
}

}  // namespace

// Each test runs against the simulated console over the in-memory link that open_link sets up and
// close_link tears down.
class settings_link_test : public test::memory_linked_test {
  Q_OBJECT

 public:
  // The rig's own dialogs.
  security_dialogs& dialogs() { return rig_->services->dialogs; }

 private slots:
  // The console starts with the password "first", which the lock and password tests type as the
  // current one.
  void init() {
    open_link({"--password", "first"}, test::memory_rig::setup{.wire = test::wire_settings});
    // The language choice goes to a file in the temp directory, so the run leaves the working
    // directory's file alone.
    rig_->services->native_config = QDir::temp().filePath("vorante-settings-link-nativecfg.ini").toStdString();
  }
  void cleanup() { close_link(); }

  void renaming_reaches_the_console() {
    set_sys_page* sys = open_sys(*rig_);
    // An unnamed console is given the product name after the read.
    LINK_TRY_COMPARE(*rig_, sys->device_name_label()->text(), QString::fromUtf8(product_name()));
    // Grid button 6 opens the version view, where the device name label can be clicked to rename.
    QVERIFY(click(sys->grid_button(6)));
    QVERIFY(type_into(screen_overlays(), sys->device_name_label(), "Stage Left"));
    // The label only shows what the console reports when the page shows again.
    sys->set_device_name_text("?");
    // The placeholder "?" proves that the next compare sees text read back from the console, not
    // the text that was just typed.
    sys->page_shown();
    LINK_TRY_COMPARE(*rig_, sys->device_name_label()->text(), QString("Stage Left"));
    QCOMPARE(sys->firmware_label()->text(), QString("V2.1.4"));
  }

  void password_change_then_lock_and_unlock() {
    set_sys_page* sys = open_sys(*rig_);
    // Grid button 2 opens the lock view, which holds the password and lock buttons.
    QVERIFY(click(sys->grid_button(2)));
    QVERIFY(click(sys->password_button()));
    password_dialog_parts pwd = dialogs().password_dialog();
    // The wrong current password first: the console refuses and the dialog stays.
    QVERIFY(type_into(screen_overlays(), pwd.fields[0], "wrong"));
    QVERIFY(type_into(screen_overlays(), pwd.fields[1], "pw12"));
    QVERIFY(type_into(screen_overlays(), pwd.fields[2], "pw12"));
    QVERIFY(click(pwd.change));
    // The new-password fields still hold "pw12", so retyping only the current password is enough
    // for the second attempt.
    LINK_TRY_VERIFY(*rig_, toast_shows(host_, "CHANGE PASSWORD FAIL!"));
    QVERIFY(pwd.dialog->isVisible());
    QVERIFY(type_into(screen_overlays(), pwd.fields[0], "first"));
    QVERIFY(click(pwd.change));
    // The dialog closes only once the console has accepted the change, so this waits on the link.
    LINK_TRY_VERIFY(*rig_, !pwd.dialog->isVisible());
    QVERIFY(toast_shows(host_, "CHANGE PASSWORD SUCCESS!"));

    // Lock with the new password: the console locks and the dialog asks to unlock.
    QVERIFY(click(sys->lock_button()));
    lock_dialog_parts lock = dialogs().lock_dialog();
    QVERIFY(lock.cancel->isVisible());
    QVERIFY(type_into(screen_overlays(), lock.field, "pw12"));
    QVERIFY(click(lock.action));
    // Both sides are checked: the program's engine must see the lock, and the simulator's
    // lock_state_id must read 1.
    LINK_TRY_VERIFY(*rig_, rig_->session.engine.console_locked());
    QCOMPARE(test::sim_value(*sim_, lock_state_id), 1);
    QVERIFY(lock.dialog->isVisible());
    // Once the console is locked, Cancel is hidden so the dialog cannot be dismissed without
    // unlocking.
    QVERIFY(!lock.cancel->isVisible());

    // The old password no longer opens it.
    QVERIFY(type_into(screen_overlays(), lock.field, "first"));
    // "first" was the password before the change, so the console must refuse it and lock_state_id
    // stays 1.
    QVERIFY(click(lock.action));
    LINK_TRY_VERIFY(*rig_, toast_shows(host_, "fail!"));
    QCOMPARE(test::sim_value(*sim_, lock_state_id), 1);
    QVERIFY(lock.dialog->isVisible());

    QVERIFY(type_into(screen_overlays(), lock.field, "pw12"));
    QVERIFY(click(lock.action));
    LINK_TRY_VERIFY(*rig_, !lock.dialog->isVisible());
    QVERIFY(!rig_->session.engine.console_locked());
    QCOMPARE(test::sim_value(*sim_, lock_state_id), 0);
  }

  void console_lock_key_locks_without_password() {
    // A key press from the console side locks it without any password typed in the program, and
    // the unlock dialog opens with no Cancel.
    sim_->command("key 50");
    LINK_TRY_VERIFY(*rig_, rig_->session.engine.console_locked());
    QVERIFY(dialogs().lock_dialog().dialog->isVisible());
    QVERIFY(!dialogs().lock_dialog().cancel->isVisible());
    // Unlocking still takes the console's password, here the unchanged "first".
    QVERIFY(type_into(screen_overlays(), dialogs().lock_dialog().field, "first"));
    QVERIFY(click(dialogs().lock_dialog().action));
    LINK_TRY_VERIFY(*rig_, !dialogs().lock_dialog().dialog->isVisible());
  }

  void wired_settings_are_applied_and_read_back() {
    rig_->nav->show_by_name("network", 0);
    auto* net = qobject_cast<network_page*>(rig_->nav->made_page(page_network));
    QVERIFY(net);
    LINK_TRY_COMPARE(*rig_, net->address_field(false, field_ip)->text(), QString("192.168.1.120"));
    QVERIFY(net->dhcp_box(false)->isChecked());
    // Unchecking DHCP enables the address fields so they can be typed into.
    QVERIFY(click(net->dhcp_box(false)));
    QVERIFY(type_into(screen_overlays(), net->address_field(false, field_ip), "10.0.0.7"));
    QVERIFY(type_into(screen_overlays(), net->address_field(false, field_netmask), "255.0.0.0"));
    // Refused: the gateway keeps what the console reported.
    QVERIFY(type_into(screen_overlays(), net->address_field(false, field_gateway), "10.0.0.300"));
    // Apply button 0 sends the wired settings, and the toast text is the one the console's answer
    // brings.
    QVERIFY(click(net->apply_button(0)));
    LINK_TRY_VERIFY(*rig_, toast_shows(host_, "Configuration saved!\nTake effect after reboot!"));

    // A fresh page reads what the console now holds.
    rig_->nav->show_by_name("network", 0);
    LINK_TRY_VERIFY(*rig_, !net->dhcp_box(false)->isChecked());
    LINK_TRY_COMPARE(*rig_, net->address_field(false, field_ip)->text(), QString("10.0.0.7"));
    QCOMPARE(net->address_field(false, field_netmask)->text(), QString("255.0.0.0"));
    QCOMPARE(net->address_field(false, field_gateway)->text(), QString("192.168.1.1"));
  }

  void factory_reset_brings_the_defaults_back() {
    // The fader of input 2 serves as a probe: it is moved away from its factory value, and the
    // reset must bring it back.
    const unsigned id = param_id(kind_input, 2, code_fader);
    const int factory = test::sim_value(*sim_, id);
    // The probe must differ from the factory value: a factory value of 1000 gives 1100, any other
    // value gives 1000.
    const int changed = factory == 1000 ? 1100 : 1000;
    sim_->command("set " + std::to_string(id) + " " + std::to_string(changed));
    // The program's store must see the change before the reset, or the later compare could pass
    // without any reset at all.
    LINK_TRY_COMPARE(*rig_, int(rig_->session.store.get(id)), changed);

    set_sys_page* sys = open_sys(*rig_);
    // Grid button 1 opens the factory reset confirmation.
    QVERIFY(click(sys->grid_button(1)));
    factory_reset_parts reset = dialogs().factory_reset_dialog();
    QVERIFY(click(reset.ok));
    QVERIFY(reset.progress->isVisible());
    LINK_TRY_VERIFY(*rig_, !reset.dialog->isVisible());
    QVERIFY(toast_shows(host_, "Factory settings restored successfully!\nThe device will restart automatically."));
    // The simulator already holds the factory value when the dialog closes; the store catches up
    // only after the console restarts and is read again, which needs the longer read wait.
    QCOMPARE(test::sim_value(*sim_, id), factory);
    // The console starts over and the program reads it all again.
    LINK_TRY_COMPARE_WITH_STEPS(*rig_, int(rig_->session.store.get(id)), factory, test::read_wait_steps);
  }
  // One write from each routing view, read back from the console.
  void mapping_takes_a_hardware_input_from_its_old_logical_input() {
    rig_->nav->show_by_name("set_input", 0);
    auto* in = host_->findChild<channel_mapping_page*>("set_input");
    QVERIFY(in);
    // Finds the logical input that held hardware input 3 before the test, or -1 if none held it.
    int holder = -1;
    for (int k = 0; k < input_map_count; ++k)
      if (sim_value(*sim_, input_map_base_id + k) == 3) holder = k;
    // Without a selected hardware input a logical button does nothing.
    QVERIFY(click(in->logical_button(4)));
    // With no hardware input chosen, the click must leave nothing pending for logical input 4.
    QVERIFY(!rig_->session.store.dirty().contains(input_map_base_id + 4));
    // Hardware button 2 stands for hardware input 3, the value written to the chosen logical
    // input.
    QVERIFY(click(in->hardware_button(2)));
    QVERIFY(click(in->logical_button(4)));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, input_map_base_id + 4), 3);
    // A hardware input feeds only one logical input, so its old holder is reset to 0; this is
    // skipped when nothing held it or the holder was input 4 itself.
    if (holder >= 0 && holder != 4) QCOMPARE(sim_value(*sim_, input_map_base_id + holder), 0);
    LINK_TRY_COMPARE(*rig_, in->logical_button(4)->sub_text(), QString("CH3"));

    rig_->nav->show_by_name("set_output", 0);
    auto* out = host_->findChild<channel_mapping_page*>("set_output");
    QVERIFY(out);
    QVERIFY(click(out->hardware_button(1)));
    QVERIFY(click(out->logical_button(5)));
    // On the output side, hardware button 1 and logical button 5 write 6 to the second output map
    // entry, and the button reads AUX2.
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, output_map_base_id + 1), 6);
    LINK_TRY_COMPARE(*rig_, out->logical_button(5)->sub_text(), QString("AUX2"));
  }

  void headphones_pre_on_a_right_member_reaches_its_left_member() {
    rig_->nav->show_by_name("set_phones", 0);
    auto* phones = host_->findChild<phones_page*>("set_phones");
    QVERIFY(phones);
    // The pre choice lives as phones_pre_bit inside input 16's solo parameter.
    const unsigned solo = param_id(kind_input, 16, code_solo);
    const auto row = std::find_if(phones->channels().begin(), phones->channels().end(),
                                  [](const phones_page::channel_row& c) { return c.kind == kind_input && c.index == 16; });
    QVERIFY(row != phones->channels().end());
    QVERIFY(click(row->pre));
    // Only the pre bit is tested, so other bits in the solo value do not affect the check.
    LINK_TRY_VERIFY(*rig_, sim_value(*sim_, solo) & phones_pre_bit);
    QVERIFY(row->pre->isChecked());
    QVERIFY(!row->post->isChecked());
    // The group button is expected to clear the pre bit on the console and check post on the row.
    QVERIFY(click(phones->group_button(2, false)));
    LINK_TRY_VERIFY(*rig_, !(sim_value(*sim_, solo) & phones_pre_bit));
    QVERIFY(row->post->isChecked());
  }

  void recorder_refuses_a_source_twice_and_applies_a_swap() {
    rig_->nav->show_by_name("set_record", 0);
    auto* rec = host_->findChild<record_page*>("set_record");
    QVERIFY(rec);
    routing_matrix* m = rec->matrix(0);
    QVERIFY(m->isVisible());
    // Clicks the matrix at the cell for a given row and column, using the matrix's own geometry.
    const auto tap = [m](int row, int column) {
      QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(m->column_x(column), m->row_y(row)));
    };
    tap(0, 5);   // track 1 now shares input 6 with track 6
    QCOMPARE(m->column_of_row(0), 5);
    QVERIFY(click(rec->apply_button(0)));
    // Apply refuses while two tracks share an input, and this shows in the toast.
    QVERIFY(toast_shows(host_, "ERROR! Channel multiplexing not supported."));
    screen_overlays().hide_toast();
    // The refusal writes nothing: the first record input is not left pending.
    QCOMPARE(rig_->session.store.dirty().contains(rec_in_base_id), false);
    // Moving track 6 to the first input completes the swap, so each input is used once.
    tap(5, 0);
    QVERIFY(click(rec->apply_button(0)));
    QVERIFY(toast_shows(host_, "Recording settings are active!"));
    // Values on the console are one-based: track 1 now holds input 6 and track 6 holds input 1.
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, rec_in_base_id), 6);
    QCOMPARE(sim_value(*sim_, rec_in_base_id + 5), 1);
    screen_overlays().hide_toast();
    QVERIFY(click(rec->recover_button(0)));
    LINK_TRY_COMPARE(*rig_, sim_value(*sim_, rec_in_base_id), 1);
    // After RECOVER each track t is back on input t + 1.
    for (int t = 0; t < rec_track_count; ++t) QCOMPARE(sim_value(*sim_, rec_in_base_id + t), t + 1);
    screen_overlays().hide_toast();
  }
};

QTEST_MAIN(settings_link_test)
#include "settings_link_test.moc"
