// What the cut's and the batch's tests share: a host that records what the
// cut does to the window, the frame engine bound from the program's folder,
// and hand-built MPEG-1 Layer III sources whose frames carry their own
// number, so that an output shows which frames it holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CutHost.h"
#include "MpegFrames.h"
#include "TestSupport.h"
#include "VexlorDefs.h"
#include "core/TextCodec.h"

namespace cuttest {

using testsupport::Bytes;

inline std::u16string U16(const std::string& utf8) { return tags::Utf8ToString(std::string_view(utf8)); }
inline std::string U8(const std::u16string& text) { return tags::StringToUtf8(text); }

struct TBox {
  TMessageBoxKind Kind;
  std::u16string Text;
  TMessageBoxButton Button;
  bool operator==(const TBox&) const = default;
};

inline void PrintTo(const TBox& box, std::ostream* os) {
  *os << (box.Kind == TMessageBoxKind::mbkError ? "error" : "information") << " \"" << U8(box.Text) << "\" "
      << (box.Button == TMessageBoxButton::mbbCancel ? "Cancel" : "OK");
}

inline TBox ErrorBox(const std::u16string& text) {
  return {TMessageBoxKind::mbkError, text, TMessageBoxButton::mbbCancel};
}
inline TBox InformationBox(const std::u16string& text) {
  return {TMessageBoxKind::mbkInformation, text, TMessageBoxButton::mbbOK};
}

// The window as the cut sees it: settable controls, and every call recorded
// in Log, in order ("current 0", "batch maximum 2", "batch position 0",
// "batch step", "show 1", "pump", "scan values", "box <text>").
class TRecordingHost : public TCutHost {
 public:
  bool SameAsSource = false;
  std::u16string FolderText;
  TScanValues Scan;
  std::vector<std::u16string> Items;

  std::vector<TBox> Boxes;
  std::vector<std::string> Log;
  std::function<void()> OnProcessMessages;
  std::function<void()> OnScanValues;

  bool OutputFolderSameAsSource() override { return SameAsSource; }
  std::u16string OutputFolderText() override { return FolderText; }
  TScanValues ScanValues() override {
    Log.push_back("scan values");
    if (OnScanValues) OnScanValues();
    return Scan;
  }
  void SetProgressBarCurrent(std::int32_t position) override { Log.push_back("current " + std::to_string(position)); }
  void SetProgressBarBatchMaximum(std::int32_t maximum) override {
    Log.push_back("batch maximum " + std::to_string(maximum));
  }
  void SetProgressBarBatchPosition(std::int32_t position) override {
    Log.push_back("batch position " + std::to_string(position));
  }
  void StepProgressBarBatch() override { Log.push_back("batch step"); }
  void ShowMessageBox(TMessageBoxKind kind, const std::u16string& text, TMessageBoxButton button) override {
    Log.push_back("box " + U8(text));
    Boxes.push_back({kind, text, button});
  }
  std::int32_t BatchItemCount() override { return static_cast<std::int32_t>(Items.size()); }
  std::u16string BatchItemCaption(std::int32_t index) override { return Items.at(static_cast<std::size_t>(index)); }
  void ShowBatchItem(std::int32_t index) override {
    Log.push_back("show " + std::to_string(index));
    (void)Items.at(static_cast<std::size_t>(index));  // a row that is not there fails the test
  }
  void ProcessMessages() override {
    Log.push_back("pump");
    if (OnProcessMessages) OnProcessMessages();
  }

  // The Log entries that start with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& entry : Log)
      if (entry.rfind(prefix, 0) == 0) calls.push_back(entry);
    return calls;
  }
};

// libVexlor.so from the program's folder, where the build puts it; released
// after each test, as the program releases it when it ends.
class TCutTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER)); }
  void TearDown() override { FreeVexlorLibrary(); }

  std::string Folder(const std::string& name) const { return (Dir.path() / name).string() + "/"; }

  testsupport::TempDir Dir;
  TRecordingHost Host;
};

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, 417-byte frames of 1152 samples:
// one frame lasts t = 1152 / 44100 s (26.12 ms).
inline constexpr double kFrameSeconds = 1152.0 / 44100.0;

// What the first frame of a hand-built source holds.
enum class TFirstFrame { ffAudio, ffInfo, ffXing, ffVBRI };

inline std::string FirstFrameName(TFirstFrame first) {
  switch (first) {
    case TFirstFrame::ffAudio: return "Audio";
    case TFirstFrame::ffInfo: return "Info";
    case TFirstFrame::ffXing: return "Xing";
    case TFirstFrame::ffVBRI: return "VBRI";
  }
  return {};
}

// Frame number k of a hand-built source: the header, silence (all-zero side
// information), and k as a big-endian 32-bit number near its end.
inline Bytes NumberedFrame(std::uint32_t k) {
  Bytes frame(mpegframes::kMpeg1L3_128k_44100_Length, 0);
  testsupport::PutBE32(frame, 0, mpegframes::kMpeg1L3_128k_44100_JointStereo);
  testsupport::PutBE32(frame, mpegframes::kMpeg1L3_128k_44100_Length - 8, k);
  return frame;
}

// Frames first .. first + count - 1 of NumberedFrames.
inline Bytes NumberedFrameRun(std::uint32_t first, std::uint32_t count) {
  Bytes out;
  for (std::uint32_t k = first; k < first + count; ++k) testsupport::Append(out, NumberedFrame(k));
  return out;
}

// count numbered frames; frame 0 carries a Xing, Info or VBRI header when asked.
inline Bytes NumberedFrames(std::uint32_t count, TFirstFrame first = TFirstFrame::ffAudio) {
  Bytes out = NumberedFrameRun(0, count);
  mpegframes::Xing header;
  header.frames = count - 1;
  switch (first) {
    case TFirstFrame::ffAudio: break;
    case TFirstFrame::ffInfo: header.tag = "Info"; [[fallthrough]];
    case TFirstFrame::ffXing: mpegframes::PutXing(out, 36, header); break;
    case TFirstFrame::ffVBRI: mpegframes::PutVBRI(out, 50, count * 417u, count); break;
  }
  return out;
}

}  // namespace cuttest
