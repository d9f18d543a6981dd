#include "ui/screens/scenes/scene_files.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/core/log.h"
#include "app/core/safe_file.h"
#include "app/scenes/scene_file.h"
#include "app/scenes/scene_file_read.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr const char* scene_filters = "SCN Files (*.scn);;All Files (*.*)";
constexpr const char* scene_suffix = "scn";

// How much the window on the desktop shows the screen scaled: its size against the screen's,
// which the overlays' host keeps (1 when the screen is the window itself).
double desktop_scale_of(const overlays& on_screen) {
  const QWidget* screen = on_screen.host();
  const QWidget* window = on_screen.desktop_window();
  if (screen == nullptr || window == nullptr || window == screen || screen->width() <= 0 || screen->height() <= 0)
    return 1;
  return std::min(static_cast<double>(window->width()) / screen->width(),
                  static_cast<double>(window->height()) / screen->height());
}

// The dialog in the program's dark colours, its text and size at the window's scale: a
// desktop window of its own, it would otherwise come up light and at the desktop's size.
void dress_file_dialog(QFileDialog* d, double scale) {
  QPalette pal;
  const QColor window(0x18, 0x30, 0x42), base(0x10, 0x20, 0x2C), button(0x5A, 0x5D, 0x5A), light(Qt::white);
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor text = g == QPalette::Disabled ? QColor(0x9C, 0x9C, 0x9C) : light;
    pal.setColor(g, QPalette::Window, window);
    pal.setColor(g, QPalette::Base, base);
    pal.setColor(g, QPalette::AlternateBase, window);
    pal.setColor(g, QPalette::Button, button);
    pal.setColor(g, QPalette::WindowText, text);
    pal.setColor(g, QPalette::Text, text);
    pal.setColor(g, QPalette::ButtonText, text);
    pal.setColor(g, QPalette::PlaceholderText, QColor(0x9C, 0x9C, 0x9C));
    pal.setColor(g, QPalette::Highlight, QColor(0x31, 0x9A, 0xFF));
    pal.setColor(g, QPalette::HighlightedText, light);
    pal.setColor(g, QPalette::ToolTipBase, window);
    pal.setColor(g, QPalette::ToolTipText, light);
    pal.setColor(g, QPalette::Light, QColor(0x7B, 0x7D, 0x7B));
    pal.setColor(g, QPalette::Midlight, QColor(0x6B, 0x6D, 0x6B));
    pal.setColor(g, QPalette::Mid, QColor(0x3A, 0x3C, 0x3A));
    pal.setColor(g, QPalette::Dark, QColor(0x20, 0x22, 0x20));
    pal.setColor(g, QPalette::Shadow, Qt::black);
  }
  d->setPalette(pal);
  QFont font = ui_font(file_dialog_text_px);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(file_dialog_text_px * scale))));
  d->setFont(font);
  d->resize(static_cast<int>(std::lround(file_dialog_width * scale)), static_cast<int>(std::lround(file_dialog_height * scale)));
}

// Puts a new scene-file dialog (Qt's own, not the desktop's) in `slot`, in place of the one
// before.
void replace_file_dialog(QPointer<QFileDialog>& slot, const overlays& on_screen, const QString& title,
                         const QString& folder, QFileDialog::AcceptMode mode, QFileDialog::FileMode files) {
  QWidget* window = on_screen.desktop_window();
  if (slot) delete slot;
  // A window of the desktop's own over the program's, at the desktop's size: drawn inside
  // the window that scales the screen, it would come out neither here nor there. It belongs
  // to that window, so it opens centred on it and holds it while it is open.
  slot = new QFileDialog(window, Qt::Dialog | Qt::BypassGraphicsProxyWidget);
  slot->setWindowTitle(title);
  // None given: the dialog's own start, the working directory.
  if (!folder.isEmpty()) slot->setDirectory(folder);
  slot->setNameFilter(QString::fromLatin1(scene_filters));
  slot->setAcceptMode(mode);
  slot->setFileMode(files);
  slot->setDefaultSuffix(QString::fromLatin1(scene_suffix));
  slot->setOption(QFileDialog::DontUseNativeDialog);
  dress_file_dialog(slot, desktop_scale_of(on_screen));
  // The names it suggests under a typed path are a window of their own, which closing the
  // dialog leaves on screen over the program until a click, lost on it, closes them.
  QObject::connect(slot, &QDialog::finished, slot, [dialog = slot.data()] {
    for (QCompleter* suggestions : dialog->findChildren<QCompleter*>())
      if (QAbstractItemView* list = suggestions->popup(); list != nullptr && list->isVisible()) list->hide();
  });
}

}  // namespace

void open_import_dialog(QPointer<QFileDialog>& slot, overlays& on_screen, const QString& folder,
                        scene_file_mailbox& mailbox) {
  replace_file_dialog(slot, on_screen, tr_text("IMPORT"), folder, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  QObject::connect(slot, &QFileDialog::fileSelected, slot, [&mailbox, &on_screen](const QString& path) {
    // The same reader as the client's: a pipe or a device is refused rather than waited on,
    // and a file it refuses is named to the user instead of being dropped without a word.
    scene_file_load load = read_scene_file(std::filesystem::path(QFile::encodeName(path).toStdString()));
    if (!load.ok()) {
      log_print("scene file '%s' not read: %s\n", path.toUtf8().constData(), load.reason.c_str());
      on_screen.show_toast(tr_text(scene_file_refused_text), toast_red, scene_file_refused_ms, true);
      return;
    }
    mailbox.put(std::make_unique<std::string>(std::move(load.text)));
  });
  slot->open();
}

QString scene_file_name(const QString& scene_name) {
  QString name;
  for (const QChar c : scene_name.trimmed())
    name += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar('_') : c;
  // A name of dots alone would be the folder itself or the one above it.
  if (name.isEmpty() || name.count(QChar('.')) == name.size()) name = QStringLiteral("scene");
  return name + QChar('.') + QString::fromLatin1(scene_suffix);
}

void open_export_dialog(QPointer<QFileDialog>& slot, overlays& on_screen, const QString& folder,
                        const QString& scene_name, const std::string& json) {
  replace_file_dialog(slot, on_screen, tr_text("EXPORT"), folder, QFileDialog::AcceptSave, QFileDialog::AnyFile);
  slot->selectFile(scene_file_name(scene_name));
  const std::vector<uint8_t> bytes =
      scene_file_code(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
  QObject::connect(slot, &QFileDialog::fileSelected, slot, [bytes, &on_screen](const QString& path) {
    const file_write w = write_file_atomically(path.toStdString(),
                                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (w.ok) return;
    log_print("scene file not written: %s\n", w.reason.c_str());
    on_screen.show_toast(tr_text("EXPORT SCENE FAIL!"), toast_red, scene_file_refused_ms, false);
  });
  slot->open();
}

}  // namespace vorante
