// Show control over OSC under load, against the program's link session, OSC server and event
// loop, with the simulator's console model (meters on) as the console in the same process.
// The clients run in threads of their own, so the CPU time of the program's thread is the
// program's (and the console model's, a small part).
//
//   1. latency: one client moves faders 100 times a second; the time from its message to
//      the write frame that carries the value leaving for the console (median, 99th, largest);
//   2. throughput: one client sends 2,000 messages a second to twenty faders; afterwards
//      every fader must hold the last value sent to it, at the console;
//   3. feedback: 16 clients subscribe to every change and to every meter (renewing as they
//      should) while another client moves faders 200 times a second; the program thread's
//      CPU (which includes taking those 200 writes in).
//
// Usage: osc_bench [SECONDS]   (default 5 for each part)
#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/core/log.h"
#include "app/link/session.h"
#include "app/params/convert.h"
#include "app/params/param_label.h"
#include "app/protocol/frame.h"
#include "app/protocol/messages.h"
#include "osc/osc_server.h"
#include "tests/support/memory_console.h"
#include "ui/platform/qt_ui_port.h"

namespace {

using namespace vorante;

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

void put_string(std::string& out, const std::string& s) {
  out += s;
  out.append(4 - s.size() % 4, '\0');
}

std::string fader_message(int channel, float db) {
  std::string m;
  put_string(m, "/ch/" + std::to_string(channel) + "/fader");
  put_string(m, ",f");
  uint32_t bits = 0;
  std::memcpy(&bits, &db, 4);
  bits = htonl(bits);
  m.append(reinterpret_cast<const char*>(&bits), 4);
  return m;
}

struct client_socket {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  explicit client_socket(uint16_t port) {
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    const int size = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  ~client_socket() { ::close(fd); }
  void send(const std::string& bytes) const {
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // Reads whatever waits; the count of datagrams.
  long drain() const {
    long n = 0;
    char buf[2048];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) ++n;
    return n;
  }
};

// What a client sent, for the program side to match with the frames: per parameter, the
// level each message means and when it was sent.
struct sent_levels {
  std::mutex lock;
  std::map<unsigned, std::vector<std::pair<uint16_t, double>>> by_param;
  std::map<unsigned, uint16_t> last;
};

// Runs `body` on the program's loop for `seconds`, the console stepped at the engine's pace;
// returns the program thread's CPU share in percent.
double run_loop(double seconds) {
  const double cpu0 = thread_cpu_s(), wall0 = now_us();
  QTimer::singleShot(static_cast<int>(seconds * 1000), QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  return 100.0 * (thread_cpu_s() - cpu0) / ((now_us() - wall0) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QCoreApplication app(argc, argv);
  set_log_stream(nullptr);

  runtime_options options;
  qt_ui_port port;
  link_session session(options, port);
  test::memory_console console(session.engine, {"--meters"});
  session.engine.enable();
  for (int i = 0; i < 4000 && !session.engine.read_finished(); ++i) console.step();

  osc_server server(session);
  QObject::connect(&port, &qt_ui_port::param_changed, &server, [&server](uint16_t id, uint16_t, bool) { server.param_changed(id); });
  if (!server.listen("127.0.0.1", 0)) {
    std::fprintf(stderr, "cannot listen: %s\n", server.status_text().c_str());
    return 1;
  }

  sent_levels sent;
  std::vector<double> latencies_ms;
  bool matching = false;
  std::size_t seen_frames = console.received().size();
  // The program's loop steps the engine every 20 ms, and at once when a write wakes it; each
  // frame it sends is stamped as it leaves.
  const std::function<void()> step = [&] {
    console.step();
    const double at = now_us();
    const auto& frames = console.received();
    std::lock_guard<std::mutex> g(sent.lock);
    for (; seen_frames < frames.size(); ++seen_frames) {
      const auto& f = frames[seen_frames];
      if (!matching || f.size() < min_frame_size || f[2] != code_byte(message_code::write_params)) continue;
      for (const id_value p : pair_list(frame_payload(f))) {
        auto it = sent.by_param.find(p.id);
        if (it == sent.by_param.end()) continue;
        for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
          if (m->first == (p.value & level_mask)) {
            latencies_ms.push_back((at - m->second) / 1000.0);
            break;
          }
        it->second.clear();
      }
    }
  };
  QTimer loop;
  loop.setTimerType(Qt::PreciseTimer);
  loop.setInterval(pace_period_ms);
  QObject::connect(&loop, &QTimer::timeout, step);
  loop.start();
  session.engine.set_wake([&] { QMetaObject::invokeMethod(&loop, step, Qt::QueuedConnection); });

  // A client thread sending fader moves at `per_second` to `channels` faders.
  std::atomic<bool> stop{false};
  const auto mover = [&](int per_second, int channels) {
    return std::thread([&, per_second, channels] {
      client_socket c(server.port());
      const double period = 1e6 / per_second;
      double next = now_us();
      for (long step = 0; !stop; ++step) {
        const int channel = static_cast<int>(step % channels) + 1;
        const float db = -40.0f + static_cast<float>((step / channels) % 80) * 0.5f;
        const unsigned id = param_id(kind_input, channel - 1, code_fader);
        {
          std::lock_guard<std::mutex> g(sent.lock);
          const uint16_t level = to_raw(value_type::fader_level, db) & level_mask;
          sent.by_param[id].emplace_back(level, now_us());
          sent.last[id] = level;
        }
        c.send(fader_message(channel, db));
        next += period;
        const double wait = next - now_us();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(wait)));
      }
    });
  };

  // 1. Latency.
  matching = true;
  std::thread one = mover(100, 16);
  run_loop(seconds);
  stop = true;
  one.join();
  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto pct = [&](double q) {
    return latencies_ms.empty() ? -1.0 : latencies_ms[static_cast<std::size_t>(q * (latencies_ms.size() - 1))];
  };
  std::printf("latency: %zu messages matched with their write frame: median %.2f ms, 99th percentile %.2f ms, "
              "largest %.2f ms\n",
              latencies_ms.size(), pct(0.5), pct(0.99), pct(1.0));

  // 2. Throughput: 2,000 a second, then a second for the last writes to land.
  matching = false;
  stop = false;
  {
    std::lock_guard<std::mutex> g(sent.lock);
    sent.by_param.clear();
    sent.last.clear();
  }
  const uint64_t writes0 = server.counters().writes, dropped0 = server.counters().dropped;
  std::thread fast = mover(2000, 20);
  const double cpu_fast = run_loop(seconds);
  stop = true;
  fast.join();
  run_loop(1);
  int right = 0, wrong = 0;
  for (const auto& [id, level] : sent.last) {
    if ((console.value(id) & level_mask) == level) {
      ++right;
    } else {
      ++wrong;
      std::printf("  %s: sent last %u, the program holds %u, the console %u\n", param_text(id).c_str(), level,
                  session.store.get(id) & level_mask, console.value(id) & level_mask);
    }
  }
  std::printf("throughput: %llu messages written in %.0f s (%.0f a second), %llu dropped; final values at the "
              "console: %d right, %d wrong; program thread %.1f %% of a core\n",
              static_cast<unsigned long long>(server.counters().writes - writes0), seconds,
              (server.counters().writes - writes0) / seconds,
              static_cast<unsigned long long>(server.counters().dropped - dropped0), right, wrong, cpu_fast);

  // 3. Sixteen subscribers to every change and every meter, renewing every 5 s.
  std::vector<std::unique_ptr<client_socket>> subscribers;
  std::string subscribe, meters;
  put_string(subscribe, "/subscribe");
  put_string(subscribe, ",");
  put_string(meters, "/meters/subscribe");
  put_string(meters, ",");
  for (int i = 0; i < osc_max_subscribers; ++i) {
    subscribers.push_back(std::make_unique<client_socket>(server.port()));
    subscribers.back()->send(subscribe);
    subscribers.back()->send(meters);
  }
  std::atomic<long> told{0};
  stop = false;
  std::thread readers([&] {
    double renew = now_us() + 5e6;
    while (!stop) {
      for (const auto& s : subscribers) told += s->drain();
      if (now_us() > renew) {
        for (const auto& s : subscribers) {
          s->send(subscribe);
          s->send(meters);
        }
        renew += 5e6;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // First the meters alone, then with values changing: a client moves faders 200 times a
  // second, and every move is told to every subscriber.
  for (const int moves : {0, 200}) {
    std::atomic<bool> stop_changes{false};
    std::thread changes;
    if (moves > 0) {
      changes = std::thread([&] {
        client_socket c(server.port());
        for (long step = 0; !stop_changes; ++step) {
          c.send(fader_message(static_cast<int>(step % 16) + 1, -40.0f + static_cast<float>(step % 80) * 0.5f));
          std::this_thread::sleep_for(std::chrono::microseconds(1000000 / moves));
        }
      });
    }
    const uint64_t told0 = server.counters().told;
    const long received0 = told;
    const double cpu = run_loop(seconds);
    stop_changes = true;
    if (changes.joinable()) changes.join();
    std::printf("feedback, %d moves a second: %zu subscribers, %llu messages told (%.0f a second), %ld datagrams "
                "received; program thread %.1f %% of a core\n",
                moves, server.subscribers(), static_cast<unsigned long long>(server.counters().told - told0),
                (server.counters().told - told0) / seconds, static_cast<long>(told - received0), cpu);
  }
  stop = true;
  readers.join();
  return wrong == 0 ? 0 : 1;
}
