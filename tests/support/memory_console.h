// The simulator's console model as the peer of an engine in this process: what the engine
// sends reaches the console, the console's answers and its own pushes come back, and time
// moves only when `step` is called. The arguments are vorante-sim's, so a test written
// against the simulator process keeps its console; the line commands answer as the
// process answers them on standard input.
//
//   memory_console console(session.engine, {"--random-values", "7"});
//   console.command("set 12 1000");
//   while (!session.engine.read_finished()) console.step();
//
// The engine steps once per pace period, and again at the same time while the console
// answers or the engine asks for it, as the program's loop steps when a datagram arrives.
//
// A console made before the engine exists (the program's own start makes it) is attached
// to it there: `memory_console console(args);` then `console.attach(engine)` as the link's
// seam (link_seams::attach).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/protocol/engine.h"
#include "app/protocol/frame.h"
#include "tests/support/engine_fixture.h"
#include "tools/sim/console_model.h"
#include "tools/sim/faults.h"
#include "tools/sim/line_commands.h"
#include "tools/sim/media_disk.h"
#include "tools/sim/sim_options.h"

namespace vorante::test {

class memory_console {
 public:
  static constexpr uint32_t start_ms = 1000;
  // Engine steps at one time before the clock moves on regardless: a peer that answers
  // every request with another cannot hold the clock still.
  static constexpr int max_rounds_per_step = 8;

  memory_console(sync_engine& engine, const std::vector<std::string>& args) : memory_console(args) { attach(engine); }
  explicit memory_console(const std::vector<std::string>& args) {
    std::vector<std::string_view> words(args.begin(), args.end());
    const sim::parse_result parsed = sim::parse_sim_args(words);
    ready_ = parsed.status == sim::parse_status::run;
    error_ = parsed.message;
    model_ = std::make_unique<sim::console_model>(parsed.options.console, now_);
    // A directory as the u-disk, as the simulator's start-up puts it in.
    if (ready_ && !parsed.options.console.disk_dir.empty()) {
      std::optional<sim::media_disk> disk = sim::media_disk::from_directory(parsed.options.console.disk_dir, error_);
      ready_ = disk.has_value();
      if (disk) model_->replace_disk(std::move(*disk), now_);
    }
    faults_ = std::make_unique<sim::fault_injector>(parsed.options.faults, now_);
  }
  // The engine's transport is this console from now on, and its link is opened; once.
  void attach(sync_engine& engine) {
    engine_ = &engine;
    link_ = std::make_unique<memory_link>(engine);
    engine.set_wake([this] { woken_ = true; });
  }
  memory_console(const memory_console&) = delete;
  memory_console& operator=(const memory_console&) = delete;

  // False when the arguments were refused (the reason in error()).
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  uint32_t now() const { return now_; }
  sim::console_model& model() { return *model_; }
  uint16_t value(unsigned id) const { return model_->value(id); }

  // One pace period; true when a frame went either way.
  bool step() {
    now_ += pace_period_ms;
    bool moved = false;
    for (int round = 0; round < max_rounds_per_step; ++round) {
      woken_ = false;
      engine_->step(now_);
      const bool answered = to_console();
      moved = moved || answered || sent_in_round_;
      if (!answered && !woken_) break;
    }
    moved = deliver(model_->tick(now_)) || moved;
    return moved;
  }

  // Steps until `done` holds; false when it did not within `max_steps`.
  template <class Done>
  bool run_until(Done done, int max_steps) {
    for (int i = 0; i < max_steps; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }

  // Answers a line command as the simulator does: "ok", the answer of get, lights and
  // faders, or "error: ..." for a line that is no command.
  std::string command(const std::string& line) {
    std::string error;
    const std::optional<sim::line_command> c = sim::parse_line_command(line, error);
    if (!c) return error.empty() ? std::string() : "error: " + error;
    sim::console_model& m = *model_;
    switch (c->kind) {
      case sim::command_kind::set: m.console_set(c->a, static_cast<uint16_t>(c->b)); break;
      case sim::command_kind::get: return std::to_string(c->a) + " " + std::to_string(m.value(c->a));
      case sim::command_kind::key: m.press_key(static_cast<uint16_t>(c->a), c->flag); break;
      case sim::command_kind::fader: m.move_fader(static_cast<int>(c->a), static_cast<uint16_t>(c->b)); break;
      case sim::command_kind::encoder: m.turn_encoder(static_cast<int>(c->a), static_cast<int16_t>(c->b)); break;
      case sim::command_kind::usb:
        m.media().set_usb(c->word == "insert" ? sim::usb_disk : c->word == "audio" ? sim::usb_audio : sim::usb_empty);
        break;
      case sim::command_kind::lock: m.set_lock(c->flag); break;
      case sim::command_kind::drop: faults_->set_drop(c->probability); break;
      case sim::command_kind::delay: faults_->set_delay(c->a); break;
      case sim::command_kind::refuse_writes: m.set_refuse_writes(c->flag); break;
      case sim::command_kind::refuse_scenes: m.set_refuse_scenes(c->flag); break;
      case sim::command_kind::call: m.call_scene(static_cast<int>(c->a)); break;
      case sim::command_kind::save: m.save_scene(static_cast<int>(c->a)); break;
      case sim::command_kind::restart: m.restart(); break;
      case sim::command_kind::lights: return sim::lights_text(m.light_words());
      case sim::command_kind::faders: return sim::faders_text(m.fader_outputs(), m.faders_received());
      case sim::command_kind::help:
      case sim::command_kind::quit: break;
    }
    return "ok";
  }

  // Every frame the console was handed, in order (the received half of the simulator's
  // frame log).
  const std::vector<std::vector<uint8_t>>& received() const { return received_; }
  // The values of the parameter writes for `id` among them, from frame `from` on.
  std::vector<uint16_t> writes_of(unsigned id, std::size_t from = 0) const {
    std::vector<uint16_t> values;
    for (std::size_t i = from; i < received_.size(); ++i) {
      const auto& f = received_[i];
      if (f.size() < min_frame_size || f[2] != code_byte(message_code::write_params)) continue;
      for (const id_value p : pair_list(frame_payload(f)))
        if (p.id == id) values.push_back(p.value);
    }
    return values;
  }
  // The payloads of those with message code `code`.
  std::vector<std::vector<uint8_t>> received_payloads(message_code code) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : received_) {
      if (f.size() < min_frame_size || f[2] != code_byte(code)) continue;
      const auto p = frame_payload(f);
      out.emplace_back(p.begin(), p.end());
    }
    return out;
  }

 private:
  // The frames the engine sent go to the console; true when it answered any.
  bool to_console() {
    sent_in_round_ = false;
    memory_transport* t = link_->get();
    if (t == nullptr || t->sent.empty()) return false;
    std::vector<std::vector<uint8_t>> sent;
    sent.swap(t->sent);
    sent_in_round_ = true;
    bool answered = false;
    for (const auto& f : sent) {
      if (faults_->lose()) continue;
      received_.push_back(f);
      answered = deliver(model_->handle(f, now_)) || answered;
    }
    return answered;
  }
  bool deliver(const sim::frame_list& frames) {
    bool any = false;
    for (const frame_bytes& f : frames) {
      if (link_->get() == nullptr || faults_->lose()) continue;
      link_->deliver(f);
      any = true;
    }
    return any;
  }

  sync_engine* engine_ = nullptr;
  std::unique_ptr<memory_link> link_;
  uint32_t now_ = start_ms;
  std::unique_ptr<sim::console_model> model_;
  std::unique_ptr<sim::fault_injector> faults_;
  std::vector<std::vector<uint8_t>> received_;
  bool ready_ = false;
  std::string error_;
  bool woken_ = false;
  bool sent_in_round_ = false;
};

}  // namespace vorante::test
