#include "ui/foundation/user_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vorante {

namespace {

constexpr const char* settings_folder = "vorante";
constexpr const char* settings_name = "vorante.conf";

}  // namespace

user_settings::user_settings() : file_(standard_file()) {}

QString user_settings::standard_file() {
  // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::home().filePath(".config");
  return QDir(base).filePath(QString("%1/%2").arg(settings_folder, settings_name));
}

QVariant user_settings::value(const QString& key, const QVariant& fallback) const {
  if (file_.isEmpty()) return fallback;
  const QFileInfo info(file_);
  // A folder in the file's place, or a file this user may not read.
  if (info.exists() && (!info.isFile() || !info.isReadable())) return fallback;
  QSettings s(file_, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return fallback;
  return s.value(key, fallback);
}

bool user_settings::store(const std::vector<std::pair<QString, QVariant>>& values) {
  if (file_.isEmpty()) return false;
  const QFileInfo info(file_);
  if (info.exists() && !info.isFile()) return false;
  if (!QDir().mkpath(info.absolutePath())) return false;
  // The file holds the remote's access codes: only its owner reads it, and the folder it
  // is written through (a new file first, then renamed) is the owner's alone.
  constexpr QFile::Permissions owner_only = QFile::ReadOwner | QFile::WriteOwner;
  if (info.absoluteDir().dirName() == QLatin1String(settings_folder))
    QFile::setPermissions(info.absolutePath(), owner_only | QFile::ExeOwner);
  QSettings s(file_, QSettings::IniFormat);
  for (const auto& [key, value] : values) s.setValue(key, value);
  s.sync();
  QFile::setPermissions(file_, owner_only);
  // A format error is the old file's, which the values have just replaced: garbage holds
  // nothing worth keeping. Only an access error means they did not reach the disk.
  return s.status() != QSettings::AccessError;
}

}  // namespace vorante
