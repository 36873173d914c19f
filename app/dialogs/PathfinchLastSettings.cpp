/*
 * Loads and saves the remembered values in one INI file with a group per dialog GUID. The two
 * directions meet only in the path and the key names below; no object is kept between calls.
 */
#include "PathfinchLastSettings.h"

#include <QFileInfo>
#include <QSettings>

#include "SettingsFolder.h"

namespace {

const QString kGroupPrefix = QStringLiteral("App settings/");
const QString kFolderValue = QStringLiteral("Folder");
const QString kFilterIndexValue = QStringLiteral("Filter index");

}  // namespace

QString PathfinchSettingsFileName() {
  QString home = QString::fromStdString(GetLocalAppDataFolder());
  if (home.isEmpty()) return {};
  if (!home.endsWith(u'/')) home += u'/';
  return home + QStringLiteral("Quorvel/Pathfinch.conf");
}

TPathfinchLastSettings LoadLastSettings(const QString& guidText) {
  TPathfinchLastSettings last;
  const QString fileName = PathfinchSettingsFileName();
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return last;
  QSettings settings(fileName, QSettings::IniFormat);
  settings.beginGroup(kGroupPrefix + guidText);
  if (settings.contains(kFolderValue)) last.Folder = settings.value(kFolderValue).toString();
  if (settings.contains(kFilterIndexValue)) {
    bool ok = false;
    const int index = settings.value(kFilterIndexValue).toInt(&ok);
    // Text such as "abc" fails toInt and leaves the default 0.
    if (ok) last.FilterIndex = index;
  }
  return last;
}

bool SaveLastSettings(const QString& guidText, const TPathfinchLastSettings& last) {
  const QString fileName = PathfinchSettingsFileName();
  if (fileName.isEmpty()) return false;
  QSettings settings(fileName, QSettings::IniFormat);
  settings.beginGroup(kGroupPrefix + guidText);
  // A folder that has vanished is not written, so one stored earlier stays.
  if (!last.Folder.isEmpty() && QFileInfo(last.Folder).isDir()) settings.setValue(kFolderValue, last.Folder);
  settings.setValue(kFilterIndexValue, last.FilterIndex);
  settings.endGroup();
  // Written out now rather than in the destructor, so that status() can report a failed write.
  settings.sync();
  return settings.status() == QSettings::NoError;
}
