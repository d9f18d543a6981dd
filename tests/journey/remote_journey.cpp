// The monitor-mix remote inside the whole program, with its window on screen, against the
// simulator: a musician's phone moves a send while a crowd of phones breaks every rule. The
// window keeps painting, the musician's move reaches the console, and nothing else does.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>
#include <set>

#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "remote/remote_server.h"
#include "tests/support/journey_rig.h"

namespace vorante::journey {

namespace {

// A phone: a WebSocket client in the program's own event loop, keeping what it is sent.
class phone : public QObject {
 public:
  explicit phone(uint16_t port) {
    connect(&ws_, &QWebSocket::textMessageReceived, this,
            [this](const QString& t) { got.push_back(QJsonDocument::fromJson(t.toUtf8()).object()); });
    connect(&ws_, &QWebSocket::disconnected, this, [this] { closed = true; });
    ws_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
  }
  void send(const QJsonObject& o) { ws_.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
  void text(const QString& t) { ws_.sendTextMessage(t); }
  void hello(int mix, const QString& code) { send({{"kind", "hello"}, {"mix", mix}, {"code", code}}); }
  void set(unsigned param, double pos) { send({{"kind", "set"}, {"param", static_cast<int>(param)}, {"pos", pos}}); }
  bool connected() const { return ws_.state() == QAbstractSocket::ConnectedState; }
  bool has(const QString& kind) const {
    return std::any_of(got.begin(), got.end(), [&](const QJsonObject& o) { return o.value("kind").toString() == kind; });
  }

  std::vector<QJsonObject> got;
  bool closed = false;

 private:
  QWebSocket ws_;
};

// When the window painted, while it lives.
class paint_watch : public QObject {
 public:
  explicit paint_watch(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
    clock_.start();
  }
  ~paint_watch() override { qApp->removeEventFilter(this); }
  qint64 longest_gap_ms() const {
    qint64 gap = 0;
    for (std::size_t i = 1; i < times_.size(); ++i) gap = std::max(gap, times_[i] - times_[i - 1]);
    return std::max(gap, times_.empty() ? clock_.elapsed() : clock_.elapsed() - times_.back());
  }
  std::size_t paints() const { return times_.size(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType() &&
        (o == window_ || window_->isAncestorOf(static_cast<QWidget*>(o))))
      times_.push_back(clock_.elapsed());
    return false;
  }

 private:
  QWidget* window_;
  QElapsedTimer clock_;
  std::vector<qint64> times_;
};

}  // namespace

class remote_journey : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", config_home_.path().toUtf8());
    resource_volume_mount();
    use_screen_fonts();
    console_ = std::make_unique<console_peer>(std::vector<std::string>{"--meters"});
    QVERIFY(console_->ready());
    prog_ = std::make_unique<program>();
    launch_requests requests;
    requests.connect = connect_request{"127.0.0.1", console_->port()};
    requests.web = web_request{"127.0.0.1", 0};
    QVERIFY(!prog_->start({}, requests, true).has_value());
    QVERIFY(QTest::qWaitForWindowExposed(&prog_->window()));
    QTRY_VERIFY_WITH_TIMEOUT(prog_->session().engine.read_finished(), 20000);
    QVERIFY(prog_->remote().running());
  }
  void cleanupTestCase() {
    prog_.reset();
    console_.reset();
  }

  void a_crowd_breaking_the_rules_neither_reaches_the_console_nor_stops_the_window() {
    remote_server& server = prog_->remote();
    const uint16_t port = server.port();
    const unsigned own_send = send_param_id(0, kind_bus, 2);  // CH1 to AUX3
    console_->mark();
    // Something on screen changes all the time, as meters and a moving fader do on a stage.
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &prog_->window(), [this] { prog_->window().update(); });
    repaint.start(20);
    paint_watch watch(&prog_->window());

    phone musician(port);
    QTRY_VERIFY(musician.connected());
    musician.hello(3, server.code(3));
    QTRY_VERIFY(musician.has("welcome"));

    std::vector<std::unique_ptr<phone>> crowd;
    for (int i = 0; i < max_phones - 1; ++i) crowd.push_back(std::make_unique<phone>(port));
    QTRY_VERIFY(std::all_of(crowd.begin(), crowd.end(), [](auto& p) { return p->connected(); }));
    const unsigned forbidden[] = {send_param_id(0, kind_bus, 3), param_id(kind_input, 0, code_fader),
                                  param_id(kind_input, 0, code_on), param_id(kind_bus, 3, code_bus_fader)};
    QElapsedTimer flood;
    flood.start();
    int round = 0;
    while (flood.elapsed() < 3000) {
      for (std::size_t i = 0; i < crowd.size(); ++i) {
        phone& p = *crowd[i];
        switch (i % 4) {
          case 0: p.hello(3, server.code(3)); break;  // then writes where it may not
          case 1: p.hello(4, QStringLiteral("00000%1").arg(round % 10)); break;  // guesses
          case 2: p.set(own_send, 0.5); break;  // never welcomed
          case 3: p.set(forbidden[static_cast<std::size_t>(round) % std::size(forbidden)], 0.9); break;
        }
        if (i % 4 == 0)
          for (const unsigned id : forbidden) p.set(id, 0.9);
      }
      ++round;
      QTest::qWait(5);
    }
    // A 33rd is turned away; broken messages close their senders.
    phone one_too_many(port);
    QTRY_VERIFY(one_too_many.closed);
    // A message over its phone's rate is dropped unread; the scene call is said again until
    // the phone is back under the rate and it is read (and closes the phone). An oversized
    // one is refused from its length alone.
    crowd[2]->text(QString(5000, QLatin1Char('x')));
    const auto call_scene = [&] {
      if (!crowd[1]->closed) crowd[1]->text(QStringLiteral("{\"kind\":\"scene\",\"call\":2}"));
      return crowd[1]->closed;
    };
    QTRY_VERIFY(call_scene());
    QTRY_VERIFY(crowd[2]->closed);

    // Through it all the musician's move is written, and heard back.
    const std::size_t seen = musician.got.size();
    musician.set(own_send, 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(!console_->writes_to(own_send).empty(), 5000);
    QCOMPARE(int(console_->writes_to(own_send).back() & level_mask), int(level_zero_db));
    QTRY_VERIFY(std::any_of(musician.got.begin() + static_cast<std::ptrdiff_t>(seen), musician.got.end(),
                            [](const QJsonObject& o) { return o.value("kind").toString() == "values"; }));

    // Nothing else reached the console.
    for (const id_value w : console_->writes())
      QVERIFY2(w.id == own_send, qPrintable(QStringLiteral("a write of %1 reached the console").arg(w.id)));
    // The window painted all along.
    qInfo("%zu paints, the longest gap %lld ms, %llu writes refused, %llu sets dropped", watch.paints(),
          static_cast<long long>(watch.longest_gap_ms()), static_cast<unsigned long long>(server.counters().refused_writes),
          static_cast<unsigned long long>(server.counters().dropped_sets));
    // The window kept painting through the attack. The bound catches a window frozen for
    // the attack's length, not a slow frame: the crowd's own phones share this loop and the
    // machine running the tests may be busy (the figure above is what to read).
    QVERIFY(watch.paints() > 10);
    QVERIFY2(watch.longest_gap_ms() < 2000, qPrintable(QString::number(watch.longest_gap_ms())));
    QVERIFY(server.counters().refused_writes > 100);
    QVERIFY(server.counters().wrong_codes >= wrong_code_limit);
  }

 private:
  QTemporaryDir config_home_;
  std::unique_ptr<console_peer> console_;
  std::unique_ptr<program> prog_;
};

}  // namespace vorante::journey

QTEST_MAIN(vorante::journey::remote_journey)
#include "remote_journey.moc"
