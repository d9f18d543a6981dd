// Scene files between vorante-cli and the simulator: export, import, the refusals, a
// decoder that shares nothing with the program but the file key, and the preview of what a
// recall would change.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "app/params/convert.h"
#include "app/protocol/messages.h"
#include "app/scenes/scene_file.h"
#include "tests/support/frame_log.h"
#include "tests/support/process.h"
#include "tests/support/sim_process.h"

namespace vorante {
namespace {

using namespace std::chrono_literals;
using test::run_process;
using test::sim_process;

constexpr const char* python = "/usr/bin/python3";

std::vector<std::string> cli(const sim_process& sim, std::vector<std::string> rest) {
  std::vector<std::string> args = {VORANTE_CLI_PATH, "--console", sim.console(), "--timeout", "3"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

std::string temp_path(const std::string& name) { return ::testing::TempDir() + "vorante-scene-" + name; }

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// XOR with the key, Python's own JSON parser, its own CRC: one line describing the file.
constexpr const char* decoder = R"(
import json, sys
raw = open(sys.argv[1], 'rb').read()
key = bytes.fromhex(sys.argv[2])
text = bytes(b ^ key[i % 128] for i, b in enumerate(raw)).split(b'\0')[0].decode('utf-8')
def crc(s):
    c = 0xFFFF
    for b in s.encode():
        c ^= b
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    return c
order = []
def pairs(p):
    order.append(','.join(k for k, _ in p))
    return dict(p)
doc = json.loads(text, object_pairs_hook=pairs)
s = doc['scenes'][0]
data = s['data']
assert ' ' not in text and '\n' not in text, 'not compact'
assert doc['magic'] == crc(doc['code'] + doc['type']), 'header magic'
assert s['magic'] == crc(data), 'data magic'
assert len(data) == 28144, 'data length'
ids = [int(data[i:i + 4], 16) for i in range(0, len(data), 8)]
assert ids == list(range(3518)), 'ids'
values = [int(data[i + 4:i + 8], 16) for i in range(0, len(data), 8)]
print(order[-1], order[0], doc['code'], doc['type'], s['num'], s['name'], len(s['text']), '|'.join(s['text'][:3]), values[600], values[3517])
)";

std::string key_hex() {
  std::string s;
  char b[3];
  for (uint8_t k : scene_file_key) {
    std::snprintf(b, sizeof b, "%02x", k);
    s += b;
  }
  return s;
}

// The figure a client run prints after `marker`: "exported scene 2 in 89 ms",
// "scene 4: 3 parameters differ, diffed in 120 ms (...)"; -1 when it is missing.
long ms_of(const std::string& err, std::string_view marker = " in ") {
  const auto at = err.rfind(marker);
  return at == std::string::npos ? -1 : std::stol(err.substr(at + marker.size()));
}

TEST(scene_e2e, a_scene_goes_through_a_file_into_another_scene_unchanged) {
  sim_process sim({"--random-values", "11"});
  ASSERT_TRUE(sim.ready());

  // A scene with a name and texts, written by the program and uploaded to scene 5.
  transfer_image crafted;
  for (std::size_t id = 0; id < crafted.values.size(); ++id) crafted.values[id] = static_cast<uint16_t>(id * 13 + 1);
  store_name(crafted.name, std::string_view("Matinee"));
  store_name(crafted.texts[0], std::string_view("Kick"));
  store_name(crafted.texts[1], std::string_view("Snare"));
  store_name(crafted.texts[59], std::string_view("FX4"));
  const std::string crafted_path = temp_path("crafted.scn");
  write_bytes(crafted_path, build_scene_file(crafted, 1));
  auto r = run_process(cli(sim, {"scene-import", crafted_path, "5"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const long first_import_ms = ms_of(r.err);

  // Out of scene 5 into a file, that file into scene 9, and scene 9 out again.
  const std::string five = temp_path("five.scn"), nine = temp_path("nine.scn");
  r = run_process(cli(sim, {"scene-export", "5", five}));
  ASSERT_EQ(r.status, 0) << r.err;
  const long export_ms = ms_of(r.err);
  r = run_process(cli(sim, {"scene-import", five, "9"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const long import_ms = ms_of(r.err);
  r = run_process(cli(sim, {"scene-export", "9", nine}));
  ASSERT_EQ(r.status, 0) << r.err;

  transfer_image from_five, from_nine;
  ASSERT_EQ(check_scene_text(scene_file_text(read_bytes(five)), from_five), scene_check::ok);
  ASSERT_EQ(check_scene_text(scene_file_text(read_bytes(nine)), from_nine), scene_check::ok);
  for (const transfer_image* from : {&from_five, &from_nine}) {
    SCOPED_TRACE(from == &from_five ? "scene 5" : "scene 9");
    EXPECT_EQ(from->values, crafted.values);
    EXPECT_EQ(from->texts, crafted.texts);
    EXPECT_EQ(from->name, crafted.name);
  }
  // Calling scene 9 brings its values onto the console.
  EXPECT_EQ(sim.command("call 9"), "ok");
  EXPECT_EQ(sim.command("get 100"), "100 " + std::to_string(100 * 13 + 1));

  // How long they take is bench/link_bench's figure; here only that each said it.
  std::printf("scene export %ld ms, import %ld ms (first import %ld ms)\n", export_ms, import_ms, first_import_ms);
  EXPECT_GE(export_ms, 0) << "the export's time is printed";
  EXPECT_GE(import_ms, 0) << "the import's time is printed";
}

TEST(scene_e2e, an_exported_file_reads_with_another_json_parser) {
  if (::access(python, X_OK) != 0) GTEST_SKIP() << "no " << python;
  sim_process sim({"--random-values", "3"});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.command("call 2"), "ok");
  const std::string value600 = sim.command("get 600");
  const std::string path = temp_path("two.scn");
  auto r = run_process(cli(sim, {"scene-export", "2", path}));
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_process({python, "-c", decoder, path, key_hex()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream words(r.out);
  std::string scene_keys, file_keys, code, type, num, name, texts, first_texts, v600, v3517;
  words >> scene_keys >> file_keys >> code >> type >> num >> name >> texts >> first_texts >> v600 >> v3517;
  EXPECT_EQ(scene_keys, "code,type,magic,scenes") << r.out;
  EXPECT_EQ(file_keys, "num,name,text,data,magic") << r.out;
  EXPECT_EQ(code, "0xE001");
  EXPECT_EQ(type, "0x3B");
  EXPECT_EQ(num, "2");
  EXPECT_EQ(name, "Scene2");
  EXPECT_EQ(texts, "60");
  EXPECT_EQ("600 " + v600, value600);
  EXPECT_NE(v600, "0") << "a varied scene";
}

TEST(scene_e2e, a_refused_file_prints_its_toast_exits_five_and_sends_nothing) {
  const std::string log = temp_path("refused.log");
  std::remove(log.c_str());
  sim_process sim({"--log", log});
  ASSERT_TRUE(sim.ready());
  const std::string plain = "{\"code\":\"0xE001\",\"type\":\"0x3B\",\"magic\":6885,\"scenes\":[]}";
  const std::string other = "{\"code\":\"0xE002\",\"type\":\"0x3B\",\"magic\":1,\"scenes\":[]}";
  const auto coded = [](const std::string& text) {
    return scene_file_code(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
      {std::vector<uint8_t>(plain.begin(), plain.end()), "WRONG SCENE FILE!"},  // not coded with the key
      {coded(plain), "IMPORT FAIL!"},
      {coded(other), "WRONG DEVICE CODE!"},
  };
  const std::string path = temp_path("refused.scn");
  for (const auto& [bytes, toast] : cases) {
    write_bytes(path, bytes);
    const auto r = run_process(cli(sim, {"scene-import", path, "3"}));
    EXPECT_EQ(r.status, 5) << toast << ": " << r.err;
    EXPECT_EQ(r.err, toast + "\n");
  }
  sim.stop();
  std::ifstream in(log);
  int received = 0;
  for (std::string line; std::getline(in, line);) received += line.find(" R ") != std::string::npos;
  EXPECT_EQ(received, 0);
}

// The lines of a scene-diff run, split at the tabs.
std::vector<std::vector<std::string>> diff_lines(const std::string& out) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    lines.push_back(std::move(fields));
  }
  return lines;
}

TEST(scene_e2e, scene_diff_lists_exactly_the_live_changes_since_the_scene_was_stored) {
  sim_process sim({"--random-values", "5"});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.command("save 4"), "ok");
  auto r = run_process(cli(sim, {"scene-diff", "4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "a scene stored from the live values changes nothing";
  const long same_ms = ms_of(r.err, "diffed in ");

  // Three live edits, written in the reverse of their ID order.
  const unsigned mute_ch1 = 64 + 10, pan_ch2 = 64 + 62 + 11, eq_gain_ch3 = 64 + 62 * 2 + 48;
  const auto value = [&](unsigned id) {
    const std::string answer = sim.command("get " + std::to_string(id));
    return std::stoi(answer.substr(answer.find(' ') + 1));
  };
  const int mute_before = value(mute_ch1), pan_before = value(pan_ch2);
  const int mute_now = mute_before == 0 ? 1 : 0;
  const int pan_now = pan_before == 90 ? 110 : 90;
  const int gain_now = to_raw(value_type::peq_gain, value(eq_gain_ch3) == to_raw(value_type::peq_gain, 3.0) ? -3.0 : 3.0);
  r = run_process(cli(sim, {"set", std::to_string(eq_gain_ch3) + "=" + std::to_string(gain_now),
                            std::to_string(pan_ch2) + "=" + std::to_string(pan_now),
                            std::to_string(mute_ch1) + "=" + std::to_string(mute_now)}));
  ASSERT_EQ(r.status, 0) << r.err;

  r = run_process(cli(sim, {"scene-diff", "4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const long changed_ms = ms_of(r.err, "diffed in ");
  const auto lines = diff_lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  for (const auto& fields : lines) ASSERT_EQ(fields.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], (std::vector<std::string>{std::to_string(mute_ch1), "CH1", "mute", mute_now == 0 ? "ON" : "OFF",
                                                mute_now == 0 ? "OFF" : "ON"}));
  EXPECT_EQ(lines[1][0], std::to_string(pan_ch2));
  EXPECT_EQ(lines[1][1], "CH2");
  EXPECT_EQ(lines[1][2], "pan");
  EXPECT_EQ(lines[1][3], pan_now == 90 ? "L 10%" : "R 10%");
  EXPECT_NE(lines[1][4], lines[1][3]);
  EXPECT_EQ(lines[2][0], std::to_string(eq_gain_ch3));
  EXPECT_EQ(lines[2][1], "CH3");
  EXPECT_EQ(lines[2][2], "EQ 2 gain");
  EXPECT_EQ(lines[2][3], gain_now == to_raw(value_type::peq_gain, 3.0) ? "3.0dB" : "-3.0dB");

  // After the recall the console holds the scene again: nothing left to change.
  ASSERT_EQ(sim.command("call 4"), "ok");
  EXPECT_EQ(value(mute_ch1), mute_before);
  r = run_process(cli(sim, {"scene-diff", "4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");

  std::printf("scene-diff %ld ms with 3 changes, %ld ms with none (target 300 ms)\n", changed_ms, same_ms);
  // How long it takes is bench/link_bench's figure (a resent request costs 100 ms there, a
  // stalled read three seconds); here only that it said it.
  EXPECT_GE(changed_ms, 0) << r.err;
}

// A console whose values replies carry one value each (not the 60 asked for): the export
// asks on from where each reply ended and writes the same file as from a console that
// answers in full; the preview of a recall finds nothing where nothing differs.
TEST(scene_e2e, short_values_replies_give_the_same_file_and_no_false_differences) {
  sim_process full({"--random-values", "7"});
  sim_process shortened({"--random-values", "7", "--short-replies", "1"});
  ASSERT_TRUE(full.ready());
  ASSERT_TRUE(shortened.ready());
  const std::string from_full = temp_path("full.scn"), from_short = temp_path("short.scn");
  std::remove(from_short.c_str());
  auto r = run_process(cli(full, {"scene-export", "3", from_full}));
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_process(cli(shortened, {"scene-export", "3", from_short}));
  ASSERT_EQ(r.status, 0) << r.err;
  const long short_ms = ms_of(r.err);
  const std::vector<uint8_t> expected = read_bytes(from_full), got = read_bytes(from_short);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(got == expected) << "the files differ";
  transfer_image image;
  ASSERT_EQ(check_scene_text(scene_file_text(got), image), scene_check::ok);

  ASSERT_EQ(shortened.command("save 4"), "ok");
  r = run_process(cli(shortened, {"scene-diff", "4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "a scene stored from the live values changes nothing";
  std::printf("scene export with one value per reply: %ld ms\n", short_ms);
}

// The console restarts while a file is being imported: it forgets the part of the upload it
// had, confirms the rest and the finish, and the read-back finds the scene wrong.
TEST(scene_e2e, an_import_the_console_restarted_during_fails_with_status_three) {
  const std::string log = temp_path("restarted.log");
  std::remove(log.c_str());
  sim_process sim({"--delay", "20", "--log", log});
  ASSERT_TRUE(sim.ready());
  transfer_image crafted;
  for (std::size_t id = 0; id < crafted.values.size(); ++id) crafted.values[id] = static_cast<uint16_t>(id * 13 + 1);
  const std::string path = temp_path("restarted.scn");
  write_bytes(path, build_scene_file(crafted, 1));

  // The restart comes once 35 of the 59 value blocks have reached the console, as its log
  // shows them; the rest of the blocks and the texts are still to come.
  test::frame_log_tail tail(log);
  int blocks = 0;
  bool restarted = false;
  auto r = run_process(cli(sim, {"scene-import", path, "9"}), 30s, [&] {
    for (const test::logged_frame& f : tail.next())
      blocks += f.received() && f.code == code_byte(message_code::scene_values_write);
    if (!restarted && blocks >= 35) restarted = sim.command("restart") == "ok";
  });
  ASSERT_TRUE(restarted);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("IMPORT SCENE FAIL!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("values other than the file's"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("imported scene 9"), std::string::npos) << r.err;

  // Without a restart the same file lands, and the scene holds it. The slow link was only
  // there to give the restart its moment.
  ASSERT_EQ(sim.command("delay 0"), "ok");
  r = run_process(cli(sim, {"scene-import", path, "9"}), 30s);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string nine = temp_path("nine-again.scn");
  r = run_process(cli(sim, {"scene-export", "9", nine}));
  ASSERT_EQ(r.status, 0) << r.err;
  transfer_image back;
  ASSERT_EQ(check_scene_text(scene_file_text(read_bytes(nine)), back), scene_check::ok);
  EXPECT_EQ(back.values, crafted.values);
}

// What the scene-file reader refuses goes no further: the scene page's message, the reason,
// status 5, nothing sent; a pipe is not waited on.
TEST(scene_e2e, a_file_the_reader_refuses_is_reported_without_waiting_on_it) {
  const std::string log = temp_path("unreadable.log");
  std::remove(log.c_str());
  sim_process sim({"--log", log});
  ASSERT_TRUE(sim.ready());
  const std::string dir = temp_path("unreadable.d");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/pipe.scn", huge = dir + "/huge.scn", folder = dir + "/folder.scn";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  {
    std::ofstream out(huge, std::ios::binary);
    const std::string block(1 << 20, ' ');
    for (int i = 0; i < 50; ++i) out << block;
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, "named pipe"}, {folder, "directory"}, {huge, "larger than"}};
  for (const auto& [path, reason] : cases) {
    const auto r = run_process(cli(sim, {"scene-import", path, "3"}), 10s);
    EXPECT_EQ(r.status, 5) << path << ": " << r.err;
    EXPECT_EQ(r.err.rfind("WRONG SCENE FILE!\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  }
  sim.stop();
  std::ifstream in(log);
  int received = 0;
  for (std::string line; std::getline(in, line);) received += line.find(" R ") != std::string::npos;
  EXPECT_EQ(received, 0);
  std::filesystem::remove_all(dir);
}

// A file the export cannot write is neither a usage error nor a success.
TEST(scene_e2e, an_export_that_cannot_write_its_file_ends_with_status_six) {
  sim_process sim({});
  ASSERT_TRUE(sim.ready());
  const std::string folder = temp_path("export.d");
  std::filesystem::create_directories(folder);
  const std::vector<std::string> targets = {folder, temp_path("no-such-folder") + "/x.scn", "/proc/vorante-x.scn"};
  for (const std::string& target : targets) {
    const auto r = run_process(cli(sim, {"scene-export", "2", target}));
    EXPECT_EQ(r.status, 6) << target << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(folder);
}

TEST(scene_e2e, bad_operands_are_usage_errors) {
  const std::vector<std::vector<std::string>> cases = {
      {"scene-export", "0", "x.scn"},
      {"scene-export", "17", "x.scn"},
      {"scene-export", "2"},
      {"scene-import", "/nonexistent/x.scn", "2"},
      {"scene-import", "x.scn"},
      {"scene-diff", "0"},
      {"scene-diff", "17"},
      {"scene-diff"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {VORANTE_CLI_PATH, "--console", "127.0.0.1:9"};
    args.insert(args.end(), c.begin(), c.end());
    EXPECT_EQ(run_process(args).status, 2) << c[0] << " " << (c.size() > 1 ? c[1] : "");
  }
}

}  // namespace
}  // namespace vorante
