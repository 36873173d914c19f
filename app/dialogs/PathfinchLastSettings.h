// What the fallback dialogs remember per dialog (told apart by its GUID): the
// last folder and filter index. They stand where the outside library's
// registry key would be, in the QSettings file
//   <config home>/Quorvel/Pathfinch.conf, group "App settings/<GUID text>",
// values "Folder" (text) and "Filter index" (integer). The config home is the
// program's local application-data folder (SettingsFolder.h); without one
// nothing is read or written.
#pragma once

#include <cstdint>

#include <QString>

struct TPathfinchLastSettings {
  QString Folder;
  std::int32_t FilterIndex = 0;
};

// The settings file, or empty when no config home can be found.
QString PathfinchSettingsFileName();

// Missing file, group or value: the defaults (no folder, filter index 0). A
// value of the wrong kind counts as missing.
TPathfinchLastSettings LoadLastSettings(const QString& guidText);

// Writes "Folder" only when that folder exists, and always "Filter index".
// False when nothing could be written.
bool SaveLastSettings(const QString& guidText, const TPathfinchLastSettings& settings);
