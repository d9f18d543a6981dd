// The monitor-mix remote under a full stage: 32 phones on loopback (four on each of the
// eight mixes), each moving its own send ten times a second and receiving meters, against
// the program's link session, server and event loop, with the simulator's console model
// (meters on) as the console in the same process. The phones run in a thread of their own,
// so the CPU time of the program's thread is the program's (and the console model's, a
// small part).
// Prints the median, 99th percentile and largest time from a phone's message to the write
// frame that carries its value leaving for the console, and the program thread's CPU.
// Usage: remote_bench [SECONDS]   (default 20)
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "app/core/log.h"
#include "app/core/steady_clock.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/fader_laws.h"
#include "remote/mix_faders.h"
#include "remote/remote_server.h"
#include "tests/support/memory_console.h"
#include "ui/platform/qt_ui_port.h"

namespace {

using namespace vorante;

constexpr int phone_count = 32;
constexpr int moves_per_second = 10;

double now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double thread_cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// What the phones sent, for the program side to match with the frames: per parameter, the
// level each move means and when it was sent.
struct sent_moves {
  std::mutex lock;
  std::map<unsigned, std::vector<std::pair<uint16_t, double>>> by_param;
  std::atomic<long> sent{0};
  std::atomic<long> meters{0};
  std::atomic<long> welcomed{0};
};

QString code_of(int mix) { return QStringLiteral("20%1%1").arg(mix); }

class phones : public QObject {
 public:
  phones(uint16_t port, sent_moves& moves) : port_(port), moves_(moves) {}

  void start() {
    for (int i = 0; i < phone_count; ++i) {
      const int mix = i % 8 + 1;
      auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
      const mix_fader f = mix_faders(mix)[static_cast<std::size_t>(i / 8)];
      connect(ws, &QWebSocket::connected, this, [ws, mix] {
        ws->sendTextMessage(QStringLiteral(R"({"kind":"hello","mix":%1,"code":"%2"})").arg(mix).arg(code_of(mix)));
      });
      connect(ws, &QWebSocket::textMessageReceived, this, [this, ws, f, i](const QString& text) {
        if (text.startsWith(QLatin1String("{\"access\"")) || text.contains(QLatin1String("\"kind\":\"welcome\""))) {
          ++moves_.welcomed;
          auto* timer = new QTimer(ws);
          timer->setInterval(1000 / moves_per_second);
          connect(timer, &QTimer::timeout, ws, [this, ws, f, step = i * 7]() mutable { move(ws, f, step++); });
          // Spread over the period, as phones in a room are.
          QTimer::singleShot(i * 100 / phone_count, timer, [timer] { timer->start(); });
        } else if (text.contains(QLatin1String("\"kind\":\"meters\""))) {
          ++moves_.meters;
        }
      });
      ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port_)));
    }
  }

 private:
  void move(QWebSocket* ws, const mix_fader& f, int step) {
    // Positions that stay on distinct levels: 0.30 .. 0.99.
    const double pos = 0.3 + (step % 70) / 100.0;
    const uint16_t level = to_raw(value_type::send_level, law_value(fader_law_49(), pos * 1000.0)) & level_mask;
    {
      std::lock_guard<std::mutex> g(moves_.lock);
      moves_.by_param[f.param].emplace_back(level, now_us());
    }
    ++moves_.sent;
    ws->sendTextMessage(QStringLiteral(R"({"kind":"set","param":%1,"pos":%2})").arg(f.param).arg(pos, 0, 'f', 4));
  }

  uint16_t port_;
  sent_moves& moves_;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QCoreApplication app(argc, argv);
  set_log_stream(nullptr);

  runtime_options options;
  qt_ui_port port;
  link_session session(options, port);
  test::memory_console console(session.engine, {"--meters"});
  session.engine.enable();
  for (int i = 0; i < 4000 && !session.engine.read_finished(); ++i) console.step();

  remote_settings settings;
  for (int mix = 1; mix <= remote_mix_count; ++mix) settings.codes[static_cast<std::size_t>(mix - 1)] = code_of(mix);
  remote_server server(session, settings, {});
  QObject::connect(&port, &qt_ui_port::param_changed, &server, [&server](uint16_t id, uint16_t, bool) { server.param_changed(id); });
  if (!server.listen(QHostAddress::LocalHost, 0)) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }

  sent_moves moves;
  std::vector<double> latencies_ms;
  long matched = 0;
  std::size_t seen_frames = console.received().size();
  // The program's loop steps the engine every 20 ms; each frame it sends is stamped as it leaves.
  QTimer loop;
  loop.setTimerType(Qt::PreciseTimer);
  loop.setInterval(pace_period_ms);
  QObject::connect(&loop, &QTimer::timeout, [&] {
    console.step();
    const double at = now_us();
    const auto& frames = console.received();
    std::lock_guard<std::mutex> g(moves.lock);
    for (; seen_frames < frames.size(); ++seen_frames) {
      const auto& f = frames[seen_frames];
      if (f.size() < min_frame_size || f[2] != code_byte(message_code::write_params)) continue;
      for (const id_value p : pair_list(frame_payload(f))) {
        auto it = moves.by_param.find(p.id);
        if (it == moves.by_param.end()) continue;
        auto& list = it->second;
        // The newest move of that level; older ones were overtaken before they left.
        for (auto m = list.rbegin(); m != list.rend(); ++m)
          if (m->first == (p.value & level_mask)) {
            latencies_ms.push_back((at - m->second) / 1000.0);
            ++matched;
            break;
          }
        list.clear();
      }
    }
  });
  loop.start();

  QThread phone_thread;
  phones crowd(server.port(), moves);
  crowd.moveToThread(&phone_thread);
  phone_thread.start();
  QMetaObject::invokeMethod(&crowd, [&crowd] { crowd.start(); });

  // Settle (every phone welcomed), then measure.
  const double settle_until = now_us() + 3e6;
  while (moves.welcomed < phone_count && now_us() < settle_until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  {
    std::lock_guard<std::mutex> g(moves.lock);
    latencies_ms.clear();
    matched = 0;
  }
  const long sent0 = moves.sent, meters0 = moves.meters;
  const double cpu0 = thread_cpu_s(), wall0 = now_us();
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  QCoreApplication::exec();
  const double cpu = thread_cpu_s() - cpu0, wall = (now_us() - wall0) / 1e6;
  const long sent = moves.sent - sent0, meters = moves.meters - meters0;

  // The phones go in their own thread, before it ends.
  QMetaObject::invokeMethod(&crowd, [&crowd] { qDeleteAll(crowd.children()); }, Qt::BlockingQueuedConnection);
  phone_thread.quit();
  phone_thread.wait();

  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto pct = [&](double q) {
    return latencies_ms.empty() ? -1.0 : latencies_ms[static_cast<std::size_t>(q * (latencies_ms.size() - 1))];
  };
  std::printf("phones %ld welcomed of %d, %.1f s\n", static_cast<long>(moves.welcomed), phone_count, wall);
  std::printf("moves sent %ld (%.1f a second per phone), matched with their write frame %ld\n", sent,
              sent / wall / phone_count, matched);
  std::printf("meters received %.1f a second per phone\n", meters / wall / phone_count);
  std::printf("message to write frame: median %.2f ms, 99th percentile %.2f ms, largest %.2f ms\n", pct(0.5), pct(0.99),
              pct(1.0));
  std::printf("program thread CPU: %.1f %% of a core\n", 100.0 * cpu / wall);
  std::printf("server: %llu writes, %llu refused, %llu dropped\n",
              static_cast<unsigned long long>(server.counters().writes),
              static_cast<unsigned long long>(server.counters().refused_writes),
              static_cast<unsigned long long>(server.counters().dropped_sets));
  return 0;
}
