// The scene commands: call and save, scene-export, scene-import and scene-diff.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/numbers.h"
#include "app/core/safe_file.h"
#include "app/scenes/scene_diff.h"
#include "app/scenes/scene_exchange.h"
#include "app/scenes/scene_file_read.h"
#include "tools/cli/client.h"
#include "tools/cli/commands.h"

namespace vorante::cli {

namespace {

std::optional<int> parse_scene(const std::string& text) {
  const auto scene = parse_integer_as<int>(text, 1, scene_count);
  if (!scene) usage_error("bad scene number '%s' (1..16)\n", text.c_str());
  return scene;
}

// Runs a transfer to its end; every rule of the machines is a check of the clock, so they
// are ticked after each engine step, at the speed of the console's replies.
bool run_transfer(client& c, scene_exchange& x) {
  return c.run_until(
      [&] {
        x.tick(steady_ms());
        return !x.running();
      },
      steady::time_point::max());
}

struct transfer_report {
  std::string toast;
  bool ok = false;
  std::string json;
};

scene_exchange_events report_to(transfer_report& r) {
  scene_exchange_events events;
  events.toast = [&r](std::string_view text, uint16_t colour, int, bool) {
    r.toast = std::string(text);
    r.ok = colour == toast_green;
  };
  events.save_file = [&r](const std::string& json) { r.json = json; };
  return events;
}

long long ms_since(steady::time_point t0) {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - t0).count());
}

// Runs a started scene transfer to its end: -1 when the console answered it, else the exit code.
int finish_transfer(client& c, scene_exchange& x, const transfer_report& report, const char* command) {
  if (!run_transfer(c, x) || c.engine().supervision().incompatible()) return c.failure(command);
  if (!report.ok && x.values_differing() > 0) {
    // Every step was confirmed, yet the scene does not hold the file (a console that
    // restarted in the middle of the upload keeps only what came after).
    std::fprintf(stderr, "vorante-cli: %s: %s (scene %d reads back with %d values other than the file's)\n", command,
                 report.toast.c_str(), x.scene(), x.values_differing());
    return exit_not_acknowledged;
  }
  if (!report.ok) {
    std::fprintf(stderr, "vorante-cli: %s: %s (no answer from %s)\n", command, report.toast.c_str(),
                 c.link_text().c_str());
    return exit_no_answer;
  }
  return -1;
}

// A scene file the console is never sent: why it was refused.
int file_refused(scene_check result) {
  std::fprintf(stderr, "%s\n", scene_check_message(result).text);
  return exit_file_refused;
}

// A scene file that could not be read as one: what the scene page would say, and why.
int file_unreadable(const std::string& path, const scene_file_load& load) {
  std::fprintf(stderr, "%s\nvorante-cli: scene-import: '%s' was not read: %s\n", scene_file_refused_text, path.c_str(),
               load.reason.c_str());
  return exit_file_refused;
}

// Commands whose first operand is a scene number (scene-export, scene-diff).
}  // namespace

int run_scene(client& c, const cli_args& a) {
  const auto scene = parse_integer_as<int>(a.operands[0], 1, scene_count);
  if (!scene) return usage_error("bad scene number '%s' (1..16)\n", a.operands[0].c_str());
  const int n = *scene;
  const bool call = a.command == "call";
  c.identify();
  if (call)
    c.engine().scenes().request_call(static_cast<int>(n));
  else
    c.engine().scenes().request_save(static_cast<int>(n));
  const scene_requests& scenes = c.engine().scenes();
  if (!c.run_until([&] { return call ? scenes.call_done() : scenes.save_done(); })) return c.failure(a.command.c_str());
  std::printf("scene %d %s\n", n, call ? "called" : "saved");
  return exit_done;
}

int prepare_leading_scene(cli_args& a) {
  const auto scene = parse_scene(a.operands[0]);
  if (!scene) return exit_usage;
  a.scene = *scene;
  return -1;
}

int run_scene_export(client& c, const cli_args& a) {
  const auto t0 = steady::now();
  c.identify();
  transfer_report report;
  scene_exchange x(c.engine().transfer(), report_to(report));
  x.start_export(a.scene, steady_ms());
  if (const int code = finish_transfer(c, x, report, "scene-export"); code != -1) return code;
  const std::vector<uint8_t> file =
      scene_file_code(std::span(reinterpret_cast<const uint8_t*>(report.json.data()), report.json.size()));
  const file_write written = write_file_atomically(
      a.operands[1], std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  if (!written.ok) {
    std::fprintf(stderr, "vorante-cli: scene-export: cannot write '%s': %s\n", a.operands[1].c_str(),
                 written.reason.c_str());
    return exit_file_unwritten;
  }
  std::fprintf(stderr, "exported scene %d in %lld ms\n", a.scene, ms_since(t0));
  return exit_done;
}

int prepare_scene_import(cli_args& a) {
  const auto scene = parse_scene(a.operands[1]);
  if (!scene) return exit_usage;
  a.scene = *scene;
  scene_file_load load = read_scene_file(a.operands[0]);
  if (load.status == file_status::missing || load.status == file_status::failed) {
    // No file to refuse: an operand that names nothing readable.
    std::fprintf(stderr, "vorante-cli: scene-import: cannot read '%s': %s\n", a.operands[0].c_str(),
                 load.reason.c_str());
    return exit_usage;
  }
  if (!load.ok()) return file_unreadable(a.operands[0], load);
  a.scene_text = std::move(load.text);
  // The file is checked before anything is sent: a refused one never reaches the console.
  auto image = std::make_unique<transfer_image>();
  const scene_check result = check_scene_text(a.scene_text, *image);
  if (result != scene_check::ok) return file_refused(result);
  return -1;
}

int run_scene_import(client& c, const cli_args& a) {
  const auto t0 = steady::now();
  c.identify();
  transfer_report report;
  scene_exchange x(c.engine().transfer(), report_to(report));
  if (const scene_check result = x.start_import(a.scene_text, a.scene, steady_ms()); result != scene_check::ok)
    return file_refused(result);
  if (const int code = finish_transfer(c, x, report, "scene-import"); code != -1) return code;
  std::fprintf(stderr, "imported scene %d in %lld ms\n", a.scene, ms_since(t0));
  return exit_done;
}

int run_scene_diff(client& c, const cli_args& a) {
  const auto t0 = steady::now();
  c.identify();
  // The live side first: everything a recall may set, as the console holds it now.
  std::vector<uint16_t> covered;
  for (int id = 0; id < param_count; ++id)
    if (scene_covers(id)) covered.push_back(static_cast<uint16_t>(id));
  c.store().request_all();
  if (!c.read(covered)) return c.failure("scene-diff");
  const long long live_ms = ms_since(t0);
  transfer_report report;
  scene_exchange_events events = report_to(report);
  bool read = false;
  events.values_read = [&read] { read = true; };
  scene_exchange x(c.engine().transfer(), std::move(events));
  x.start_read(a.scene, steady_ms());
  if (!run_transfer(c, x) || c.engine().supervision().incompatible()) return c.failure("scene-diff");
  if (!read) {
    std::fprintf(stderr, "vorante-cli: scene-diff: %s (no answer from %s)\n", report.toast.c_str(),
                 c.link_text().c_str());
    return exit_no_answer;
  }
  const std::vector<scene_diff_entry> diff = diff_scene(c.store().values(), c.engine().transfer().image().values);
  const long long total_ms = ms_since(t0);
  std::string out;
  for (const scene_diff_entry& e : diff) {
    out += std::to_string(e.id) + '\t' + e.channel + '\t' + e.parameter + '\t' + e.live_text + '\t' + e.scene_text + '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fprintf(stderr, "scene %d: %zu parameters differ, diffed in %lld ms (live values %lld ms)\n", a.scene,
               diff.size(), total_ms, live_ms);
  return exit_done;
}

}  // namespace vorante::cli
