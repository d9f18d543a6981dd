// The numbers of every fader's scale stay readable on the pages as the program shows them:
// wherever the knob stands it never covers one (the numbers are left of the knob's whole
// width, not only of the track), none runs out of its fader, and no button of the page sits
// on one (the L/R pair of a stereo send among them).
#include <QAbstractButton>
#include <QApplication>
#include <QtTest>
#include <memory>

#include "app/core/cmdline.h"
#include "ui/foundation/fonts.h"
#include "ui/foundation/resource_volume.h"
#include "ui/shell/program.h"
#include "ui/shell/shell_navigator.h"
#include "ui/widgets/fader.h"

using namespace vorante;

namespace {

QString where(const QWidget* w) {
  QStringList parts;
  for (const QWidget* at = w; at; at = at->parentWidget())
    if (!at->objectName().isEmpty()) parts.prepend(at->objectName());
  return parts.join('/');
}

}  // namespace

class scale_numbers_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    resource_volume_mount();
    QVERIFY(fonts_init());
  }

  void no_knob_or_button_covers_a_number_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("least");  // faders with a scale the page shows at the least
    QTest::newRow("overview, channels") << "brief_fader" << 0 << "A" << 18;
    QTest::newRow("overview, sends to an aux") << "brief_fader" << 0 << "AUX1" << 23;
    QTest::newRow("home, MAIN L and R") << "brief_cont" << 0 << "" << 2;
    QTest::newRow("stereo channel editor") << "edit_input" << 16 << "OVERVIEW" << 13;
    QTest::newRow("channel editor, fader tab") << "edit_input" << 0 << "FADER" << 21;
    QTest::newRow("output editor") << "edit_output" << 0 << "FADER" << 1;
    QTest::newRow("DCA editor") << "edit_dca" << 0 << "FADER" << 1;
  }
  void no_knob_or_button_covers_a_number() {
    QFETCH(QString, page);
    QFETCH(int, argument);
    QFETCH(QString, part);
    QFETCH(int, least);
    auto prog = std::make_unique<program>();
    launch_requests requests;
    requests.show = show_request{page.toStdString(), argument, part.toStdString()};
    QVERIFY(!prog->start({}, requests, true).has_value());
    QVERIFY(QTest::qWaitForWindowExposed(&prog->window()));
    QWidget* window = &prog->window();

    std::vector<std::pair<QRect, const QAbstractButton*>> buttons;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisibleTo(window)) buttons.emplace_back(QRect(b->mapTo(window, QPoint()), b->size()), b);

    int scales = 0;
    for (const fader* f : window->findChildren<fader*>()) {
      if (!f->isVisibleTo(window) || f->tick_labels().empty()) continue;
      ++scales;
      const QRect knob = f->knob_geometry();
      for (const fader::tick_label& l : f->tick_labels()) {
        const QString what = QString("%1 \"%2\" at x %3..%4").arg(where(f), l.text).arg(l.box.left()).arg(l.box.right());
        QVERIFY2(l.box.right() < knob.left(),
                 qPrintable(QString("%1 under the knob's x %2..%3").arg(what).arg(knob.left()).arg(knob.right())));
        QVERIFY2(l.box.left() >= 0, qPrintable(what + " out of its fader"));
        const QRect on_window(f->mapTo(window, l.box.topLeft()), l.box.size());
        for (const auto& [r, b] : buttons)
          QVERIFY2(!r.intersects(on_window), qPrintable(QString("%1 under the button %2 \"%3\"").arg(what, where(b), b->text())));
      }
    }
    QVERIFY2(scales >= least, qPrintable(QString("%1 scales").arg(scales)));
  }
};

QTEST_MAIN(scale_numbers_test)
#include "scale_numbers_test.moc"
