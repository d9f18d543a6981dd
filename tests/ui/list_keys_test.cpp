// Which list the arrow keys, Page Up/Down, Home and End go to when the window shows several
// things that could take them: the list under the pointer, the one used last, the only one,
// and never one a dialog or a panel covers.
#include <QPushButton>
#include <QtTest>

#include "tests/support/host_window.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/list_keys.h"

using namespace vorante;

class list_keys_test : public test::host_window_test {
  Q_OBJECT

 public:
  // The 600 by 400 host has room for list a at x 10 to 210 and list b at x 300 to 500, with a gap
  // between them.
  list_keys_test() : host_window_test({600, 400}) {}

 private slots:
  // List c exists only inside the dialog. The "away" point (250, 390) lies below and between a and
  // b, so it is over neither list.
  void the_key_goes_to_one_list_data() {
    QTest::addColumn<QString>("setup");    // words: "dialog", "dialog-list", "panel", "b-hidden", "b-refuses"
    QTest::addColumn<QString>("used");     // the lists used before, oldest first
    QTest::addColumn<QString>("pointer");  // "a", "b", "c" or "away" (over nothing) or "none" (off the window)
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("taken");  // the list that took it, "" for none

    const int down = Qt::Key_Down;
    QTest::newRow("the list under the pointer") << "" << "b" << "a" << down << "a";
    QTest::newRow("the other under the pointer") << "" << "a" << "b" << down << "b";
    QTest::newRow("away from both: the one used last") << "" << "ba" << "away" << down << "a";
    QTest::newRow("off the window: the one used last") << "" << "ab" << "none" << int(Qt::Key_End) << "b";
    QTest::newRow("two lists, none used: neither") << "" << "" << "away" << down << "";
    QTest::newRow("the only list on screen") << "b-hidden" << "" << "away" << int(Qt::Key_PageDown) << "a";
    QTest::newRow("a hidden list used last does not count") << "b-hidden" << "ab" << "away" << down << "a";
    QTest::newRow("a dialog's own list, whatever the pointer") << "dialog dialog-list" << "a" << "a" << down << "c";
    QTest::newRow("a dialog without a list: the keys reach none below")
        << "dialog" << "a" << "a" << down << "";
    QTest::newRow("a panel over a list keeps it out of reach") << "panel b-hidden" << "a" << "away" << down << "";
    QTest::newRow("a list that has nothing to do lets the key go") << "b-refuses" << "" << "b" << down << "";
    QTest::newRow("keys that are not the lists'") << "" << "a" << "a" << int(Qt::Key_Left) << "";
  }

  void the_key_goes_to_one_list() {
    QFETCH(QString, setup);
    QFETCH(QString, used);
    QFETCH(QString, pointer);
    QFETCH(int, key);
    QFETCH(QString, taken);

    QString took;
    // Each handler records its list's name in took and returns true. A refusing list returns false
    // without recording anything, so the key counts as not taken. The int key argument is ignored.
    const auto make_list = [&](QWidget* parent, const QString& name, QRect at, bool refuses) {
      auto* l = new QWidget(parent);
      l->setObjectName(name);
      l->setGeometry(at);
      list_keys::attach(l, [&took, name, refuses](int) {
        if (refuses) return false;
        took = name;
        return true;
      });
      l->show();
      return l;
    };
    QWidget* a = make_list(host_, "a", {10, 10, 200, 300}, false);
    QWidget* b = make_list(host_, "b", {300, 10, 200, 300}, setup.contains("b-refuses"));
    if (setup.contains("b-hidden")) b->hide();
    QWidget* c = nullptr;
    // The panel spans x 0 to 250 over the whole height, so it hides all of list a. It has no list
    // of its own.
    if (setup.contains("panel")) {
      auto* panel = new QWidget(host_);
      panel->setGeometry(0, 0, 250, 400);
      panel->show();
    }
    // The dialog covers the whole host. Its list c sits along the bottom, inside the dialog's own
    // coordinates.
    if (setup.contains("dialog")) {
      auto* dialog = new QWidget(host_);
      dialog->setGeometry(host_->rect());
      dialog_keys::attach(dialog, new QPushButton("OK", dialog), nullptr);
      if (setup.contains("dialog-list")) c = make_list(dialog, "c", {150, 320, 300, 60}, false);
      dialog->show();
    }
    // Each letter notes a pointer use at that list's centre in order, so the last letter is the
    // list used last.
    for (const QChar n : used) note_pointer_use(host_, (n == 'a' ? a : b)->geometry().center());

    std::optional<QPoint> at;
    if (pointer == "a") at = a->geometry().center();
    if (pointer == "b") at = b->geometry().center();
    // List c is a child of the dialog, so its centre is mapped into host coordinates. For "none",
    // at stays empty, which stands for a pointer off the window.
    if (pointer == "c" && c) at = c->mapTo(host_, c->rect().center());
    if (pointer == "away") at = QPoint(250, 390);

    // The call must report a take exactly when a list is expected to take the key, and took names
    // which list it was.
    QCOMPARE(answer_list_key(host_, key, at), !taken.isEmpty());
    QCOMPARE(took, taken);
  }

  // Ten rows, four to a page: where each key takes the selection.
  void the_keys_step_the_selection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("to");  // -1: the key is not a list's
    QTest::newRow("down") << int(Qt::Key_Down) << 3 << 4;
    QTest::newRow("up") << int(Qt::Key_Up) << 3 << 2;
    QTest::newRow("up at the top stays") << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the end stays") << int(Qt::Key_Down) << 9 << 9;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 3 << 7;
    QTest::newRow("page down stops at the end") << int(Qt::Key_PageDown) << 8 << 9;
    QTest::newRow("page up stops at the top") << int(Qt::Key_PageUp) << 2 << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << 6 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 2 << 9;
    QTest::newRow("nothing selected: down starts at the top") << int(Qt::Key_Down) << -1 << 0;
    QTest::newRow("nothing selected: up starts at the top") << int(Qt::Key_Up) << -1 << 0;
    QTest::newRow("nothing selected: page down shows the first page's last") << int(Qt::Key_PageDown) << -1 << 3;
    QTest::newRow("a key that is not the lists'") << int(Qt::Key_Left) << 3 << -1;
  }
  // stepped_row is given 10 rows and a page of 4. So page down from 3 lands on 7, and from 8 it is
  // capped at 9. From -1, page down gives 3, the last row of the first page.
  void the_keys_step_the_selection() {
    QFETCH(int, key);
    QFETCH(int, at);
    QFETCH(int, to);
    const std::optional<int> stepped = stepped_row(key, at, 10, 4);
    QCOMPARE(stepped.value_or(-1), to);
    // With no rows at all, even a list key yields no row.
    QVERIFY(!stepped_row(Qt::Key_Down, -1, 0, 4));
  }

  // A key a list took makes it the one used last, as a click on it does.
  void a_list_the_keys_moved_stays_theirs() {
    QString took;
    for (const char* name : {"a", "b"}) {
      auto* l = new QWidget(host_);
      l->setGeometry(name[0] == 'a' ? QRect(10, 10, 200, 300) : QRect(300, 10, 200, 300));
      list_keys::attach(l, [&took, name](int) {
        took = name;
        return true;
      });
      l->show();
    }
    QVERIFY(answer_list_key(host_, Qt::Key_Down, QPoint(400, 100)));
    QCOMPARE(took, QString("b"));
    took.clear();
    QVERIFY(answer_list_key(host_, Qt::Key_Down, std::nullopt));
    QCOMPARE(took, QString("b"));
  }
};

// The .moc include builds the meta-object for the Q_OBJECT test class declared in this file.
QTEST_MAIN(list_keys_test)
#include "list_keys_test.moc"
