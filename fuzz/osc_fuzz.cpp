// Feeds arbitrary bytes to the OSC server's reading of a datagram: the packet opened into
// its messages, each decoded by liblo, its path looked up and its value read for what the
// path names, then written and read back. Whatever arrives, a packet is messages or a fault
// with a short reason, never more messages than the bound, and every value is a word or a
// reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/core/options.h"
#include "app/params/store.h"
#include "fuzz/fuzz_check.h"
#include "osc/osc_address.h"
#include "osc/osc_packet.h"
#include "osc/osc_values.h"

namespace {

using namespace vorante;

constexpr std::size_t max_reason = 160;

param_store& fuzz_store() {
  static runtime_options options;
  static param_store store = [] {
    param_store s(options);
    s.load_defaults();
    return s;
  }();
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> packet(data, size);
  const osc_split split = osc_messages_of(packet);
  FUZZ_REQUIRE(split.fault.empty() || split.messages.empty());
  FUZZ_REQUIRE(split.fault.size() <= max_reason);
  FUZZ_REQUIRE(split.messages.size() <= osc_max_messages);
  param_store& store = fuzz_store();
  for (const auto& m : split.messages) {
    FUZZ_REQUIRE(m.data() >= data && m.data() + m.size() <= data + size);
    const osc_message decoded = osc_decode(m);
    FUZZ_REQUIRE(decoded.path.size() <= m.size());
    if (!decoded.fault.empty() || !decoded.refusal.empty()) continue;
    const auto target = osc_target_of(decoded.path);
    if (!target) continue;
    if (decoded.value.type == osc_value::kind::none) {
      (void)osc_read(store, *target);
      continue;
    }
    const osc_word w = osc_word_of(store, *target, decoded.value);
    FUZZ_REQUIRE(w.raw.has_value() != !w.reason.empty());
    if (!w) continue;
    osc_write(store, *target, *w.raw);
    (void)osc_read(store, *target);
  }
  return 0;
}
