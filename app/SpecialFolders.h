// GetSpecialFolderPath: the two shell folders the program asks for, by their
// CSIDL numbers. The local application-data folder is the XDG config home
// (SettingsFolder.h); My Music is Qt's music location (the XDG music folder).
#pragma once

#include <QString>

constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;

// The folder's path without a trailing "/"; empty when it cannot be resolved
// or the number is neither of the two.
QString GetSpecialFolderPath(int csidl);

// The path with one "/" at its end.
QString IncludeTrailingPathDelimiter(const QString& path);
