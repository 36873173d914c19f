// The batch through the recording host and the real libVexlor.so: the scan
// and cut of every listed file, its bars and boxes, "Abort", and a list or
// settings that change while its events run. The sources are lame's output
// of the scan's two-stretch signal (MpegFixtures.h): two outputs a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Batch.h"
#include "CutTestSupport.h"
#include "MpegFixtures.h"

namespace {

using namespace cuttest;

// lame's MPEG-1 Layer III at 44.1 kHz with its Info frame, copied under the
// given names into the folder.
std::vector<std::string> MakeSources(const testsupport::TempDir& dir, const std::vector<std::string>& names) {
  static const Bytes encoded = [] {
    testsupport::TempDir work;
    return testsupport::ReadFileBytes(mpegfixtures::MakeCaseFile(work, mpegfixtures::kFormatCases[0]));
  }();
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(dir / name);
    testsupport::WriteFileBytes(paths.back(), encoded);
  }
  return paths;
}

class Batch : public TCutTest {
 protected:
  void SetUp() override {
    TCutTest::SetUp();
    for (const std::string& path : MakeSources(Dir, {"One.mp3", "Two.mp3"})) Host.Items.push_back(U16(path));
    Host.FolderText = U16(Folder("out"));
  }
};

TEST_F(Batch, CutsEveryFileAndEndsWithTheFinishedBox) {
  ToolButton8Click(Host);
  EXPECT_EQ(FolderNames(Folder("out")),
            (std::vector<std::string>{"One - 001.mp3", "One - 002.mp3", "Two - 001.mp3", "Two - 002.mp3"}));
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Batch processing finished.")});
  // The batch bar, the rows shown, the scan values read for each file, the
  // events after each file, in this order.
  std::vector<std::string> batch;
  for (const std::string& entry : Host.Log)
    if (entry.rfind("batch", 0) == 0 || entry.rfind("show", 0) == 0 || entry == "scan values") batch.push_back(entry);
  EXPECT_EQ(batch, (std::vector<std::string>{"batch maximum 2", "batch position 0", "show 0", "scan values",
                                             "batch step", "show 1", "scan values", "batch step",
                                             "batch position 0"}));
  EXPECT_EQ(Host.Log.back(), "box Batch processing finished.");
  EXPECT_EQ(Host.Log[Host.Log.size() - 3], "pump") << "the events run after the last file";
}

TEST_F(Batch, ScanProgressGoesToTheCurrentBar) {
  Host.Items.resize(1);
  ToolButton8Click(Host);
  // The scan reports once per block of its 2.3 MB of floats, rising to 100 %
  // at the end of the data, then 0; the copies follow.
  const std::vector<std::string> current = Host.Calls("current");
  const auto end = std::find(current.begin(), current.end(), "current 0");
  ASSERT_NE(end, current.end());
  std::vector<int> scan;
  for (auto it = current.begin(); it != end; ++it) scan.push_back(std::stoi(it->substr(8)));
  ASSERT_GE(scan.size(), 2u);
  EXPECT_TRUE(std::is_sorted(scan.begin(), scan.end()));
  EXPECT_EQ(scan.back(), 100);
}

TEST_F(Batch, ScanValuesAreReadAnewForEveryFile) {
  // A minimum silence of 2 s does not close the first stretch at the 1.5 s
  // silence: one segment for the second file.
  Host.OnScanValues = [this] {
    if (Host.Calls("scan values").size() == 2) Host.Scan.MinSilenceLength = 2000;
  };
  ToolButton8Click(Host);
  EXPECT_EQ(FolderNames(Folder("out")),
            (std::vector<std::string>{"One - 001.mp3", "One - 002.mp3", "Two - 001.mp3"}));
}

TEST_F(Batch, AbortDuringTheFirstFileFinishesItAndLeavesTheSecondUntouched) {
  // "Abort" is clicked in the first turn the events get, inside the first copy.
  bool copying = false;
  Host.OnProcessMessages = [&] {
    if (Host.AbortBatch) return;
    copying = !std::filesystem::exists(Folder("out") + "One - 001.mp3");
    ToolButton19Click(Host);
  };
  ToolButton8Click(Host);
  EXPECT_TRUE(copying);
  EXPECT_EQ(FolderNames(Folder("out")), (std::vector<std::string>{"One - 001.mp3", "One - 002.mp3"}));
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Batch processing aborted by user.")});
  EXPECT_EQ(Host.Calls("show"), std::vector<std::string>{"show 0"});
  EXPECT_EQ(Host.Calls("scan values").size(), 1u);
  EXPECT_TRUE(Host.AbortBatch) << "it keeps its value after the batch";
}

TEST_F(Batch, StartClearsAnEarlierAbort) {
  Host.AbortBatch = true;
  ToolButton8Click(Host);
  EXPECT_EQ(FolderNames(Folder("out")).size(), 4u);
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Batch processing finished.")});
}

TEST_F(Batch, RowsRemovedWhileEventsRunAreStillCutButNotShown) {
  Host.OnProcessMessages = [this] { Host.Items.clear(); };  // the list cleared during the first file
  ToolButton8Click(Host);
  EXPECT_EQ(FolderNames(Folder("out")).size(), 4u);
  EXPECT_EQ(Host.Calls("show"), std::vector<std::string>{"show 0"});
}

TEST_F(Batch, UnsupportedFileGetsItsBoxAndTheBatchGoesOn) {
  // twolame's MPEG-2 Layer II scans, but has no frame duration to cut by.
  const mpegfixtures::TFormatCase& layerTwo = mpegfixtures::kFormatCases[11];
  ASSERT_EQ(std::string(layerTwo.Name), "Mpeg2Layer2At22050Stereo");
  testsupport::TempDir work;
  const std::string odd = Dir / "Odd.mp2";
  std::filesystem::copy_file(mpegfixtures::MakeCaseFile(work, layerTwo), odd);
  Host.Items.insert(Host.Items.begin(), U16(odd));

  ToolButton8Click(Host);
  EXPECT_EQ(FolderNames(Folder("out")).size(), 4u);
  EXPECT_EQ(Host.Boxes, (std::vector<TBox>{ErrorBox(U16(odd) + u"\r\nFile format not supported."),
                                           InformationBox(u"Batch processing finished.")}));
}

TEST_F(Batch, ErrorLeavingTheLoopStillEndsTheBatch) {
  Host.OnScanValues = [this] {
    if (Host.Calls("scan values").size() == 2) throw std::runtime_error("from a handler");
  };
  EXPECT_THROW(ToolButton8Click(Host), std::runtime_error);
  EXPECT_EQ(FolderNames(Folder("out")), (std::vector<std::string>{"One - 001.mp3", "One - 002.mp3"}));
  EXPECT_EQ(Host.Log[Host.Log.size() - 2], "batch position 0");
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Batch processing finished.")});
}

struct TRefusalCase {
  const char* Name;
  bool EmptyList;
  bool WithLibrary;
  bool SameAsSource;
  const char16_t* FolderText;  // null: the fixture's "out"
  const char16_t* Box;
};

const TRefusalCase kRefusalCases[] = {
    {"EmptyList", true, true, false, nullptr, u"Please add input files to the batch list first."},
    {"NoLibrary", false, false, false, nullptr, u"The frame engine library libVexlor.so could not be loaded."},
    {"NoOutputFolder", false, true, false, u"", u"Please choose an output folder first."},
};

void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

class BatchRefusal : public Batch, public testing::WithParamInterface<TRefusalCase> {};

TEST_P(BatchRefusal, ShowsItsErrorBoxBeforeTheFirstFileAndNothingElse) {
  const TRefusalCase& c = GetParam();
  if (c.EmptyList) Host.Items.clear();
  if (!c.WithLibrary) FreeVexlorLibrary();
  Host.SameAsSource = c.SameAsSource;
  if (c.FolderText) Host.FolderText = c.FolderText;
  Host.AbortBatch = true;

  ToolButton8Click(Host);
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{ErrorBox(c.Box)});
  EXPECT_EQ(Host.Log.size(), 1u);
  EXPECT_TRUE(Host.AbortBatch) << "not cleared: the batch did not start";
  EXPECT_FALSE(std::filesystem::exists(Folder("out")));
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"One.mp3", "Two.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchRefusal, testing::ValuesIn(kRefusalCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
