// The phone page's files, compiled into the program: a phone at a venue without the
// internet loads everything from here.
#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace vorante {

struct served_file {
  QByteArray body;
  QByteArray mime;
};

// What a GET of `path` answers: the page of each mix, its assets and /limits.js, the limits
// the page keeps to as this program holds them; nothing for every other path.
std::optional<served_file> page_file(std::string_view path);

// The text of /limits.js: the number of mixes and the rate of sets the server takes.
QByteArray limits_script();

}  // namespace vorante
