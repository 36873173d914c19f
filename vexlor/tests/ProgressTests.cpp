// Progress stays within 0..100 % when the frame at a reporting step runs
// past the end of the file: the count and the analysis report the position
// behind that frame, which then lies beyond the file's size.
#include <gtest/gtest.h>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using namespace vexlortest;

namespace {

enum class TOperation { eCount, eAnalize };

struct TProgressCase {
  const char* Name;
  TOperation Operation;
  int WholeFrames;        // standard frames of 417 bytes
  std::size_t CutFrame;   // bytes of one more frame, cut short by the end of the file
  std::vector<TProgressCall> Expected;
};

// The count reports at step 256 with the position behind frame 256
// (256 x 417 = 106,752), the analysis at entry 64 behind frame 64 (26,688):
// with the last of them cut to 4 or 100 bytes the file is shorter, and the
// plain quotient would be 106,752 / 106,339 = 100.4 %, 26,688 / 26,275 =
// 101.6 % and 26,688 / 26,371 = 101.2 %.
const TProgressCase kCases[] = {
    {"CountAtStep256", TOperation::eCount, 255, 4, {{100.0, vpsCounting}, {100.0, vpsCounting}}},
    {"AnalysisAtEntry64", TOperation::eAnalize, 63, 4, {{100.0, vpsCounting}, {100.0, vpsScanning}}},
    {"AnalysisAtEntry64CutLater", TOperation::eAnalize, 63, 100, {{100.0, vpsCounting}, {100.0, vpsScanning}}},
};

void PrintTo(const TProgressCase& c, std::ostream* os) { *os << c.Name; }

class ProgressOfAFrameRunningPastTheEnd : public testing::TestWithParam<TProgressCase> {};

TEST_P(ProgressOfAFrameRunningPastTheEnd, IsHeldAtOneHundredPercent) {
  const TProgressCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string path = dir / "cut.mp3";
  testsupport::WriteFileBytes(path, Concat({StandardFrames(c.WholeFrames), Slice(StandardFrames(1), 0, c.CutFrame)}));
  TProgressLog log;
  if (c.Operation == TOperation::eCount) {
    const auto r = vexlortest::CountFrames(path, &log);
    EXPECT_EQ(r.Status, vstSuccess);
    EXPECT_EQ(r.FrameCount, c.WholeFrames + 1);  // the cut frame's header is valid
  } else {
    const auto a = vexlortest::Analize(path, &log);
    EXPECT_EQ(a.Result.Status, vstSuccess);
    EXPECT_EQ(a.Result.FrameCount, c.WholeFrames + 1);
  }
  EXPECT_EQ(log.Calls, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressOfAFrameRunningPastTheEnd, testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
