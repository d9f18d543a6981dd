#include "ui/widgets/text_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QValidator>
#include <algorithm>

#include "ui/widgets/device_frame.h"
#include "ui/widgets/overlay_layer.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr int entry_max_chars = 31;                    // longer texts cannot be typed
constexpr std::size_t entry_max_bytes = 255;           // committed UTF-8 is cut to this

// Refuses any edit that would leave more than the limit, however it comes (typing, paste,
// input method), but never one that shortens a text that is already too long.
class length_limit : public QValidator {
 public:
  explicit length_limit(QLineEdit* edit) : QValidator(edit) {
    // The edit box already holds the new text while it asks, so remember the last one.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { accepted_ = t.size(); });
  }

  State validate(QString& input, int&) const override {
    return input.size() <= std::max<qsizetype>(entry_max_chars, accepted_) ? Acceptable : Invalid;
  }

 private:
  qsizetype accepted_ = 0;
};

}  // namespace

class entry_edit : public QLineEdit {
 public:
  entry_edit(QWidget* parent, text_entry& owner) : QLineEdit(parent), owner_(owner) {
    setObjectName("text_entry");
    setFont(ui_font(text_entry_px));
    setContextMenuPolicy(Qt::NoContextMenu);
    setValidator(new length_limit(this));
    setStyleSheet("QLineEdit#text_entry { background: #FFFFFF; color: #000000;"
                  " border: 2px solid #319AFF; padding: 0 4px;"
                  " selection-background-color: #319AFF; selection-color: #FFFFFF; }" +
                  frame_clear_rule("QLineEdit#text_entry"));
    keep_frame_on_device(this, {QColor(0x31, 0x9A, 0xFF), 2, 0});
    hide();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        owner_.close(true);
        return;
      case Qt::Key_Escape:
        owner_.close(false);
        return;
      default:
        QLineEdit::keyPressEvent(e);
    }
  }

 private:
  text_entry& owner_;
};

// Transparent and full-screen, holding the edit box: a touch anywhere else ends the entry.
class touch_catcher : public overlay_layer {
 public:
  touch_catcher(QWidget* host, text_entry& owner) : overlay_layer(host), owner_(owner) {
    setObjectName("text_entry_catcher");
    edit = new entry_edit(this, owner);
  }

  entry_edit* edit = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    owner_.close(owner_.touch_commits());
  }

 private:
  text_entry& owner_;
};

namespace {

QRect target_rect(QWidget* target, QWidget* host) {
  if (target == nullptr) return {};
  return QRect(top_left_on(target, host), target->size());
}

}  // namespace

QPoint top_left_on(const QWidget* w, const QWidget* host) {
  if (w->window() == host->window())
    return w->mapTo(w->window(), QPoint(0, 0)) - host->mapTo(host->window(), QPoint(0, 0));
  return host->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
}

std::string entry_commit_text(const QString& text) {
  QString clean = text;
  clean.remove(QChar('\r'));
  clean.remove(QChar('\n'));
  const QByteArray utf8 = clean.toUtf8();
  std::size_t n = std::min<std::size_t>(utf8.size(), entry_max_bytes);
  // Back off continuation bytes so no character is cut in half.
  if (n < static_cast<std::size_t>(utf8.size()))
    while (n > 0 && (static_cast<unsigned char>(utf8[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
      --n;
  return std::string(utf8.constData(), n);
}

QRect entry_box_rect(QRect area, int min_height, QRect bounds) {
  QRect r = area;
  if (r.height() < min_height) r.setHeight(min_height);
  if (bounds.isValid()) {
    if (r.bottom() > bounds.bottom()) r.moveBottom(bounds.bottom());
    if (r.top() < bounds.top()) r.moveTop(bounds.top());
  }
  return r;
}

text_entry::text_entry(QWidget* host) : host_(host) {}

// The catcher sits on the host, which may outlive the entry; its keys and touches call back
// here.
text_entry::~text_entry() { delete catcher_.data(); }

void text_entry::open(const text_entry_request& request) {
  QWidget* host = host_.data();
  if (host == nullptr) return;
  if (!catcher_) catcher_ = new touch_catcher(host, *this);
  touch_catcher* catcher = catcher_.data();
  entry_edit* edit = catcher->edit;

  if (!open_) {
    QWidget* had_focus = QApplication::focusWidget();
    focus_before_ = had_focus != edit ? had_focus : nullptr;
  }
  open_ = true;
  callback_ = request.callback;
  target_ = request.target;
  id_ = request.id;
  flags_ = request.flags;
  user_ = request.user;

  // The catcher covers the host exactly, so host coordinates place the edit box.
  edit->setFont(ui_font(request.text_px > 0 ? request.text_px : text_entry_px));
  const QRect area = request.area ? *request.area : target_rect(request.target, host);
  edit->setGeometry(entry_box_rect(area, edit->sizeHint().height(), host->rect()));
  edit->setText(request.initial_text);
  edit->selectAll();
  edit->show();
  catcher->show();
  catcher->raise();
  edit->setFocus(Qt::OtherFocusReason);
}

void text_entry::close(bool commit) {
  if (!open_) return;
  entry_edit* edit = catcher_ ? catcher_->edit : nullptr;
  const std::string text = edit != nullptr ? entry_commit_text(edit->text()) : std::string();

  // The request is closed before the callback runs, so the callback may open the next entry.
  const entry_callback callback = std::move(callback_);
  QWidget* const target = target_.data();
  const std::uint16_t id = id_;
  const std::uint16_t flags = flags_;
  void* const user = user_;
  open_ = false;
  callback_ = nullptr;
  target_ = nullptr;
  give_back_focus(edit);
  if (catcher_) catcher_->hide();

  // An entry whose window is gone reports nothing.
  if (!commit || !callback || target == nullptr || edit == nullptr) return;
  if (text.empty() && (flags & entry_empty_commits) == 0) return;
  callback(target, id, flags & 0xFF, user, text);
}

// A hidden edit box must not keep the keyboard: while it had the focus every key went to
// it, so the shortcuts, the arrows, Return and Escape of the pages did nothing until a
// click elsewhere took the focus away.
void text_entry::give_back_focus(QWidget* edit) {
  QWidget* before = focus_before_.data();
  focus_before_ = nullptr;
  if (edit == nullptr || !edit->hasFocus()) return;
  if (before != nullptr && before->isVisible() && before->isEnabled() && before->window() == edit->window())
    before->setFocus(Qt::OtherFocusReason);
  else
    edit->clearFocus();
}

bool text_entry::is_open() const { return open_ && catcher_ != nullptr; }

}  // namespace vorante
