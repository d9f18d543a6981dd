// Which dialog Return and Escape go to when several layers of the window could take them:
// only one on screen, the one drawn on top, and never a button the user cannot see or use.
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "tests/support/host_window.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlay_layer.h"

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

  // A layer that is no dialog, over or under one: a modal toast (it swallows touches) over
  // the dialog is on top and the key reaches nothing; one that lets touches through, or
  // one under the dialog, leaves the key to the dialog.
  void a_layer_over_the_dialog_keeps_the_key_from_it_data() {
    QTest::addColumn<QString>("cover");  // "modal" or "see-through"
    QTest::addColumn<bool>("over");      // raised over the dialog, or under it
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");

    QTest::newRow("modal toast over: Return presses nothing") << "modal" << true << int(Qt::Key_Return) << "";
    QTest::newRow("modal toast over: Escape presses nothing") << "modal" << true << int(Qt::Key_Escape) << "";
    QTest::newRow("a toast touches pass through") << "see-through" << true << int(Qt::Key_Return) << "confirm";
    QTest::newRow("modal layer under the dialog") << "modal" << false << int(Qt::Key_Escape) << "cancel";
  }

  void a_layer_over_the_dialog_keeps_the_key_from_it() {
    QFETCH(QString, cover);
    QFETCH(bool, over);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    auto* toast = new overlay_layer(host_);
    toast->setAttribute(Qt::WA_TransparentForMouseEvents, cover == "see-through");
    layer a(host_, "a");
    toast->show();
    a.dialog->show();
    (over ? toast : a.dialog)->raise();
    QStringList clicks;
    connect(a.confirm, &QAbstractButton::clicked, this, [&clicks] { clicks << "confirm"; });
    connect(a.cancel, &QAbstractButton::clicked, this, [&clicks] { clicks << "cancel"; });

    QVERIFY(answer_dialog_key(host_, key));
    QCOMPARE(clicks.join(' '), pressed);
    QCOMPARE(dialog_covered(host_), pressed.isEmpty());
  }

  // A layer with no cancelling button that a click beside it closes (the colour picker):
  // Escape closes it, Return is its own and does nothing.
  void escape_dismisses_a_layer_without_buttons() {
    auto* picker = new QWidget(host_);
    picker->setGeometry(host_->rect());
    int dismissed = 0;
    dialog_keys::attach_dismiss(picker, [&dismissed] { ++dismissed; });
    picker->show();
    QVERIFY(answer_dialog_key(host_, Qt::Key_Return));
    QCOMPARE(dismissed, 0);
    QVERIFY(answer_dialog_key(host_, Qt::Key_Escape));
    QCOMPARE(dismissed, 1);
  }
};

QTEST_MAIN(dialog_keys_test)
#include "dialog_keys_test.moc"
