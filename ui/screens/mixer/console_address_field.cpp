/*
 * Turns the typed text into an IPv4 address and port for the connect dialog. submit parses the
 * text with read_typed_address and reports empty or faulty input through signals. A literal
 * address is emitted at once through address_chosen; a name starts an asynchronous QHostInfo
 * lookup whose id is kept in lookup_id_. A user edit, the destructor and cancel_lookup abort that
 * lookup and reset the id to -1, so a late answer fails looked_up's id check. An optional event
 * filter gives Escape two steps: first clear the text, then click the dialog's cancel button.
 */
#include "ui/screens/mixer/console_address_field.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHostAddress>
#include <QHostInfo>
#include <QKeyEvent>
#include <QPointer>

#include "app/os/console_address.h"
#include "ui/foundation/colour.h"
#include "ui/screens/mixer/connect_look.h"
#include "ui/widgets/device_frame.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

using namespace connect_look;

// Escape in the field: the first empties it, the next is the dialog's way back. A filter
// rather than the field's own key handling, so the dialog's keys never see it.
class address_escape : public QObject {
 public:
  // The filter is parented to the field, so it is deleted with the field. The cancel button is
  // held by QPointer, so if the button is destroyed first, Escape on an empty field is just
  // swallowed.
  address_escape(QLineEdit* field, QAbstractButton* cancel) : QObject(field), field_(field), cancel_(cancel) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare Escape is handled; Shift+Escape and every other key go on to the field as usual.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (!field_->text().isEmpty()) {
      field_->clear();
      // clear() does not emit textEdited, so it is emitted by hand: the constructor's handler then
      // drops any running lookup, and the dialog hears edited().
      emit field_->textEdited(QString());
    } else if (cancel_) {
      cancel_->click();
    }
    // A handled Escape is consumed in both branches, so it never reaches the field or the dialog.
    return true;
  }

 private:
  QLineEdit* field_;
  QPointer<QAbstractButton> cancel_;
};

}  // namespace

console_address_field::console_address_field(uint16_t console_port, QWidget* parent)
    : QLineEdit(parent), console_port_(console_port) {
  setObjectName("connect_address");
  setPlaceholderText(tr_text("Address or address:port"));
  setFont(ui_font(address_field_px));
  setFixedHeight(command_button_height);
  // The list's dark face, white text.
  setStyleSheet(QString("QLineEdit { background: %1; color: white; border: 1px solid %2; border-radius: %3px;"
                        " padding: 0 %4px; }")
                    .arg(to_qcolor(entry_background).name(), to_qcolor(panel_border).name())
                    .arg(entry_radius)
                    .arg(entry_padding_x) +
                frame_clear_rule("QLineEdit"));
  keep_frame_on_device(this, {to_qcolor(panel_border), 1, static_cast<qreal>(entry_radius)});
  // textEdited fires for user edits and the Escape filter's emit, not for setText, so text set by
  // code leaves a running lookup alone.
  connect(this, &QLineEdit::textEdited, this, [this] {
    cancel_lookup();
    emit edited();
  });
}

console_address_field::~console_address_field() { cancel_lookup(); }

void console_address_field::escape_clicks(QAbstractButton* cancel) { installEventFilter(new address_escape(this, cancel)); }

void console_address_field::cancel_lookup() {
  // -1 marks "no lookup", so abort is only asked for an id that lookupHost actually returned.
  if (lookup_id_ >= 0) QHostInfo::abortHostLookup(lookup_id_);
  lookup_id_ = -1;
}

void console_address_field::submit() {
  const typed_address a = read_typed_address(text().toStdString(), console_port_);
  const QString host = QString::fromStdString(a.host);
  switch (a.fault) {
    case address_fault::empty:
      emit empty_submitted();
      return;
    case address_fault::bad_host:
      emit message(tr_text("Not an IPv4 address or host name: %1").arg(host));
      return;
    case address_fault::bad_port:
      emit message(tr_text("Not a port from 1 to 65535: %1").arg(QString::fromStdString(a.port_text)));
      return;
    case address_fault::none: break;
  }
  // A nonzero value means the text was a dotted address; zero with no fault takes the name lookup
  // below.
  if (a.ipv4 != 0) {
    emit address_chosen(a.ipv4, a.port);
    return;
  }
  // A name is looked up once, on Qt's lookup thread; the dialog stays usable meanwhile.
  emit message(tr_text("Looking up %1...").arg(host));
  const uint16_t port = a.port;
  // The port is captured by value because the text may change before the answer comes. A second
  // submit overwrites lookup_id_, so the earlier answer is then ignored by looked_up's check.
  lookup_id_ = QHostInfo::lookupHost(host, this, [this, port](const QHostInfo& info) { looked_up(info, port); });
}

void console_address_field::looked_up(const QHostInfo& info, uint16_t port) {
  // Answers to aborted or superseded lookups carry an old id and are dropped here.
  if (info.lookupId() != lookup_id_) return;
  lookup_id_ = -1;
  for (const QHostAddress& address : info.addresses()) {
    bool ipv4 = false;
    const uint32_t value = address.toIPv4Address(&ipv4);
    if (ipv4 && value != 0) {
      emit address_chosen(value, port);
      return;
    }
  }
  // Reached both when the lookup fails and when it yields only IPv6 or zero addresses.
  emit message(tr_text("Unknown host: %1").arg(info.hostName()));
}

}  // namespace vorante
