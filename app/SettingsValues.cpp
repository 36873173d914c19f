/*
 * Carries settings between the program's variables and the INI file. Each function builds its own
 * TIniFile and makes one pass: the readers pass a fallback value with every number or flag, and
 * the writers set their keys first and then call UpdateFile, whose result decides what they
 * return.
 */
#include "SettingsValues.h"

#include "IniFile.h"
#include "core/TextCodec.h"

namespace {

// Section and key names are part of the file format. After a rename, values stored under the old
// name are no longer found and the fallback applies.
constexpr char kSettings[] = "Settings";
constexpr char kDisplay[] = "Display";

constexpr char kMinSilenceLength[] = "Min. silence length";
constexpr char kMaxSilenceVolume[] = "Max. silence volume";
constexpr char kPrependLength[] = "Prepend length";
constexpr char kAppendLength[] = "Append length";
constexpr char kOutputFolder[] = "Output folder";
constexpr char kOutputFolderSameAsSource[] = "Output folder same as source";
constexpr char kMaximumVertexCount[] = "Maximum vertex count";
constexpr char kScaling[] = "Scaling";

}  // namespace

void ReadMainWindowSettings(const std::string& iniFileName, TMainWindowSettings& settings) {
  const TIniFile ini(iniFileName);
  settings.MinSilenceLength = ini.ReadInteger(kSettings, kMinSilenceLength, settings.MinSilenceLength);
  settings.MaxSilenceVolume = ini.ReadInteger(kSettings, kMaxSilenceVolume, settings.MaxSilenceVolume);
  settings.PrependLength = ini.ReadInteger(kSettings, kPrependLength, settings.PrependLength);
  settings.AppendLength = ini.ReadInteger(kSettings, kAppendLength, settings.AppendLength);
  // The file holds the folder as UTF-8 and the record as UTF-16, so the conversion runs only when
  // a value was read; otherwise the caller's folder stays.
  if (const auto folder = ini.ReadValue(kSettings, kOutputFolder)) settings.OutputFolder = tags::Utf8ToString(*folder);
  settings.OutputFolderSameAsSource =
      ini.ReadBool(kSettings, kOutputFolderSameAsSource, settings.OutputFolderSameAsSource);
}

bool WriteMainWindowSettings(const std::string& iniFileName, const TMainWindowSettings& settings) {
  TIniFile ini(iniFileName);
  ini.WriteInteger(kSettings, kMinSilenceLength, settings.MinSilenceLength);
  ini.WriteInteger(kSettings, kMaxSilenceVolume, settings.MaxSilenceVolume);
  ini.WriteInteger(kSettings, kPrependLength, settings.PrependLength);
  ini.WriteInteger(kSettings, kAppendLength, settings.AppendLength);
  const bool folderWritten = ini.WriteString(kSettings, kOutputFolder, tags::StringToUtf8(settings.OutputFolder));
  ini.WriteBool(kSettings, kOutputFolderSameAsSource, settings.OutputFolderSameAsSource);
  // UpdateFile stands first so that the other values still reach the file when the folder was
  // refused; the result is then false all the same.
  return ini.UpdateFile() && folderWritten;
}

std::int32_t ReadDisplayScaling(const std::string& iniFileName) {
  const std::int32_t scaling = TIniFile(iniFileName).ReadInteger(kDisplay, kScaling, 0);
  return scaling < 0 ? 0 : scaling;
}

std::int32_t ReadMaximumVertexCount(const std::string& iniFileName) {
  // The number is returned without a range check: 300000 stays 300000, although as a track-bar
  // position it becomes 1.
  return TIniFile(iniFileName).ReadInteger(kSettings, kMaximumVertexCount, kDefaultMaximumVertexCount);
}

bool WriteMaximumVertexCount(const std::string& iniFileName, std::int32_t value) {
  TIniFile ini(iniFileName);
  ini.WriteInteger(kSettings, kMaximumVertexCount, value);
  return ini.UpdateFile();
}
