// Which double-click opens a value for typing, as the window's filter finds it: a readout
// under the pointer or drawn over a fader (a label that lets the pointer through), never a
// control, not even one inside a readout cell, nor anything hidden or disabled. And Return
// on an editor's selected cell, not while a question is up.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/params/convert.h"
#include "tests/support/page_rig.h"
#include "tests/support/host_window.h"
#include "ui/platform/input.h"
#include "ui/screens/editors/edit_input.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/shortcuts.h"
#include "ui/shell/value_typing.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/param_tag.h"

using namespace vorante;

namespace {

const unsigned cell_id = param_id(kind_input, 2, code_input_pan);
const unsigned fader_id = param_id(kind_input, 5, code_fader);

// Where a case double-clicks.
enum class spot : int { label_over_fader, fader_beside_label, cell_title, control_in_cell, untagged, hidden_cell, disabled_cell };

}  // namespace

Q_DECLARE_METATYPE(spot)

class value_typing_test : public test::host_window_test {
  Q_OBJECT

 public:
  value_typing_test() : host_window_test({1280, 800}) {}

 private:
  // The window as the program wires it: the gestures, then the typing over them.
  struct wired {
    explicit wired(QWidget* host) : rig(host), gestures(host, *rig.nav), typing(host, *rig.nav, rig.services.overlays) {}
    test::page_rig rig;
    edit_gestures gestures;
    value_typing typing;
  };

  // Over the pages: a cell (a readout holding a control, as the PAN cell holds its bar), a
  // fader with its readout label drawn over it, and a plain widget.
  struct board {
    explicit board(QWidget* host) {
      cell = new QWidget(host);
      cell->setGeometry(100, 100, 200, 100);
      tag_param(cell, cell_id, param_role::readout);
      control = new QWidget(cell);
      control->setGeometry(0, 50, 200, 50);
      tag_param(control, cell_id, param_role::control);
      fader = new QWidget(host);
      fader->setGeometry(400, 100, 100, 300);
      tag_param(fader, fader_id, param_role::control);
      label = new QLabel("0.0dB", fader);
      label->setGeometry(0, 0, 100, 30);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      tag_param(label, fader_id, param_role::readout);
      plain = new QWidget(host);
      plain->setGeometry(600, 100, 100, 100);
      for (QWidget* w : {cell, fader, plain}) {
        w->show();
        w->raise();
      }
    }
    QWidget* cell;
    QWidget* control;
    QWidget* fader;
    QLabel* label;
    QWidget* plain;
  };

  QLineEdit* entry() const {
    for (QLineEdit* e : host_->findChildren<QLineEdit*>("text_entry"))
      if (e->isVisible()) return e;
    return nullptr;
  }

 private slots:
  void a_double_click_opens_a_readout_only_data() {
    QTest::addColumn<spot>("where");
    QTest::addColumn<unsigned>("opens");  // the parameter whose value the field holds; 0: none
    QTest::newRow("the label drawn over a fader") << spot::label_over_fader << fader_id;
    QTest::newRow("the fader beside its label") << spot::fader_beside_label << 0u;
    QTest::newRow("a cell's title") << spot::cell_title << cell_id;
    QTest::newRow("the control inside a cell") << spot::control_in_cell << 0u;
    QTest::newRow("an untagged widget") << spot::untagged << 0u;
    QTest::newRow("a hidden cell") << spot::hidden_cell << 0u;
    QTest::newRow("a disabled cell") << spot::disabled_cell << 0u;
  }
  void a_double_click_opens_a_readout_only() {
    QFETCH(spot, where);
    QFETCH(unsigned, opens);
    wired w(host_);
    board b(host_);
    w.rig.store().set_local(cell_id, to_raw(value_type::pan, -30));
    QPoint p;
    switch (where) {
      case spot::label_over_fader: p = {450, 115}; break;
      case spot::fader_beside_label: p = {450, 300}; break;
      case spot::cell_title:
      case spot::hidden_cell:
      case spot::disabled_cell: p = {200, 120}; break;
      case spot::control_in_cell: p = {200, 175}; break;
      case spot::untagged: p = {650, 150}; break;
    }
    if (where == spot::hidden_cell) b.cell->hide();
    if (where == spot::disabled_cell) b.cell->setEnabled(false);
    QTest::mouseDClick(host_->windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
    if (opens == 0) {
      QVERIFY(!entry());
      return;
    }
    QVERIFY(entry());
    QCOMPARE(entry()->text(), QString::fromStdString(value_text(w.rig.store(), opens)));
    // Over the readout it opens for, and no wider: the neighbours stay in sight. The value
    // fits inside the field's padding with room for one more digit.
    const QWidget* over = opens == fader_id ? static_cast<QWidget*>(b.label) : b.cell;
    const QRect readout(over->mapTo(host_, QPoint(0, 0)), over->size());
    const QRect field = entry()->geometry();
    QVERIFY(readout.intersects(field));
    QVERIFY2(field.left() >= readout.left() && field.right() <= readout.right(),
             qPrintable(QString("field x %1..%2 over a readout at x %3..%4")
                            .arg(field.left()).arg(field.right()).arg(readout.left()).arg(readout.right())));
    QVERIFY(entry()->fontMetrics().horizontalAdvance(entry()->text() + "0") + entry_text_room <= field.width());
  }

  // Return with a cell selected opens it and writes through the linked set as one step;
  // with no cell chosen it opens the channel fader's VOL, which the universal fader drives
  // then; with a question on top Return opens nothing.
  void return_on_the_selected_cell() {
    wired w(host_);
    w.rig.nav->open_editor(kind_input, 0);
    auto* editor = w.rig.page_in<edit_input_page>(page_edit_cont, page_edit_input);
    QVERIFY(editor);
    QTest::keyClick(host_->windowHandle(), Qt::Key_Return);
    QVERIFY(entry());
    QCOMPARE(entry()->text(), QString::fromStdString(value_text(w.rig.store(), param_id(kind_input, 0, code_input_fader))));
    QTest::keyClick(host_->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!entry());

    const unsigned gain = param_id(kind_input, 0, code_input_gain);
    param_store& store = w.rig.store();
    const uint16_t before = store.get(gain);
    editor->select_cell(static_cast<int>(gain));
    QTest::keyClick(host_->windowHandle(), Qt::Key_Return);
    QVERIFY(entry());
    QCOMPARE(entry()->text(), QString::fromStdString(value_text(store, gain)));
    QTest::keyClicks(entry(), "41");
    QTest::keyClick(host_->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!entry());
    QCOMPARE(store.get(gain), 41);
    undo_last_edit(*w.rig.nav);
    QCOMPARE(store.get(gain), before);

    // A question on top takes Return for itself.
    auto* question = new QWidget(host_);
    question->setGeometry(host_->rect());
    auto* yes = new QPushButton("YES", question);
    dialog_keys::attach(question, yes, nullptr);
    question->show();
    question->raise();
    QTest::keyClick(host_->windowHandle(), Qt::Key_Return);
    QVERIFY(!entry());
  }
};

QTEST_MAIN(value_typing_test)
#include "value_typing_test.moc"
