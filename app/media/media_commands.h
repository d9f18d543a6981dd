// How a command reaches the media module: units of a 16-bit value and a register, three
// bytes each (value low, value high, register), any number of them in one payload.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vorante {

struct media_unit {
  uint16_t value;
  uint8_t reg;
};

// The registers of the file commands: the action, and the high and low halves of an ID
// or an index.
constexpr uint8_t media_reg_action = 0xD0;
constexpr uint8_t media_reg_high = 0xD1;
constexpr uint8_t media_reg_low = 0xD2;

inline std::vector<uint8_t> media_payload(std::initializer_list<media_unit> units) {
  std::vector<uint8_t> payload;
  payload.reserve(units.size() * 3);
  for (const media_unit& u : units)
    payload.insert(payload.end(), {static_cast<uint8_t>(u.value & 0xFF), static_cast<uint8_t>(u.value >> 8), u.reg});
  return payload;
}

}  // namespace vorante
