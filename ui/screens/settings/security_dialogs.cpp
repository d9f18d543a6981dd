/*
 * Builds and runs three settings dialogs: the console lock, the password change and the factory
 * reset. Each is built on its first open and kept in its own widget struct. The lock dialog
 * mirrors a lock_flow: every press or typed text goes to the flow first, then sync_lock_dialog
 * copies the flow's text and visibility onto the widgets. The password dialog passes each typed
 * field to a password_form and sends a command only when the form's submit yields one. The factory
 * reset writes its parameter at once and then shows a progress text on a timer; all console
 * traffic goes through the session's engine device.
 */
#include "ui/screens/settings/security_dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <tuple>
#include <utility>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/settings/factory_reset.h"
#include "app/settings/lock_flow.h"
#include "app/settings/password_form.h"
#include "ui/pages/named_button.h"
#include "ui/screens/settings/settings_widgets.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dialog_keys.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/overlays.h"

namespace vorante {

namespace {

// Sizes are in pixels; refusal_toast_ms is how long a refused entry's toast stays on screen.
constexpr QSize lock_button_size{160, 48};
constexpr int lock_field_width = 272;
constexpr int dialog_button_height = 48;
constexpr int password_label_width = 200;
constexpr int refusal_toast_ms = 3000;
// Both commit flags are set on every text entry these dialogs open.
constexpr std::uint16_t entry_flags = entry_touch_commits | entry_empty_commits;

// A full-window layer in the settings background.
class dialog_layer : public overlay_layer {
 public:
  using overlay_layer::overlay_layer;

 protected:
  // Fills the whole layer with the settings background colour.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(settings_background));
  }
};

// A layer that covers one widget (the page that opened it) and follows its size.
class covering_layer : public QWidget {
 public:
  // Being a child of `over`, the layer sits on top of it; the event filter on `over` puts it back
  // to `over`'s full rect after every resize.
  explicit covering_layer(QWidget* over) : QWidget(over) {
    over->installEventFilter(this);
    setGeometry(over->rect());
  }

 protected:
  // Only resizes of the parent move the layer; every event then goes on to the base class, so
  // nothing is filtered out.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(settings_background));
  }
};

// A centred box of half the layer's width and height.
box_panel* half_box(QWidget* layer, int gap, QVBoxLayout*& content) {
  // Stretch factors of 1:2:1 in both directions give the box half of each side: on an 800×480
  // layer it gets about 400×240 at 200,120, less any layout margins.
  auto* grid = new QVBoxLayout(layer);
  auto* row = new QHBoxLayout;
  auto* box = new box_panel(settings_box_look(settings_box_background, 12), layer);
  row->addStretch(1);
  row->addWidget(box, 2);
  row->addStretch(1);
  grid->addStretch(1);
  grid->addLayout(row, 2);
  grid->addStretch(1);
  // `content` hands the caller the box's own layout to fill; `gap` is the spacing between its
  // rows.
  content = new QVBoxLayout(box);
  content->setContentsMargins(12, 12, 12, 12);
  content->setSpacing(gap);
  content->setAlignment(Qt::AlignHCenter);
  return box;
}

// Fixed height with an expanding width, so buttons placed in the same row share it.
button* dialog_button(QWidget* parent, const char* name, const char* english) {
  auto* b = named_button(parent, name, tr_text(english));
  b->setFixedHeight(dialog_button_height);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

// Fills `row` with two dialog buttons that share its width, 24 px apart inside an 8 px margin.
std::pair<button*, button*> add_button_pair(QHBoxLayout* row, QWidget* parent, const char* first_name,
                                            const char* first_english, const char* second_name,
                                            const char* second_english) {
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(24);
  button* first = dialog_button(parent, first_name, first_english);
  button* second = dialog_button(parent, second_name, second_english);
  row->addWidget(first, 1);
  row->addWidget(second, 1);
  return {first, second};
}

// Opens the text entry over a field with an empty text.
void type_into(overlays& on_screen, QLabel* field, std::function<void(const std::string&)> take) {
  text_entry_request r;
  r.target = field;
  r.flags = entry_flags;
  // Only the typed text reaches `take`; the entry's other arguments are dropped, and `take` is
  // moved into the callback so it lives as long as the request.
  r.callback = [take = std::move(take)](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    take(text);
  };
  on_screen.open_entry(r);
}

}  // namespace

// --- lock dialog ----------------------------------------------------------------------------

struct security_dialogs::lock_widgets {
  // The QPointer becomes null if the layer is deleted elsewhere, which keeps the `if (w.layer)`
  // checks in this file valid; the plain pointers are to child widgets of the layer.
  QPointer<dialog_layer> layer;
  QLabel* field = nullptr;
  button* action = nullptr;
  button* cancel = nullptr;
};

// `form` holds what has been typed; the field labels only show what the form returns for each
// field.
struct security_dialogs::password_widgets {
  QPointer<covering_layer> layer;
  std::array<QLabel*, password_form::field_count> fields{};
  button* change = nullptr;
  button* cancel = nullptr;
  password_form form;
};

struct security_dialogs::reset_widgets {
  QPointer<dialog_layer> layer;
  QLabel* question = nullptr;
  QLabel* progress = nullptr;
  button* ok = nullptr;
  button* cancel = nullptr;
  QWidget* buttons = nullptr;
  // The timer is a child of the layer, so it goes with it; the QPointer lets close_factory_reset
  // and factory_reset_dialog check it afterwards.
  QPointer<QTimer> timer;
  factory_reset_counter counter;
};

// The widget structs exist from the start, but their layers stay null until the matching make_
// function runs.
security_dialogs::security_dialogs(link_session& session, overlays& on_screen)
    : session_(session),
      overlays_(on_screen),
      // A new link starts unlocked: the lock state is the console's, heard from it afresh.
      flow_(std::make_unique<lock_flow>(lock_flow::actions{[this](std::string_view text) { send_command(text); },
                                                           [this] { session_.store.request(lock_state_id); }})),
      lock_(std::make_unique<lock_widgets>()),
      password_(std::make_unique<password_widgets>()),
      reset_(std::make_unique<reset_widgets>()) {}

// The layers sit on the window, which may outlive the dialogs' owner; their buttons call
// back into it.
security_dialogs::~security_dialogs() {
  // data() is null for a dialog that was never built or is already gone, and deleting null does
  // nothing.
  delete lock_->layer.data();
  delete password_->layer.data();
  delete reset_->layer.data();
}

// Every console command from these dialogs, from the lock flow and the password form, goes out
// here.
void security_dialogs::send_command(std::string_view text) { session_.engine.device().send_config_command(text); }

// Copies the whole state of the flow onto the widgets; it is called after each change to the flow
// and does nothing until the dialog is built.
void security_dialogs::sync_lock_dialog() {
  lock_widgets& w = *lock_;
  if (!w.layer) return;
  const lock_flow& f = *flow_;
  w.field->setText(utf8_text(f.field_text()));
  // action_text is a string view, so it is copied into a std::string to get a terminated string
  // for tr_text.
  w.action->set_text(tr_text(std::string(f.action_text()).c_str()));
  w.cancel->setVisible(f.cancel_shown());
  // Visibility is set before the early return, so a flow that has closed also hides the layer.
  w.layer->setVisible(f.shown());
  if (!f.shown()) return;
  // Laid out at once, so that the dialog never shows a frame with its old buttons' places.
  w.layer->layout()->activate();
  w.layer->raise();
}

// Built once, on the overlays' host widget; any later call returns at once.
void security_dialogs::make_lock_dialog() {
  lock_widgets& w = *lock_;
  if (w.layer) return;
  w.layer = new dialog_layer(overlays_.host());
  w.layer->setObjectName("lock_dialog");
  auto* column = new QVBoxLayout(w.layer);
  column->setSpacing(16);
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(make_label(w.layer, tr_text("Password:")));
  auto* field = new value_field(w.layer);
  field->setObjectName("lock_field");
  field->setFixedWidth(lock_field_width);
  row->addWidget(field);
  row->addStretch(1);
  column->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 8, 8, 8);
  buttons->setSpacing(24);
  buttons->addStretch(1);
  w.action = dialog_button(w.layer, "lock_action", "Lock");
  w.action->setFixedSize(lock_button_size);
  w.cancel = dialog_button(w.layer, "lock_cancel", "Cancel");
  w.cancel->setFixedSize(lock_button_size);
  buttons->addWidget(w.action);
  buttons->addWidget(w.cancel);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(1);
  w.field = field;
  // Unlock mode hides "Cancel", so Escape has nothing to press there: the console decides.
  dialog_keys::attach(w.layer, w.action, w.cancel);

  // Touching the field opens the text entry; the typed text goes to the flow rather than into the
  // field, and the sync then shows the flow's field_text.
  QObject::connect(field, &value_field::clicked, field, [this, field] {
    type_into(overlays_, field, [this](const std::string& text) {
      flow_->enter(text);
      sync_lock_dialog();
    });
  });
  // Both buttons only drive the flow; what gets sent to the console is decided by the flow through
  // its actions.
  QObject::connect(w.action, &QAbstractButton::clicked, w.action, [this] {
    flow_->act();
    sync_lock_dialog();
  });
  QObject::connect(w.cancel, &QAbstractButton::clicked, w.cancel, [this] {
    flow_->cancel();
    sync_lock_dialog();
  });
}

// --- password dialog ------------------------------------------------------------------------

namespace {

// The English text is translated before it is shown, in the failure colour for refusal_toast_ms.
void show_refusal(overlays& on_screen, std::string_view english) {
  on_screen.show_toast(tr_text(std::string(english).c_str()), theme::failure, refusal_toast_ms, true);
}

}  // namespace

// The layer covers `parent` instead of the whole window; because it is built only once, a
// different parent passed on a later open is ignored.
void security_dialogs::make_password_dialog(QWidget* parent) {
  password_widgets& w = *password_;
  if (w.layer) return;
  w.layer = new covering_layer(parent);
  w.layer->setObjectName("password_dialog");
  QVBoxLayout* content = nullptr;
  box_panel* box = half_box(w.layer, 16, content);
  content->addWidget(make_label(box, tr_text("Change Password"), large_font_px), 0, Qt::AlignHCenter);
  constexpr std::array<const char*, password_form::field_count> names{"Current Password:", "New Password:",
                                                                      "Confirm Password:"};
  // The fields are named password_field_0 to password_field_2, in the same order as the form's
  // field indices.
  for (int n = 0; n < password_form::field_count; ++n) {
    value_field* field = add_field_row(content, box, tr_text(names[static_cast<std::size_t>(n)]),
                                       password_label_width, QString("password_field_%1").arg(n), 8);
    w.fields[static_cast<std::size_t>(n)] = field;
    QObject::connect(field, &value_field::clicked, field, [this, field, n] {
      type_into(overlays_, field, [this, field, n](const std::string& text) {
        password_form& form = password_->form;
        // On a refusal the field keeps its old text and a toast explains why; otherwise the field
        // shows the form's own text for that field rather than the raw typed text.
        if (const auto refusal = form.commit(n, text)) {
          show_refusal(overlays_, password_refusal_text(*refusal));
          return;
        }
        field->setText(utf8_text(form.shown(n)));
      });
    });
  }
  auto* buttons = new QHBoxLayout;
  std::tie(w.change, w.cancel) =
      add_button_pair(buttons, box, "password_change", "Change Password", "password_cancel", "Cancel");
  content->addStretch(1);
  content->addLayout(buttons);
  dialog_keys::attach(w.layer, w.change, w.cancel);
  // submit yields either a mismatch, which only shows a toast, or the command string to send; in
  // both cases the dialog stays open until Cancel or hide_password_dialog.
  QObject::connect(w.change, &QAbstractButton::clicked, w.change, [this] {
    const auto outcome = password_->form.submit();
    if (std::holds_alternative<password_form::mismatch>(outcome)) {
      show_refusal(overlays_, password_mismatch_text);
      return;
    }
    send_command(std::get<std::string>(outcome));
  });
  QObject::connect(w.cancel, &QAbstractButton::clicked, w.cancel, [this] { hide_password_dialog(); });
}

// --- factory reset --------------------------------------------------------------------------

void security_dialogs::reset_tick() {
  // Shows the counter's next progress text; the null check guards a call made before the dialog is
  // built.
  reset_widgets& w = *reset_;
  if (w.progress) w.progress->setText(QString::fromUtf8(w.counter.tick().c_str()));
}

// The question and buttons are hidden and the layout is redone before the reset is written, so the
// view changes before the console acts.
void security_dialogs::start_reset() {
  reset_widgets& w = *reset_;
  w.progress->show();
  w.question->hide();
  w.buttons->hide();
  w.layer->layout()->activate();
  session_.engine.device().send_write_now(factory_reset_id, factory_reset_value);
  // The reset is written even if the counter does not start; in that case nothing ticks and the
  // progress label keeps its waiting text.
  if (!w.counter.start()) return;
  w.timer->start(factory_reset_tick_ms);
  // The first tick runs at once, so the progress text changes without waiting a whole interval.
  reset_tick();
}

// Built once, on the overlays' host widget, like the lock dialog.
void security_dialogs::make_factory_reset() {
  reset_widgets& w = *reset_;
  if (w.layer) return;
  w.layer = new dialog_layer(overlays_.host());
  w.layer->setObjectName("factory_reset");
  QVBoxLayout* content = nullptr;
  box_panel* box = half_box(w.layer, 32, content);
  content->addStretch(1);
  w.question = make_label(box, tr_text(factory_reset_question), large_font_px);
  w.question->setObjectName("reset_question");
  content->addWidget(w.question, 0, Qt::AlignHCenter);
  w.progress = make_label(box, tr_text(factory_reset_waiting));
  w.progress->setObjectName("reset_progress");
  w.progress->setAlignment(Qt::AlignCenter);
  w.progress->hide();
  // Full width: its text grows each second and must never be cut.
  content->addWidget(w.progress);
  // The buttons sit in their own widget, so one hide or show handles both of them.
  w.buttons = new QWidget(box);
  std::tie(w.ok, w.cancel) =
      add_button_pair(new QHBoxLayout(w.buttons), w.buttons, "reset_ok", "OK", "reset_cancel", "CANCEL");
  // Stretches of 1:8:1 give the button widget eight tenths of the box's width.
  auto* share = new QHBoxLayout;
  share->addStretch(1);
  share->addWidget(w.buttons, 8);
  share->addStretch(1);
  content->addLayout(share);
  content->addStretch(1);
  // While the reset runs the buttons are hidden and the keys press nothing.
  dialog_keys::attach(w.layer, w.ok, w.cancel);
  w.timer = new QTimer(w.layer);
  QObject::connect(w.timer, &QTimer::timeout, w.layer, [this] { reset_tick(); });
  QObject::connect(w.ok, &QAbstractButton::clicked, w.ok, [this] { start_reset(); });
  QObject::connect(w.cancel, &QAbstractButton::clicked, w.cancel, [this] { close_factory_reset(); });
}

// --- lock ---

void security_dialogs::open_lock_dialog(bool lock, bool force) {
  // The dialog is built before the flow opens, so that the sync has widgets to fill.
  make_lock_dialog();
  flow_->open(lock, force);
  sync_lock_dialog();
}

void security_dialogs::console_lock_changed(bool locked) {
  const bool was_shown = flow_->shown();
  flow_->console_lock_changed(locked);
  // The dialog is built only when this change makes the flow shown; if it was never built, the
  // sync returns at once.
  if (flow_->shown() && !was_shown) make_lock_dialog();
  sync_lock_dialog();
}

void security_dialogs::hide_lock_dialog() {
  flow_->hide();
  sync_lock_dialog();
}

bool security_dialogs::console_lock_flag() const { return flow_->console_locked(); }

lock_dialog_parts security_dialogs::lock_dialog() const {
  const lock_widgets& w = *lock_;
  // Every member is null until the dialog has been built.
  return {w.layer.data(), w.field, w.action, w.cancel};
}

// --- password ---

void security_dialogs::open_password_dialog(QWidget* parent) {
  // With no page to cover, nothing is built or shown.
  if (parent == nullptr) return;
  make_password_dialog(parent);
  password_widgets& w = *password_;
  // Every open starts blank: the form and all of its field labels are cleared.
  w.form.clear();
  for (QLabel* f : w.fields) f->clear();
  w.layer->show();
  w.layer->raise();
}

void security_dialogs::hide_password_dialog() {
  if (password_->layer) password_->layer->hide();
}

password_dialog_parts security_dialogs::password_dialog() const {
  const password_widgets& w = *password_;
  password_dialog_parts parts;
  parts.dialog = w.layer.data();
  for (int n = 0; n < 3; ++n) parts.fields[n] = w.fields[static_cast<std::size_t>(n)];
  parts.change = w.change;
  parts.cancel = w.cancel;
  return parts;
}

// --- factory reset ---

void security_dialogs::open_factory_reset(QWidget*) {
  // The widget argument is unused; every open goes back to the question with its buttons, even
  // after an earlier run showed the progress text.
  make_factory_reset();
  reset_widgets& w = *reset_;
  w.question->show();
  w.buttons->show();
  w.progress->hide();
  w.layer->show();
  w.layer->raise();
}

void security_dialogs::close_factory_reset() {
  reset_widgets& w = *reset_;
  // Returns early if the dialog was never built; otherwise it stops both the timer and the counter
  // as well as hiding the layer.
  if (!w.layer) return;
  w.layer->hide();
  if (w.timer) w.timer->stop();
  w.counter.stop();
}

factory_reset_parts security_dialogs::factory_reset_dialog() const {
  const reset_widgets& w = *reset_;
  // The last value tells whether the progress timer is running.
  return {w.layer.data(), w.question, w.progress, w.ok, w.cancel, w.timer && w.timer->isActive()};
}

}  // namespace vorante
