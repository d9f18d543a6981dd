// Parameter IDs the tests name by channel and code.
#pragma once

#include "app/params/ids.h"

namespace vorante::test {

// Parameter `code` of input channel `input` (0-based).
inline unsigned in_id(int input, int code) { return param_id(kind_input, input, code); }

}  // namespace vorante::test
