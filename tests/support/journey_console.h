// The console a journey talks to: the simulator as a process on a free loopback port, with
// a frame log, and what it was told. A journey reads the writes from the log (what went on
// the wire, in order) or asks the simulator for the value it holds now.
#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/protocol/messages.h"
#include "tests/support/frame_log.h"
#include "tests/support/sim_process.h"

namespace vorante::journey {

class console_peer {
 public:
  // `options` go to the simulator beside the port and the log.
  explicit console_peer(std::vector<std::string> options = {}) : options_(std::move(options)) { start(); }

  bool ready() const { return sim_ && sim_->ready(); }
  uint16_t port() const { return port_; }
  test::sim_process& sim() { return *sim_; }

  // The value the simulator holds for `id` now; -1 when it does not answer.
  int value(unsigned id) {
    const std::string prefix = std::to_string(id) + " ";
    const std::string answer = sim_ ? sim_->command("get " + std::to_string(id)) : std::string();
    if (answer.rfind(prefix, 0) != 0) return -1;  // no answer, or "error: ..."
    return std::atoi(answer.c_str() + prefix.size());
  }
  bool set(unsigned id, int value) {
    return sim_ && sim_->command("set " + std::to_string(id) + " " + std::to_string(value)) == "ok";
  }

  // Forgets the writes seen so far: writes_to() then tells only of what comes after.
  void mark() {
    collect();
    seen_ = writes_.size();
  }
  // The values written to `id` since the last mark, in the order they arrived (a retry of
  // the same write counts again).
  std::vector<uint16_t> writes_to(unsigned id) {
    collect();
    std::vector<uint16_t> out;
    for (std::size_t i = seen_; i < writes_.size(); ++i)
      if (writes_[i].id == id) out.push_back(writes_[i].value);
    return out;
  }
  // Every (ID, value) written since the last mark.
  std::vector<id_value> writes() {
    collect();
    return {writes_.begin() + static_cast<std::ptrdiff_t>(seen_), writes_.end()};
  }

  // The payloads of every frame with this message code the console received so far.
  std::vector<std::vector<uint8_t>> received(message_code code) const {
    std::vector<std::vector<uint8_t>> out;
    for (int run = 1; run <= runs_; ++run)
      for (const test::logged_frame& f : test::read_frame_log(log_path(run)))
        if (f.received() && f.code == static_cast<int>(code)) {
          const auto p = frame_payload(f.bytes);
          out.emplace_back(p.begin(), p.end());
        }
    return out;
  }

  // How many frames the console sent so far (of one message code, or of any).
  std::size_t sent(std::optional<message_code> code = {}) const {
    std::size_t n = 0;
    for (int run = 1; run <= runs_; ++run)
      for (const test::logged_frame& f : test::read_frame_log(log_path(run)))
        n += f.sent() && (!code || f.code == static_cast<int>(*code));
    return n;
  }

  // How often the console was asked to read `id` so far.
  std::size_t reads_of(unsigned id) const {
    std::size_t n = 0;
    for (const std::vector<uint8_t>& ids : received(message_code::read_params))
      for (std::size_t i = 0; i + 1 < ids.size(); i += 2)
        if (get_be16(ids.data() + i) == id) ++n;
    return n;
  }

  // The console goes away (the program's link breaks) and comes back on the same port.
  void stop() { sim_.reset(); }
  void restart() { start(port_); }

 private:
  void start(uint16_t port = 0) {
    std::vector<std::string> args = options_;
    args.insert(args.end(), {"--port", std::to_string(port), "--log", log_path(++runs_)});
    sim_ = std::make_unique<test::sim_process>(args);
    if (port_ == 0) port_ = sim_->udp_port();
    tails_.emplace_back(log_path(runs_));
  }
  std::string log_path(int run) const { return (dir_.path() + "/frames-" + QString::number(run) + ".log").toStdString(); }

  void collect() {
    for (test::frame_log_tail& tail : tails_)
      for (const test::logged_frame& f : tail.next()) {
        if (!f.received() || f.code != static_cast<int>(message_code::write_params)) continue;
        for (const id_value pair : pair_list(frame_payload(f.bytes))) writes_.push_back(pair);
      }
  }

  std::vector<std::string> options_;
  QTemporaryDir dir_;
  int runs_ = 0;
  uint16_t port_ = 0;
  std::unique_ptr<test::sim_process> sim_;
  std::vector<test::frame_log_tail> tails_;
  std::vector<id_value> writes_;
  std::size_t seen_ = 0;
};

}  // namespace vorante::journey
