#include "remote/page_server.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>

namespace vorante {

namespace {

QByteArray resource(const char* name) {
  QFile f(QStringLiteral(":/remote/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void answer(QHttpServerResponder&& r, const QByteArray& body, const QByteArray& mime,
            QHttpServerResponder::StatusCode status) {
  r.writeStatusLine(status);
  r.writeHeader("Content-Type", mime);
  r.writeHeader("Content-Length", QByteArray::number(body.size()));
  // The page changes with the program; a phone must not keep an old one.
  r.writeHeader("Cache-Control", "no-cache");
  r.writeHeader("X-Content-Type-Options", "nosniff");
  r.writeHeader("Referrer-Policy", "no-referrer");
  r.writeBody(body);
}

}  // namespace

std::optional<served_file> page_file(const QString& path) {
  static const QRegularExpression mix_path(QStringLiteral("^/mix/[1-8]$"));
  if (mix_path.match(path).hasMatch()) return served_file{resource("index.html"), "text/html; charset=utf-8"};
  if (path == QLatin1String("/remote.js")) return served_file{resource("remote.js"), "text/javascript; charset=utf-8"};
  if (path == QLatin1String("/remote.css")) return served_file{resource("remote.css"), "text/css; charset=utf-8"};
  if (path == QLatin1String("/icon.svg")) return served_file{resource("icon.svg"), "image/svg+xml"};
  return std::nullopt;
}

bool page_server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  if (request.method() != QHttpServerRequest::Method::Get) return false;
  // Qt 6.4 hands a WebSocket upgrade over only when this returns true for it, and
  // answers any other with the missing handler: /ws is the one path upgraded.
  if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
    return request.url().path() == QLatin1String("/ws");
  const std::optional<served_file> file = page_file(request.url().path());
  if (!file) return false;
  answer(makeResponder(request, socket), file->body, file->mime, QHttpServerResponder::StatusCode::Ok);
  return true;
}

void page_server::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  answer(makeResponder(request, socket), QByteArrayLiteral("not found\n"), "text/plain; charset=utf-8",
         QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace vorante
