// Which dialog Return and Escape go to when several layers of the window could take them:
// only one on screen, the one drawn on top, and never a button the user cannot see or use.
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "tests/ui/host_window.h"
#include "ui/widgets/dialog_keys.h"

using namespace vorante;

namespace {

// A layer over the whole window with its two buttons, as the program's dialogs are made.
struct layer {
  QWidget* dialog;
  QPushButton* confirm;
  QPushButton* cancel;

  layer(QWidget* host, const QString& name) : dialog(new QWidget(host)) {
    dialog->setObjectName(name);
    dialog->setGeometry(host->rect());
    confirm = new QPushButton("OK", dialog);
    cancel = new QPushButton("CANCEL", dialog);
    cancel->move(0, 40);
    dialog_keys::attach(dialog, confirm, cancel);
  }
};

}  // namespace

class dialog_keys_test : public test::host_window_test {
  Q_OBJECT

 public:
  dialog_keys_test() : host_window_test({640, 400}) {}

 private slots:
  void the_key_goes_to_the_dialog_on_top_data() {
    QTest::addColumn<QString>("shown");     // the layers on screen, the last raised last
    QTest::addColumn<QString>("inside");    // a layer held in a hidden container ("" none)
    QTest::addColumn<QString>("unusable");  // "hidden" or "disabled": the top's buttons
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("pressed");  // "layer.button", or "" for nothing

    const int ret = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("no dialog: the key is the page's") << "" << "" << "" << ret << false << "";
    QTest::newRow("Return confirms") << "a" << "" << "" << ret << true << "a.confirm";
    QTest::newRow("Enter of the keypad confirms") << "a" << "" << "" << int(Qt::Key_Enter) << true << "a.confirm";
    QTest::newRow("Escape cancels") << "a" << "" << "" << esc << true << "a.cancel";
    QTest::newRow("the one raised last takes it") << "ab" << "" << "" << esc << true << "b.cancel";
    QTest::newRow("raising the other turns it round") << "ba" << "" << "" << ret << true << "a.confirm";
    QTest::newRow("a dialog in a hidden container is not on screen") << "ab" << "b" << "" << ret << true << "a.confirm";
    QTest::newRow("a hidden button: taken, nothing pressed") << "ab" << "" << "hidden" << esc << true << "";
    QTest::newRow("a disabled button: taken, nothing pressed") << "ab" << "" << "disabled" << ret << true << "";
    QTest::newRow("other keys are not the dialog's") << "a" << "" << "" << int(Qt::Key_Space) << false << "";
  }

  void the_key_goes_to_the_dialog_on_top() {
    QFETCH(QString, shown);
    QFETCH(QString, inside);
    QFETCH(QString, unusable);
    QFETCH(int, key);
    QFETCH(bool, taken);
    QFETCH(QString, pressed);

    layer a(host_, "a");
    auto* box = new QWidget(host_);
    box->setGeometry(host_->rect());
    layer b(inside == "b" ? box : host_, "b");
    box->hide();
    for (layer* l : {&a, &b}) l->dialog->setVisible(shown.contains(l->dialog->objectName()));
    for (const QChar c : shown) (c == 'a' ? a : b).dialog->raise();
    if (!shown.isEmpty() && !unusable.isEmpty()) {
      layer& top = shown.back() == 'a' ? a : b;
      for (QPushButton* p : {top.confirm, top.cancel}) {
        if (unusable == "hidden") p->hide();
        else p->setEnabled(false);
      }
    }

    QStringList clicks;
    for (layer* l : {&a, &b})
      for (QPushButton* p : {l->confirm, l->cancel})
        connect(p, &QAbstractButton::clicked, this, [&clicks, l, p, &a] {
          clicks << QString("%1.%2").arg(l == &a ? "a" : "b", p == l->confirm ? "confirm" : "cancel");
        });

    QCOMPARE(answer_dialog_key(host_, key), taken);
    QCOMPARE(clicks.join(' '), pressed);
  }
};

QTEST_MAIN(dialog_keys_test)
#include "dialog_keys_test.moc"
