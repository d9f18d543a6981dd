// The connect dialog's field for a console that discovery does not reach: "ADDR" or
// "ADDR:PORT" (the console's usual port when none is given), or a host name, looked up once on
// Qt's lookup thread. The field reads and checks what is typed; what is done with an address
// (trying it, what is said while it is tried) is the dialog's, which it hears through the
// signals.
#pragma once

#include <cstdint>

#include <QLineEdit>
#include <QString>

class QAbstractButton;
class QHostInfo;

namespace vorante {

class console_address_field : public QLineEdit {
  Q_OBJECT

 public:
  console_address_field(uint16_t console_port, QWidget* parent);
  // A lookup still running is given up.
  ~console_address_field() override;
  console_address_field(const console_address_field&) = delete;
  console_address_field& operator=(const console_address_field&) = delete;

  // Reads the text: an empty one is `empty_submitted`, a bad one is said through `message`,
  // an address is `address_chosen` at once, a name once it has been looked up.
  void submit();
  // A name is being looked up.
  bool looking_up() const { return lookup_id_ >= 0; }
  void cancel_lookup();
  // Escape in the field empties it (as an edit); in an empty field it clicks `cancel`. Once.
  void escape_clicks(QAbstractButton* cancel);

 signals:
  // The user changed the text (Escape emptying it too); a lookup of the old text is given up.
  void edited();
  void empty_submitted();
  // An IPv4 address (never 0) and port to try.
  void address_chosen(uint32_t address, uint16_t port);
  // What to say about the text under the list; an empty text says nothing.
  void message(const QString& text);

 private:
  void looked_up(const QHostInfo& info, uint16_t port);

  uint16_t console_port_;
  int lookup_id_ = -1;
};

}  // namespace vorante
