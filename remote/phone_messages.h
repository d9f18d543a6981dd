// The messages between a phone and the program, as docs/remote.md gives them: reading
// what a phone sends (with every check a hostile sender makes necessary) and writing what
// the program sends back.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "remote/remote_admin.h"

namespace vorante {

// A text frame larger than this closes the phone.
constexpr int max_phone_message_bytes = 4096;

struct hello_message {
  int mix = 0;  // as sent; the server judges whether it is a mix
  QString code;
};
struct set_message {
  unsigned param = 0;
  double pos = 0;
};
// Why a message closes its phone; the text goes out in the bye.
struct message_fault {
  QString reason;
};

using phone_message = std::variant<hello_message, set_message, message_fault>;

// One text frame. Anything but one JSON object of a known kind with its fields of the
// right types is a fault: too large, not JSON, not an object, no or an unknown kind, a
// field missing or of another type, a mix or parameter that is not a whole number, a
// position that is not a number.
phone_message read_phone_message(const QByteArray& utf8);

// One fader as a welcome lists it.
struct fader_view {
  unsigned param = 0;
  QString name;
  QString colour;  // "#RRGGBB"
  double pos = 0;
  QString text;
  bool operator==(const fader_view&) const = default;
};

struct mix_view {
  int mix = 0;
  QString name;
  std::vector<fader_view> faders;  // the sources, in order
  fader_view master;
  bool operator==(const mix_view&) const = default;
};

// A fader's level as a values message carries it.
struct fader_value {
  unsigned param = 0;
  double pos = 0;
  QString text;
};

QByteArray welcome_message(const mix_view& view, mix_access access, bool link_up);
// A refused hello: the code the page acts on and the reason the musician reads.
QByteArray refused_message(const QString& code, const QString& reason);
QByteArray values_message(const std::vector<fader_value>& values);
QByteArray meters_message(const std::vector<int>& levels);
QByteArray access_message(mix_access access);
QByteArray link_message(bool up);
QByteArray bye_message(const QString& reason);
// Moves of this phone that the console did not take: the faders as they are now, with the
// source's name, the console's level and its text.
struct lost_move {
  unsigned param = 0;
  QString name;
  double pos = 0;
  QString text;
};
QByteArray lost_message(const std::vector<lost_move>& moves);

}  // namespace vorante
