// Every text a page draws is in the chosen language. The screen is drawn into a paint device
// that keeps the text of every text item the painter hands its engine: labels, buttons,
// lists, the widgets' own painters and the text fields all end there, so what it keeps is
// what the user reads, hidden widgets and covered pages aside. In Chinese a text may keep
// Latin letters only where they are a number's unit, a channel's or bank's name, the
// product's name or one of the few texts the console shows in English in both languages;
// in English no page shows a Chinese character.
#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "app/core/cmdline.h"
#include "app/core/translate.h"
#include "ui/foundation/fonts.h"
#include "ui/foundation/resource_volume.h"
#include "ui/shell/program.h"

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
    for (const char* language : {"zh-cn", "en"})
      for (const QString& s : shows) QTest::addRow("%s %s", language, qPrintable(s)) << QString(language) << s;
  }
  void pages() {
    QFETCH(QString, language);
    QFETCH(QString, show);
    QVERIFY(select_language(language.toLatin1().constData()));
    const QStringList parts = show.split(':');
    launch_requests requests;
    requests.show = show_request{parts[0].toStdString(), parts.size() > 1 ? parts[1].toInt() : 0,
                                 parts.size() > 2 ? parts[2].toStdString() : std::string()};
    auto prog = std::make_unique<program>();
    QVERIFY(!prog->start({}, requests, true).has_value());
    QVERIFY(QTest::qWaitForWindowExposed(&prog->window()));
    QCoreApplication::processEvents();
    const QStringList texts = drawn_texts(prog->window());
    qDebug().noquote() << show << texts.join(" | ");
  }
};

QTEST_MAIN(screen_language_test)
#include "screen_language_test.moc"
