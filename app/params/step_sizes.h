// Finer and coarser steps than the encoder's, for the mouse wheel over a control (Shift
// finer, Ctrl coarser). A step lands on a round value: a level stepped by 0.5 dB from
// -3.3 dB goes to -3.0, not -2.8, so an engineer can always get back to the round figures.
//
//   levels (fader, send, make-up)  fine 0.1 dB from -50 dB up, normal 0.5 dB from -30 dB up,
//                                  coarse 3 dB from -30 dB up; below that the fader ladder
//                                  (coarse: every 10 dB), where the law itself is coarse
//   EQ gains, compressor threshold fine 0.1, normal 0.5, coarse 3 dB
//   whole-dB values (input gain, gate threshold)  1, 1, 3 dB
//   frequencies                    fine 1/96 octave, normal one ladder entry (1/24 octave),
//                                  coarse 8 entries (a third of an octave)
//   pan                            fine 1, normal 5, coarse 25
//   other ladders (Q, ratio)       one entry, one entry, 4 entries
//   other values                   fine a tenth of the row's step where the value has room
//                                  for it, normal the row's step, coarse ten of them
// Switches, filter codes and effect parameters step as the encoder steps them.
#pragma once

#include <cstdint>

#include "app/params/value_type.h"

namespace vorante {

class param_store;

enum class step_size : uint8_t { fine, normal, coarse };

// The value `delta` steps of `size` away (delta > 0 up, < 0 down), inside the type's range.
// Level flags (bits 14, 15) are kept. effect_type as for step_value_of_type.
uint16_t sized_step_of_type(value_type type, uint16_t raw, int delta, step_size size, int effect_type = 0);
uint16_t sized_step_value(const param_store& store, unsigned id, int delta, step_size size);
// Steps the stored value and writes it with the linked set when it changed.
uint16_t sized_step_param(param_store& store, unsigned id, int delta, step_size size);

// Puts a parameter back to its value in the default image, with the linked set (a stereo
// partner follows); nothing is written when it holds that value already. A level keeps its
// flags, as every level write does.
void write_default(param_store& store, unsigned id);

}  // namespace vorante
