// Shared by the waveform host's end-to-end and stress tests: the program's
// waveform and its item, a count of the frames the render thread presents,
// the wait for the start-up rotation to end, and the source file they load
// (sox's three loud stretches, lame's MPEG-1 Layer III with its Info frame,
// tagged by mutagen).
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LastList.h"
#include "Main.h"
#include "MainWindowTestSupport.h"
#include "MpegFixtures.h"
#include "TestSupport.h"
#include "Wavescope3D.h"

namespace hosttest {

// Silence 1 s, loud 2 s, silence 1.5 s, loud 1.5 s, silence 1.5 s, loud 2 s,
// silence 1 s: 10.5 s.
inline const std::vector<mpegfixtures::TStretch> kThreeStretches = {{1.0, 2.0}, {4.5, 1.5}, {7.5, 2.0}};
inline constexpr double kThreeStretchesTotal = 10.5;

// The format of the end-to-end source: 44.1 kHz stereo at 128 kbit/s, with
// lame's Info frame in front of the audio.
inline const mpegfixtures::TFormatCase& StereoWithInfo() {
  return windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo");
}

// The signal with its stretches, encoded in the format and tagged by
// mutagen (its name as the title, an artist and a "TLEN" that the cut
// leaves out).
inline std::string MakeSource(const testsupport::TempDir& dir, const std::string& name,
                              const mpegfixtures::TFormatCase& format = StereoWithInfo(),
                              const std::vector<mpegfixtures::TStretch>& stretches = kThreeStretches,
                              double total = kThreeStretchesTotal) {
  const std::string wav =
      mpegfixtures::MakeSignal(dir, name + ".wav", format.SampleRate, format.Channels, total, stretches);
  const std::string path = dir / name;
  testsupport::EncodeWav(format.Encoder, format.Arguments, wav, path);
  windowtest::TagWithMutagen(path, name);
  return path;
}

// "Last.list" as the program writes it, naming the files.
inline std::string LastListText(const std::vector<std::string>& paths) {
  TLastList lines;
  for (const std::string& path : paths) lines.push_back(windowtest::Q(path).toStdU16String());
  const std::vector<std::uint8_t> bytes = EncodeLastList(lines);
  return std::string(bytes.begin(), bytes.end());
}

inline wavescope::TWavescope3D& Waveform() { return *FormMain->Wavescope3D1; }

// Item 0 of the waveform, or null; the caller holds the lock.
inline wavescope::TWavescopeItem* Item() {
  wavescope::TWavescope3D& w = Waveform();
  return w.Items().Count() > 0 ? w.Items().GetItem(0) : nullptr;
}

// Counts the frames the render thread presents, from the render thread's
// own event (the host binds other events than this one).
class TFrameCounter {
 public:
  TFrameCounter() {
    std::lock_guard lock(Waveform().CriticalSection);
    Waveform().AfterD3DRender = [count = FCount](wavescope::TWavescope3DBase*, wavescope::TWavescopeItem*) {
      ++*count;
    };
  }
  ~TFrameCounter() {
    if (!FormMain) return;
    std::lock_guard lock(Waveform().CriticalSection);
    Waveform().AfterD3DRender = nullptr;
  }
  TFrameCounter(const TFrameCounter&) = delete;
  TFrameCounter& operator=(const TFrameCounter&) = delete;

  int Frames() const { return FCount->load(); }

  // Waits (the event loop running) until `count` more frames are presented.
  bool WaitForFrames(int count) const {
    const int target = Frames() + count;
    return windowtest::WaitUntil([&] { return Frames() >= target; });
  }

 private:
  // Shared with the event, which may outlive this object by a frame.
  std::shared_ptr<std::atomic<int>> FCount = std::make_shared<std::atomic<int>>(0);
};

// Waits until the loaded item has ended its start-up rotation and a few
// frames have shown it at rest.
inline bool WaitForStartupAnimationEnd(const TFrameCounter& frames) {
  const bool ended = windowtest::WaitUntil([] {
    std::lock_guard lock(Waveform().CriticalSection);
    const wavescope::TWavescopeItem* item = Item();
    return item && !item->StartupAnim;
  });
  return ended && frames.WaitForFrames(3);
}

// ffprobe's duration of a file, in seconds.
inline double ProbedDuration(const std::string& path) {
  std::string output;
  testsupport::RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                              testsupport::ShellQuote(path) + " 2>/dev/null",
                          &output);
  return std::atof(output.c_str());
}

}  // namespace hosttest
