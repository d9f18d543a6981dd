/*
 * Builds the factory parameter image and keeps a preset file in step with it. build_defaults
 * clears the image, then writes per-kind code tables, band settings, global ranges and the two
 * effect tables in that order, so a later write wins over an earlier one. build_preset_block packs
 * the image low byte first into one block sealed with a CRC. ensure_preset_file compares the file
 * with preset_block_count copies of that block and rewrites it atomically when any differ.
 * preset_check_line turns the outcome into a warning line.
 */
#include "app/params/defaults.h"

#include <array>
#include <cstring>
#include <system_error>

#include "app/core/crc16.h"
#include "app/core/safe_file.h"
#include "app/params/ids.h"

namespace vorante {

namespace {

// A code within one channel and its default raw value; param_id turns it into a parameter ID for
// each channel.
struct code_default {
  uint8_t code;
  uint16_t value;
};

// Applied to every input; codes not listed keep the 0 left by the clearing pass.
constexpr code_default input_defaults[] = {
    {2, 1},     {3, 80},    {4, 128},   {5, 3},     {6, 2},      {9, 1},     {10, 1},   {11, 100},
    {21, 1200}, {22, 1200}, {27, 1},    {29, 1},    {30, 100},   {31, 100},  {32, 5000}, {35, 1200},
    {36, 1},    {37, 1},    {38, 20},   {39, 0x80C4}, {40, 21},  {41, 20600},
};

// The five parametric bands of inputs and effect returns: (type, frequency, gain, Q).
constexpr uint16_t channel_band_frequencies[] = {0x8320, 400, 2500, 12000, 20000};

// Applied to every effect return; the type and value codes are set after this table by
// build_defaults.
constexpr code_default fx_defaults[] = {
    {172, 1}, {181, 1200}, {182, 1200}, {185, 1},  {186, 1}, {187, 20},
    {188, 0x80C4}, {189, 21}, {190, 20600}, {212, 30}, {213, 78},
};

constexpr code_default bus_defaults[] = {
    {63, 1}, {64, 1},  {66, 1},  {68, 1},  {69, 100}, {70, 100},     {71, 5000}, {73, 1200},
    {76, 1}, {77, 1},  {78, 1},  {79, 20}, {80, 0x80C4}, {81, 21},  {82, 20600},
};

// write_bands reads as many entries as the count passed with a list, so each list must be at least
// that long.
constexpr uint16_t bus_parametric_frequencies[] = {0x8276, 150, 400, 1000, 2500, 6300, 16000};
constexpr uint16_t bus_graphic_frequencies[] = {0x80FA, 0x8190, 0x8276, 100,  163,  250,  400,  630,
                                                1000,   1600,   2500,   4000, 6300, 10000, 12000};

// A run of consecutive parameter IDs, first to last inclusive, given one default.
struct range_default {
  uint16_t first;
  uint16_t last;
  uint16_t value;
  bool counting;  // value, value + 1, ... across the range
};

// Written after all channels, so these IDs override any channel default at the same ID. A counting
// row numbers its IDs: {2783, 2798, 1, true} gives 2783 the value 1 and 2798 the value 16.
constexpr range_default global_defaults[] = {
    {2, 53, 0x8080, false},   {2766, 2766, 100, false}, {2767, 2767, 900, false},
    {2771, 2771, 1000, false}, {2772, 2772, 800, false}, {2773, 2782, 1200, false},
    {2783, 2798, 1, true},    {2799, 2814, 1, true},    {2815, 2846, 50, false},
    {2847, 2862, 1, false},   {2863, 2888, 1, true},    {2889, 2898, 1, true},
};

// Effect tables: 32 entries of (type, p1, p2, p3, p4); the first 16 differ per effect.
struct effect_entry {
  uint16_t p1_fx1;
  uint16_t p1_fx2;
  uint16_t p2;
};
// Entries 0..15 of each effect table; only p1 differs between the two effects, as entry 9 shows
// with 30 for the first and 70 for the second.
constexpr effect_entry effect_entries[16] = {
    {0, 0, 78},   {0, 0, 78},   {8, 8, 80},   {0, 0, 78},   {0, 0, 78},   {30, 30, 50},
    {30, 30, 50}, {30, 30, 50}, {30, 30, 50}, {30, 70, 50}, {78, 78, 50}, {35, 25, 50},
    {25, 35, 50}, {35, 30, 50}, {35, 35, 50}, {35, 30, 50},
};
// Entry e of table f starts at effect_table_base[f] + 5e; for example, table 1, entry 31 starts at
// 3356 + 155 = 3511.
constexpr uint16_t effect_table_base[2] = {3195, 3356};

// Drops any write whose ID is n or above, so a short target keeps only the IDs it has room for.
class image_writer {
 public:
  image_writer(uint16_t* target, std::size_t n) : target_(target), n_(n) {}
  void set(unsigned id, uint16_t value) {
    if (id < n_) target_[id] = value;
  }

 private:
  uint16_t* target_;
  std::size_t n_;
};

// Band b starts at first_code + codes_per_band * b; its first four codes get 7, the listed
// frequency, 500 and 100.
void write_bands(image_writer& out, int kind, int index, int first_code, const uint16_t* frequencies, int count) {
  for (int b = 0; b < count; ++b) {
    const int c = first_code + codes_per_band * b;
    out.set(param_id(kind, index, c), 7);
    out.set(param_id(kind, index, c + 1), frequencies[b]);
    out.set(param_id(kind, index, c + 2), 500);
    out.set(param_id(kind, index, c + 3), 100);
  }
}

}  // namespace

void build_defaults(uint16_t* target, std::size_t n) {
  image_writer out(target, n);
  // Every ID not written below reads 0.
  for (std::size_t id = 0; id < n; ++id) target[id] = 0;

  for (int i = 0; i < input_count; ++i) {
    for (const code_default& d : input_defaults) out.set(param_id(kind_input, i, d.code), d.value);
    write_bands(out, kind_input, i, code_input_bands, channel_band_frequencies, 5);
  }
  // The fixed stereo pairs feed MAIN L only from the left member and MAIN R from the right.
  for (int i : {17, 19, 25}) out.set(param_id(kind_input, i, code_input_main_l_send), 0);
  for (int i : {16, 18, 24}) out.set(param_id(kind_input, i, code_input_main_r_send), 0);

  for (int f = 0; f < fx_count; ++f) {
    for (const code_default& d : fx_defaults) out.set(param_id(kind_fx, f, d.code), d.value);
    write_bands(out, kind_fx, f, code_fx_bands, channel_band_frequencies, fx_band_count);
    // Effect return 0 gets type 1; every other return gets 17.
    out.set(param_id(kind_fx, f, code_fx_type), f == 0 ? 1 : 17);
    out.set(param_id(kind_fx, f, code_fx_value), 1);
  }

  for (int b = 0; b < bus_count; ++b) {
    for (const code_default& d : bus_defaults) out.set(param_id(kind_bus, b, d.code), d.value);
    write_bands(out, kind_bus, b, code_bus_bands, bus_parametric_frequencies, bus_band_count);
    write_bands(out, kind_bus, b, code_bus_graphic_bands, bus_graphic_frequencies, bus_graphic_band_count);
    // Buses from main_l_bus upward start with a fader of 1200; lower buses start at 0.
    out.set(param_id(kind_bus, b, code_bus_fader), b >= main_l_bus ? 1200 : 0);
  }
  // Written after the bus loop, so these two solo values replace the bus table's entries for those
  // codes.
  out.set(param_id(kind_bus, main_l_bus, code_bus_solo_l), 1200);
  out.set(param_id(kind_bus, main_r_bus, code_bus_solo_r), 1200);

  for (const range_default& r : global_defaults)
    for (unsigned id = r.first; id <= r.last; ++id)
      out.set(id, static_cast<uint16_t>(r.counting ? r.value + (id - r.first) : r.value));

  for (int f = 0; f < 2; ++f) {
    for (int e = 0; e < 32; ++e) {
      const unsigned id = effect_table_base[f] + 5u * e;
      if (e < 16) {
        const effect_entry& d = effect_entries[e];
        // The type of entries 0..15 is their position plus one; entries 16..31 all get type 1.
        out.set(id, static_cast<uint16_t>(e + 1));
        out.set(id + 1, f == 0 ? d.p1_fx1 : d.p1_fx2);
        out.set(id + 2, d.p2);
      } else {
        out.set(id, 1);
        out.set(id + 1, 0);
        out.set(id + 2, 78);
      }
      // p3 and p4 are 0 in every entry.
      out.set(id + 3, 0);
      out.set(id + 4, 0);
    }
  }
}

void build_preset_block(uint8_t* block) {
  // The block must hold preset_block_size bytes; bytes past the packed image stay 0 from the
  // memset.
  std::array<uint16_t, param_count> image{};
  build_defaults(image.data(), image.size());
  std::memset(block, 0, preset_block_size);
  for (int id = 0; id < param_count; ++id) {
    // Low byte first: 0x80C4 is stored as C4 followed by 80.
    block[2 * id] = static_cast<uint8_t>(image[id] & 0xFF);
    block[2 * id + 1] = static_cast<uint8_t>(image[id] >> 8);
  }
  // The CRC covers every byte but the last two, which then take it low byte first.
  const uint16_t crc = crc16(block, preset_block_size - 2);
  block[preset_block_size - 2] = static_cast<uint8_t>(crc & 0xFF);
  block[preset_block_size - 1] = static_cast<uint8_t>(crc >> 8);
}

std::filesystem::path preset_path() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  // A failed temp-directory lookup falls back to /tmp.
  if (ec) dir = "/tmp";
  return dir / "preset.bin";
}

preset_check ensure_preset_file(const std::filesystem::path& path) {
  std::array<uint8_t, preset_block_size> block{};
  build_preset_block(block.data());

  // The read is capped at preset_file_size bytes.
  const file_read current = read_regular_file(path, preset_file_size);
  switch (current.status) {
    case file_status::ok:
      // A file of the wrong size, or one with any block different from the built block, falls
      // through to a rewrite.
      if (current.bytes.size() == preset_file_size) {
        bool same = true;
        for (std::size_t b = 0; same && b < preset_block_count; ++b)
          same = std::memcmp(current.bytes.data() + b * preset_block_size, block.data(), preset_block_size) == 0;
        if (same) return {preset_result::unchanged, {}};
      }
      break;
    case file_status::missing:
    case file_status::too_large:
      break;
    // These statuses leave the file untouched and pass the read's reason on.
    case file_status::not_regular:
    case file_status::foreign_owner:
    case file_status::failed:
      return {preset_result::refused, current.reason};
  }

  std::string image;
  image.reserve(preset_file_size);
  // The file holds preset_block_count identical copies of the block.
  for (std::size_t b = 0; b < preset_block_count; ++b)
    image.append(reinterpret_cast<const char*>(block.data()), block.size());
  const file_write written = write_file_atomically(path, image);
  if (!written.ok) return {preset_result::write_failed, written.reason};
  return {preset_result::written, {}};
}

std::string preset_check_line(const std::filesystem::path& path, const preset_check& check) {
  // Success gives an empty string, so a caller can print the result unconditionally.
  switch (check.result) {
    case preset_result::unchanged:
    case preset_result::written:
      return {};
    case preset_result::refused:
      return "[WARN] '" + path.string() + "' left untouched: " + check.reason + "\n";
    case preset_result::write_failed:
      break;
  }
  return "[WARN] write '" + path.string() + "' fail: " + check.reason + "\n";
}

}  // namespace vorante
