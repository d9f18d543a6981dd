// A page looks the same however it was reached: opened by name at start ("--show"), before
// the window first shows, or reached from the running program as the user reaches it. The
// program is built as main() builds it: the window first, the screen font after.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/core/cmdline.h"
#include "app/params/ids.h"
#include "tests/support/page_lookup.h"
#include "ui/foundation/fonts.h"
#include "ui/foundation/resource_volume.h"
#include "ui/screens/mixer/brief_cont.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/program.h"
#include "ui/shell/shell_navigator.h"

using namespace vorante;

namespace {

// Every label of a page with its text and font, in the page's order.
struct label_look {
  QString text;
  QString family;
  int pixels;
};

std::vector<label_look> label_looks(const QWidget* page) {
  std::vector<label_look> out;
  for (const QLabel* l : page->findChildren<QLabel*>())
    out.push_back({l->text(), l->font().family(), QFontInfo(l->font()).pixelSize()});
  return out;
}

// How the user reaches the page in a running program.
using reach_fn = std::function<void(program&)>;

}  // namespace

Q_DECLARE_METATYPE(reach_fn)

class show_look_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform_font_ = QApplication::font();
    resource_volume_mount();
    QVERIFY(fonts_init());
  }

  void a_page_shown_by_name_looks_as_when_reached_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");  // a text the page must show at the screen font
    QTest::addColumn<reach_fn>("reach");
    QTest::newRow("DCA editor") << "edit_dca" << int(page_edit_dca) << "DCA GROUP"
                                << reach_fn([](program& p) { p.nav().open_editor(kind_dca, 0); });
    QTest::newRow("fader overview") << "brief_fader" << int(page_brief_fader) << "SENDS ON FADERS"
                                    << reach_fn([](program& p) {
                                         auto* bar = test::home_page<brief_cont_page>(p.nav(), page_brief_cont);
                                         QTest::mouseClick(bar->tab(tab_fader), Qt::LeftButton);
                                       });
  }
  void a_page_shown_by_name_looks_as_when_reached() {
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(reach_fn, reach);

    // As main(): the window is made before the screen font is chosen.
    QApplication::setFont(platform_font_);
    std::vector<label_look> shown;
    {
      auto prog = std::make_unique<program>();
      QApplication::setFont(font_20());
      launch_requests requests;
      requests.show = show_request{name.toStdString(), 0, ""};
      QVERIFY(!prog->start({}, requests, true).has_value());
      QVERIFY(QTest::qWaitForWindowExposed(&prog->window()));
      QVERIFY(prog->nav().is_on_screen(id));
      shown = label_looks(prog->nav().made_page(id));
    }

    std::vector<label_look> reached;
    {
      auto prog = std::make_unique<program>();
      launch_requests requests;
      requests.show = show_request{"brief_channel", 0, ""};
      QVERIFY(!prog->start({}, requests, true).has_value());
      QVERIFY(QTest::qWaitForWindowExposed(&prog->window()));
      QVERIFY(prog->nav().made_page(id) == nullptr);
      reach(*prog);
      QVERIFY(prog->nav().is_on_screen(id));
      reached = label_looks(prog->nav().made_page(id));
    }

    QCOMPARE(shown.size(), reached.size());
    bool title_seen = false;
    for (std::size_t n = 0; n < shown.size(); ++n) {
      const QString what = shown[n].text.isEmpty() ? QString("label %1").arg(n) : shown[n].text;
      QVERIFY2(shown[n].family == reached[n].family && shown[n].pixels == reached[n].pixels,
               qPrintable(QString("%1: %2 %3 px shown by name, %4 %5 px reached")
                              .arg(what, shown[n].family)
                              .arg(shown[n].pixels)
                              .arg(reached[n].family)
                              .arg(reached[n].pixels)));
      if (shown[n].text == title) {
        title_seen = true;
        QCOMPARE(shown[n].pixels, QFontInfo(font_20()).pixelSize());
      }
    }
    QVERIFY(title_seen);
  }

 private:
  // The application's font before the program chose its own.
  QFont platform_font_;
};

QTEST_MAIN(show_look_test)
#include "show_look_test.moc"
