/*
 * Renames a channel through the page's text entry. rename_channel checks the channel and opens the
 * entry over the label. When the entry commits, it stores the name, cut to fit, shows the stored
 * name back on the label and tells the navigator. The label helpers read and write text on labels
 * and on both kinds of button.
 */
#include "ui/screens/shared/rename.h"

#include <QAbstractButton>
#include <QLabel>
#include <string>

#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/params/names.h"
#include "ui/pages/navigator.h"
#include "ui/pages/page.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/overlays.h"

namespace vorante {

namespace {

// With entry_empty_commits, an empty text commits too, and the callback turns it into the default
// name.
constexpr std::uint16_t rename_flags = entry_touch_commits | entry_empty_commits;

// The console keeps 31 bytes of a name. Cutting inside a character would leave a broken
// one at the end, so the cut goes back to the start of that character.
std::string cut_to_name_slot(std::string text) {
  if (text.size() <= max_name_length) return text;
  std::size_t n = max_name_length;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
  return text;
}

QString label_text(QWidget* label) {
  // The order is QLabel, then face_button with its own label accessor, then any other button. Any
  // other widget reads as empty.
  if (auto* l = qobject_cast<QLabel*>(label)) return l->text();
  if (auto* b = qobject_cast<face_button*>(label)) return b->label_text();
  if (auto* b = qobject_cast<QAbstractButton*>(label)) return b->text();
  return {};
}

void set_label_text(QWidget* label, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(label)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<face_button*>(label)) {
    b->set_text(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(label)) {
    b->setText(text);
  }
}

}  // namespace

QString channel_label_text(int kind, int index, const QString& name) {
  if (!name.isEmpty()) return name;
  return QString::fromStdString(default_channel_name(kind, index));
}

void rename_channel(page_env& env, QWidget* label, int kind, int index) {
  const int logical = logical_of(kind, index);
  const auto channel = channel_of(logical);
  // The logical number must map back to the same kind and index. Otherwise, or with no label, no
  // entry opens.
  if (!channel || channel->kind != kind || channel->index != index || label == nullptr) return;

  text_entry_request r;
  r.target = label;
  r.flags = rename_flags;
  r.initial_text = label_text(label);
  // Only the navigator is captured by reference, so it must outlive the open entry. Kind, index
  // and logical are copied.
  r.callback = [&nav = env.nav, kind, index, logical](QWidget* target, std::uint16_t, std::uint16_t, void*,
                                              const std::string& text) {
    const std::string name = text.empty() ? default_channel_name(kind, index) : cut_to_name_slot(text);
    sync_engine& engine = nav.session().engine;
    engine.names().set_channel_name(logical, name);
    // The label shows what the names store now holds for the channel, not the raw text that was
    // typed.
    const std::string_view stored = engine.names().channel_name(logical);
    const QString shown = QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
    set_label_text(target, shown);
    nav.on_name(logical, shown);
  };
  env.services.overlays.open_entry(r);
}

}  // namespace vorante
