/*
 * Serves the phone page's files from Qt resources, plus a script generated from this program's
 * limits. Each file is built once, on the first call that passes is_page_path, and kept for the
 * run.
 */
#include "remote/page_files.h"

#include <QFile>

#include "remote/access_rules.h"
#include "remote/http_request.h"
#include "remote/mixes.h"

namespace vorante {

namespace {

QByteArray resource(const char* name) {
  QFile f(QStringLiteral(":/remote/") + QLatin1String(name));
  // A resource that cannot be opened gives an empty body, which is still served with its type.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QByteArray limits_script() {
  // The page reads these constants from the program itself rather than holding its own copy.
  return QByteArrayLiteral("// The limits of the program serving this page.\n'use strict';\n") +
         "const remote_limits = Object.freeze({mixes: " + QByteArray::number(remote_mix_count) +
         ", sets_per_second: " + QByteArray::number(sets_per_second) +
         ", set_window_ms: " + QByteArray::number(set_window_ms) + "});\n";
}

std::optional<served_file> page_file(std::string_view path) {
  if (!is_page_path(path)) return std::nullopt;
  // Read once: the files do not change while the program runs.
  static const served_file page{resource("index.html"), "text/html; charset=utf-8"};
  static const served_file script{resource("remote.js"), "text/javascript; charset=utf-8"};
  static const served_file pacing{resource("pacing.js"), "text/javascript; charset=utf-8"};
  static const served_file limits{limits_script(), "text/javascript; charset=utf-8"};
  static const served_file style{resource("remote.css"), "text/css; charset=utf-8"};
  static const served_file icon{resource("icon.svg"), "image/svg+xml"};
  if (path == "/remote.js") return script;
  if (path == "/pacing.js") return pacing;
  if (path == "/limits.js") return limits;
  if (path == "/remote.css") return style;
  if (path == "/icon.svg") return icon;
  // Any other accepted path, such as a mix page, gets index.html.
  return page;
}

}  // namespace vorante
