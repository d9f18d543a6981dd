// The program's one millisecond clock. The engine, the transports' dump stamps, the main
// loop, the pages and the client all read this one (or a hand-moved counter in tests), so
// their times compare with each other.
#pragma once

#include <cstdint>

namespace vorante {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the engine's tick: compare with
// due() or unsigned differences, never with < on two readings.
uint32_t steady_ms();

}  // namespace vorante
