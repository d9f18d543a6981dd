// Every text a page draws is in the chosen language. The screen is drawn into a paint device
// that keeps the text of every text item the painter hands its engine: labels, buttons,
// lists, the widgets' own painters and the text fields all end there, so what it keeps is
// what the user reads, hidden widgets and covered pages aside. In Chinese a text may keep
// Latin letters only where they are a number's unit, a channel's or bank's name, the
// product's name or one of the few texts the console shows in English in both languages;
// in English no page shows a Chinese character.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "app/core/cmdline.h"
#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "ui/foundation/fonts.h"
#include "ui/foundation/resource_volume.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/screens/mixer/strips_page.h"
#include "ui/shell/program.h"
#include "ui/shell/shell_navigator.h"
#include "ui/widgets/button.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/param_tag.h"

using namespace vorante;

namespace {

// A paint engine that draws nothing and keeps every text it is given.
class text_engine : public QPaintEngine {
 public:
  text_engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem& item) override {
    const QString text = item.text().trimmed();
    if (!text.isEmpty() && !texts.contains(text)) texts << text;
  }

  QStringList texts;
};

// The screen's size, as a device whose engine is a text_engine.
class text_device : public QPaintDevice {
 public:
  explicit text_device(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const QStringList& texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return 0x7fffffff;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QSize size_;
  mutable text_engine engine_;
};

// The texts `w` draws as it is on screen now.
QStringList drawn_texts(QWidget& w) {
  text_device device(w.size());
  w.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  return device.texts();
}

// Latin words a Chinese screen keeps, a whole word each: a one-letter mark (M, S, L, R, the
// EQ handles' H and L), a number's unit, a channel's, bank's or default scene's name, the
// abbreviations an engineer reads as they are, and the product's name.
const QRegularExpression kept_latin_word(QStringLiteral(
    "^(?:[A-Za-z]"
    "|[0-9]*(?:dB|Hz|kHz|K|ms|mS|s|V|v|x)[0-9]*"
    "|(?:CH|AUX|FX|DCA|IN|A|REC|MIX|Scene)[0-9]*|ST|STEREO|MAIN|LEFT|RIGHT|DIGI"
    "|EQ|PEQ|GEQ|IP|IPv4|DNS|SSID|URL|UDP|TCP|OSC|MP3|USB|ID|http|VORANTE9M)$"));
const QRegularExpression latin_word(QStringLiteral("[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*"));
// Texts the console shows in English in both languages: its translation table keeps them.
const QStringList english_in_both{QStringLiteral("New Password:"), QStringLiteral("Confirm Password:")};

// The Latin words of `text` that are neither kept nor part of a text shown in English in
// both languages.
QStringList foreign_latin(const QString& text) {
  QStringList out;
  if (english_in_both.contains(text)) return out;
  for (auto m = latin_word.globalMatch(text); m.hasNext();) {
    const QString word = m.next().captured();
    if (!kept_latin_word.match(word).hasMatch()) out << word;
  }
  return out;
}

// Texts shown in Chinese in both languages: the language choice naming itself, and the
// factory entry and its page, which are for the factory's own people.
const QStringList chinese_in_both{QString::fromUtf8("简体中文"), QString::fromUtf8("工厂模式"),
                                  QString::fromUtf8("打开所有音量"), QString::fromUtf8("关闭所有音量")};

// Han characters and the full-width forms that go with them.
const QRegularExpression chinese(QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}\\x{3000}-\\x{303F}]"));

// What `texts` show that is not in `language`: Latin words in Chinese, Chinese in English;
// the language choice names each language in itself.
QStringList foreign_texts(const QStringList& texts, const QString& language) {
  QStringList out;
  for (const QString& t : texts) {
    if (language == "en") {
      if (!chinese_in_both.contains(t) && chinese.match(t).hasMatch()) out << t;
    } else if (t != QStringLiteral("ENGLISH") && !foreign_latin(t).isEmpty()) {
      out << t;
    }
  }
  return out;
}

// The program as main() builds it, in `language`, showing `show` ("PAGE[:ARG[:PART]]").
std::unique_ptr<program> start_program(const QString& language, const QString& show) {
  if (!select_language(language.toLatin1().constData())) return nullptr;
  const QStringList parts = show.split(':');
  launch_requests requests;
  requests.show = show_request{parts[0].toStdString(), parts.size() > 1 ? parts[1].toInt() : 0,
                               parts.size() > 2 ? parts[2].toStdString() : std::string()};
  auto prog = std::make_unique<program>();
  if (prog->start({}, requests, true).has_value()) return nullptr;
  if (!QTest::qWaitForWindowExposed(&prog->window())) return nullptr;
  QCoreApplication::processEvents();
  return prog;
}

// The toast on screen, or an empty text.
QString toast_text() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "toast_bubble" && w->isVisible()) return static_cast<QLabel*>(w)->text();
  return {};
}

// A click or double-click through the window, where the program's gestures watch.
void click_in_window(QWidget& window, QWidget* w, bool twice = false) {
  const QPoint at = w->mapTo(&window, w->rect().center());
  if (twice)
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, at);
  else
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
}

}  // namespace

class screen_language_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    resource_volume_mount();
    QVERIFY(fonts_init());
    QApplication::setFont(font_20());
  }
  void cleanupTestCase() { select_language("en"); }

  // The drawing hook sees what the user reads: the texts of widgets the painter draws
  // itself, labels, buttons and lists; not what a hidden widget holds.
  void the_hook_sees_every_drawn_text() {
    auto prog = start_program("zh-cn", "edit_input:0:OVERVIEW");
    QVERIFY(prog);
    const QStringList texts = drawn_texts(prog->window());
    for (const char* t : {"CH1", "PEQ", "-50", "AUX1"}) QVERIFY2(texts.contains(t), t);
    QVERIFY(texts.contains(QString::fromUtf8("相位")));
    // The gate tab is not on screen: its texts are not read.
    QVERIFY(!texts.contains(QString::fromUtf8("保持")));
  }

  void words_kept_and_words_caught_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caught");  // the foreign words, joined by spaces
    QTest::newRow("channel names") << "CH1&2 AUX1-8 ST-FX DCA3 FX2 REC16 A7 STEREO-FX-AUX8" << "";
    QTest::newRow("units and numbers") << "-40.0dB 2.5kHz 1K 30ms 3mS 7.8s 48v x2 50%" << "";
    QTest::newRow("marks and abbreviations") << "M S L R PEQ GEQ SSID: IP: DNS: 8.8.8.8 MP3" << "";
    QTest::newRow("a default scene name") << "Scene12" << "";
    QTest::newRow("the fader line in English") << "CH1 fader  -\u221e" << "fader";
    QTest::newRow("a word beside a channel") << "REC1\nPLAY" << "PLAY";
    QTest::newRow("an English title") << "PAGE SELECTION" << "PAGE SELECTION";
    QTest::newRow("a unit's letters in a word") << "Volume" << "Volume";
    QTest::newRow("mixed with Chinese") << QString::fromUtf8("增益 GAIN") << "GAIN";
    QTest::newRow("kept in both languages") << "New Password:" << "";
  }
  void words_kept_and_words_caught() {
    QFETCH(QString, text);
    QFETCH(QString, caught);
    QCOMPARE(foreign_latin(text).join(' '), caught);
  }

  // Every page, tab and view the pictures of the pages show, and the dialogs the system
  // page opens: in Chinese no English word, in English no Chinese.
  void pages_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("show");
    QStringList shows{"home", "brief_cont", "brief_channel", "edit_cont", "player", "setting", "set_scene",
                      "set_copy", "set_mute_group", "set_phantom_group", "set_record", "set_phones", "network",
                      "signal", "set_input", "set_output", "set_sys", "factory_mode", "remote"};
    for (const char* p : {"A", "B", "C", "AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6", "AUX7", "AUX8", "FX1", "FX2"})
      shows << QString("brief_fader:0:%1").arg(p);
    for (const char* p : {"OVERVIEW", "PEQ", "GATE", "COMP", "PHANTOM", "FADER"}) shows << QString("edit_input:0:%1").arg(p);
    for (const char* p : {"TYPES", "PEQ", "FADER"}) shows << QString("edit_efx:0:%1").arg(p);
    for (const char* p : {"PEQ", "COMP", "GEQ", "FADER"}) shows << QString("edit_output:0:%1").arg(p);
    shows << "edit_output:8:GEQ" << "edit_input:16:OVERVIEW";
    for (const char* p : {"PARAM", "FADER"}) shows << QString("edit_dca:0:%1").arg(p);
    // The system page's views and dialogs: factory reset, lock, language, version, the lock
    // dialog and the change of password.
    for (int n : {2, 3, 6, 7, 10, 11}) shows << QString("set_sys:%1").arg(n);
    for (const char* language : {"zh-cn", "en"})
      for (const QString& s : shows) QTest::addRow("%s %s", language, qPrintable(s)) << QString(language) << s;
  }
  void pages() {
    QFETCH(QString, language);
    QFETCH(QString, show);
    auto prog = start_program(language, show);
    QVERIFY(prog);
    const QStringList foreign = foreign_texts(drawn_texts(prog->window()), language);
    QVERIFY2(foreign.isEmpty(), qPrintable(show + ": " + foreign.join(" | ").replace('\n', ' ')));
  }

  // Views a click opens, in Chinese: each row clicks the named buttons in turn and then
  // finds a text that only the opened view shows (the painter is handed Latin and Chinese
  // apart: "SSID列表:" comes as "SSID" and "列表:").
  void views_opened_by_clicks_data() {
    QTest::addColumn<QString>("show");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("station mode") << "network" << QStringList{"mode_station"} << QString::fromUtf8("客户端");
    QTest::newRow("SSID list") << "network" << QStringList{"mode_station", "wifi_button"} << QString::fromUtf8("列表:");
    QTest::newRow("recorder outputs") << "set_record" << QStringList{"record_tab_1"} << QString::fromUtf8("录音输出到通道");
  }
  void views_opened_by_clicks() {
    QFETCH(QString, show);
    QFETCH(QStringList, clicks);
    QFETCH(QString, shown);
    auto prog = start_program("zh-cn", show);
    QVERIFY(prog);
    for (const QString& name : clicks) {
      auto* b = prog->window().findChild<QAbstractButton*>(name);
      QVERIFY2(b && b->isVisible(), qPrintable(name));
      click_in_window(prog->window(), b);
    }
    QTRY_VERIFY(drawn_texts(prog->window()).contains(shown));
    const QStringList foreign = foreign_texts(drawn_texts(prog->window()), "zh-cn");
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(" | ").replace('\n', ' ')));
  }

  // A compressor at its highest ratio reads it in words of the chosen language.
  void the_highest_ratio_reads_in_chinese() {
    auto prog = start_program("zh-cn", "edit_input:0:COMP");
    QVERIFY(prog);
    const auto id = static_cast<uint16_t>(param_id(kind_input, 0, code_input_comp_ratio));
    prog->session().store.linked_set(id, static_cast<uint16_t>(value_type_row(value_type::compressor_ratio).max));
    QTRY_VERIFY(drawn_texts(prog->window()).contains(QString::fromUtf8("无穷大")));
    QVERIFY(foreign_texts(drawn_texts(prog->window()), "zh-cn").isEmpty());
  }

  // What the program raises over the pages in Chinese: the undo toasts, the refusal of a
  // typed value, the colour picker, the connect dialog and the link's health.
  void raised_texts_read_in_chinese() {
    auto prog = start_program("zh-cn", "home");
    QVERIFY(prog);
    main_window& window = prog->window();
    const auto check = [&](const char* what) {
      const QStringList foreign = foreign_texts(drawn_texts(window), "zh-cn");
      QVERIFY2(foreign.isEmpty(), qPrintable(QString(what) + ": " + foreign.join(" | ").replace('\n', ' ')));
    };

    auto* strips = qobject_cast<strips_page*>(prog->nav().page_on_screen());
    QVERIFY(strips);
    click_in_window(window, strips->strip(0)->m_button());
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(toast_text().contains(QString::fromUtf8("撤销")));
    check("undo");
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(toast_text(), QString::fromUtf8("没有可撤销的操作"));
    check("nothing to undo");

    // A typed value the parameter cannot take: the reason names the parameter and its limit.
    QWidget* readout = nullptr;
    for (QWidget* w : window.findChildren<QWidget*>())
      if (w->isVisible() && tag_of(w).role == param_role::readout) {
        readout = w;
        break;
      }
    QVERIFY(readout);
    click_in_window(window, readout, true);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    auto* entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    entry->setText("999");
    QTest::keyClick(entry, Qt::Key_Return);
    QTRY_VERIFY(toast_text().contains("999"));
    check("refused value");

    // The colour picker a right-click on a strip's name opens.
    QWidget* name = strips->strip(0)->name_button();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, name->mapTo(&window, name->rect().center()));
    QTRY_VERIFY(drawn_texts(window).contains(QString::fromUtf8("选择通道颜色")));
    check("colour picker");
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);

    prog->dialog().open();
    check("connect dialog");
    prog->dialog().show_health();
    check("link health");
  }
};

QTEST_MAIN(screen_language_test)
#include "screen_language_test.moc"
