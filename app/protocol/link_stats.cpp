#include "app/protocol/link_stats.h"

#include <algorithm>
#include <cstdio>

#include "app/core/translate.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/names.h"
#include "app/params/param_label.h"
#include "app/params/store.h"

namespace vorante {

given_up_texts describe_write(const param_store& store, uint16_t id, uint16_t value) {
  // Named as the scene diff and the undo toasts name it.
  param_label label = label_of(id);
  given_up_texts t;
  t.channel = label.kind == kind_global ? "-" : label_channel_text(label);
  t.parameter = std::move(label.parameter);
  // The value as the pages show it ("ON", "-8.9 dB"), effect parameters by the effect type
  // the store holds for the same return: the same words as the offline edits beside it.
  auto values = store.values();
  values[id] = value;
  t.value = scene_value_text(values, id);
  // Codes outside a type's table have no text; the number still says what was sent.
  if (t.value.empty()) t.value = std::to_string(value);
  return t;
}

std::string rtt_summary(const link_stats& s) {
  if (s.rtt_count == 0) return "-";
  uint32_t lo = UINT32_MAX, hi = 0, last = 0;
  s.for_each_rtt([&](uint32_t ms) {
    lo = std::min(lo, ms);
    hi = std::max(hi, ms);
    last = ms;
  });
  char text[120];  // room for the Chinese wording too
  std::snprintf(text, sizeof text, translate_text("%u ms (min %u, max %u of %zu)"), last, lo, hi, s.rtt_count);
  return text;
}

}  // namespace vorante
