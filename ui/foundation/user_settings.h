// The user's own settings: what belongs to the person at this desk rather than to the
// machine's nativecfg.ini (whether the scene page asks first, the last console used). They
// live in an INI file under the user's configuration folder, $XDG_CONFIG_HOME/vorante/
// vorante.conf (~/.config/vorante/ when the variable is not set).
//
// A file that cannot be read, or holds something other than settings, reads as the
// defaults: a broken preference never stops the program. Writing reports whether the value
// reached the file, so the caller can tell the user it holds for this run only.
#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vorante {

class user_settings {
 public:
  // The user's file in the standard place.
  user_settings();
  // Another file (tests, or a second profile).
  explicit user_settings(QString file) : file_(std::move(file)) {}

  static QString standard_file();
  const QString& file() const { return file_; }
  void set_file(QString file) { file_ = std::move(file); }

  // The value under `key` ("group/name"), or `fallback` when the file does not have it or
  // cannot be read as a whole.
  QVariant value(const QString& key, const QVariant& fallback = {}) const;
  // Writes the values together, keeping the rest of the file; false when they could not
  // be written (then nothing of them is kept for the next start).
  bool store(const std::vector<std::pair<QString, QVariant>>& values);
  bool store(const QString& key, const QVariant& value) { return store({{key, value}}); }

 private:
  QString file_;
};

}  // namespace vorante
