// The parameter commands: discover, dump, get, set, watch and stats.
#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/numbers.h"
#include "app/os/discovery.h"
#include "app/os/link_dump.h"
#include "tools/cli/client.h"
#include "tools/cli/commands.h"

namespace vorante::cli {

namespace {

std::optional<uint16_t> parse_id(std::string_view text) { return parse_integer_as<uint16_t>(text, 0, last_param_id); }

// Everything the linked sets of the targets look at or write, each ID once.
std::vector<uint16_t> ids_for_linked_set(const std::vector<uint16_t>& targets) {
  std::vector<uint16_t> ids;
  for (uint16_t id : targets) {
    const std::vector<uint16_t> reads = linked_set_reads(id);
    ids.insert(ids.end(), reads.begin(), reads.end());
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The operands ID=VALUE of set and stats, in order; a bad one ends the run with the usage text.
int parse_assignments(const std::vector<std::string>& operands, std::vector<std::pair<uint16_t, uint16_t>>& writes) {
  for (const std::string& s : operands) {
    const auto eq = s.find('=');
    const auto id = eq == std::string::npos ? std::nullopt : parse_id(std::string_view(s).substr(0, eq));
    const auto value = id ? parse_integer_as<uint16_t>(std::string_view(s).substr(eq + 1)) : std::nullopt;
    if (!value) return usage_error("bad assignment '%s' (ID=VALUE, ID 0..3517, VALUE 0..65535)\n", s.c_str());
    writes.emplace_back(*id, *value);
  }
  return exit_done;
}

}  // namespace

int run_discover(const cli_args& a) {
  discovery_round round(a.console_port);
  if (!round.start(steady_ms())) {
    std::fprintf(stderr, "vorante-cli: discover: no socket for the discovery round\n");
    return exit_no_answer;
  }
  const auto deadline = steady::now() + std::chrono::milliseconds(static_cast<long>(a.timeout_s * 1000));
  while (!round.step(steady_ms()) && steady::now() < deadline && !interrupted)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (const device_entry& e : round.entries()) std::printf("%s %s\n", ipv4_text(e.address).c_str(), e.name.c_str());
  if (round.entries().empty()) {
    std::fprintf(stderr, "vorante-cli: discover: no console answered\n");
    return exit_no_answer;
  }
  return exit_done;
}

int run_dump(client& c, const cli_args&) {
  const auto t0 = steady::now();
  c.identify();
  std::vector<uint16_t> all(param_count);
  for (int id = 0; id < param_count; ++id) all[id] = static_cast<uint16_t>(id);
  // request_all also restarts the end-marker bookkeeping of a full read.
  c.store().request_all();
  if (!c.read(all)) return c.failure("dump");
  const double ms = std::chrono::duration<double, std::milli>(steady::now() - t0).count();
  std::string out;
  out.reserve(param_count * 12);
  char line[32];
  for (int id = 0; id < param_count; ++id) {
    std::snprintf(line, sizeof line, "%d %u\n", id, c.store().get(id));
    out += line;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fprintf(stderr, "read %d parameters in %.1f ms\n", param_count, ms);
  return exit_done;
}

int run_get(client& c, const cli_args& a) {
  std::vector<uint16_t> ids;
  for (const std::string& s : a.operands) {
    const auto id = parse_id(s);
    if (!id) return usage_error("bad parameter ID '%s' (0..3517)\n", s.c_str());
    ids.push_back(*id);
  }
  c.identify();
  if (!c.read(ids)) return c.failure("get");
  for (uint16_t id : ids) std::printf("%u %u\n", id, c.store().get(id));
  return exit_done;
}

int run_set(client& c, const cli_args& a) {
  std::vector<std::pair<uint16_t, uint16_t>> writes;
  if (const int code = parse_assignments(a.operands, writes); code != exit_done) return code;
  std::vector<uint16_t> targets;
  for (const auto& w : writes) targets.push_back(w.first);
  c.identify();
  if (!c.read(ids_for_linked_set(targets))) return c.failure("set");

  // A write counts once the console confirmed it: acknowledged in time, or, after its sends
  // ran out, acknowledged late or read back with the value written, within the grace period
  // (the time-out again unless one is given). Only the rest is reported as not acknowledged.
  std::bitset<param_count> confirmed, failed;
  const auto grace = std::chrono::milliseconds(static_cast<long>(a.grace_or_timeout_s() * 1000));
  std::array<uint16_t, param_count> wanted{};
  c.engine().messages().set_ack_observer([&](uint16_t id, uint16_t value) {
    if (id < param_count && value == wanted[id]) confirmed.set(id);
  });
  c.engine().verdicts().set_grace(static_cast<uint32_t>(grace.count()));
  c.engine().verdicts().set_observer([&](uint16_t id, uint16_t, bool ok) { (ok ? confirmed : failed).set(id); });
  for (const auto& [id, value] : writes) c.store().linked_set(id, value);
  // Everything the linked set queued, partners and group members included, with the value
  // written (a read-back may leave the console's own value in the store).
  std::vector<std::pair<uint16_t, uint16_t>> written;
  for (int id = 0; id < param_count; ++id)
    if (c.store().dirty().contains(id)) {
      written.emplace_back(static_cast<uint16_t>(id), c.store().get(id));
      wanted[id] = c.store().get(id);
    }
  c.run_until([&] { return c.store().dirty().empty() && !c.store().dirty().pending(); });
  if (c.engine().supervision().incompatible()) return c.failure("set");

  const auto unsettled = [&](uint16_t id) { return !confirmed.test(id) && !failed.test(id); };
  const auto any_unsettled = [&] {
    return std::any_of(written.begin(), written.end(), [&](const auto& w) { return unsettled(w.first); });
  };
  if (any_unsettled()) {
    // Ask for the values back: a console whose answers were lost but which holds the value
    // is not failing. Asked again whenever a read round gives up.
    const auto ask = [&] {
      for (const auto& w : written)
        if (unsettled(w.first) && !c.store().dirty().contains(w.first)) c.store().request(w.first);
    };
    ask();
    c.run_until(
        [&] {
          if (!any_unsettled()) return true;
          if (!c.store().requests().pending()) ask();
          return false;
        },
        steady::now() + grace);
    if (c.engine().supervision().incompatible()) return c.failure("set");
  }
  std::vector<std::pair<uint16_t, uint16_t>> missing;
  for (const auto& w : written)
    if (!confirmed.test(w.first)) missing.push_back(w);
  if (!missing.empty()) {
    std::fprintf(stderr, "vorante-cli: set: %s did not acknowledge", c.link_text().c_str());
    for (const auto& [id, value] : missing) std::fprintf(stderr, " %u=%u", id, value);
    std::fprintf(stderr, "\n");
    return exit_not_acknowledged;
  }
  for (const auto& [id, value] : written) std::printf("%u %u\n", id, value);
  return exit_done;
}

int run_watch(client& c, const cli_args& a) {
  // Watching changes nothing on the console: no rename, no writes from its faders.
  c.observe_only();
  c.engine().messages().set_push_observer([](uint16_t id, uint16_t value) {
    std::printf("%u %u\n", id, value);
    std::fflush(stdout);
  });
  // The console pushes its changes to whoever talks to it: say hello, then the engine's
  // once-a-second status reads keep it talking.
  c.identify();
  c.store().request_range(first_status_word_id, last_status_word_id);
  const auto end = a.watch_for_s >= 0 ? steady::now() + std::chrono::milliseconds(static_cast<long>(a.watch_for_s * 1000))
                                      : steady::time_point::max();
  c.run_until([] { return false; }, end);
  if (c.engine().supervision().incompatible() || c.link_failed()) return c.failure("watch");
  return exit_done;
}

// The link's counters after a full read and the writes asked for: what the connect dialog
// of the desktop program shows, one fact per line, given-up writes tab-separated.
int run_stats(client& c, const cli_args& a) {
  std::vector<std::pair<uint16_t, uint16_t>> writes;
  if (const int code = parse_assignments(a.operands, writes); code != exit_done) return code;
  c.identify();
  std::vector<uint16_t> all(param_count);
  for (int id = 0; id < param_count; ++id) all[id] = static_cast<uint16_t>(id);
  c.store().request_all();
  if (!c.read(all)) return c.failure("stats");
  // The read counts as finished one step after its last answer.
  c.run_until([&] { return c.engine().read_finished(); }, steady::now() + std::chrono::milliseconds(200));

  if (!writes.empty()) {
    // Each write ends acknowledged, confirmed late or given up; the grace period is the
    // time-out unless one is given, and the counters are final when they are printed.
    std::bitset<param_count> settled;
    std::array<uint16_t, param_count> wanted{};
    c.engine().messages().set_ack_observer([&](uint16_t id, uint16_t value) {
      if (id < param_count && value == wanted[id]) settled.set(id);
    });
    c.engine().verdicts().set_grace(static_cast<uint32_t>(a.grace_or_timeout_s() * 1000));
    c.engine().verdicts().set_observer([&](uint16_t id, uint16_t, bool) { settled.set(id); });
    for (const auto& [id, value] : writes) c.store().linked_set(id, value);
    std::vector<uint16_t> written;
    for (int id = 0; id < param_count; ++id)
      if (c.store().dirty().contains(id)) {
        written.push_back(static_cast<uint16_t>(id));
        wanted[id] = c.store().get(id);
      }
    const auto grace = std::chrono::milliseconds(static_cast<long>(a.grace_or_timeout_s() * 1000));
    c.run_until(
        [&] {
          return !c.store().dirty().pending() &&
                 std::all_of(written.begin(), written.end(), [&](uint16_t id) { return settled.test(id); });
        },
        steady::now() + 2 * grace + std::chrono::seconds(1));
    if (c.engine().supervision().incompatible()) return c.failure("stats");
  }

  const link_stats& s = c.engine().stats();
  std::printf("link %s\n", c.link_text().c_str());
  std::printf("frames sent %llu\n", static_cast<unsigned long long>(s.frames_sent));
  std::printf("frames received %llu\n", static_cast<unsigned long long>(s.frames_received));
  std::printf("write resends %llu\n", static_cast<unsigned long long>(s.write_resends));
  std::printf("read resends %llu\n", static_cast<unsigned long long>(s.read_resends));
  std::printf("heartbeat rtt %s\n", rtt_summary(s).c_str());
  if (s.full_read_done)
    std::printf("full read %u ms\n", s.full_read_ms);
  else
    std::printf("full read -\n");
  std::printf("writes confirmed late %llu\n", static_cast<unsigned long long>(s.writes_confirmed_late));
  std::printf("writes given up %llu\n", static_cast<unsigned long long>(s.writes_given_up));
  for (const given_up_write& w : s.given_up) {
    const given_up_texts t = describe_write(c.store(), w.id, w.value);
    std::printf("given up\t%u\t%s\t%s\t%s\n", w.id, t.channel.c_str(), t.parameter.c_str(), t.value.c_str());
  }
  // A write that ran out of sends makes the program read the console again; the writes
  // the console then did not hold are the edits not applied.
  std::printf("edits not applied %llu\n", static_cast<unsigned long long>(s.edits_unapplied));
  for (const unapplied_edit& e : s.unapplied) {
    const given_up_texts t = describe_write(c.store(), e.id, e.written);
    std::printf("not applied\t%u\t%s\t%s\t%s\n", e.id, t.channel.c_str(), t.parameter.c_str(), t.value.c_str());
  }
  // The counters are the answer, but a write the console never took is still a failure.
  return s.writes_given_up + s.edits_unapplied > 0 ? exit_not_acknowledged : exit_done;
}

}  // namespace vorante::cli
