// The fixed texts of the channel editors in both languages: the filter column titles and
// the thumbnail headers read from the translation table, and the SELECT buttons hold their
// texts whole, in the program's own fonts.
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

#include "app/core/translate.h"
#include "tests/support/editor_rigs.h"
#include "tests/support/host_window.h"
#include "ui/foundation/fonts.h"
#include "ui/screens/editors/edit_efx.h"
#include "ui/screens/editors/edit_output.h"
#include "ui/widgets/button.h"

using namespace vorante;

namespace {

// The language of one test function; English again after it, whatever happened.
struct language_for_test {
  // Turns the locale into UTF-8 for select_language and keeps its result in ok, so each test can
  // check that the language was really chosen before it reads any text.
  explicit language_for_test(const QString& locale) { ok = select_language(locale.toUtf8().constData()); }
  // Runs on every exit, including the early return a failed QVERIFY or QCOMPARE makes, so the next
  // test function starts in English.
  ~language_for_test() { select_language("en"); }
  bool ok = false;
};

// Input channels open in the rig's default page type. Effect channels open as edit_efx_page, and
// every other kind, kind_bus included, opens as edit_output_page. The same index is passed to
// each.
page* open_editor_of(editor_rig& rig, int kind, int index) {
  switch (kind) {
    case kind_input: return rig.open(index);
    case kind_fx: return rig.open<edit_efx_page>(kind, index);
    default: return rig.open<edit_output_page>(kind, index);
  }
}

// Finds the part by its name and shows it by its position in part_names. The first match wins. The
// result is false when no name matches; otherwise it is whatever show_part returns.
bool show_part_named(page* p, const char* name) {
  const auto names = p->part_names();
  for (std::size_t n = 0; n < names.size(); ++n)
    if (QString(names[n]) == name) return p->show_part(static_cast<int>(n));
  return false;
}

// Searches every QLabel below w, not only direct children, and counts only visible ones with the
// exact text, so a title left on a hidden part does not count.
int visible_labels_reading(const QWidget* w, const QString& text) {
  int n = 0;
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == text) ++n;
  return n;
}

}  // namespace

class editor_texts_test : public QObject, test::host_window {
  Q_OBJECT

 private slots:
  // The program's own fonts: their widths decide what fits.
  void initTestCase() {
    // The fonts must load before the application font is set; the width check in
    // select_buttons_hold_their_texts measures text in these fonts.
    QVERIFY(fonts_init());
    QApplication::setFont(font_20());
  }
  // Each test function gets a fresh 1280 x 800 host window, and cleanup closes it again.
  void init() { QVERIFY(open_host({1280, 800})); }
  void cleanup() { close_host(); }

  // Every row shows the PEQ part. An empty header checks the grid's column titles; otherwise it
  // names the thumbnail button whose label is read.
  void titles_read_in_chinese_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("header");  // a thumbnail header's object name; empty: a grid title
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const QString high_pass = QString::fromUtf8("高通"), low_pass = QString::fromUtf8("低通");
    const QString gate = QString::fromUtf8("门限"), comp = QString::fromUtf8("压缩");
    QTest::newRow("input PEQ HP") << int(kind_input) << "PEQ" << "" << "HP" << high_pass;
    QTest::newRow("input PEQ LP") << int(kind_input) << "PEQ" << "" << "LP" << low_pass;
    QTest::newRow("output PEQ HP") << int(kind_bus) << "PEQ" << "" << "HP" << high_pass;
    QTest::newRow("output PEQ LP") << int(kind_bus) << "PEQ" << "" << "LP" << low_pass;
    QTest::newRow("effect PEQ HP") << int(kind_fx) << "PEQ" << "" << "HP" << high_pass;
    QTest::newRow("effect PEQ LP") << int(kind_fx) << "PEQ" << "" << "LP" << low_pass;
    QTest::newRow("input GATE header") << int(kind_input) << "PEQ" << "thumb_GATE" << "GATE" << gate;
    QTest::newRow("input COMP header") << int(kind_input) << "PEQ" << "thumb_COMP" << "COMP" << comp;
    QTest::newRow("output COMP header") << int(kind_bus) << "PEQ" << "thumb_COMP" << "COMP" << comp;
  }
  void titles_read_in_chinese() {
    QFETCH(int, kind);
    QFETCH(QString, part);
    QFETCH(QString, header);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    language_for_test zh("zh-cn");
    QVERIFY(zh.ok);
    editor_rig rig(host_);
    page* editor = open_editor_of(rig, kind, 0);
    QVERIFY(editor);
    // part_names holds char strings, so the row's part name is handed over as Latin-1 bytes.
    QVERIFY(show_part_named(editor, part.toLatin1().constData()));
    // Gives queued events one pass after the part is shown, before visibility and label texts are
    // read.
    QCoreApplication::processEvents();
    if (header.isEmpty()) {
      // The English title must be gone from every visible label and the Chinese one must appear
      // exactly once, so a doubled title also fails.
      QCOMPARE(visible_labels_reading(editor, english), 0);
      QCOMPARE(visible_labels_reading(editor, chinese), 1);
    } else {
      auto* b = editor->findChild<button*>(header);
      QVERIFY(b && b->isVisible());
      // The thumbnail header is a button, not a QLabel, so its text is read through label_text.
      QCOMPARE(b->label_text(), chinese);
    }
  }

  // Six rows: each of the three channel kinds in English and in Chinese, named for example "effect
  // zh-cn".
  void select_buttons_hold_their_texts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("kind");
    for (const char* language : {"en", "zh-cn"})
      for (const auto& [name, kind] : {std::pair{"input", int(kind_input)}, {"output", int(kind_bus)}, {"effect", int(kind_fx)}})
        QTest::addRow("%s %s", name, language) << QString(language) << kind;
  }
  void select_buttons_hold_their_texts() {
    QFETCH(QString, language);
    QFETCH(int, kind);
    // The face's rounded corners take this much of each side.
    constexpr int side_room = 4;
    language_for_test chosen(language);
    QVERIFY(chosen.ok);
    editor_rig rig(host_);
    page* editor = open_editor_of(rig, kind, 0);
    QVERIFY(editor);
    QCoreApplication::processEvents();
    for (const char* name : {"select_parameters", "select_fader"}) {
      auto* b = editor->findChild<button*>(name);
      QVERIFY2(b && b->isVisible(), name);
      const int text = QFontMetrics(b->font()).horizontalAdvance(b->label_text());
      // The text width comes from the button's own font, plus side_room on both sides. For
      // example, an 80 px button leaves room for at most 72 px of text.
      QVERIFY2(text + 2 * side_room <= b->width(),
               qPrintable(QString("%1: %2 px of text in %3 px").arg(b->label_text()).arg(text).arg(b->width())));
    }
  }
};

QTEST_MAIN(editor_texts_test)
#include "editor_texts_test.moc"
