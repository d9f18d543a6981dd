// Copying every setting of one channel onto another channel of the same kind: the copy
// page, the editors' clipboard and stereo linking all build on these.
#pragma once

#include <vector>

#include "app/params/store.h"

namespace vorante {

// `phantom_on` false keeps the target's phantom power off where the source's is on: the
// copy then switches no source's power on unasked (the rest is copied all the same).
void copy_input(param_store& store, int target, int source, bool phantom_on = true);
// The inputs whose phantom power a copy of `source` onto `target` would switch on: the
// target, when its power is off and the source's on. A program asks before such a copy.
std::vector<int> inputs_powered_by_copy(const param_store& store, int target, int source);
void copy_bus(param_store& store, int target, int source);
void copy_fx(param_store& store, int target, int source);

}  // namespace vorante
