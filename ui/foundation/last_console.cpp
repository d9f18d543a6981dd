/*
 * Reads and writes the last console's address, port and name as three keys of the user's settings,
 * the address as dotted IPv4 text.
 */
#include "ui/foundation/last_console.h"

#include "app/os/discovery.h"
#include "app/os/socket_util.h"
#include "ui/foundation/user_settings.h"

namespace vorante {

namespace {

constexpr const char* address_key = "last_console/address";
constexpr const char* port_key = "last_console/port";
constexpr const char* name_key = "last_console/name";

}  // namespace

std::optional<last_console> read_last_console(const user_settings& settings) {
  uint32_t address = 0;
  bool ok = false;
  const uint32_t port = settings.value(port_key).toUInt(&ok);
  // A missing or non-numeric port leaves ok false; an address of 0, or a port of 0 or above 65535
  // (say 70000, which would not fit uint16_t), also yields nothing.
  if (!parse_ipv4(settings.value(address_key).toString().toStdString(), address) || address == 0 || !ok || port == 0 ||
      port > 65535)
    return std::nullopt;
  return last_console{address, static_cast<uint16_t>(port),
                      settings.value(name_key).toString().left(max_device_name).toStdString()};
}

bool keep_last_console(user_settings& settings, const last_console& console) {
  return settings.store({{address_key, QString::fromStdString(ipv4_text(console.address))},
                         {port_key, console.port},
                         {name_key, QString::fromStdString(console.name)}});
}

}  // namespace vorante
