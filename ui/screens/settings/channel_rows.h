// What the mapping and headphone views share: channels in rows of eight, the channels this
// console has fitted, and their default names.
#pragma once

#include <QString>

#include "app/params/ids.h"
#include "app/params/names.h"

namespace vorante::channel_rows {

constexpr int refresh_delay_ms = 50;
constexpr int bank_size = 8;

inline bool fitted(int kind, int index) { return !logical_slot_of(logical_of(kind, index)).not_fitted; }

inline QString default_name(int kind, int index) { return QString::fromStdString(default_channel_name(kind, index)); }

}  // namespace vorante::channel_rows
