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

// What a GET of `path` answers: the page at /mix/1../mix/8 and its three assets; nothing
// for every other path.
std::optional<served_file> page_file(std::string_view path);

}  // namespace vorante
