// The in-place text entry: commit and cancel by key and by touch, the flag rules, the
// replacement of an open request, the 31-character limit and the committed text.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "tests/support/host_window.h"
#include "ui/widgets/overlays.h"

using namespace vorante;

namespace {

// One call of the entry callback, with all five arguments kept so each test can check any of them;
// the text is copied, so it stays valid after the callback returns.
struct commit_record {
  QWidget* target = nullptr;
  std::uint16_t id = 0;
  std::uint16_t flags = 0;
  void* user = nullptr;
  std::string text;
};

}  // namespace

// init and cleanup run around every test slot and every data row, so each one starts with a new
// 1280x800 host, a label at (200,300,160,40), new overlays and an empty commits_ list.
class text_entry_test : public QObject, test::host_window {
  Q_OBJECT

  QLabel* label_ = nullptr;
  // Held in a unique_ptr so cleanup can destroy the overlays before close_host, and a test can
  // replace them over a new host.
  std::unique_ptr<overlays> on_screen_;
  QList<commit_record> commits_;

  // The callback captures this and appends each call to commits_, so it must not be called after
  // the test object is gone.
  entry_callback recorder() {
    return [this](QWidget* target, std::uint16_t id, std::uint16_t flags, void* user,
                  const std::string& text) { commits_.append({target, id, flags, user, text}); };
  }

  // Every request built here aims at label_ with id 1234 and user this, which the checks below
  // compare against; area is left unset, and an entry opened that way is placed over the label
  // itself.
  text_entry_request request(std::uint16_t flags, const QString& initial = "CH1") {
    text_entry_request r;
    r.callback = recorder();
    r.target = label_;
    r.id = 1234;
    r.flags = flags;
    r.user = this;
    r.initial_text = initial;
    return r;
  }

  // Typed key by key, as a keyboard or an input method delivers characters.
  void type(const QString& text) {
    // Each character goes as a press and a release with key code 0 and only the character as text,
    // so the line edit sees text and no key to act on.
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit(), &press);
      QApplication::sendEvent(edit(), &release);
    }
  }

  // Both are looked up by object name under the current host_ on every call, so they follow the
  // host when a test replaces it.
  QLineEdit* edit() const { return host_->findChild<QLineEdit*>("text_entry"); }
  QWidget* catcher() const { return host_->findChild<QWidget*>("text_entry_catcher"); }

 private slots:
  void init() {
    // make_host creates host_ and makes it the label's parent; the label's geometry is what an
    // entry without an area is placed over.
    label_ = new QLabel("CH1", make_host({1280, 800}));
    label_->setGeometry(200, 300, 160, 40);
    on_screen_ = std::make_unique<overlays>(host_);
    QVERIFY(show_host());
    // Cleared here so every data row starts with nothing recorded.
    commits_.clear();
  }
  void cleanup() {
    on_screen_.reset();
    close_host();
  }

  // Each window keeps its own entry: one left open over a window that goes goes with it
  // (its overlays have nothing open and open nothing more), and the next window starts
  // with none open and reports only its own.
  void an_entry_left_open_goes_with_its_window() {
    on_screen_->open_entry(request(entry_touch_commits, "Kick"));
    QVERIFY(on_screen_->entry_open());
    // Deleting the host also deletes its child label_, so label_ must not be used until it is
    // assigned again below.
    delete host_;
    QVERIFY(!on_screen_->entry_open());
    // With its host gone the overlays open nothing, so the close_entry(true) that follows has
    // nothing to commit and the callback never runs.
    on_screen_->open_entry(request(0, "Tom"));
    QVERIFY(!on_screen_->entry_open());
    on_screen_->close_entry(true);
    QVERIFY(commits_.isEmpty());
    label_ = new QLabel("CH2", make_host({1280, 800}));
    label_->setGeometry(200, 300, 160, 40);
    // make_unique builds the new overlays first; the assignment then destroys the old ones.
    on_screen_ = std::make_unique<overlays>(host_);
    QVERIFY(show_host());
    QVERIFY(!on_screen_->entry_open());
    on_screen_->open_entry(request(0, "Snare"));
    on_screen_->close_entry(true);
    // Only "Snare" is recorded: the entry left open over the deleted window was never committed.
    QCOMPARE(commits_.size(), 1);
    QCOMPARE(commits_[0].target, static_cast<QWidget*>(label_));
    QCOMPARE(commits_[0].text, std::string("Snare"));
  }

  void opens_over_the_target_filled_and_selected() {
    // Opening fills the edit with the initial text, selects all of it and puts it at the label's
    // top left with the label's width.
    on_screen_->open_entry(request(0, "Kick"));
    QVERIFY(on_screen_->entry_open());
    QVERIFY(edit()->isVisible());
    QVERIFY(catcher()->isVisible());
    QCOMPARE(edit()->text(), QString("Kick"));
    QCOMPARE(edit()->selectedText(), QString("Kick"));
    QCOMPARE(edit()->pos(), QPoint(200, 300));
    QCOMPARE(edit()->width(), 160);
    // The height is at least the label's 40; the font is always 24 pixels, whatever the target's
    // font.
    QVERIFY(edit()->height() >= 40);
    QCOMPARE(QFontInfo(edit()->font()).pixelSize(), 24);
  }

  void a_low_area_grows_to_a_text_line() {
    text_entry_request r = request(0);
    r.area = QRect(500, 100, 120, 8);
    // An 8-pixel area is lower than one line of text, so the box keeps the area's top left and
    // grows to at least the font's line height.
    on_screen_->open_entry(r);
    QCOMPARE(edit()->pos(), QPoint(500, 100));
    QVERIFY(edit()->height() >= QFontMetrics(edit()->font()).height());
  }

  void enter_commits_the_typed_text() {
    // 0x8000 and 0x4000 are the high flag bits and 0x5A is the caller's low byte; only 0x5A is
    // passed to the callback.
    on_screen_->open_entry(request(0x8000 | 0x4000 | 0x5A));
    type("Snare");  // replaces the selected initial text
    QTest::keyClick(edit(), Qt::Key_Return);
    QVERIFY(!on_screen_->entry_open());
    // After a commit the edit and the catcher are hidden, not deleted, since edit() and catcher()
    // still find them.
    QVERIFY(!edit()->isVisible());
    QVERIFY(!catcher()->isVisible());
    QCOMPARE(commits_.size(), 1);
    QCOMPARE(commits_[0].text, std::string("Snare"));
    QCOMPARE(commits_[0].target, static_cast<QWidget*>(label_));
    QCOMPARE(commits_[0].id, std::uint16_t{1234});
    QCOMPARE(commits_[0].flags, std::uint16_t{0x5A});  // only the caller's low byte
    QCOMPARE(commits_[0].user, static_cast<void*>(this));
  }

  void escape_cancels() {
    // 0x8000 only decides what a touch outside does, so Escape still cancels with it set.
    on_screen_->open_entry(request(0x8000));
    type("Snare");
    QTest::keyClick(edit(), Qt::Key_Escape);
    QVERIFY(!on_screen_->entry_open());
    QVERIFY(commits_.isEmpty());
    // The next Enter belongs to no request.
    QTest::keyClick(edit(), Qt::Key_Return);
    QVERIFY(commits_.isEmpty());
  }

  // Backspace removes the selected initial text, so Enter commits an empty string; only the row
  // with 0x4000 reaches the callback, and 0x8000 alone does not.
  void empty_text_needs_its_flag_data() {
    QTest::addColumn<std::uint16_t>("flags");
    QTest::addColumn<bool>("reported");
    QTest::newRow("dropped") << std::uint16_t{0} << false;
    QTest::newRow("dropped with touch flag") << std::uint16_t{0x8000} << false;
    QTest::newRow("reported") << std::uint16_t{0x4000} << true;
  }
  void empty_text_needs_its_flag() {
    QFETCH(std::uint16_t, flags);
    QFETCH(bool, reported);
    on_screen_->open_entry(request(flags));
    QTest::keyClick(edit(), Qt::Key_Backspace);
    // Key_Enter, the keypad key, is handled the same as Return.
    QTest::keyClick(edit(), Qt::Key_Enter);
    QVERIFY(!on_screen_->entry_open());
    QCOMPARE(commits_.size(), reported ? 1 : 0);
    if (reported) QCOMPARE(commits_[0].text, std::string());
  }

  // Only bit 0x8000 turns a touch outside into a commit; the 0x00FF row shows that a full low byte
  // does not.
  void touch_outside_commits_or_cancels_by_flag_data() {
    QTest::addColumn<std::uint16_t>("flags");
    QTest::addColumn<bool>("committed");
    QTest::newRow("touch commits") << std::uint16_t{0x8000} << true;
    QTest::newRow("touch cancels") << std::uint16_t{0} << false;
    QTest::newRow("low byte does not commit") << std::uint16_t{0x00FF} << false;
  }
  void touch_outside_commits_or_cancels_by_flag() {
    QFETCH(std::uint16_t, flags);
    QFETCH(bool, committed);
    on_screen_->open_entry(request(flags));
    type("Bass");
    // A touch elsewhere lands on the catcher, not on what lies below it.
    QWidget* hit = host_->childAt(QPoint(900, 600));
    QCOMPARE(hit, catcher());
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(900, 600));
    QVERIFY(!on_screen_->entry_open());
    QCOMPARE(commits_.size(), committed ? 1 : 0);
    // The typed "Bass" replaced the selected "CH1", so that is what a commit reports.
    if (committed) QCOMPARE(commits_[0].text, std::string("Bass"));
  }

  // Opening while an entry is open drops the first request without calling its callback, even with
  // 0x8000 set and text typed, and moves the edit to the new area with the new initial text.
  void a_new_open_replaces_the_request() {
    QList<int> first_calls;
    text_entry_request first = request(0x8000);
    first.callback = [&](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string&) {
      first_calls.append(1);
    };
    on_screen_->open_entry(first);
    type("old");

    text_entry_request second = request(0, "Vox");
    second.id = 7;
    second.area = QRect(40, 600, 200, 40);
    on_screen_->open_entry(second);
    QCOMPARE(edit()->pos(), QPoint(40, 600));
    QCOMPARE(edit()->text(), QString("Vox"));
    QTest::keyClick(edit(), Qt::Key_Return);

    // The first callback was called neither when it was replaced nor by the later Enter.
    QVERIFY(first_calls.isEmpty());
    QCOMPARE(commits_.size(), 1);
    QCOMPARE(commits_[0].id, std::uint16_t{7});
    QCOMPARE(commits_[0].text, std::string("Vox"));
  }

  // close_entry with no argument cancels, even with 0x8000 set; close_entry(true) commits whatever
  // the flags.
  void close_commits_only_when_asked() {
    on_screen_->open_entry(request(0x8000));
    type("Gtr");
    on_screen_->close_entry();
    QVERIFY(!on_screen_->entry_open());
    QVERIFY(commits_.isEmpty());

    on_screen_->open_entry(request(0));
    type("Gtr");
    on_screen_->close_entry(true);
    QCOMPARE(commits_.size(), 1);
    QCOMPARE(commits_[0].text, std::string("Gtr"));
    on_screen_->close_entry(true);  // nothing open: nothing more
    QCOMPARE(commits_.size(), 1);
  }

  void the_callback_may_open_the_next_entry() {
    // Password, then its confirmation: the second entry must survive the first commit.
    text_entry_request first = request(0, "");
    // The callback records its text, then opens entry 2 from inside the commit; closing the first
    // entry must not undo that open, or the entry_open check after the first Enter fails.
    first.callback = [this](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
      commits_.append({nullptr, 1, 0, nullptr, text});
      text_entry_request next = request(0, "");
      next.id = 2;
      on_screen_->open_entry(next);
    };
    on_screen_->open_entry(first);
    type("secret");
    QTest::keyClick(edit(), Qt::Key_Return);
    QVERIFY(on_screen_->entry_open());
    QVERIFY(edit()->isVisible());
    type("secret");
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(commits_.size(), 2);
    QCOMPARE(commits_[1].id, std::uint16_t{2});
    // The second request carries the plain recorder, so its commit opens nothing more and the
    // entry ends closed.
    QVERIFY(!on_screen_->entry_open());
  }

  // The target is watched while the entry is open: once it is deleted, Enter closes the entry
  // without calling back.
  void a_deleted_target_receives_nothing() {
    auto* doomed = new QLabel("X", host_);
    text_entry_request r = request(0);
    r.target = doomed;
    on_screen_->open_entry(r);
    type("abc");
    delete doomed;
    QTest::keyClick(edit(), Qt::Key_Return);
    QVERIFY(commits_.isEmpty());
    QVERIFY(!on_screen_->entry_open());
  }

  // Columns: initial text, text typed, whether End is pressed first, and the expected content;
  // typing 40 'b' keeps 31, a full 31-character text takes nothing more, a selected full text is
  // replaced by one character, and 35 characters of the row's script are cut at 31 characters.
  void at_most_31_characters_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("to_end");
    QTest::addColumn<QString>("expected");
    const QString a31(31, 'a');
    QTest::newRow("typing stops at 31") << "" << QString(40, 'b') << false << QString(31, 'b');
    QTest::newRow("full text: more is refused") << a31 << "x." << true << a31;
    QTest::newRow("full text selected: typing replaces it") << a31 << "x" << false << "x";
    QTest::newRow("Chinese counts per character") << "" << QString(35, QChar(0x76D1)) << false
                                                  << QString(31, QChar(0x76D1));
  }
  void at_most_31_characters() {
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(bool, to_end);
    QFETCH(QString, expected);
    on_screen_->open_entry(request(0, initial));
    // End moves the cursor to the end and drops the selection, so typing adds to the text instead
    // of replacing it.
    if (to_end) QTest::keyClick(edit(), Qt::Key_End);
    type(typed);
    QCOMPARE(edit()->text(), expected);
  }

  void pasted_text_keeps_the_limit_and_long_texts_can_shrink() {
    on_screen_->open_entry(request(0, ""));
    // A 40-character insert into an empty edit is refused whole, not cut to 31; a 31-character
    // insert fits.
    edit()->insert(QString(40, 'p'));  // as a paste arrives
    QCOMPARE(edit()->text(), QString());
    edit()->insert(QString(31, 'p'));
    QCOMPARE(edit()->text().size(), 31);

    // A longer text from elsewhere is shown whole and can still be shortened.
    on_screen_->open_entry(request(0, QString(40, 'n')));
    QCOMPARE(edit()->text().size(), 40);
    QTest::keyClick(edit(), Qt::Key_End);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    QCOMPARE(edit()->text().size(), 39);
    // At 39 characters the text is still over 31, so typing adds nothing; it can only be
    // shortened.
    type("z");
    QCOMPARE(edit()->text().size(), 39);
  }

  // entry_commit_text removes CR and LF and cuts the result to 255 UTF-8 bytes; 200 two-byte
  // characters make 400 bytes, and 127 of them make 254, because a 128th would need bytes 255 and
  // 256.
  void committed_text_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "Kick In" << QByteArray("Kick In");
    QTest::newRow("carriage returns removed") << "a\rb\r" << QByteArray("ab");
    QTest::newRow("line breaks removed") << "x\r\ny\n" << QByteArray("xy");
    QTest::newRow("cut to 255 bytes") << QString(300, 'a') << QByteArray(255, 'a');
    // 2-byte characters: 127 whole ones fit, never half of the 128th.
    QTest::newRow("cut on a whole character") << QString(200, QChar(0xE9))
                                              << QString(127, QChar(0xE9)).toUtf8();
    QTest::newRow("UTF-8 kept") << QString::fromUtf8("监听") << QByteArray("监听");
  }
  void committed_text() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    // entry_commit_text is called directly here, with no entry open.
    QCOMPARE(QByteArray::fromStdString(entry_commit_text(typed)), expected);
  }

  // Rows for entry_box_rect with a 34-pixel minimum height: 50 is kept; 20 grows to 34 from the
  // same top; at y=790 a 34-high box would end at 824, so it moves up to 800-34=766; y=-20 moves
  // to 0 and keeps its height of 40.
  void box_geometry_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("tall enough") << QRect(10, 10, 100, 50) << QRect(10, 10, 100, 50);
    QTest::newRow("grown downward") << QRect(10, 10, 100, 20) << QRect(10, 10, 100, 34);
    QTest::newRow("kept on screen at the bottom") << QRect(10, 790, 100, 10) << QRect(10, 766, 100, 34);
    QTest::newRow("kept on screen at the top") << QRect(10, -20, 100, 40) << QRect(10, 0, 100, 40);
  }
  void box_geometry() {
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(entry_box_rect(area, 34, QRect(0, 0, 1280, 800)), expected);
  }
};

QTEST_MAIN(text_entry_test)
#include "text_entry_test.moc"
