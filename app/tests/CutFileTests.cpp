// The batch end to end on real files: lame's and twolame's output of the
// scan's two-stretch signal (MpegFixtures.h) in every MPEG version they
// write, with and without lame's Info frame, tagged by mutagen, with a
// "SEFC" frame added by our tag library. Scanned and cut with the program's
// defaults (500 ms, 10 %, 100 ms, -100 ms), each file must give one output
// per loud stretch, checked by independent readers:
//
//   ffprobe's packets (positions and sizes; it lists no Info frame, so its
//   packet k is frame k of the decoded timeline the scan measured) locate
//   the frames each output must hold behind its tag, byte for byte;
//   mutagen reads each output's tag as the source's less its "TLEN" (and
//   the "SEFC" it does not know), with 4096 bytes of padding;
//   ffprobe gives each output the length of its stretch's segment, 0.5 s
//   more than the stretch (the silence that closes it, + 0.1 s prepended
//   - 0.1 s appended), within two frames.
//
// twolame's MPEG-2 Layer II has no frame duration for the cut (the tag
// library does not take its FF F5 frames) and gets the error box instead.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Batch.h"
#include "CutTestSupport.h"
#include "DetectSilence.h"
#include "InteropSupport.h"
#include "MpegFixtures.h"
#include "id3v2/ID3v2Tag.h"

namespace {

using namespace cuttest;
using mpegfixtures::TFormatCase;
using mpegfixtures::TPacket;
using testsupport::ReadFileBytes;
using testsupport::RunCommand;
using testsupport::ShellQuote;

double ProbedDuration(const std::string& path) {
  std::string output;
  EXPECT_EQ(RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(path) + " 2>/dev/null",
                       &output), 0);
  return std::stod(output);
}

std::string MutagenDump(const std::string& path) {
  std::string output;
  EXPECT_EQ(interop::RunFramesScript({"dump", path}, &output), 0) << output;
  return output;
}

// The dump less its first line for the frame ID.
std::string WithoutFirst(const std::string& dump, const std::string& id) {
  const auto at = dump.find("\n" + id + " ");
  if (at == std::string::npos) return dump;
  return dump.substr(0, at + 1) + dump.substr(dump.find('\n', at + 1) + 1);
}

// The frames mutagen did not know, by ID.
std::string MutagenUnknownFrames(const std::string& path) {
  std::string output;
  EXPECT_EQ(testsupport::RunPython("import sys, mutagen.id3 as id3\n"
                                   "print(' '.join(f[:4].decode() for f in id3.ID3(sys.argv[1]).unknown_frames))",
                                   {path}, &output),
            0)
      << output;
  return output;
}

// The whole tag's length from its header: syncsafe size + 10.
std::size_t TagLength(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + (std::size_t{file[6]} << 21 | std::size_t{file[7]} << 14 | std::size_t{file[8]} << 7 | file[9]);
}

// mutagen's sample tag (version 2.3 or 2.4, many kinds of frames) and a
// "TLEN", then a "SEFC" added by our tag library.
void TagSource(const std::string& path, int version) {
  ASSERT_EQ(interop::RunFramesScript({"sample", path, std::to_string(version)}), 0);
  std::string output;
  ASSERT_EQ(testsupport::RunPython("import sys, mutagen.id3 as id3\n"
                                   "t = id3.ID3(sys.argv[1])\n"
                                   "t.add(id3.TLEN(encoding=0, text='6500'))\n"
                                   "t.save(sys.argv[1], v2_version=int(sys.argv[2]))",
                                   {path, std::to_string(version)}, &output),
            0)
      << output;
  tags::TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(path), true), tags::id3v2rSuccess);
  ASSERT_TRUE(tag.SetSEFC(tag.AddFrame(u"SEFC"), 12345));
  ASSERT_EQ(tag.SaveToFile(U16(path), true), tags::id3v2rSuccess);
}

constexpr double kMinSilence = 0.5;
constexpr double kPrepend = 0.1;
constexpr double kAppend = -0.1;

class CutFiles : public TCutTest, public testing::WithParamInterface<TFormatCase> {};

TEST_P(CutFiles, EachLoudStretchBecomesItsFramesBehindTheSourcesTag) {
  const TFormatCase& c = GetParam();
  testsupport::TempDir work;
  const std::string encoded = mpegfixtures::MakeCaseFile(work, c);
  const std::string extension = c.Encoder == testsupport::TEncoder::eLame ? ".mp3" : ".mp2";
  const std::string source = work / ("Show" + extension);
  std::filesystem::copy_file(encoded, source);
  const int version = c.Channels == 1 ? 4 : 3;  // both versions over the table
  TagSource(source, version);

  const std::string out = Folder("out");
  Host.Items = {U16(source)};
  Host.FolderText = U16(out);
  ToolButton8Click(Host);

  if (c.Encoder == testsupport::TEncoder::eTwolame && c.SampleRate < 32000) {
    EXPECT_EQ(Host.Boxes, (std::vector<TBox>{ErrorBox(U16(source) + u"\r\nFile format not supported."),
                                             InformationBox(u"Batch processing finished.")}));
    EXPECT_TRUE(FolderNames(out).empty());
    return;
  }
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Batch processing finished.")});
  ASSERT_EQ(FolderNames(out), (std::vector<std::string>{"Show - 001" + extension, "Show - 002" + extension}));

  // The segments the batch cut, found by the scan on its own.
  TAudioSegments segments;
  ScanAudioForLoudParts(segments, U16(source), kMinSilence, 0.1, kPrepend, kAppend);
  ASSERT_EQ(segments.size(), mpegfixtures::kTwoStretches.size());
  const double t = static_cast<double>(c.SamplesPerFrame) / c.SampleRate;
  const std::vector<TPacket> packets = mpegfixtures::ProbePackets(source);
  const Bytes sourceBytes = ReadFileBytes(source);
  const std::string expectedTag = WithoutFirst(MutagenDump(source), "TLEN");
  ASSERT_NE(expectedTag, MutagenDump(source));
  ASSERT_NE(MutagenUnknownFrames(source).find("SEFC"), std::string::npos);

  for (std::size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i + 1));
    const std::string output = out + "Show - 00" + std::to_string(i + 1) + extension;
    const auto first = static_cast<std::size_t>(std::trunc(segments[i].StartPosition / t));
    const auto count = static_cast<std::size_t>(std::nearbyint(segments[i].Duration / t));
    ASSERT_LE(first + count, packets.size());
    const TPacket& begin = packets[first];
    const TPacket& last = packets[first + count - 1];
    const Bytes expectedAudio(sourceBytes.begin() + begin.Position, sourceBytes.begin() + last.Position + last.Size);

    const Bytes bytes = ReadFileBytes(output);
    const std::size_t tagLength = TagLength(bytes);
    ASSERT_GT(tagLength, 0u);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(tagLength), bytes.end()), expectedAudio);

    EXPECT_EQ(MutagenDump(output), expectedTag);
    EXPECT_EQ(MutagenUnknownFrames(output), "\n");
    std::string padding;
    ASSERT_EQ(interop::RunFramesScript({"padding", output}, &padding), 0);
    EXPECT_EQ(padding, "4096\n");

    const mpegfixtures::TStretch& stretch = mpegfixtures::kTwoStretches[i];
    EXPECT_NEAR(ProbedDuration(output), stretch.Length + kMinSilence + kPrepend + kAppend, 2 * t);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CutFiles, testing::ValuesIn(mpegfixtures::kFormatCases),
                         [](const auto& testCase) { return mpegfixtures::CaseName(testCase.param); });

}  // namespace
