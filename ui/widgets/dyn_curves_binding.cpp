/*
 * Binds the gate and compressor curve widgets to one input channel's parameters in the store, in
 * both directions. The show functions push into a curve through take_param, either one incoming
 * parameter or the whole set of four gate or three compressor codes read from the store. The write
 * functions connect a curve's value_changed signal to a lambda. That lambda asks for the current
 * channel on each move, turns the curve's model into code and raw pairs, and writes only the pairs
 * whose stored value differs.
 */
#include "ui/widgets/dyn_curves_binding.h"

#include "app/params/ids.h"
#include "app/params/store.h"
#include "ui/widgets/dyn_curves.h"

namespace vorante {

namespace {

// The gate parameters that show_gate_params reads, pushed into the curve in this order.
constexpr std::array<int, 4> gate_codes{code_input_gate_threshold, code_input_gate_attack, code_input_gate_hold,
                                        code_input_gate_decay};
constexpr std::array<int, 3> comp_codes{code_input_comp_threshold, code_input_comp_ratio, code_input_comp_gain};

// The code of `id` when it is a parameter of `input`, else -1.
int input_code(int input, unsigned id) {
  // A channel outside the input range, or an id the table does not know, is rejected before
  // info_of is asked.
  if (!is_channel(kind_input, input) || !is_valid_id(id)) return -1;
  const param_info p = info_of(id);
  // An id of another input, or of a non-input kind, maps to -1 so the caller skips it; a parameter
  // of input 2 offered for input 3 gives -1.
  return p.kind == kind_input && p.index == input ? p.code : -1;
}

}  // namespace

bool show_gate_param(gate_curve& g, int input, unsigned id, uint16_t raw) {
  const int code = input_code(input, id);
  // Short-circuits, so take_param never sees -1; the result is whether the curve took the value.
  return code >= 0 && g.take_param(code, raw);
}

bool show_comp_param(comp_curve& c, int input, unsigned id, uint16_t raw) {
  const int code = input_code(input, id);
  return code >= 0 && c.take_param(code, raw);
}

void show_gate_params(gate_curve& g, int input, const param_store& store) {
  if (!is_channel(kind_input, input)) return;
  for (int code : gate_codes) g.take_param(code, store.get(param_id(kind_input, input, code)));
}

void show_comp_params(comp_curve& c, int input, const param_store& store) {
  if (!is_channel(kind_input, input)) return;
  for (int code : comp_codes) c.take_param(code, store.get(param_id(kind_input, input, code)));
}

void write_gate_drags(gate_curve& g, input_of_fn input, param_store& store) {
  // g and store are captured by reference and must outlive the connection; using &g as context
  // drops the connection when g is destroyed.
  QObject::connect(&g, &dyn_curve::value_changed, &g, [&g, input = std::move(input), &store] {
    // The channel is read anew on each move, so a drag after the selection changed writes to the
    // new input; an invalid channel drops the move.
    const int channel = input();
    if (!is_channel(kind_input, channel)) return;
    // Every move reports; only a value that changed goes to the console.
    for (const dyn_write& w : gate_curve_writes(g.model()))
      if (const unsigned id = param_id(kind_input, channel, w.code); store.get(id) != w.raw) store.linked_set(id, w.raw);
  });
}

void write_comp_drags(comp_curve& c, input_of_fn input, param_store& store) {
  QObject::connect(&c, &dyn_curve::value_changed, &c, [&c, input = std::move(input), &store] {
    const int channel = input();
    if (!is_channel(kind_input, channel)) return;
    // Every move reports; only a value that changed goes to the console.
    for (const dyn_write& w : comp_curve_writes(c.model()))
      if (const unsigned id = param_id(kind_input, channel, w.code); store.get(id) != w.raw) store.linked_set(id, w.raw);
  });
}

}  // namespace vorante
