#include "app/core/steady_clock.h"

#include <chrono>

namespace vorante {

// Cut to 32 bits, the milliseconds wrap about every 49.7 days.
uint32_t steady_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace vorante
