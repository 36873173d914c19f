/*
 * Resolves two CSIDL numbers to folder paths and handles their trailing delimiter.
 */
#include "SpecialFolders.h"

#include <QFile>
#include <QStandardPaths>

#include "SettingsFolder.h"

QString GetSpecialFolderPath(int csidl) {
  QString path;
  switch (csidl) {
    case CSIDL_LOCAL_APPDATA: path = QFile::decodeName(GetLocalAppDataFolder().c_str()); break;
    case CSIDL_MYMUSIC: path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation); break;
    default: return {};
  }
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
  // An empty path turns into "/", the root, so an unresolved folder must be detected before this
  // call.
  return path.endsWith(u'/') ? path : path + u'/';
}
