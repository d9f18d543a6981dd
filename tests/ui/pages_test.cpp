// The page registry, page hosts and navigation: each page is made once and shown, hidden and
// opened in order; events reach only the page on screen; the bank tabs, the navigation
// operations and the console's keys move between pages. Also the mixer tables the pages
// share: the meter bridge, the channel colours and their picker, the headphone toast and
// renaming.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>

#include "app/core/options.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/levels.h"
#include "app/params/solo.h"
#include "app/protocol/messages.h"
#include "tests/support/host_window.h"
#include "tests/support/page_lookup.h"
#include "app/params/channel_colours.h"
#include "ui/pages/container_page.h"
#include "ui/shell/home_page.h"
#include "ui/shell/services.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page_registry.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/page_table.h"
#include "ui/platform/input.h"
#include "ui/screens/editors/edit_cont.h"
#include "ui/screens/mixer/brief_cont.h"
#include "ui/screens/shared/colour_picker.h"
#include "ui/screens/mixer/meter_bridge.h"
#include "ui/screens/mixer/phones_toast.h"
#include "ui/screens/shared/rename.h"
#include "ui/screens/mixer/surface_keys.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

namespace {

using event_log = std::vector<QString>;

// A page that writes down every operation it receives as "<page id> <operation> <args>".
class recording_page : public page {
 public:
  // Logging "create" in the constructor puts a page's construction in the log, ahead of its first
  // "shown". The host tests use this to check that a new page is made before the old one is
  // hidden.
  recording_page(QWidget* parent, int id, event_log& log) : page(parent, id), log_(log) { note("create"); }

  void page_shown() override { note("shown"); }
  void page_hidden() override { note("hidden"); }
  void open(int argument) override { note(QString("open %1").arg(argument)); }
  void console_key(int key) override { note(QString("key %1").arg(key)); }
  void console_encoder(int encoder, int delta) override { note(QString("encoder %1 %2").arg(encoder).arg(delta)); }
  // The pushed flag is formatted as a number, so a pushed parameter appears as "1", as in the row
  // "param 300 17 1".
  void on_param(uint16_t id, uint16_t value, bool pushed) override {
    note(QString("param %1 %2 %3").arg(id).arg(value).arg(pushed));
  }
  void on_name(int logical, const QString& text) override { note(QString("name %1 %2").arg(logical).arg(text)); }
  void on_scene_name(int scene, const QString& text) override { note(QString("scene %1 %2").arg(scene).arg(text)); }

 private:
  // Each entry starts with page_id(), which is the id handed to the constructor. Entries such as
  // "6 create" or "3 key 9" therefore name the page that received the operation.
  void note(const QString& what) { log_.push_back(QString("%1 %2").arg(page_id()).arg(what)); }
  // The page keeps only a reference, so the log must outlive every page that writes into it. In
  // mixer_rig the log is declared before nav, so nav and the pages it holds are destroyed first.
  event_log& log_;
};

// The factory ignores page_env and captures the log by reference. Every page it builds writes into
// that one log, whatever id the registry hands it.
page_factory recorder(event_log& log) {
  return [&log](QWidget* parent, page_env&, int id) { return new recording_page(parent, id, log); };
}

// Every page of the three containers records; the containers themselves are the program's.
struct mixer_rig {
  // Members are built in declaration order: the session is built from options, and services and
  // nav come after the registry and log they use.
  runtime_options options;
  link_session session{options};
  page_registry registry = program_page_registry();
  event_log log;
  // This is the clock both services and nav read through lambdas. Tests move time by changing
  // `now`; the meter bridge round test does this to allow a new read.
  uint32_t now = 1000;
  shell_services services;
  std::unique_ptr<shell_navigator> nav;

  // The clock lambda captures `this`, so services reads the rig's own `now` for as long as the rig
  // lives.
  explicit mixer_rig(QWidget* host) : services(session, host, [this] { return now; }) {
    // Defaults are loaded before nav exists, so the pages show_root makes start from default
    // parameter values rather than an empty store.
    session.store.load_defaults();
    // Only these eight leaf pages are swapped for recorders. home, brief_cont and edit_cont keep
    // the program's factories, so the real containers and navigation run over pages that only log.
    for (int id : {page_brief_channel, page_brief_fader, page_player, page_setting, page_edit_input, page_edit_efx,
                   page_edit_output, page_edit_dca})
      registry.set_factory(id, recorder(log));
    // nav is created after the factories are replaced, so even the first page made at start is a
    // recorder. The start test expects exactly "3 create", "3 shown", "3 open 0".
    nav = std::make_unique<shell_navigator>(session, registry, services.refs(), [this] { return now; });
    // Bringing up the root makes home, the bar and the strips page. Only the strips page (3) is a
    // recorder here, so it is the only one that appears in the log.
    test::show_root(*nav, host);
  }

  // The bar is the brief_cont page that home hosts. Tests click its tabs and read its highlighted
  // tab and link icon through it.
  brief_cont_page* bar() const { return test::home_page<brief_cont_page>(*nav, page_brief_cont); }

  // What the console would send: a lock report or a moved fader.
  void set_console_lock(bool locked) {
    // Each console helper enables the engine, feeds one message and steps it at the rig's clock.
    // The effect is then visible as soon as the helper returns, for example console_locked() right
    // after a lock report.
    session.engine.enable();
    const id_value lock{lock_state_id, static_cast<uint16_t>(locked ? 1 : 0)};
    session.engine.feed(make_param_values({&lock, 1}).view());
    session.engine.step(now);
  }
  void move_console_fader(int slot, uint16_t level) {
    session.engine.enable();
    // Fader events are numbered from event_first_fader by slot. Slot 0 is the first fader of the
    // current layer: on layer 2 it moves CH9's fader, as the DCA test checks.
    const id_value moved{static_cast<uint16_t>(event_first_fader + slot), level};
    // A moved fader arrives as a control event, whereas the lock arrives as a parameter value. The
    // two helpers build different messages.
    session.engine.feed(make_control_events({&moved, 1}).view());
    session.engine.step(now);
  }

  // Every parameter value, to see afterwards which ones an action changed.
  std::vector<uint16_t> values() const {
    // The snapshot covers ids 0 to last_param_id inclusive. Its index is the parameter id, which
    // is how changed_since reads it back.
    std::vector<uint16_t> all;
    for (unsigned id = 0; id <= last_param_id; ++id) all.push_back(session.store.get(id));
    return all;
  }
  // `before` must come from values(), so that it has one entry per id up to last_param_id. The
  // result lists, in ascending order, each id whose value differs now.
  std::vector<unsigned> changed_since(const std::vector<uint16_t>& before) const {
    std::vector<unsigned> ids;
    for (unsigned id = 0; id <= last_param_id; ++id)
      if (session.store.get(id) != before[id]) ids.push_back(id);
    return ids;
  }

  // Entries of the log after `from`.
  event_log since(std::size_t from) const { return event_log(log.begin() + static_cast<long>(from), log.end()); }

  // The console has been heard: the link counts as up.
  void bring_link_up() {
    // The value fed is parameter 100 set to 0. The tests use only its arrival, after which the
    // meter bridge starts issuing reads.
    session.engine.enable();
    const id_value heard{100, 0};
    session.engine.feed(make_param_values({&heard, 1}).view());
    session.engine.step(now);
  }
};

}  // namespace

// Each test builds its own rig or registry inside the shared host window, so pages and logs never
// carry over between tests.
class pages_test : public test::host_window_test {
  Q_OBJECT

 public:
  // The host window is 1272 by 792. The meter bridge label test lays the bridge out across that
  // same 1272-pixel width.
  pages_test() : host_window_test({1272, 792}) {}

 private slots:
  // --- registry -------------------------------------------------------------------------

  void registry_names_every_page_data() {
    // Each row gives a page's id, its name, the id of the page that hosts it (0 for none) and its
    // editor kind.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("editor_kind");
    struct row {
      int id;
      const char* name;
      int host;
      int editor_kind;
    };
    // Each family registers its own rows; together they are the console's page table and
    // the program's own REMOTE page.
    for (const row& r : std::initializer_list<row>{
             {1, "home", 0, 0},              {2, "brief_cont", 1, 0},         {3, "brief_channel", 2, 0},
             {4, "brief_fader", 2, 0},       {5, "edit_cont", 1, 0},          {6, "edit_input", 5, kind_input},
             {7, "edit_efx", 5, kind_fx},    {8, "edit_output", 5, kind_bus}, {9, "edit_dca", 5, kind_dca},
             {14, "player", 2, 0},           {15, "setting", 2, 0},           {16, "set_scene", 15, 0},
             {17, "set_copy", 15, 0},        {19, "set_mute_group", 15, 0},   {20, "set_phantom_group", 15, 0},
             {21, "set_record", 30, 0},      {22, "set_phones", 30, 0},       {23, "set_monitor", 0, 0},
             {24, "network", 30, 0},         {25, "signal", 15, 0},           {27, "set_input", 30, 0},
             {28, "set_output", 30, 0},      {29, "set_demo", 0, 0},          {30, "set_sys", 15, 0},
             {32, "factory_mode", 15, 0},    {40, "remote", 15, 0}})
      QTest::newRow(r.name) << r.id << QString(r.name) << r.host << r.editor_kind;
  }
  void registry_names_every_page() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, host);
    QFETCH(int, editor_kind);
    page_registry registry = program_page_registry();
    const std::string text = name.toStdString();
    // find is checked for null before the lookups below dereference it.
    QVERIFY(registry.find(id) != nullptr);
    // The row's name is a string_view with no terminator, so it is read with its explicit size.
    QCOMPARE(QString::fromLatin1(registry.find(id)->name.data(), registry.find(id)->name.size()), name);
    QCOMPARE(registry.id_of(text), std::optional<int>(id));
    QCOMPARE(registry.host_of(id), host);
    QCOMPARE(registry.find(id)->editor_kind, editor_kind);
    // A row that has an editor kind must also be the page editor_page returns for that kind. This
    // is the reverse lookup that makes open_editor show that row.
    if (editor_kind != no_editor_kind) QCOMPARE(registry.editor_page(editor_kind), std::optional<int>(id));
  }

  // A family's row that would take another's slot, name or editor kind is refused and
  // changes nothing, so a mistake in one family cannot hide a page of another.
  void registry_refuses_a_row_that_would_shadow_another_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("editor_kind");
    // ID 10 is an empty slot in the program's table, so the last three rows fail only because of
    // their name or editor kind. kind_bus already belongs to edit_output.
    QTest::newRow("negative ID") << -1 << "nothing" << 0;
    QTest::newRow("ID taken") << int(page_player) << "another_player" << 0;
    QTest::newRow("name taken") << 10 << "player" << 0;
    QTest::newRow("no name") << 10 << "" << 0;
    QTest::newRow("editor kind taken") << 10 << "another_editor" << int(kind_bus);
  }
  void registry_refuses_a_row_that_would_shadow_another() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, editor_kind);
    page_registry registry = program_page_registry();
    const std::vector<int> before = registry.ids();
    const std::string text = name.toStdString();
    event_log unused;
    // The host, page_brief_cont, is a real page, so the refusal comes from the id, name or kind
    // alone.
    QVERIFY(!registry.add({id, text, page_brief_cont, editor_kind, recorder(unused)}));
    // A refused add leaves the id list untouched, and the contested slot, kind and name keep their
    // owners.
    QCOMPARE(registry.ids(), before);
    QCOMPARE(registry.editor_page(kind_bus), std::optional<int>(page_edit_output));
    QCOMPARE(registry.name_of(page_player), std::string_view("player"));
    // Registering the program's pages twice is the same mistake, row by row.
    QVERIFY(!register_program_pages(registry));
    page_registry fresh;
    // A fresh registry gets exactly the ids program_page_registry produces, so the two paths build
    // the same table.
    QVERIFY(register_program_pages(fresh));
    QCOMPARE(fresh.ids(), before);
  }

  void registry_has_no_page_in_the_other_slots() {
    page_registry registry = program_page_registry();
    int named = 0;
    // The scan runs from -1 through id_limit inclusive, so the ids just outside both ends are
    // asked too. Every answer counted must be one of ids().
    for (int id = -1; id <= registry.id_limit(); ++id) named += registry.find(id) != nullptr;
    // Every page found is a registered one, and nothing else answers.
    QCOMPARE(named, static_cast<int>(registry.ids().size()));
    // The console's numbers it left empty, and the one after the program's last own page.
    const std::vector<int> ids = registry.ids();
    // past_own is one above the highest registered id, which is the first slot automatic numbering
    // has not yet used.
    const int past_own = *std::max_element(ids.begin(), ids.end()) + 1;
    for (int id : {0, 10, 13, 18, 26, 31, 33, past_own}) QVERIFY(registry.find(id) == nullptr);
    QVERIFY(!registry.id_of("gallery"));
    event_log unused;
    // set_factory on an unregistered id only replaces factories. It does not create a row.
    registry.set_factory(10, recorder(unused));  // an empty slot stays empty
    QVERIFY(registry.find(10) == nullptr);
  }

  // A page of the program's own is registered without a number and gets the next free one
  // past the console's; its factory hands that number to the page.
  void registry_numbers_the_programs_own_pages() {
    page_registry registry = program_page_registry();
    const std::size_t pages = registry.ids().size();
    const std::optional<int> remote = registry.id_of("remote");
    QVERIFY(remote && *remote >= first_own_page_id);
    event_log log;
    // An id of 0 asks the registry to choose a number.
    QVERIFY(registry.add({0, "own_a", page_setting, no_editor_kind, recorder(log)}));
    // Claiming first_own_page_id + 5 before own_b is added means the automatic numbering for own_b
    // must step over that taken slot.
    QVERIFY(registry.add({first_own_page_id + 5, "numbered", page_setting, no_editor_kind, recorder(log)}));
    QVERIFY(registry.add({0, "own_b", page_setting, no_editor_kind, recorder(log)}));
    const std::vector<int> ids{*remote, registry.id_of("own_a").value_or(0), registry.id_of("own_b").value_or(0)};
    // As a set, the three ids keep their count only if no two are equal, so remote, own_a and
    // own_b all received different numbers.
    QCOMPARE(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (const int id : ids) QVERIFY(id >= first_own_page_id && id < registry.id_limit() && id != first_own_page_id + 5);
    // An own page whose name is taken is refused like any other row.
    QVERIFY(!registry.add({0, "own_a", page_setting, no_editor_kind, recorder(log)}));
    // pages + 3 counts own_a, numbered and own_b. The refused duplicate added nothing.
    QCOMPARE(registry.ids().size(), pages + 3);

    // The real page reports the number its factory was given.
    mixer_rig rig(host_);
    // The page is created straight from the registry row, with the rig's real env. This registry's
    // remote row keeps the program's factory, because the rig only swaps factories in its own
    // registry.
    std::unique_ptr<page> made(registry.find(*remote)->create(host_, rig.nav->env(), *remote));
    QCOMPARE(made->page_id(), *remote);
  }

  // A container's menu lists the rows it hosts that have a place, lowest place first,
  // whatever their IDs or the order they were added in.
  void the_menu_lists_a_containers_rows_by_place() {
    event_log log;
    page_registry registry;
    // In each row the braced group after the factory is its menu place: an ordering number, a
    // label and further fields. Rows without one stay out of the menu. "second" uses id 0 and so
    // is numbered automatically.
    const page_row rows[] = {
        {2, "box", 0, no_editor_kind, recorder(log)},
        {3, "third", 2, no_editor_kind, recorder(log), {30, "THIRD"}},
        {4, "first", 2, no_editor_kind, recorder(log), {10, "FIRST", "FIRST"}},
        {5, "unlisted", 2, no_editor_kind, recorder(log)},
        {6, "elsewhere", 4, no_editor_kind, recorder(log), {5, "ELSEWHERE"}},
        {0, "second", 2, no_editor_kind, recorder(log), {20, "SECOND", "", true}},
    };
    for (const page_row& r : rows) QVERIFY(registry.add(r));
    QStringList listed;
    for (const page_row* r : registry.menu_of(2)) listed << QString::fromLatin1(r->name.data(), r->name.size());
    // By place the order is 10, 20, 30, giving first, second, third. This holds although their ids
    // are 4, an automatic number and 3, and they were added as third, first, second.
    QCOMPARE(listed, QStringList({"first", "second", "third"}));
    // No row is hosted by 5, and "elsewhere" is hosted by 4, so it appears only in menu_of(4).
    QVERIFY(registry.menu_of(5).empty());
    QCOMPARE(registry.menu_of(4).size(), std::size_t(1));
  }

  void every_hosted_page_of_the_table_can_be_shown_by_name() {
    mixer_rig rig(host_);
    int shown = 0;
    for (const int id : rig.registry.ids()) {
      const page_row& e = *rig.registry.find(id);
      // Rows with host 0 can't be reached through any host, so they are skipped. home, which also
      // has host 0, is the root and is kept.
      if (e.id != page_home && e.host == 0) continue;
      // The pages inside the settings menu need the real menu, which this rig records
      // instead; the settings tests show them.
      bool in_settings = false;
      // The walk climbs host by host until it hits 0 or home. Meeting page_setting anywhere on the
      // way marks the row as inside the settings menu; for example set_record goes 30 then 15.
      for (int h = e.host; h != 0 && h != page_home; h = rig.registry.host_of(h)) in_settings |= h == page_setting;
      if (in_settings) continue;
      const QByteArray name(e.name.data(), static_cast<qsizetype>(e.name.size()));
      // Argument 0 is a channel of every kind, so the editors open too.
      QVERIFY2(rig.nav->show_by_name(e.name, 0), name);
      QVERIFY2(rig.nav->is_on_screen(e.id), name);
      ++shown;
    }
    // Eleven rows remain: home, brief_cont, brief_channel, brief_fader, edit_cont, the four
    // editors, player and setting. set_monitor and set_demo have no host, and every other row
    // climbs to setting.
    QCOMPARE(shown, 11);
  }

  // The editor a channel opens in is the row registered for its kind, whatever its ID; a
  // page one family adds is shown by its name through its hosts; a row whose hosts never
  // reach home is not shown (and not followed for ever).
  void the_navigation_follows_the_rows_it_is_given() {
    runtime_options options;
    link_session session{options};
    session.store.load_defaults();
    event_log log;
    page_registry registry;
    // The editors get ids 10 to 13, unlike the program's 6 to 9, to show that open_editor goes by
    // kind. loop_a and loop_b host each other, so their host chain never reaches home.
    const page_row rows[] = {
        {page_home, "home", 0, no_editor_kind, make_page<home_page>},
        {page_brief_cont, "brief_cont", page_home, no_editor_kind, create_brief_cont},
        {page_brief_channel, "brief_channel", page_brief_cont, no_editor_kind, recorder(log)},
        {page_edit_cont, "edit_cont", page_home, no_editor_kind, create_edit_cont},
        {10, "dca_editor", page_edit_cont, kind_dca, recorder(log)},
        {11, "output_editor", page_edit_cont, kind_bus, recorder(log)},
        {12, "efx_editor", page_edit_cont, kind_fx, recorder(log)},
        {13, "input_editor", page_edit_cont, kind_input, recorder(log)},
        {18, "new_page", page_brief_cont, no_editor_kind, recorder(log)},
        {40, "loop_a", 41, no_editor_kind, recorder(log)},
        {41, "loop_b", 40, no_editor_kind, recorder(log)},
    };
    for (const page_row& r : rows) QVERIFY(registry.add(r));
    // The services and navigator here use a fixed clock of 1000, because nothing in this test
    // depends on time.
    shell_services services(session, host_, [] { return 1000u; });
    shell_navigator nav(session, registry, services.refs(), [] { return 1000u; });
    test::show_root(nav, host_);

    for (const auto& [kind, id] : std::initializer_list<std::pair<int, int>>{
             {kind_input, 13}, {kind_fx, 12}, {kind_bus, 11}, {kind_dca, 10}}) {
      // Each kind lands on the id this table registers for it, for example kind_input on 13.
      nav.open_editor(kind, 1);
      QVERIFY(nav.is_on_screen(id));
      QCOMPARE(nav.editor_on_screen(), std::optional<channel_ref>(channel_ref{kind, 1}));
    }
    // Showing an editor by name passes the argument on as the channel index, so editor_on_screen
    // reports input channel 3.
    QVERIFY(nav.show_by_name("input_editor", 3));
    QVERIFY(nav.is_on_screen(13));
    QCOMPARE(nav.editor_on_screen(), std::optional<channel_ref>(channel_ref{kind_input, 3}));

    QVERIFY(nav.show_by_name("new_page", 7));
    QVERIFY(nav.is_on_screen(18));
    // A page one family adds under brief_cont is reached through its host and opened with the
    // given argument.
    QCOMPARE(log.back(), QString("18 open 7"));
    // The host chain of loop_a never reaches home, so nothing is built for it and the page on
    // screen is still 18.
    QVERIFY(!nav.show_by_name("loop_a", 0));
    QVERIFY(nav.made_page(40) == nullptr);
    QVERIFY(nav.is_on_screen(18));
  }

  void a_page_not_built_yet_shows_its_name() {
    mixer_rig rig(host_);
    page_registry plain;
    // A null factory is allowed in a row.
    QVERIFY(plain.add({page_set_demo, "set_demo", 0, no_editor_kind, nullptr}));
    page_host host(host_, plain, rig.nav->env(), {page_set_demo});
    QVERIFY(host.show_page(page_set_demo, 0));
    auto* label = host.current()->findChild<QLabel*>("placeholder_name");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("set_demo"));
  }

  // --- page host ------------------------------------------------------------------------

  void host_makes_each_page_once_and_keeps_the_order_of_operations() {
    mixer_rig rig(host_);
    // The host lists only two pages; show_page refuses any other id.
    page_host host(host_, rig.registry, rig.nav->env(), {page_edit_input, page_edit_dca});
    std::size_t mark = rig.log.size();

    // An id outside the host's list fails before anything is created, and current() stays null.
    QVERIFY(!host.show_page(page_brief_channel, 1));  // not listed
    QVERIFY(host.current() == nullptr);
    QCOMPARE(rig.since(mark), event_log{});

    QVERIFY(host.show_page(page_edit_input, 7));
    // A first show logs in a fixed order: create, then shown, then open with the argument.
    QCOMPARE(rig.since(mark), (event_log{"6 create", "6 shown", "6 open 7"}));
    mark = rig.log.size();

    QVERIFY(host.show_page(page_edit_dca, show_without_open));
    // With show_without_open the page is shown but not opened. The new page is made before the old
    // one is hidden, and hidden comes before the new shown.
    QCOMPARE(rig.since(mark), (event_log{"9 create", "6 hidden", "9 shown"}));
    QVERIFY(host.hosted(page_edit_input)->isHidden());
    QVERIFY(!host.current()->isHidden());
    mark = rig.log.size();

    // Showing the page that is already current with an argument only calls open; there is no
    // hidden or shown.
    QVERIFY(host.show_page(page_edit_dca, 3));  // current again: only open
    // Showing the current page again without an argument logs nothing at all. The next entry after
    // "9 open 3" is the hide caused by switching to page 6.
    QVERIFY(host.show_page(page_edit_dca, show_without_open));
    // Page 6 is reused, so there is no second "6 create".
    QVERIFY(host.show_page(page_edit_input, 2));  // kept, not made again
    QCOMPARE(rig.since(mark), (event_log{"9 open 3", "9 hidden", "6 shown", "6 open 2"}));
    QCOMPARE(host.current_id(), int(page_edit_input));
  }

  void showing_a_page_closes_the_text_entry_without_commit() {
    mixer_rig rig(host_);
    page_host host(host_, rig.registry, rig.nav->env(), {page_edit_input});
    auto* label = new QLabel("CH1", host_);
    bool committed = false;
    text_entry_request r;
    r.target = label;
    // The callback only marks whether a commit happened. The test needs it never to run when the
    // page changes.
    r.callback = [&committed](QWidget*, uint16_t, uint16_t, void*, const std::string&) { committed = true; };
    overlays& on_screen = rig.services.overlays;
    on_screen.open_entry(r);
    QVERIFY(on_screen.entry_open());
    // The host does not list page_edit_dca, so show_page fails.
    QVERIFY(!host.show_page(page_edit_dca, 0));
    // A page the host does not list changes nothing.
    QVERIFY(on_screen.entry_open());
    QVERIFY(host.show_page(page_edit_input, 0));
    // A successful show closes the open entry, and the commit callback is not called.
    QVERIFY(!on_screen.entry_open());
    QVERIFY(!committed);
  }

  // --- the root and forwarding ----------------------------------------------------------

  void start_shows_the_bar_and_the_strips_page() {
    mixer_rig rig(host_);
    // At start only the strips page (3) is made among the recording pages, and it is opened with
    // 0.
    QCOMPARE(rig.log, (event_log{"3 create", "3 shown", "3 open 0"}));
    QCOMPARE(rig.nav->page_on_screen()->page_id(), int(page_brief_channel));
    QVERIFY(rig.nav->is_on_screen(page_home) && rig.nav->is_on_screen(page_brief_cont));
    // Tab 0, the first channel bank, is highlighted at start.
    QCOMPARE(rig.bar()->highlighted_tab(), 0);
  }

  void events_reach_only_the_page_on_screen_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("recorded");
    // Each row pairs an event with the text the receiving page should log after its id.
    QTest::newRow("parameter") << "param" << "param 300 17 1";
    QTest::newRow("channel name") << "name" << "name 4 Vocal";
    QTest::newRow("scene name") << "scene" << "scene 2 Show";
    QTest::newRow("console key") << "key" << "key 60";
    QTest::newRow("console encoder") << "encoder" << "encoder 3 -2";
  }
  void events_reach_only_the_page_on_screen() {
    QFETCH(QString, event);
    QFETCH(QString, recorded);
    mixer_rig rig(host_);
    // send delivers exactly one event of the row's type to the navigator.
    const auto send = [&] {
      if (event == "param") rig.nav->on_param(300, 17, true);
      if (event == "name") rig.nav->on_name(4, "Vocal");
      if (event == "scene") rig.nav->on_scene_name(2, "Show");
      if (event == "key") rig.nav->console_key(60);
      if (event == "encoder") rig.nav->console_encoder(3, -2);
    };
    std::size_t mark = rig.log.size();
    send();
    // At start only page 3 is on screen, so it alone receives the event.
    QCOMPARE(rig.since(mark), event_log{"3 " + recorded});

    rig.nav->open_editor(kind_input, 2);
    // After the input editor (6) and the player (14), the bus editor (8) is opened. Only 8 should
    // log: neither the hidden editor 6, the strips page 3 nor the player gets the event.
    rig.nav->show_player(0);  // the editors' frame stays made, but off screen
    rig.nav->open_editor(kind_bus, 1);
    mark = rig.log.size();
    send();
    QCOMPARE(rig.since(mark), event_log{"8 " + recorded});
  }

  // --- navigation -----------------------------------------------------------------------

  void bank_tabs_switch_bank_and_layer_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("layer");
    // The tab index is the bank. The first two rows set layer 1 and layer 3. The DCA tab keeps
    // layer 2, which the test sets first by clicking tab 2.
    QTest::newRow("CH9-16") << 1 << 1;
    QTest::newRow("AUX1-8") << 3 << 3;
    QTest::newRow("DCA1-4 leaves the layer as it was") << 4 << 2;
  }
  void bank_tabs_switch_bank_and_layer() {
    QFETCH(int, tab);
    QFETCH(int, layer);
    mixer_rig rig(host_);
    // Starting from layer 2 lets the DCA row show that its tab leaves the layer unchanged.
    QTest::mouseClick(rig.bar()->tab(2), Qt::LeftButton);
    QCOMPARE(rig.session.engine.surface().layer(), 2);
    std::size_t mark = rig.log.size();
    QTest::mouseClick(rig.bar()->tab(tab), Qt::LeftButton);
    QCOMPARE(rig.nav->current_bank(), tab);
    QCOMPARE(rig.session.engine.surface().layer(), layer);
    QCOMPARE(rig.bar()->highlighted_tab(), tab);
    // A bank change does not switch pages. It reopens the strips page with -1.
    QCOMPARE(rig.since(mark), event_log{"3 open -1"});

    // Re-selecting the bank only shows the strips page again; the layer stays.
    rig.session.engine.surface().set_layer(0);
    mark = rig.log.size();
    QTest::mouseClick(rig.bar()->tab(tab), Qt::LeftButton);
    QCOMPARE(rig.session.engine.surface().layer(), 0);
    QCOMPARE(rig.since(mark), event_log{"3 open -1"});
  }

  void page_tabs_show_their_pages_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("page");
    QTest::newRow("FADER") << int(tab_fader) << int(page_brief_fader);
    QTest::newRow("MEDIA") << int(tab_media) << int(page_player);
    QTest::newRow("SYSTEM") << int(tab_system) << int(page_setting);
  }
  void page_tabs_show_their_pages() {
    QFETCH(int, tab);
    QFETCH(int, page);
    mixer_rig rig(host_);
    const std::size_t mark = rig.log.size();
    QTest::mouseClick(rig.bar()->tab(tab), Qt::LeftButton);
    QCOMPARE(rig.nav->page_on_screen()->page_id(), page);
    // A page tab builds its page, hides the strips page, shows the new page and opens it with 0,
    // in that order.
    QCOMPARE(rig.since(mark), (event_log{QString("%1 create").arg(page), "3 hidden", QString("%1 shown").arg(page),
                                         QString("%1 open 0").arg(page)}));
    QCOMPARE(rig.bar()->highlighted_tab(), tab);
    // Page tabs leave the current bank at 0.
    QCOMPARE(rig.nav->current_bank(), 0);
  }

  void open_editor_shows_the_editor_of_the_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lights_kind");
    // lights_kind is what surface_state reports for the editor. For DCA it is 0, and editor_index
    // then stays 0 too.
    QTest::newRow("input") << 1 << 3 << int(page_edit_input) << 1;
    QTest::newRow("effect return") << 2 << 1 << int(page_edit_efx) << 2;
    QTest::newRow("MAIN R") << 3 << 9 << int(page_edit_output) << 3;
    QTest::newRow("DCA has no select light") << 4 << 2 << int(page_edit_dca) << 0;
  }
  void open_editor_shows_the_editor_of_the_kind() {
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, page);
    QFETCH(int, lights_kind);
    mixer_rig rig(host_);
    rig.nav->open_editor(kind, index);
    QCOMPARE(rig.nav->page_on_screen()->page_id(), page);
    QCOMPARE(rig.log.back(), QString("%1 open %2").arg(page).arg(index));
    // Opening an editor puts the editors' frame (edit_cont) on screen in place of the bar's
    // container.
    QVERIFY(rig.nav->is_on_screen(page_edit_cont) && !rig.nav->is_on_screen(page_brief_cont));
    QCOMPARE(rig.nav->editor_on_screen(), std::optional<channel_ref>(channel_ref{kind, index}));
    QCOMPARE(rig.nav->surface_state().editor_kind, lights_kind);
    QCOMPARE(rig.nav->surface_state().editor_index, lights_kind ? index : 0);

    const std::size_t mark = rig.log.size();
    // An index past the kind's channels and an unknown kind 7 are both ignored, and no page logs
    // anything.
    rig.nav->open_editor(kind, 99);  // no such channel
    rig.nav->open_editor(7, 0);
    QCOMPARE(rig.since(mark), event_log{});
  }

  void go_to_strips_follows_the_channel_bank_data() {
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("layer");
    // Logical numbers map to banks: 11 (CH12) is bank 1, 26 (FX1) is bank 2 and 35 (AUX8) is bank
    // 3. The rows for DCA1, MAIN L and no channel show that these leave the layer, and for the
    // last two the bank as well, at 3.
    QTest::newRow("CH12") << 11 << 1 << 1;
    QTest::newRow("FX1 on ST-FX") << 26 << 2 << 2;
    QTest::newRow("AUX8") << 35 << 3 << 3;
    QTest::newRow("DCA1 leaves the layer") << 38 << 4 << 3;
    QTest::newRow("MAIN L is on no bank") << 36 << 3 << 3;
    QTest::newRow("no channel") << -1 << 3 << 3;
  }
  void go_to_strips_follows_the_channel_bank() {
    QFETCH(int, logical);
    QFETCH(int, bank);
    QFETCH(int, layer);
    mixer_rig rig(host_);
    // Starting on bank 3 with a bus editor on screen lets the rows that change nothing show the
    // bank and layer still at 3.
    rig.nav->set_current_bank(3);
    rig.nav->open_editor(kind_bus, 0);  // on bank 3, so the editors leave the bank as it is
    rig.nav->go_to_strips(logical);
    QCOMPARE(rig.nav->page_on_screen()->page_id(), int(page_brief_channel));
    // The strips page is reopened with the logical number as given, even -1.
    QCOMPARE(rig.log.back(), QString("3 open %1").arg(logical));
    QCOMPARE(rig.nav->current_bank(), bank);
    QCOMPARE(rig.session.engine.surface().layer(), layer);
    QCOMPARE(rig.bar()->highlighted_tab(), bank);
  }

  void player_and_settings_are_reached_through_the_bar() {
    mixer_rig rig(host_);
    rig.nav->open_editor(kind_input, 0);
    // show_player opens page 14 with its argument, highlights the media tab and makes
    // surface_state report player_shown.
    rig.nav->show_player(3);
    QCOMPARE(rig.log.back(), QString("14 open 3"));
    QCOMPARE(rig.bar()->highlighted_tab(), int(tab_media));
    QVERIFY(rig.nav->surface_state().player_shown);

    rig.nav->show_settings();
    // Settings open without open().
    QCOMPARE(rig.log.back(), QString("15 shown"));
    QCOMPARE(rig.bar()->highlighted_tab(), int(tab_system));
    const surface_page_state s = rig.nav->surface_state();
    QVERIFY(s.settings_shown && !s.player_shown);
    // Leaving the editor for settings clears the editor kind in surface_state to 0.
    QCOMPARE(s.editor_kind, 0);
  }

  void pages_are_shown_by_name_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("on_screen");
    QTest::newRow("strips") << "brief_channel" << 26 << true << int(page_brief_channel);
    QTest::newRow("fader overview") << "brief_fader" << 0 << true << int(page_brief_fader);
    QTest::newRow("output editor") << "edit_output" << 8 << true << int(page_edit_output);
    // Logical channel 40 has no input editor, so the name lookup fails and the strips page stays
    // on screen. set_monitor fails because it has no host.
    QTest::newRow("editor without its channel") << "edit_input" << 40 << false << int(page_brief_channel);
    QTest::newRow("settings") << "setting" << 0 << true << int(page_setting);
    QTest::newRow("in no host") << "set_monitor" << 0 << false << int(page_brief_channel);
    QTest::newRow("unknown") << "gallery" << 0 << false << int(page_brief_channel);
  }
  void pages_are_shown_by_name() {
    QFETCH(QString, name);
    QFETCH(int, argument);
    QFETCH(bool, shown);
    QFETCH(int, on_screen);
    mixer_rig rig(host_);
    QCOMPARE(rig.nav->show_by_name(name.toStdString(), argument), shown);
    // A failed show_by_name leaves the page on screen as it was.
    QCOMPARE(rig.nav->page_on_screen()->page_id(), on_screen);
  }

  void link_icon_follows_the_link_and_reopens_the_connect_dialog() {
    mixer_rig rig(host_);
    int opened = 0;
    rig.nav->set_connect_dialog_opener([&opened] { ++opened; });
    QVERIFY(!rig.bar()->link_shown_online());
    rig.nav->show_link_state(true);
    QVERIFY(rig.bar()->link_shown_online());
    // Bank 3 is set before the click, so the click's return to bank 0 can be seen.
    rig.nav->set_current_bank(3);
    rig.nav->show_link_state(false);
    QVERIFY(!rig.bar()->link_shown_online());

    // The box goes back to the strips at channel 1 before the dialog comes up.
    rig.nav->show_player(0);
    // A click on the link box leaves the player, reopens the strips page with 0 on bank 0, and
    // calls the opener once.
    QTest::mouseClick(rig.bar()->link_box(), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QCOMPARE(rig.nav->page_on_screen()->page_id(), int(page_brief_channel));
    QCOMPARE(rig.log.back(), QString("3 open 0"));
    QCOMPARE(rig.nav->current_bank(), 0);
  }

  // --- the console's keys and encoders --------------------------------------------------

  void console_keys_act_on_the_current_layer() {
    mixer_rig rig(host_);
    param_store& store = rig.session.store;
    // Key 40 (39 + 1) is the layer key for CH9-16. The surface counts layers from 0, so it reports
    // layer 1, and the bar follows it to bank 1.
    rig.nav->console_key(39 + 1);  // layer 2: CH9-16
    QCOMPARE(rig.session.engine.surface().layer(), 1);
    QCOMPARE(rig.nav->current_bank(), 1);
    QCOMPARE(rig.bar()->highlighted_tab(), 1);

    const unsigned on_ch10 = param_id(kind_input, 9, code_on);
    const uint16_t before = store.get(on_ch10);
    // Key 30 is the mute key of strip 2. On layer 2 that strip is CH10, input index 9, so its on
    // parameter flips between 0 and 1.
    rig.nav->console_key(29 + 1);  // mute key of strip 2
    QCOMPARE(store.get(on_ch10), uint16_t(before == 0 ? 1 : 0));
    const bool main_r_soloed = is_soloed(store, kind_bus, main_r_bus);
    // Key 28 (19 + 8 + 1) toggles MAIN R's solo, whatever state it was in.
    rig.nav->console_key(19 + 8 + 1);  // solo key of MAIN R
    QCOMPARE(is_soloed(store, kind_bus, main_r_bus), !main_r_soloed);

    const std::size_t mark = rig.log.size();
    rig.nav->console_key(9);  // select strip 1: its editor
    QCOMPARE(rig.nav->editor_on_screen(), std::optional<channel_ref>(channel_ref{kind_input, 8}));
    rig.nav->console_key(9);  // again: back to the strips, on the channel
    // The strips page stays current in its own host while the editors' frame covers it.
    QCOMPARE(rig.since(mark), (event_log{"6 create", "6 shown", "6 open 8", "6 key 9", "3 open 8", "3 key 9"}));

    rig.nav->console_key(60);
    // Keys the surface does not use go to the page.
    QCOMPARE(rig.log.back(), QString("3 key 60"));
    const std::size_t after = rig.log.size();
    // With the long-press flag, the mute key changes nothing and reaches no page.
    rig.nav->console_key(key_long_press | 29);  // held keys count only on the scene keys
    QCOMPARE(rig.log.size(), after);
  }

  void dca_bank_leaves_the_console_faders_and_keys_on_their_layer() {
    mixer_rig rig(host_);
    control_surface& surface = rig.session.engine.surface();
    QTest::mouseClick(rig.bar()->tab(1), Qt::LeftButton);
    // The DCA tab is reached from bank 1, so the surface should stay on layer 1 (CH9-16).
    QTest::mouseClick(rig.bar()->tab(dca_bank), Qt::LeftButton);
    QCOMPARE(rig.nav->current_bank(), dca_bank);
    QCOMPARE(surface.layer(), 1);
    // The lights of layer 2 stay.
    for (int n : {40, 83, 84}) QVERIFY2(surface.light(n), QByteArray::number(n));

    // The console's faders and keys still act on CH9-16.
    const channel_ref ch9{kind_input, 8};
    std::vector<uint16_t> before = rig.values();
    rig.move_console_fader(0, 777);
    // Slot 0 changes exactly one parameter, CH9's fader, so the DCA bank does not redirect the
    // physical faders.
    QCOMPARE(rig.changed_since(before), std::vector<unsigned>{param_id(ch9.kind, ch9.index, code_fader)});
    before = rig.values();
    rig.nav->console_key(29);  // mute key of strip 1
    // Mute key 29 changes only CH9's on parameter.
    QCOMPARE(rig.changed_since(before), std::vector<unsigned>{param_id(ch9.kind, ch9.index, code_on)});
    rig.nav->console_key(9);  // select strip 1: the editor of CH9
    QCOMPARE(rig.nav->editor_on_screen(), std::optional<channel_ref>(ch9));

    // A layer key from the DCA bank, with the lights of its layer.
    QTest::mouseClick(rig.bar()->tab(dca_bank), Qt::LeftButton);
    // Key 39 selects the first layer, so the surface goes to layer 0, the bar to bank 0, and the
    // two sets of lights swap.
    rig.nav->console_key(39);
    QCOMPARE(surface.layer(), 0);
    QCOMPARE(rig.nav->current_bank(), 0);
    for (int n : {39, 81, 82}) QVERIFY(surface.light(n));
    for (int n : {40, 83, 84}) QVERIFY(!surface.light(n));
  }

  void encoder_turns_and_arrow_keys_do_nothing_while_the_console_is_locked() {
    mixer_rig rig(host_);
    input_router input(host_);
    // As the program wires it: the arrows turn encoder 0 for the page on screen.
    QObject::connect(&input, &input_router::surface_encoder, rig.nav.get(), &shell_navigator::console_encoder);
    param_store& store = rig.session.store;
    const uint16_t phones_before = store.get(headphone_level_id);

    std::size_t mark = rig.log.size();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Left);
    QCOMPARE(rig.since(mark), event_log{"3 encoder 0 1"});

    rig.set_console_lock(true);
    QVERIFY(rig.session.engine.console_locked());
    mark = rig.log.size();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Left);
    QTest::keyClick(host_->windowHandle(), Qt::Key_Right);
    rig.nav->console_encoder(3, 1);
    rig.nav->console_encoder(phones_encoder, 1);
    // While the console is locked, neither the arrows nor direct encoder turns reach a page, and
    // the headphone encoder does nothing either.
    QCOMPARE(rig.since(mark), event_log{});
    QCOMPARE(store.get(headphone_level_id), phones_before);

    rig.set_console_lock(false);
    mark = rig.log.size();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Right);
    QCOMPARE(rig.since(mark), event_log{"3 encoder 0 -1"});
  }

  void headphone_encoder_and_key_drive_the_toast() {
    mixer_rig rig(host_);
    param_store& store = rig.session.store;
    // The expected value is one normal step up, worked out before turning. The test first checks
    // that such a step actually changes the level.
    const uint16_t one_up = step_value(store, headphone_level_id, 1, step_normal);
    QVERIFY(one_up != store.get(headphone_level_id));
    const std::size_t mark = rig.log.size();
    rig.nav->console_encoder(phones_encoder, 3);
    // One step, however far it turned.
    QCOMPARE(store.get(headphone_level_id), one_up);
    // The headphone encoder is not the page's.
    QCOMPARE(rig.since(mark), event_log{});
    phones_toast& toast = rig.nav->phones();
    QVERIFY(toast.isVisible());
    // The toast text is "Phone: " followed by the same value text the store gives for the
    // headphone level.
    QCOMPARE(toast.text(), QString("Phone: %1").arg(QString::fromStdString(value_text(store, headphone_level_id))));
    // An unpinned toast arms its hide as soon as it is shown.
    QVERIFY(toast.hide_pending());

    rig.nav->console_key(6);  // pin
    // Key 6 pins the toast: it stays visible with no hide pending, light 6 is lit, and
    // surface_state reports phones_pinned.
    QVERIFY(toast.pinned() && toast.isVisible() && !toast.hide_pending());
    QVERIFY(rig.session.engine.surface().light(6));
    QVERIFY(rig.nav->surface_state().phones_pinned);
    rig.nav->console_encoder(phones_encoder, -1);
    // A pinned toast stays.
    QVERIFY(!toast.hide_pending());
    rig.nav->console_key(6);  // unpin
    // Unpinning hides the toast at once rather than waiting for the timer, and turns light 6 off.
    QVERIFY(!toast.pinned() && !toast.isVisible());
    QVERIFY(!rig.session.engine.surface().light(6));

    rig.nav->console_encoder(phones_encoder, 1);
    toast.expire();  // what the 2000 ms timer does
    QVERIFY(!toast.isVisible());
  }

  // --- meter bridge ---------------------------------------------------------------------

  void meter_bridge_segments_data() {
    QTest::addColumn<int>("db");
    QTest::addColumn<int>("segment");
    // Each pair is the lowest and highest dB of a segment: 1 starts at -30, 2 at -20, 3 at -10, 4
    // at -7, 5 at -4, 6 at -2, 7 at 0, 8 at 2, 9 at 4, 10 at 7, 11 at 10 and 12 at 14. Below -30
    // is 0.
    const std::pair<int, int> rows[] = {{-128, 0}, {-31, 0}, {-30, 1}, {-21, 1}, {-20, 2}, {-11, 2}, {-10, 3},
                                        {-8, 3},   {-7, 4},  {-5, 4},  {-4, 5},  {-3, 5},  {-2, 6},  {-1, 6},
                                        {0, 7},    {1, 7},   {2, 8},   {3, 8},   {4, 9},   {6, 9},   {7, 10},
                                        {9, 10},   {10, 11}, {13, 11}, {14, 12}, {100, 12}};
    for (const auto& [db, segment] : rows) QTest::newRow(qPrintable(QString::number(db))) << db << segment;
  }
  void meter_bridge_segments() {
    QFETCH(int, db);
    QFETCH(int, segment);
    QCOMPARE(bridge_segment(db), segment);
  }

  void meter_bridge_levels_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("meter_word");  // the channel's meter parameter
    QTest::addColumn<int>("fader_raw");   // buses only
    QTest::addColumn<int>("percent");     // MAIN only (ID 3179)
    QTest::addColumn<int>("db");
    // The meter word holds two signed bytes. In the first row, index 5 reads the high byte 0xF4,
    // which is -12 as a signed byte.
    QTest::newRow("odd input reads the high byte") << 1 << 5 << 0xF406 << 0 << 0 << -12;
    // For stereo index 16 the bytes are 3 and -5 (0xFB), and the louder, 3, wins. The next row
    // swaps them and still expects 3, which holds only if the bytes are compared as signed.
    QTest::newRow("stereo input: the louder byte") << 1 << 16 << 0x03FB << 0 << 0 << 3;
    QTest::newRow("stereo input: signed compare") << 1 << 18 << 0xFB03 << 0 << 0 << 3;
    // The effect return reads the low byte 0xF6, which is -10.
    QTest::newRow("effect return: low byte") << 2 << 1 << 0x7FF6 << 0 << 0 << -10;
    // For buses the fader is added. Raw 1200 gives -10 unchanged, while 1000 lowers it to -30. Raw
    // 0 turns the aux off, giving -100 whatever its bytes hold.
    QTest::newRow("aux at 0 dB") << 3 << 2 << 0x00F6 << 1200 << 0 << -10;
    QTest::newRow("aux 20 dB down") << 3 << 2 << 0x00F6 << 1000 << 0 << -30;
    QTest::newRow("aux off") << 3 << 3 << 0x1400 << 0 << 0 << -100;
    // MAIN L reads its low byte (-5) and MAIN R its high byte (-5). MAIN R's 50 percent output
    // takes a further 6 dB off, giving -11.
    QTest::newRow("MAIN L at full output") << 3 << 8 << 0x00FB << 1200 << 100 << -5;
    QTest::newRow("MAIN R at half output") << 3 << 9 << 0xFB00 << 1200 << 50 << -11;
  }
  void meter_bridge_levels() {
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, meter_word);
    QFETCH(int, fader_raw);
    QFETCH(int, percent);
    QFETCH(int, db);
    runtime_options options;
    param_store store(options);
    // Only the channel's own meter word and, for buses, the fader and MAIN output percent are set.
    // The rest of the store keeps its defaults.
    store.set_local(static_cast<unsigned>(meter_id(kind, index).id), static_cast<uint16_t>(meter_word));
    if (kind == kind_bus) {
      store.set_local(param_id(kind, index, code_fader), static_cast<uint16_t>(fader_raw));
      // The percent is written into both bytes, so the value is the same whichever byte is read.
      store.set_local(main_level_percent_id, static_cast<uint16_t>(percent | percent << 8));
    }
    QCOMPARE(bridge_level_db(store, kind, index), db);
  }

  void meter_bridge_ballistics_and_spacing() {
    // A bar's value is ten per segment. It jumps up to segment 9's 90 at once, but falls ten per
    // tick toward a lower segment and never goes under that segment's 10 times value.
    QCOMPARE(bridge_next_value(0, 9), 90);    // instant rise
    QCOMPARE(bridge_next_value(90, 2), 80);   // falls ten per tick
    QCOMPARE(bridge_next_value(25, 2), 20);   // but not below the segment
    QCOMPARE(bridge_next_value(5, 0), 0);
    // Three 12-pixel bars in 100 pixels leave 64 pixels spare, split into four equal gaps of 16:
    // starts at 16, 44 and 72. In 30 pixels there is no room, so the bars pack from 0.
    QCOMPARE(bridge_bar_positions(100, {12, 12, 12}), (std::vector<int>{16, 44, 72}));
    QCOMPARE(bridge_bar_positions(30, {12, 12, 12}), (std::vector<int>{0, 12, 24}));
  }

  void meter_bridge_reads_only_while_a_fader_page_is_up() {
    mixer_rig rig(host_);
    meter_bridge& bridge = rig.nav->bridge();
    QVERIFY(bridge.ticking());
    param_store& store = rig.session.store;
    const unsigned ch1_meter = static_cast<unsigned>(meter_id(kind_input, 0).id);
    // 0x0005 is +5 dB in the low byte, which is segment 9, so the bar target is 90.
    store.set_local(ch1_meter, 0x0005);  // +5 dB: segment 9

    // Link down: no reads, and the bars stay where they are.
    bridge.tick(0);
    // With the link down the tick neither requests meters nor moves the bar.
    QVERIFY(!store.requests().contains(ch1_meter));
    QCOMPARE(bridge.bar_value(0), 0);

    rig.bring_link_up();
    // clear_all empties the request list, so only what this tick asks for is seen. The list
    // includes CH1's meter and bus index 9 (MAIN R).
    store.clear_all();
    bridge.tick(100);
    QVERIFY(store.requests().contains(ch1_meter));
    QVERIFY(store.requests().contains(static_cast<unsigned>(meter_id(kind_bus, 9).id)));
    QCOMPARE(bridge.bar_value(0), 90);

    // With an editor on screen the bars still move, but nothing is read.
    rig.nav->open_editor(kind_input, 0);
    store.clear_all();
    // 0x00E0 is -32 dB, segment 0, so the bar now falls by ten per tick from 90.
    store.set_local(ch1_meter, 0x00E0);  // -32 dB
    bridge.tick(200);
    QVERIFY(store.requests().empty());
    QCOMPARE(bridge.bar_value(0), 80);
    // A tick only 20 ms later issues no read, but the bar still falls from 80 to 70.
    bridge.tick(220);  // too soon for another round, but the bars fall on every tick
    QCOMPARE(bridge.bar_value(0), 70);
  }

  void meter_bridge_times_its_rounds_on_the_navigation_clock() {
    mixer_rig rig(host_);
    QVERIFY(rig.nav->bridge().ticking());
    rig.bring_link_up();
    param_store& store = rig.session.store;
    const unsigned ch1_meter = static_cast<unsigned>(meter_id(kind_input, 0).id);
    // The bridge's timer is its direct QTimer child. It is found without a name because none is
    // given to it.
    QTimer* tick = rig.nav->bridge().findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tick);
    const auto next_tick_reads = [&] {
      store.clear_all();
      // The spy is connected after the bridge's own handler, so when wait() returns the handler
      // has already run and any read is already in the request list.
      QSignalSpy ticked(tick, &QTimer::timeout);  // after the bridge's own handler
      return ticked.wait() && store.requests().contains(ch1_meter);
    };
    QVERIFY(next_tick_reads());
    // The injected clock stands still: however long the wall clock runs, no new round.
    QVERIFY(!next_tick_reads());
    rig.now += bridge_request_period_ms;
    QVERIFY(next_tick_reads());
  }

  void meter_bridge_aux_bar_follows_its_fader() {
    mixer_rig rig(host_);
    meter_bridge& bridge = rig.nav->bridge();
    rig.bring_link_up();
    param_store& store = rig.session.store;
    // Bar 21 belongs to AUX1 (bus index 0).
    const int aux1_bar = 21;
    store.set_local(static_cast<unsigned>(meter_id(kind_bus, 0).id), 0x00FF);  // a constant -1 dB
    const unsigned fader = param_id(kind_bus, 0, code_fader);
    // Raw fader 1300 adds +10 dB to the meter's -1 dB, giving 9 dB. That is segment 10, so the bar
    // goes to 100.
    store.set_local(fader, 1300);  // +10 dB: 9 dB after the fader
    bridge.tick(0);
    QCOMPARE(bridge.bar_value(aux1_bar), 100);
    // Raw 1000 is -20 dB, so the bar heads to -21 dB, segment 1, target 10. Two ticks take it from
    // 100 through 90 to 80.
    store.set_local(fader, 1000);  // -20 dB: -21 dB
    bridge.tick(100);
    bridge.tick(200);
    QCOMPARE(bridge.bar_value(aux1_bar), 80);
    // Nine more ticks are enough to bring 80 down to the floor of 10, where it stays.
    for (int t = 3; t < 12; ++t) bridge.tick(t * 100);
    QCOMPARE(bridge.bar_value(aux1_bar), 10);
  }

  void meter_bridge_labels_sit_over_their_bars() {
    mixer_rig rig(host_);
    meter_bridge& bridge = rig.nav->bridge();
    // The bridge is given the host window as parent and its full 1272-pixel width so that it
    // really lays out its bars and labels.
    bridge.setParent(host_);
    bridge.setGeometry(0, 0, 1272, bridge_height);
    bridge.show();
    // Bar 16 is labelled as the stereo pair "17/18", bar 18 "DIGI" and bar 30 "R".
    QCOMPARE(bridge.label(16)->text(), QString("17/18"));
    QCOMPARE(bridge.label(18)->text(), QString("DIGI"));
    QCOMPARE(bridge.label(30)->text(), QString("R"));
    for (int n = 0; n < bridge_bar_count; ++n) {
      // Bars and labels are moved by their parents' positions into one coordinate space before
      // their centres are compared, since they may sit in different parent widgets.
      const QRect bar = bridge.bar(n)->geometry().translated(bridge.bar(n)->parentWidget()->pos());
      const QRect label = bridge.label(n)->geometry().translated(bridge.label(n)->parentWidget()->pos());
      QVERIFY(qAbs(bar.center().x() - label.center().x()) <= 1);
      QCOMPARE(bar.width(), bridge_bar_width);
    }
    // The first bar starts right of the edge, as bridge_bar_positions leaves a margin when there
    // is room.
    QVERIFY(bridge.bar(0)->geometry().left() > 0);
  }

  // --- channel colours ------------------------------------------------------------------

  void channel_colour_table_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rgb565");
    // The values are RGB565 words. Index 0 and any index past the table (13, or even 0xFFFF) give
    // the same default colour, so an out-of-range stored value still draws.
    QTest::newRow("default") << 0 << 0x5AEB;
    QTest::newRow("blue") << 1 << 0x43B8;
    QTest::newRow("cyan") << 3 << 0x069A;
    QTest::newRow("yellow") << 8 << 0xEEA8;
    QTest::newRow("last") << 12 << 0xC305;
    QTest::newRow("beyond the table") << 13 << 0x5AEB;
    QTest::newRow("far beyond") << 0xFFFF << 0x5AEB;
  }
  void channel_colour_table() {
    QFETCH(int, index);
    QFETCH(int, rgb565);
    QCOMPARE(int(channel_colour(static_cast<uint16_t>(index))), rgb565);
  }

  void colour_picker_sets_the_colour_and_closes_data() {
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("stored");
    // The click names a button by its object name. An empty name means a click on the overlay
    // outside the panel, which closes the picker and keeps the stored 4.
    QTest::newRow("a swatch") << "colour_swatch_7" << 7;
    QTest::newRow("CLR") << "colour_clear" << 0;
    QTest::newRow("beside the panel") << "" << 4;
  }
  void colour_picker_sets_the_colour_and_closes() {
    QFETCH(QString, click);
    QFETCH(int, stored);
    runtime_options options;
    param_store store(options);
    // This id must be the colour of the channel the picker is opened for below, kind_bus index 2,
    // which the test's comment calls AUX3.
    const unsigned id = colour_base_id + 28 + 2;  // AUX3
    store.set_local(id, 4);
    overlays on_screen(host_);
    QWidget* picker = open_colour_picker(on_screen, store, QPoint(300, 200), kind_bus, 2);
    QVERIFY(picker && picker->isVisible());
    // The panel is placed at the point the picker was asked to open at.
    QCOMPARE(picker->findChild<QWidget*>("colour_picker_panel")->pos(), QPoint(300, 200));
    // The QPointer becomes null once the picker is deleted. Sending the posted DeferredDelete
    // events makes a deleteLater take effect before the check.
    QPointer<QWidget> alive = picker;
    if (click.isEmpty())
      QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(50, 50));
    else
      QTest::mouseClick(picker->findChild<QAbstractButton*>(click), Qt::LeftButton);
    QCOMPARE(int(store.get(id)), stored);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    // For kind_bus index 10, open_colour_picker returns null and no picker is opened.
    QVERIFY(open_colour_picker(on_screen, store, QPoint(), kind_bus, 10) == nullptr);
  }

  // --- renaming -------------------------------------------------------------------------

  void renaming_stores_and_shows_the_name_data() {
    // An empty name falls back to the channel's default: CH5 for input 4, CH17/18 for stereo input
    // 16, FX1, LEFT for MAIN L and DCA2. U+9F13 takes 3 bytes in UTF-8, so eleven take 33 bytes
    // and ten take 30, the most that fits 31.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("a name") << 1 << 4 << "Kick" << "Kick";
    QTest::newRow("empty: default input name") << 1 << 4 << "" << "CH5";
    QTest::newRow("empty: stereo input") << 1 << 16 << "" << "CH17/18";
    QTest::newRow("empty: effect return") << 2 << 0 << "" << "FX1";
    QTest::newRow("empty: MAIN L") << 3 << 8 << "" << "LEFT";
    QTest::newRow("empty: DCA") << 4 << 1 << "" << "DCA2";
    // Eleven three-byte characters do not fit 31 bytes; the cut keeps whole characters.
    QTest::newRow("cut on a whole character") << 1 << 0 << QString(11, QChar(0x9F13)) << QString(10, QChar(0x9F13));
  }
  void renaming_stores_and_shows_the_name() {
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    mixer_rig rig(host_);
    // The label's text becomes the starting text of the entry, and the name is written back into
    // the label afterwards.
    auto* label = new QLabel("old", host_);
    label->setGeometry(10, 10, 120, 30);
    label->show();
    rename_channel(rig.nav->env(), label, kind, index);
    QVERIFY(rig.services.overlays.entry_open());
    // The entry is the only QLineEdit under the host window, so the first match is the one
    // rename_channel opened.
    auto* edit = host_->findChild<QLineEdit*>();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString("old"));
    edit->setText(typed);
    const std::size_t mark = rig.log.size();
    // Closing with true commits the typed text through rename_channel's callback.
    rig.services.overlays.close_entry(true);
    // Names are kept by logical channel number, which is also the number the page is told in
    // on_name.
    const int logical = logical_of(kind, index);
    const std::string_view stored = rig.session.engine.names().channel_name(logical);
    QCOMPARE(QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size())), name);
    QCOMPARE(label->text(), name);
    // The strips page on screen receives the stored name, including any default or cut, exactly
    // once.
    QCOMPARE(rig.since(mark), event_log{QString("3 name %1 %2").arg(logical).arg(name)});
    // The engine also queues the logical channel in channel_updates.
    QVERIFY(rig.session.engine.names().channel_updates().contains(logical));
  }
};

// QTEST_MAIN runs every private slot in turn. Each *_data slot feeds its rows to the test slot of
// the same name without the suffix.
QTEST_MAIN(pages_test)
#include "pages_test.moc"
