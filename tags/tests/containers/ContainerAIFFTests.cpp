// AIFF and AIFC: the "ID3 " chunk finder and the COMM reader with play time
// and bit rate; hand-built files for the layouts and the rates no audio can
// have, sox and mutagen files against ffprobe's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "RequiredTools.h"
#include "containers/AIFFContainer.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"

namespace {

using namespace containertest;
using tags::TID3v2Tag;
using tags::TMemoryStream;

// Most tests put a FORM file together in memory, let ReadAIFFInformation fill a tag's AIFFInfo,
// and check the play time and bit rate that follow from it; the last suite does the same with
// files made by sox. The tag chunk is looked up separately: IsFORMFile comes first, and
// FindAIFFTagChunk goes on from the position it leaves, returning the chunk's size or 0 when there
// is none. ReadAIFFInformation may run between the two because it restores the position.
std::uint32_t FindAIFF(TMemoryStream& s) {
  s.SetPosition(0);
  if (!tags::IsFORMFile(s)) return 0;
  return tags::FindAIFFTagChunk(s);
}

Bytes Ssnd(std::size_t size) { return ChunkBE32("SSND", Bytes(size, 0)); }

TEST(AIFFContainer, CommAndSoundGivePlayTimeAndBitRate) {
  // 441 000 frames at 44 100 Hz: 10 s; 1 764 016 sound bytes ÷ (10 × 125) + 0.5
  // = 1411.7 → 1411.
  TMemoryStream s = Stream(
      FormFile(Concat({ChunkBE32("COMM", Comm(2, 441000, 16, RateBE80(44100))), Ssnd(1764016), ChunkBE32("ID3 ", ID3v2Tag())})));
  // Starting away from 0 shows that the reader puts the position back where the caller had it.
  s.SetPosition(4);
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, s);
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(tag.AIFFInfo.Channels, 2);
  EXPECT_EQ(tag.AIFFInfo.SampleFrames, 441000u);
  EXPECT_EQ(tag.AIFFInfo.SampleSize, 16);
  EXPECT_EQ(tag.AIFFInfo.SampleRate, 44100.0);
  EXPECT_TRUE(tag.AIFFInfo.CompressionID.empty());
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 10.0);
  EXPECT_EQ(tag.BitRate(), 1411);
  EXPECT_EQ(tag.SampleCount(), 0);  // AIFF sets none
  EXPECT_EQ(FindAIFF(s), 64u);
  // Depends on the call before it, which leaves the stream at the tag's first byte. The 64 is the
  // default size of ID3v2Tag: 10 header bytes, 16 for the TIT2 frame and 38 of padding.
  EXPECT_EQ(tags::TagSizeAtStream(s), 64u);
}

TEST(AIFFContainer, AIFCFillsCompressionTypeAndName) {
  // Behind the 18 common bytes come the four-letter type and a name led by its length, 14. That
  // makes 37 bytes, so ChunkBE32 adds a pad byte, which a chunk walk must step over to reach SSND.
  Bytes comm = Concat({Comm(1, 48000, 32, RateBE80(48000)), ByteWriter().Text("NONE").U8(14).Text("not compressed")});
  TMemoryStream s = Stream(FormFile(Concat({ChunkBE32("FVER", ByteWriter().BE32(0xA2805140)), ChunkBE32("COMM", comm),
                                            Ssnd(8 + 192000)}),
                                    "AIFC"));
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, s);
  EXPECT_EQ(tag.AIFFInfo.CompressionID, u"NONE");
  EXPECT_EQ(tag.AIFFInfo.Compression, u"not compressed");
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 1.0);
}

TEST(AIFFContainer, CompressionNameIsReadOnlyAsFarAsTheCommChunkGoes) {
  // The length byte claims 200 characters; the chunk holds 3 of them.
  Bytes comm = Concat({Comm(1, 8000, 16, RateBE80(8000)), ByteWriter().Text("sowt").U8(200).Text("abc")});
  // A reader that trusted the 200 would carry the SSND chunk behind COMM into the name.
  TMemoryStream s = Stream(FormFile(Concat({ChunkBE32("COMM", comm), Ssnd(100)}), "AIFC"));
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, s);
  EXPECT_EQ(tag.AIFFInfo.CompressionID, u"sowt");
  EXPECT_EQ(tag.AIFFInfo.Compression, u"abc");
}

TEST(AIFFContainer, OnlyUpperCaseID3ChunkIsATagChunk) {
  TMemoryStream lower = Stream(FormFile(Concat({ChunkBE32("COMM", Comm(2, 10, 16, RateBE80(44100))), ChunkBE32("id3 ", ID3v2Tag())})));
  EXPECT_EQ(FindAIFF(lower), 0u);
  // Here the chunk ID is right, but the form type is neither AIFF nor AIFC.
  TMemoryStream other = Stream(FormFile(ChunkBE32("ID3 ", ID3v2Tag()), "8SVX"));
  EXPECT_EQ(FindAIFF(other), 0u);
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, other);
  EXPECT_EQ(tag.AIFFInfo.SampleRate, 0.0);
  EXPECT_EQ(tag.PlayTime(), 0.0);
  EXPECT_EQ(tag.BitRate(), 0);
}

struct RateCase {
  // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
  // underscores and wants no duplicates.
  const char* name;
  Bytes rate;  // as stored, big-endian
  // 0 except in the subnormal case, whose rate is kept although the play time is still 0.
  double expectedRate;
};
class AIFFUnusableRate : public testing::TestWithParam<RateCase> {};

TEST_P(AIFFUnusableRate, GivesRateZeroAndPlayTimeZero) {
  // Sample frames and sound bytes are not zero, so the zeros checked below can only come from the
  // rate.
  TMemoryStream s = Stream(FormFile(Concat({ChunkBE32("COMM", Comm(2, 441000, 16, GetParam().rate)), Ssnd(1000)})));
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, s);
  EXPECT_EQ(tag.AIFFInfo.SampleRate, GetParam().expectedRate);
  EXPECT_EQ(tag.PlayTime(), 0.0);
  EXPECT_EQ(tag.BitRate(), 0);
}

// The bytes hold a sign bit and a 15-bit exponent, then a 64-bit mantissa whose top bit is the
// integer bit. Exponent 7FFF marks infinities and NaNs; 7FFE stands for 2^16383, while a double
// ends just below 2^1024. In the last case 441000 / 1e-310 is about 4.4e315, which overflows to
// infinity, so testing only for a rate above 0 would not give play time 0.
INSTANTIATE_TEST_SUITE_P(
    Rates, AIFFUnusableRate,
    testing::Values(RateCase{"NaN", Bytes{0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 0},
                    RateCase{"SignallingNaN", Bytes{0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}, 0},
                    RateCase{"Infinity", Bytes{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0},
                    RateCase{"MinusInfinity", Bytes{0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0},
                    RateCase{"Negative", RateBE80(-44100), 0}, RateCase{"Zero", Bytes(10, 0), 0},
                    RateCase{"MinusZero", Bytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
                    // Beyond double's range: an infinity once decoded.
                    RateCase{"Huge", Bytes{0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0},
                    // A positive rate so small that the play time is no number.
                    RateCase{"Subnormal", RateBE80(1e-310), 1e-310}),
    [](const testing::TestParamInfo<RateCase>& p) { return std::string(p.param.name); });

TEST(AIFFContainer, ShortCommChunkReadsZerosForWhatItLacks) {
  // 6 of its 18 bytes: channels and sample frames only; the rate is missing.
  TMemoryStream s = Stream(FormFile(Concat({ChunkBE32("COMM", ByteWriter().BE16(2).BE32(1000)), Ssnd(100)})));
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, s);
  EXPECT_EQ(tag.AIFFInfo.Channels, 2);
  EXPECT_EQ(tag.AIFFInfo.SampleFrames, 1000u);
  EXPECT_EQ(tag.AIFFInfo.SampleRate, 0.0);
  EXPECT_EQ(tag.PlayTime(), 0.0);
}

// --- sox and mutagen files ----------------------------------------------------

struct SoxCase {
  const char* name;
  const char* args;  // sox output options
  const char* extension;
};
class AIFFFromSox : public testing::TestWithParam<SoxCase> {};

TEST_P(AIFFFromSox, PropertiesMatchFfprobeAndTheMutagenTagIsFound) {
  REQUIRE_TOOLS("sox", "ffprobe", "mutagen");
  testsupport::TempDir dir;
  const std::string path = dir / (std::string("x.") + GetParam().extension);
  ASSERT_TRUE(RunQuietly(std::string("sox -n ") + GetParam().args + " " + ShellQuote(path) + " synth 1 sine 440"));
  // ffprobe runs before mutagen adds the tag, so its figures describe the file with nothing but
  // sox's own chunks.
  auto probe = Probe(path);
  ASSERT_FALSE(probe.empty());
  ASSERT_TRUE(TagWithMutagen(path, "mutagen.aiff.AIFF"));

  OpenedFile f = OpenBuffered(path);
  ASSERT_TRUE(tags::IsFORMFile(*f.stream));
  TID3v2Tag tag;
  tags::ReadAIFFInformation(tag, *f.stream);
  EXPECT_EQ(tag.AIFFInfo.SampleRate, std::stod(probe["sample_rate"]));
  EXPECT_EQ(tag.AIFFInfo.Channels, std::stoi(probe["channels"]));
  EXPECT_EQ(tag.AIFFInfo.SampleFrames, std::stoul(probe["duration_ts"]));
  EXPECT_NEAR(tag.PlayTime(), std::stod(probe["duration"]), 1e-6);
  // The sound chunk's bytes per second, within the rounding of its 16 header bytes.
  EXPECT_NEAR(tag.BitRate(), std::stod(probe["bit_rate"]) / 1000, 1.0);

  // mutagen's chunk parser says where it put the tag.
  const MutagenChunk chunk = MutagenTagChunk("import sys\nfrom mutagen.aiff import AIFFFile\n"
                                             "with open(sys.argv[1], 'rb') as f:\n"
                                             "  for c in AIFFFile(f).root.subchunks():\n"
                                             "    if c.id == 'ID3': print(c.data_offset, c.data_size)\n",
                                             path);
  ASSERT_GT(chunk.offset, 0);
  // mutagen gives the size without the pad byte and the finder counts it: a size of 1025 is
  // expected back as 1026.
  EXPECT_EQ(tags::FindAIFFTagChunk(*f.stream), static_cast<std::uint32_t>(chunk.size + (chunk.size & 1)));
  EXPECT_EQ(f.stream->Position(), chunk.offset);
  EXPECT_TRUE(tags::IsID3Signature(*f.stream));
}

INSTANTIATE_TEST_SUITE_P(Files, AIFFFromSox,
                         testing::Values(SoxCase{"AIFF", "-r 48000 -c 1", "aiff"},
                                         SoxCase{"AIFFStereo16", "-r 44100 -c 2 -b 16", "aiff"},
                                         SoxCase{"AIFC", "-r 22050 -c 2 -b 16 -t aifc", "aifc"}),
                         [](const testing::TestParamInfo<SoxCase>& p) { return std::string(p.param.name); });

}  // namespace
