// The values the program keeps in its INI file, and their read and write in
// one pass over the file each.
//
// Section "Settings": the main window's six values (TMainWindowSettings) and
// the settings window's "Maximum vertex count"; section "Display": "Scaling",
// which the program only reads (0 or missing: detect the display's scale).
// Every read takes the caller's current value as the default of its key, so
// the main window fills the record from its controls (the output folder's
// default is the music folder, the check box's its state) before it reads.
#pragma once

#include <cstdint>
#include <string>

struct TMainWindowSettings {
  std::int32_t MinSilenceLength = 500;  // milliseconds
  std::int32_t MaxSilenceVolume = 10;   // percent of full scale
  std::int32_t PrependLength = 100;     // milliseconds
  std::int32_t AppendLength = -100;     // milliseconds
  std::u16string OutputFolder;          // with a trailing "/"
  bool OutputFolderSameAsSource = false;
};

// Keys that are missing or hold no valid value leave their field as it is.
void ReadMainWindowSettings(const std::string& iniFileName, TMainWindowSettings& settings);
// False when the file could not be written.
bool WriteMainWindowSettings(const std::string& iniFileName, const TMainWindowSettings& settings);

// "Display"/"Scaling"; 0 means detect. A negative value, which would mirror
// every size of the window, counts as 0 too.
std::int32_t ReadDisplayScaling(const std::string& iniFileName);

// The settings window's track bar stands for the vertex count in steps of
// 250,000: position 2 is the default of 500,000, 48 the most, 12,000,000.
constexpr std::int32_t kVertexCountStep = 250000;
constexpr std::int32_t kDefaultMaximumVertexCount = 500000;

std::int32_t ReadMaximumVertexCount(const std::string& iniFileName);
bool WriteMaximumVertexCount(const std::string& iniFileName, std::int32_t value);

// value div 250000, truncated toward zero; the track bar clamps it to 1..48.
constexpr std::int32_t VertexCountToTrackBarPosition(std::int32_t value) { return value / kVertexCountStep; }
constexpr std::int32_t TrackBarPositionToVertexCount(std::int32_t position) { return position * kVertexCountStep; }
