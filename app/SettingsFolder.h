// Where the program keeps its settings: the INI file and "Last.list" lie in
// "Quorvel/Stellbrook/" under the user's local application-data folder, which
// here is the XDG config home ($XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config).
//
// Without a config home (neither variable gives an absolute path) every name
// below is empty, and the files behind empty names are neither read nor
// written: settings never land in a folder under the file system's root.
// The environment is read on each call.
#pragma once

#include <string>

// The XDG config home without a trailing "/" (but "/" itself stays); empty
// when there is none.
std::string GetLocalAppDataFolder();

// GetLocalAppDataFolder() + "/Quorvel/Stellbrook/", created with its missing
// parent folders on every call (a failure to create it is not reported).
std::string GetSettingsFolder();

// The settings folder + the executable's file name with its extension
// replaced by ".ini" ("Stellbrook.ini").
std::string GetIniFileName();

// The running executable's file name without its folder; empty when the
// system does not tell it.
std::string GetExecutableFileName();

// The name with the extension after its last "." (not a leading one) replaced
// by the given one, or the extension appended when it has none.
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
