// The copy's frame loop against the loop it replaced. The walk to the start
// frame now has a loop of its own and judges the next header from one look
// into the read buffer; everything a copy reports must stay as it was: the
// frames written byte for byte, the skipped count, the end of the source
// before the start frame, every progress report (step, value, stage) and
// where an abort stops it. The reference below is the former loop, kept as
// it stood, over the same source and destination classes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "DestinationFile.h"
#include "EncodedAudio.h"
#include "FrameSearch.h"
#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorFunctions.h"

using namespace vexlor;
using namespace mpegframes;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The former loop: both phases in one, the valid-frame search and the
// header read apart.
TCopyRun ReferenceCopyFrameRun(TSourceFile& source, TDestinationFile& destination, std::int64_t position,
                               std::int64_t start, std::int64_t end, TVexlorProgressCallback callback,
                               std::uint64_t user) {
  TCopyRun run;
  std::int64_t step = 0;
  bool copying = false;
  while (step + run.Skipped < end) {
    if (step >= start) copying = true;
    const std::int64_t candidate = FindValidFrame(source, position > 0 ? position - 1 : 0);
    const std::int32_t length = GetFrameLength(ReadFrameHeader(source, candidate));
    if (length == kInvalidFrameLength) {
      ++run.Skipped;
      if (copying) {
        ++run.Skipped;
      } else {
        run.BeyondSource = true;
      }
      break;
    }
    if (copying) {
      const auto frame = source.BytesAt(candidate, static_cast<std::size_t>(length));
      if (frame.size() < static_cast<std::size_t>(length)) {
        ++run.Skipped;
        break;
      }
      if (!destination.WriteFrame(frame)) {
        run.WriteFailed = true;
        break;
      }
    }
    position = candidate + length;
    if (step % kCopyReportInterval == 0 && callback) {
      callback(static_cast<double>(step) / static_cast<double>(end) * 100.0, copying ? vpsCopying : vpsScanning,
               user);
    }
    ++step;
    if (AbortRequested()) break;
  }
  return run;
}

using TFrameLoop = std::function<TCopyRun(TSourceFile&, TDestinationFile&, std::int64_t, std::int64_t,
                                          std::int64_t, TVexlorProgressCallback, std::uint64_t)>;

struct TReport {
  double Percentage;
  std::int32_t Stage;
  bool operator==(const TReport&) const = default;
};

// The progress reports of one run; asks to abort at report number AbortAt
// (1 is the first), when given.
struct TReports {
  std::vector<TReport> Calls;
  int AbortAt = 0;
  static void Callback(double percentage, std::int32_t stage, std::uint64_t user) {
    auto* self = reinterpret_cast<TReports*>(user);
    self->Calls.push_back({percentage, stage});
    if (static_cast<int>(self->Calls.size()) == self->AbortAt) RequestAbort();
  }
};

// Everything one run of a loop leaves behind.
struct TOutcome {
  std::int64_t Skipped = 0;
  bool BeyondSource = false;
  bool WriteFailed = false;
  bool Aborted = false;
  std::int64_t FramesWritten = 0;
  Bytes Written;
  std::vector<TReport> Reports;
  bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& o, std::ostream* os) {
  *os << "{skipped " << o.Skipped << ", beyond " << o.BeyondSource << ", aborted " << o.Aborted << ", frames "
      << o.FramesWritten << ", " << o.Written.size() << " bytes, " << o.Reports.size() << " reports}";
}

class CopyFrameRunDifferential : public testing::Test {
 protected:
  void UseSource(const Bytes& bytes) {
    FSource = FDir / "source.mp3";
    WriteFileBytes(FSource, bytes);
  }

  TOutcome Run(const TFrameLoop& loop, std::int64_t start, std::int64_t end, int abortAt) {
    auto source = TSourceFile::Open(U16(FSource));
    EXPECT_TRUE(source);
    std::int64_t position = -1;
    EXPECT_EQ(FindFirstFrame(*source, U16(FSource), position), vstSuccess);
    const std::string destinationName = FDestinations / "out.mp3";
    auto destination = TDestinationFile::Open(U16(destinationName), false, source->Identity());
    EXPECT_TRUE(destination);
    TReports reports;
    reports.AbortAt = abortAt;
    ClearAbortRequest();
    const TCopyRun run = loop(*source, *destination, position, start, end, &TReports::Callback,
                              reinterpret_cast<std::uint64_t>(&reports));
    EXPECT_TRUE(destination->Close());
    TOutcome outcome{run.Skipped, run.BeyondSource, run.WriteFailed, AbortRequested(),
                     destination->FramesWritten(), ReadFileBytes(destinationName), reports.Calls};
    ClearAbortRequest();
    return outcome;
  }

  // Both loops on every start frame from 0 to two beyond the last frame,
  // with ranges of one frame, of 70 frames (two reports) and to the end, and
  // to the end with an abort at the first and at the second report.
  void ExpectSameOnEveryStart(std::int64_t frames, std::int64_t startStep = 1) {
    constexpr std::int64_t kToTheEnd = std::numeric_limits<std::int64_t>::max();
    struct TRange {
      std::int64_t Count;
      int AbortAt;
    };
    constexpr TRange kRanges[] = {{1, 0}, {70, 0}, {kToTheEnd, 0}, {kToTheEnd, 1}, {kToTheEnd, 2}};
    for (std::int64_t start = 0; start <= frames + 2; start += startStep) {
      for (const TRange& range : kRanges) {
        const std::int64_t end = range.Count > kToTheEnd - start ? kToTheEnd : start + range.Count;
        const TOutcome expected = Run(ReferenceCopyFrameRun, start, end, range.AbortAt);
        const TOutcome actual = Run(CopyFrameRun, start, end, range.AbortAt);
        ASSERT_EQ(actual, expected) << "start " << start << ", count " << range.Count << ", abort at "
                                    << range.AbortAt;
      }
    }
  }

  TempDir FDir;
  // Thousands of destinations are made and emptied: in RAM where possible.
  TempDir FDestinations{TempDir::eInMemory};
  std::string FSource;
};

// Junk of every kind the search must pass: zeros, plain bytes, an accepted
// start with a bad bit rate, FF FF FB, a frame whose last byte is 0xFF right
// in front of the next one, a kind the engine does not take (Layer I), and
// an invalid start right at a frame's expected place.
Bytes FramesWithJunk() {
  Bytes lastByteFF = StandardFrames(1);
  lastByteFF.back() = 0xFF;
  return Concat({StandardFrames(20), Bytes(100, 0), StandardFrames(7), Bytes(33, 0x11), {0xFF, 0xFB, 0xF0, 0x00},
                 StandardFrames(15), {0xFF}, StandardFrames(3), lastByteFF, StandardFrames(9),
                 Frames(0xFFFF9000, 418, 2), Frames(0xFFFCA400, 576, 12), {0xFF, 0xFB, 0x00, 0x00, 0x12},
                 Frames(0xFFE31000, 52, 40), StandardFrames(5)});
}

TEST_F(CopyFrameRunDifferential, AgreesBehindATagOnEveryStartFrame) {
  UseSource(Concat({tagbytes::ID3v2TagOfSize(4096, {0xFF, 0xFB, 0x90, 0x00}, 100), StandardFrames(150)}));
  ExpectSameOnEveryStart(150);
}

TEST_F(CopyFrameRunDifferential, AgreesWithJunkBetweenFramesOnEveryStartFrame) {
  UseSource(FramesWithJunk());
  ExpectSameOnEveryStart(113);
}

TEST_F(CopyFrameRunDifferential, AgreesWhenTheLastFrameIsCutShort) {
  UseSource(Concat({StandardFrames(80), Slice(StandardFrames(1), 0, 200)}));
  ExpectSameOnEveryStart(81);
}

TEST_F(CopyFrameRunDifferential, AgreesWhenTheFileEndsInsideAHeader) {
  UseSource(Concat({StandardFrames(66), {0xFF, 0xFB, 0x90}}));
  ExpectSameOnEveryStart(66);
}

TEST_F(CopyFrameRunDifferential, AgreesAcrossRefillsOfTheReadBuffer) {
  // 1,500 frames of 417 bytes: more than two buffers, frames cut by each edge.
  UseSource(StandardFrames(1500));
  ExpectSameOnEveryStart(1500, 37);
}

struct TEncodedCase {
  const char* Name;
  testsupport::TEncoder Encoder;
  const char* Arguments;
};

class CopyFrameRunOnEncoderOutput : public CopyFrameRunDifferential,
                                    public testing::WithParamInterface<TEncodedCase> {};

TEST_P(CopyFrameRunOnEncoderOutput, AgreesOnEveryStartFrame) {
  const TEncodedCase& c = GetParam();
  const testsupport::TSignal signal{.SampleRate = 44100, .Channels = 2, .Bits = 0,
                                    .Effects = "synth 2 sine 200-4000 gain -3"};
  UseSource(testsupport::EncodedBytes(signal, c.Encoder, c.Arguments));
  // About 77 frames of 1152 samples in 2 s, with the Info frame where lame writes one.
  ExpectSameOnEveryStart(80);
}

INSTANTIATE_TEST_SUITE_P(Encoders, CopyFrameRunOnEncoderOutput,
                         testing::Values(TEncodedCase{"LameCbrWithInfoFrame", testsupport::TEncoder::eLame, "-b 128"},
                                         TEncodedCase{"LameVbr", testsupport::TEncoder::eLame, "-V 2"},
                                         TEncodedCase{"TwolameLayer2", testsupport::TEncoder::eTwolame, "-b 192"}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// The one-look answer of the frame search against the full search, at every
// position of a file full of junk and across its end.
TEST(FindValidFrameAndLength, EqualsTheFullSearchAndItsHeaderAtEveryPosition) {
  TempDir dir;
  const std::string path = dir / "junk.mp3";
  const Bytes bytes = Concat({FramesWithJunk(), {0xFF, 0xFB, 0x90}});
  WriteFileBytes(path, bytes);
  auto source = TSourceFile::Open(U16(path));
  ASSERT_TRUE(source);
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t from = -2; from <= size + 2; ++from) {
    std::int32_t length = 0;
    const std::int64_t found = FindValidFrameAndLength(*source, from, length);
    const std::int64_t expected = FindValidFrame(*source, from);
    ASSERT_EQ(found, expected) << from;
    ASSERT_EQ(length, GetFrameLength(ReadFrameHeader(*source, expected))) << from;
  }
}

}  // namespace
