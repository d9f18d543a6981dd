// What the engineer's REMOTE page sees of the monitor-mix remote and may change: each mix's
// link, access code and access, and the phones connected. The server implements it; the page
// knows nothing else of the server, so it can be shown with a stand-in.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

#include "remote/mixes.h"

namespace vorante {

struct remote_phone {
  uint64_t id = 0;  // unique for the program's run
  int mix = 0;      // first_mix..last_mix
  QString address;  // the phone's IP address
  QDateTime since;  // when it was welcomed
};

class remote_admin : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Serving: the address and port listened on, or why not.
  virtual bool running() const = 0;
  // Turns serving on or off; the server remembers the choice in the user settings. False,
  // with why (when given), when it could not start serving.
  virtual bool set_serving(bool on, QString* why) = 0;
  virtual QString status_text() const = 0;  // "http://192.168.1.20:8088" or the reason it is not serving
  // http://ADDRESS:PORT/mix/N; empty when not running.
  virtual QString mix_url(int mix) const = 0;

  // The access code: 4 to 10 digits. set_code refuses anything else and keeps the old code;
  // a new code disconnects that mix's phones.
  virtual QString code(int mix) const = 0;
  virtual bool set_code(int mix, const QString& code) = 0;
  // Makes a new random code for the mix, sets it and returns it.
  virtual QString new_code(int mix) = 0;

  virtual mix_access access(int mix) const = 0;
  // Off disconnects the mix's phones; read-only tells them.
  virtual void set_access(int mix, mix_access access) = 0;

  virtual std::vector<remote_phone> phones() const = 0;
  virtual void disconnect_phone(uint64_t id) = 0;

 signals:
  // Anything above changed: serving, codes, access, phones coming or going.
  void changed();
};

}  // namespace vorante
