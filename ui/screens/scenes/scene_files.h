// The scene page's files: the dialogs that choose a .scn file to import or to export to,
// the reading and writing of the file, and the text of a chosen file waiting for the
// page's import poll.
#pragma once

#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace vorante {

class overlays;

// One file text waiting for the import: the open dialog puts it, the page's poll takes it.
// Each side is one atomic exchange, so neither frees a text the other still uses.
class scene_file_mailbox {
 public:
  scene_file_mailbox() = default;
  ~scene_file_mailbox() { delete text_.exchange(nullptr); }
  scene_file_mailbox(const scene_file_mailbox&) = delete;
  scene_file_mailbox& operator=(const scene_file_mailbox&) = delete;

  // Replaces (and frees) what was waiting.
  void put(std::unique_ptr<std::string> text) { delete text_.exchange(text.release()); }
  std::unique_ptr<std::string> take() { return std::unique_ptr<std::string>(text_.exchange(nullptr)); }

 private:
  std::atomic<std::string*> text_{nullptr};
};

// The file dialogs' text and size at the screen's full size; they follow the window's scale.
constexpr int file_dialog_text_px = 16;
constexpr int file_dialog_width = 760;
constexpr int file_dialog_height = 480;

// Opens a new import dialog in `slot` (in place of the one before): a window of the
// desktop's own, over `on_screen`'s desktop window. The chosen file is read through the one
// scene-file reader and its text put into `mailbox`; a file it refuses is named in the log
// and the user sees a toast on `on_screen`.
void open_import_dialog(QPointer<QFileDialog>& slot, overlays& on_screen, const QString& folder,
                        scene_file_mailbox& mailbox);
// Opens a new export dialog in `slot`, the file named after the scene (`scene_name`,
// made fit for a file name) unless the user types another; the chosen file gets the JSON
// text, coded. A file that cannot be written is named in the log and told in a toast on
// `on_screen`: the scene was read, but it is not on the disk.
void open_export_dialog(QPointer<QFileDialog>& slot, overlays& on_screen, const QString& folder,
                        const QString& scene_name, const std::string& json);
// "Sunday band.scn" for "Sunday band": the characters no file name may hold become "_",
// and a name left empty is "scene".
QString scene_file_name(const QString& scene_name);

}  // namespace vorante
