/*
 * Implements the editor rules that need no widget, reading and writing the parameter store
 * directly. Sends are looked up by channel and bus, and a bus pair is linked by copying and then
 * setting its stereo bit. The graphic EQ slider goes through the shared to_raw and to_physical
 * conversions. An effect entry is applied by writing its type and two parameters locally.
 * tap_clock holds the only state: the time of the previous tap.
 */
#include "app/params/bus_editors.h"

#include <algorithm>
#include <cmath>

#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/copy.h"
#include "app/params/input_editor.h"
#include "app/params/store.h"

namespace vorante {

namespace {

// A gap longer than this ends a tap sequence; exactly 999 ms still counts.
constexpr int tap_gap_limit_ms = 999;
constexpr int tap_long_cap_ms = 675;
constexpr int tap_short_cap_ms = 340;
// One parameter unit per 5 ms: 13108 / 65536 is a fifth, rounded up.
constexpr int64_t tap_scale = 13108;

}  // namespace

unsigned bus_send_id(int kind, int index, int bus) {
  if (kind == kind_input) return send_param_id(index, kind_bus, bus);
  if (kind != kind_fx || index < 0 || index >= fx_count || bus < 0 || bus >= bus_count) return no_param_id;
  // Buses below aux_send_count map to consecutive aux send codes, main_l_bus to the main L send,
  // and every other bus in range to the main R send.
  const int code = bus < aux_send_count ? code_fx_aux_send + bus : bus == main_l_bus ? code_fx_main_l_send : code_fx_main_r_send;
  return param_id(kind_fx, index, code);
}

unsigned bus_send_shown_id(const param_store& store, int kind, int index, int bus) {
  const unsigned id = bus_send_id(kind, index, bus);
  return kind == kind_input && id != no_param_id ? shown_param_id(store, index, id) : id;
}

void toggle_bus_link(param_store& store, int bus) {
  if (bus < 0 || bus >= aux_send_count) return;
  if (!stereo_bit(store, kind_bus, bus)) {
    // Clearing bit 0 finds the pair, so bus 2 and bus 3 both act on pair 2/3.
    const int even = bus & ~1;
    copy_bus(store, even + 1, even);
    set_stereo_bit(store, kind_bus, bus, true);
  } else {
    set_stereo_bit(store, kind_bus, bus, false);
  }
}

bool bus_encoder_moves(int encoder, int code) {
  switch (encoder) {
    case 0: return true;
    case 3: return code == 80 || code == 82;
    // Seven codes: 84 to 108 in steps of 4.
    case 4: return code >= 84 && code <= 108 && code % 4 == 0;
    case 5: return code >= code_bus_comp_ratio && code <= code_bus_comp_threshold;
    default: return false;
  }
}

// The slider is in hundredths of a dB but the raw value keeps tenths: 354 becomes 3.54 dB, is
// stored as 35 tenths, and reads back as 350.
uint16_t geq_raw_of_slider(int slider) {
  return to_raw(value_type::geq_gain, std::clamp(slider, geq_slider_min, geq_slider_max) / 100.0);
}

int geq_slider_of_raw(uint16_t raw) {
  return static_cast<int>(std::lround(to_physical(value_type::geq_gain, raw) * 100));
}

bool is_delay_type(int type) { return tap_cap_ms(type) > 0; }

int tap_cap_ms(int type) {
  switch (type) {
    case 8:
    case 9:
    case 10:
    case 24:
    case 25: return tap_long_cap_ms;
    case 6:
    case 7:
    case 22:
    case 23: return tap_short_cap_ms;
    default: return 0;
  }
}

effect_entry effect_table_entry(const param_store& store, int fx, int button) {
  const unsigned first = effect_table_id(fx, button);
  return {store.get(first), store.get(first + 1), store.get(first + 2)};
}

void apply_effect_entry(param_store& store, int fx, const effect_entry& e) {
  // The stored type adds 16 per effect, so button 3 on effect 1 is stored as 19.
  store.set_local(param_id(kind_fx, fx, code_fx_type), static_cast<uint16_t>(e.type + effect_types_per_fx * fx));
  store.set_local(param_id(kind_fx, fx, code_fx_param_1), e.param_1);
  store.set_local(param_id(kind_fx, fx, code_fx_param_1 + 1), e.param_2);
}

std::optional<uint16_t> tap_clock::tap(int64_t now_ms, int type) {
  const std::optional<int64_t> last = last_;
  last_ = now_ms;
  // last_ is updated first, so even a refused tap starts the next interval.
  if (!last || now_ms - *last > tap_gap_limit_ms) return std::nullopt;
  const int cap = tap_cap_ms(type);
  if (cap == 0) return std::nullopt;
  // Taps 500 ms apart on type 8 give 500 * 13108 / 65536 = 100. Taps 800 ms apart on type 6 are
  // capped at 340 and give 68.
  const int64_t interval = std::min<int64_t>(now_ms - *last, cap);
  return static_cast<uint16_t>(interval * tap_scale / 65536);
}

value_type fx_cell_value_type(unsigned id) {
  // Untyped slots read as kind 0: the band is found from the address instead.
  if (info_of(id).kind != kind_fx)
    for (int fx = 0; fx < fx_count; ++fx)
      for (int k = 0; k < fx_band_count * 4; ++k) {
        // k / 4 is the band and k % 4 the cell within it, so k = 5 is band 1's frequency.
        if (param_id(kind_fx, fx, code_fx_bands + k) != id) continue;
        switch (k % 4) {
          case 1: return value_type::peq_frequency;
          case 2: return value_type::peq_gain;
          case 3: return value_type::peq_q;
          default: return param_value_type(id);
        }
      }
  return param_value_type(id);
}

bool fx_encoder_moves(int encoder, int code) {
  switch (encoder) {
    case 0: return true;
    case 3: return code == 188 || code == 190;
    case 4: return code == 192 || code == 196 || code == 200 || code == 204;
    default: return false;
  }
}

}  // namespace vorante
