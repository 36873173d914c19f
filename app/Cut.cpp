#include "Cut.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "CutOutputFile.h"
#include "MainFunctions.h"
#include "VexlorDefs.h"
#include "core/FileStream.h"
#include "core/SaturatingCast.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2Types.h"

namespace {

constexpr char16_t kNoSegmentsText[] = u"There are no segments specified.";
constexpr char16_t kNoLibraryText[] = u"The frame engine library libVexlor.so could not be loaded.";
constexpr char16_t kNoOutputFolderText[] = u"Please choose an output folder first.";
constexpr char16_t kNotSupportedText[] = u"File format not supported.";

constexpr std::uint16_t kSegmentNumberDigits = 3;

// The window's events run at most this often during the copies: the engine
// reports every 64 frames, some ten thousand times a second while it steps
// to a segment's start.
constexpr std::chrono::milliseconds kPumpInterval{20};

// What CopyProgressCallback keeps between its calls (GUI thread only).
struct TCopyProgressState {
  std::int32_t Position = 0;  // the current bar as last set
  std::optional<std::chrono::steady_clock::time_point> LastPump;
};
TCopyProgressState gCopyProgress;

// The output folder with one trailing "/"; empty for a source without a
// folder; nothing when no folder is chosen.
std::optional<std::u16string> OutputFolder(TCutHost& host, const std::u16string& fileName) {
  if (host.OutputFolderSameAsSource()) return ExtractFilePath(fileName);
  std::u16string folder = host.OutputFolderText();
  if (folder.empty()) return std::nullopt;
  if (folder.back() != u'/') folder += u'/';
  return folder;
}

// The tag library's results that leave the output as the cut wants it: the
// tag written, or a tag with nothing to write (no frames, or none with data).
bool TagSaved(int result) {
  return result == tags::id3v2rSuccess || result == tags::id3v2rNoFrames || result == tags::id3v2rEmptyFrames;
}

// Copies one segment and writes the tag in front of it; true when the file
// stands under its output name.
bool CutSegment(TCutHost& host, tags::TID3v2Tag& tag, const std::u16string& fileName, const std::string& folder,
                const std::u16string& outputName, std::int64_t startFrame, std::int64_t frames) {
  const std::optional<std::string> target = tags::NativeFileName(outputName);
  if (!target) return false;
  const std::unique_ptr<TCutOutputFile> output = TCutOutputFile::Create(folder);
  if (!output) return false;
  const TVexlorCopyResult copy = CopyMPEGStream(host, fileName, output->FileName(), startFrame, frames);
  if (copy.Status != vstSuccess || copy.FramesCopied == 0) return false;
  if (!TagSaved(tag.SaveToFile(output->FileName(), true))) return false;
  return output->Commit(*target);
}

}  // namespace

void CopyProgressCallback(double Percentage, std::int32_t /*Stage*/, std::uint64_t User) {
  auto* host = reinterpret_cast<TCutHost*>(User);
  if (!host) return;
  const std::int32_t position = std::clamp(tags::TruncSaturated<std::int32_t>(Percentage), 0, 100);
  if (position != gCopyProgress.Position) {
    gCopyProgress.Position = position;
    host->SetProgressBarCurrent(position);
  }
  const auto now = std::chrono::steady_clock::now();
  if (!gCopyProgress.LastPump || now - *gCopyProgress.LastPump >= kPumpInterval) {
    gCopyProgress.LastPump = now;
    host->ProcessMessages();
  }
}

TVexlorCopyResult CopyMPEGStream(TCutHost& host, const std::u16string& FileName, const std::u16string& OutputFileName,
                                 std::int64_t StartFrame, std::int64_t Frames2Copy) {
  TVexlorCopyResult result{};
  result.Status = vstUnexpectedError;
  if (!VexlorCopyFramesProc) return result;
  host.SetProgressBarCurrent(0);
  gCopyProgress.Position = 0;
  // Handlers that run inside the callback may change the strings behind the
  // references; the engine reads these copies.
  const std::u16string source = FileName;
  const std::u16string destination = OutputFileName;
  TVexlorCopyParams params{};
  params.FileName = source.c_str();
  params.OutputFileName = destination.c_str();
  params.StartFrame = StartFrame;
  params.FrameCount = Frames2Copy;
  params.Append = kVexlorFalse;
  params.ProgressCallback = &CopyProgressCallback;
  params.User = reinterpret_cast<std::uint64_t>(&host);
  VexlorCopyFramesProc(&result, &params);
  host.SetProgressBarCurrent(0);
  gCopyProgress.Position = 0;
  return result;
}

std::int32_t PerformScanResult(TCutHost& host, const std::u16string& FileName, const TAudioSegmentList& AudioSegments) {
  if (AudioSegments.empty() || !VexlorCopyFramesProc) return 0;
  // Events run during the copies, and their handlers may change the window's
  // name and segments: the cut goes on with what it was given.
  const std::u16string fileName = FileName;
  std::vector<TAudioSegment> segments;
  segments.reserve(AudioSegments.size());
  for (const auto& segment : AudioSegments)
    segments.push_back(segment ? TAudioSegment{segment->StartPosition, segment->Duration} : TAudioSegment{});

  const std::optional<std::u16string> folder = OutputFolder(host, fileName);
  if (!folder) return 0;
  const std::optional<std::string> nativeFolder = tags::NativeFileName(*folder);
  if (nativeFolder && !nativeFolder->empty()) {
    std::error_code ignored;  // a folder that cannot be made fails the copies
    std::filesystem::create_directories(*nativeFolder, ignored);
  }

  tags::TID3v2Tag tag;
  tag.LoadFromFile(fileName, true);  // no tag still measures the audio
  tag.DeleteFrame(u"TLEN");
  tag.DeleteFrame(u"SEFC");
  const double frameSeconds = tag.GetFramePlayTime();
  if (!std::isfinite(frameSeconds) || frameSeconds <= 0) {
    host.ShowMessageBox(TMessageBoxKind::mbkError, fileName + u"\r\n" + kNotSupportedText, TMessageBoxButton::mbbCancel);
    return 0;
  }
  const std::int64_t infoFrames = tag.MPEGInfo.HasXing || tag.MPEGInfo.HasInfo ? 1 : 0;
  const std::u16string namePrefix = *folder + ExtractFileBaseName(fileName) + u" - ";
  const std::u16string extension = ExtractFileExt(fileName);

  gCopyProgress.LastPump.reset();
  std::int32_t written = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::u16string outputName =
        namePrefix + ZeroPadNumber(static_cast<std::int64_t>(i) + 1, kSegmentNumberDigits) + extension;
    const std::int64_t startFrame =
        tags::SaturatingAdd(tags::TruncSaturated<std::int64_t>(segments[i].StartPosition / frameSeconds), infoFrames);
    const std::int64_t frames = tags::RoundSaturated<std::int64_t>(segments[i].Duration / frameSeconds);
    // The engine takes a negative count for "to the end of the source".
    if (frames <= 0) continue;
    if (nativeFolder && CutSegment(host, tag, fileName, *nativeFolder, outputName, startFrame, frames)) ++written;
  }
  return written;
}

bool CutCanStart(TCutHost& host) {
  if (!VexlorCopyFramesProc) {
    host.ShowMessageBox(TMessageBoxKind::mbkError, kNoLibraryText, TMessageBoxButton::mbbCancel);
    return false;
  }
  // An empty folder text would put the outputs under the file system's root.
  if (!host.OutputFolderSameAsSource() && host.OutputFolderText().empty()) {
    host.ShowMessageBox(TMessageBoxKind::mbkError, kNoOutputFolderText, TMessageBoxButton::mbbCancel);
    return false;
  }
  return true;
}

void ToolButton6Click(TCutHost& host, const std::u16string& LoadedFileName,
                      const TAudioSegmentList& ScannedAudioSegments) {
  if (ScannedAudioSegments.empty()) {
    host.ShowMessageBox(TMessageBoxKind::mbkError, kNoSegmentsText, TMessageBoxButton::mbbCancel);
    return;
  }
  if (!CutCanStart(host)) return;
  const std::int32_t written = PerformScanResult(host, LoadedFileName, ScannedAudioSegments);
  const std::string count = std::to_string(written);
  host.ShowMessageBox(TMessageBoxKind::mbkInformation,
                      u"Processing finished, " + std::u16string(count.begin(), count.end()) + u" cut(s) saved.",
                      TMessageBoxButton::mbbOK);
}
