/*
 * Reads a phone's JSON text frames into typed messages and writes the program's replies as compact
 * JSON objects tagged by kind. read_phone_message checks size, syntax, object shape, kind and
 * field types in that order, so the first failure names the fault. Every writer rounds positions
 * to four decimals through the same helper.
 */
#include "remote/phone_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace vorante {

namespace {

// A JSON number that is a whole number in [lo, hi]; JSON has no integers of its own.
bool whole_in(const QJsonValue& v, double lo, double hi, double& out) {
  // Only JSON numbers pass; a string holding digits is refused.
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // NaN and infinities fail isfinite, 2.5 fails the floor test, and 2.0 passes and is stored as 2.
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
  out = d;
  return true;
}

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QJsonObject fader_object(const fader_view& f) {
  return QJsonObject{{"param", static_cast<int>(f.param)},
                     {"name", f.name},
                     {"colour", f.colour},
                     {"pos", f.pos},
                     {"text", f.text}};
}

// Positions go out with four decimals: finer than any fader can be placed by a finger.
double rounded(double pos) { return std::round(pos * 10000.0) / 10000.0; }

}  // namespace

phone_message read_phone_message(const QByteArray& utf8) {
  // Checked before parsing, so an oversized frame costs no JSON work; a frame of exactly
  // max_phone_message_bytes still passes.
  if (utf8.size() > max_phone_message_bytes) return message_fault{QStringLiteral("message too large")};
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError) return message_fault{QStringLiteral("malformed message")};
  if (!doc.isObject()) return message_fault{QStringLiteral("malformed message")};
  const QJsonObject o = doc.object();
  const QJsonValue kind = o.value(QLatin1String("kind"));
  // An absent kind reads as undefined, which is not a string, so it is refused here too.
  if (!kind.isString()) return message_fault{QStringLiteral("malformed message")};
  const QString k = kind.toString();
  if (k == QLatin1String("hello")) {
    double mix = 0;
    const QJsonValue code = o.value(QLatin1String("code"));
    // Any whole number within ±1e9 passes, keeping the int cast in range; 0 or 99 pass too, as the
    // server judges mixes.
    if (!whole_in(o.value(QLatin1String("mix")), -1e9, 1e9, mix) || !code.isString())
      return message_fault{QStringLiteral("malformed message")};
    return hello_message{static_cast<int>(mix), code.toString()};
  }
  if (k == QLatin1String("set")) {
    double param = 0;
    const QJsonValue pos = o.value(QLatin1String("pos"));
    // param must fit uint16_t: 65535 passes, 65536 and -1 do not; pos need only be finite, so 1.7
    // or -3 are read as given.
    if (!whole_in(o.value(QLatin1String("param")), 0, std::numeric_limits<uint16_t>::max(), param) ||
        !pos.isDouble() || !std::isfinite(pos.toDouble()))
      return message_fault{QStringLiteral("malformed message")};
    return set_message{static_cast<unsigned>(param), pos.toDouble()};
  }
  // A string kind other than hello or set gets its own reason, apart from malformed frames.
  return message_fault{QStringLiteral("unknown message kind")};
}

QByteArray welcome_message(const mix_view& view, mix_access access, bool link_up) {
  QJsonArray faders;
  for (const fader_view& f : view.faders) {
    fader_view r = f;
    // For example 0.123456 goes out as 0.1235.
    r.pos = rounded(f.pos);
    faders.append(fader_object(r));
  }
  // The master goes out as its own object, apart from the faders array, rounded the same way.
  fader_view master = view.master;
  master.pos = rounded(master.pos);
  return compact(QJsonObject{{"kind", "welcome"},
                             {"mix", view.mix},
                             {"name", view.name},
                             {"access", QLatin1String(access_name(access))},
                             {"link", link_up},
                             {"faders", faders},
                             {"master", fader_object(master)}});
}

QByteArray refused_message(const QString& code, const QString& reason) {
  return compact(QJsonObject{{"kind", "refused"}, {"code", code}, {"reason", reason}});
}

QByteArray values_message(const std::vector<fader_value>& values) {
  QJsonArray list;
  for (const fader_value& v : values)
    list.append(QJsonObject{{"param", static_cast<int>(v.param)}, {"pos", rounded(v.pos)}, {"text", v.text}});
  return compact(QJsonObject{{"kind", "values"}, {"faders", list}});
}

QByteArray meters_message(const std::vector<int>& levels) {
  QJsonArray list;
  for (const int l : levels) list.append(l);
  return compact(QJsonObject{{"kind", "meters"}, {"levels", list}});
}

QByteArray access_message(mix_access access) {
  return compact(QJsonObject{{"kind", "access"}, {"access", QLatin1String(access_name(access))}});
}

QByteArray link_message(bool up) { return compact(QJsonObject{{"kind", "link"}, {"up", up}}); }

QByteArray lost_message(const std::vector<lost_move>& moves) {
  QJsonArray list;
  for (const lost_move& m : moves)
    list.append(QJsonObject{{"param", static_cast<int>(m.param)}, {"name", m.name}, {"pos", rounded(m.pos)}, {"text", m.text}});
  return compact(QJsonObject{{"kind", "lost"}, {"faders", list}});
}

QByteArray bye_message(const QString& reason) { return compact(QJsonObject{{"kind", "bye"}, {"reason", reason}}); }

}  // namespace vorante
