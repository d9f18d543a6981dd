// The monitor mixes a phone can hold and what the engineer allows on each. A mix is an AUX
// bus, numbered from 1 as in its link (/mix/1 is AUX1); its count is named here and nowhere
// else (the phone page is served it too). No Qt: the server, its rules and the settings
// file all read this.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/params/ids.h"

namespace vorante {

// One mix for each AUX an input sends to.
constexpr int remote_mix_count = aux_send_count;
constexpr int first_mix = 1;
constexpr int last_mix = remote_mix_count;
constexpr bool is_mix_number(int mix) { return mix >= first_mix && mix <= last_mix; }

enum class mix_access : uint8_t { allowed, read_only, off };

// The one name of each access wherever it is written: the settings file, the messages to
// the phones and the log ("allowed", "read_only", "off").
const char* access_name(mix_access access);
// The access a name stands for. "read-only", as the log once spelled it, reads as read_only
// too; any other text is nothing.
std::optional<mix_access> access_from_name(std::string_view name);

}  // namespace vorante
