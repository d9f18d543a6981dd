// A run started on one page ("--show PAGE[:ARG[:PART]]") with a console given, on a link to
// the simulated console in memory: the page is put on screen as the program puts it there,
// before the link reads, and then the console is read. The page, or its tab or view, stays
// on screen connected, draws the console's values, asks the console what it shows in the
// console's order, and writes nothing while the user does nothing.
//
// One start of each kind also runs as two processes on loopback (tests/e2e); the rows here
// are the other pages, tabs and banks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/cmdline.h"
#include "app/protocol/config_texts.h"
#include "app/protocol/messages.h"
#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/shell/shell_navigator.h"
#include "ui/pages/page.h"
#include "ui/pages/page_registry.h"
#include "ui/shell/start_pages.h"

using namespace vorante;

namespace {

// Steps after the read before the picture is taken: the five seconds a capture run waits,
// at the engine's pace, so meters and console-side moves have come in.
constexpr int settle_steps = 5000 / static_cast<int>(pace_period_ms);
// On a console that moves nothing of its own, what the pages still do after the read runs
// on their own timers in real time, none longer than a tenth of a second: once this much
// has passed, every one of them is due and fires in the next turn of the event loop.
constexpr qint64 quiet_settle_ms = 300;

// The page (and part) a run was started on, on a console read to the end.
struct started_page {
  std::unique_ptr<test::memory_rig> rig;
  bool shown = false;      // the page was put on screen
  QString part_shown;      // the part's name as the program reports it, empty without one
  bool read = false;       // the console's first full read ended
  QImage picture;          // the window after the settle steps
};

// The order of program::start: the strips page first, then the page asked for and its part,
// and only then the link reads.
enum class console_kind { lively, quiet };

started_page start_on(QWidget* host, const std::vector<std::string>& sim_args, const show_request& show,
                      console_kind kind = console_kind::lively) {
  started_page s;
  s.rig = std::make_unique<test::memory_rig>(host, sim_args, test::memory_rig::setup{.wire = test::wire_settings});
  if (!s.rig->console.ready()) return s;
  shell_navigator& nav = *s.rig->nav;
  nav.go_to_strips(0);
  s.shown = nav.show_by_name(show.page, show.argument);
  if (s.shown && !show.part.empty() && show_start_part(nav, QString::fromStdString(show.page), show.part)) {
    const std::span<const char* const> names = nav.page_on_screen()->part_names();
    s.part_shown = QString::fromLatin1(names[static_cast<std::size_t>(*pick_part(names, show.part))]);
  }
  s.read = s.rig->read_console();
  if (kind == console_kind::lively) {
    s.rig->run(settle_steps);
  } else {
    QElapsedTimer since;
    since.start();
    (void)s.rig->until([&] { return since.elapsed() >= quiet_settle_ms; }, std::numeric_limits<int>::max());
    QCoreApplication::processEvents();
  }
  s.picture = host->grab().toImage();
  return s;
}

std::string text_of(const std::vector<uint8_t>& payload) { return std::string(payload.begin(), payload.end()); }

// The console's options with its values made from `seed` (its defaults when empty).
std::vector<std::string> with_values(std::vector<std::string> args, const std::string& seed) {
  if (!seed.empty()) args.insert(args.begin(), {"--random-values", seed});
  return args;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<std::string>)

class start_pages_link_test : public QObject, protected test::host_window {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(open_host({1280, 800})); }
  void cleanup() { close_host(); }

  void a_started_page_draws_the_console_connected_and_writes_nothing_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("part");     // as asked on the command line
    QTest::addColumn<QString>("shown");    // the part's name as the program reports it
    QTest::addColumn<QString>("values");   // the seed of the console's values, none for its defaults
    QTest::addColumn<std::vector<std::string>>("sim");      // the console's other options
    QTest::addColumn<std::vector<std::string>>("queries");  // the page's own queries, in this order
    const std::vector<std::string> lively = {"--meters", "--activity", "1"};
    const std::vector<std::string> metered = {"--meters"};
    const std::vector<std::string> none;
    QTest::newRow("parts/aux_geq") << "edit_output" << 0 << "geq" << "GEQ" << "9" << lively << none;
    QTest::newRow("parts/effect_peq") << "edit_efx" << 1 << "PEQ" << "PEQ" << "9" << lively << none;
    QTest::newRow("parts/dca_faders") << "edit_dca" << 2 << "fader" << "FADER" << "9" << lively << none;
    QTest::newRow("parts/overview_b") << "brief_fader" << 0 << "B" << "B" << "9" << lively << none;
    QTest::newRow("parts/overview_sends") << "brief_fader" << 0 << "C" << "C" << "9" << lively << none;
    QTest::newRow("parts/overview_fx2") << "brief_fader" << 0 << "FX2" << "FX2" << "9" << lively << none;
    QTest::newRow("banks/st_fx") << "brief_channel" << 16 << "" << "" << "5" << metered << none;
    QTest::newRow("banks/dca") << "brief_channel" << 38 << "" << "" << "5" << metered << none;
    QTest::newRow("banks/fader_overview") << "brief_fader" << 0 << "" << "" << "5" << metered << none;
    QTest::newRow("banks/dca_editor") << "edit_dca" << 2 << "" << "" << "5" << metered << none;
    QTest::newRow("inputs/stereo") << "edit_input" << 16 << "" << "" << "5" << metered << none;
    QTest::newRow("inputs/digi") << "edit_input" << 24 << "" << "" << "5" << metered << none;
    QTest::newRow("pages/set_sys") << "set_sys" << 0 << "" << "" << "" << none
                                   << std::vector<std::string>{std::string(system_page_query)};
  }
  void a_started_page_draws_the_console_connected_and_writes_nothing() {
    QFETCH(QString, page);
    QFETCH(int, argument);
    QFETCH(QString, part);
    QFETCH(QString, shown);
    QFETCH(QString, values);
    QFETCH(std::vector<std::string>, sim);
    QFETCH(std::vector<std::string>, queries);
    const show_request request{.page = page.toStdString(), .argument = argument, .part = part.toStdString()};

    started_page s = start_on(host_, with_values(sim, values.toStdString()), request);
    QVERIFY2(s.rig->console.ready(), s.rig->console.error().c_str());
    QVERIFY(s.shown);
    QCOMPARE(s.part_shown, shown);
    QVERIFY(s.read);
    const shell_navigator& nav = *s.rig->nav;
    QVERIFY(nav.link_online());
    // Still the page asked for: nothing the console sent took the screen elsewhere.
    QCOMPARE(nav.page_on_screen()->page_id(), *nav.registry().id_of(request.page));
    QCOMPARE(s.picture.size(), QSize(1280, 800));

    // Values that came from the console never go back to it.
    const test::memory_console& console = s.rig->console;
    QVERIFY(console.received_payloads(message_code::write_params).empty());
    // The unnamed console is named once; nothing else is changed.
    for (const auto& c : console.received_payloads(message_code::config_command))
      QVERIFY2(text_of(c).starts_with("DEVNAME="), text_of(c).c_str());
    // The page's queries arrive as one run, in order.
    if (!queries.empty()) {
      std::vector<std::string> asked;
      for (const auto& q : console.received_payloads(message_code::config_query)) asked.push_back(text_of(q));
      const auto first = std::find(asked.begin(), asked.end(), queries.front());
      QVERIFY(first != asked.end());
      QVERIFY(static_cast<std::size_t>(asked.end() - first) >= queries.size());
      for (std::size_t i = 0; i < queries.size(); ++i) QCOMPARE(first[static_cast<long>(i)], queries[i]);
    }
    if (values.isEmpty()) return;

    // The picture is the console's: on a console without meters or moves of its own, the
    // same values draw it again pixel for pixel, and other values draw another.
    s.rig.reset();
    renew_host();
    started_page first = start_on(host_, with_values({}, values.toStdString()), request, console_kind::quiet);
    QVERIFY(first.read);
    const QImage picture = first.picture;
    first.rig.reset();
    renew_host();
    started_page again = start_on(host_, with_values({}, values.toStdString()), request, console_kind::quiet);
    QVERIFY(again.read);
    QVERIFY(again.picture == picture);
    again.rig.reset();
    renew_host();
    started_page other = start_on(host_, with_values({}, values.toStdString() + "1"), request, console_kind::quiet);
    QVERIFY(other.read);
    QVERIFY(other.picture != picture);
    other.rig.reset();
  }

 private:
  // A window of its own for the next start: the last one's pages stay in their host.
  void renew_host() {
    close_host();
    QVERIFY(open_host({1280, 800}));
  }
};

QTEST_MAIN(start_pages_link_test)
#include "start_pages_link_test.moc"
