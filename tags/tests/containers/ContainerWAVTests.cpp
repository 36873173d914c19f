// WAV and RF64: the tag chunk finders, the "fmt " reader with play time,
// sample count and bit rate, and the structure checks; hand-built files for
// the layouts and edge cases, sox, ffmpeg and mutagen files against
// ffprobe's and mutagen's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "EncodedAudio.h"
#include "RequiredTools.h"
#include "containers/WAVContainer.h"
#include "core/ByteOrder.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"

namespace {

using namespace containertest;
using tags::TID3v2Tag;
using tags::TMemoryStream;

// Runs the finder the way the loader does: test at 0, finder behind it.
std::uint32_t FindWAV(TMemoryStream& s) {
  // The signature test moves the stream from 0 to 4, where the finder takes over. Rewinding here
  // lets a test call this on a stream that was already read. A wrong signature gives 0, the same
  // answer as a file without a tag.
  s.SetPosition(0);
  if (!tags::IsRIFFFile(s)) return 0;
  return tags::FindWAVTagChunk(s);
}
std::uint32_t FindRF64(TMemoryStream& s) {
  s.SetPosition(0);
  if (!tags::IsRF64File(s)) return 0;
  return tags::FindRF64TagChunk(s);
}

// fmt 16 (stereo, 16 bit, 44100 Hz: 176 400 bytes per second), LIST of odd
// size 25, data of 400 bytes, then the tag chunk.
Bytes TypicalWAV(std::string_view tagChunkID = "id3 ", const Bytes& tag = ID3v2Tag(64)) {
  // The chunks add up to 12 + 24 + 34 + 408 + 72 = 550 bytes with a tag of 64; tests below rely on
  // these offsets.
  return RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("LIST", Bytes(25, 'x')),
                          ChunkLE32("data", Bytes(400, 0)), ChunkLE32(tagChunkID, tag)}));
}

// Being left at 4 matters because the finders start there. An empty stream is a plain "no", not an
// error.
TEST(WAVContainer, SignatureTestsReadFourBytesAndStayBehindThem) {
  TMemoryStream s = Stream(TypicalWAV());
  EXPECT_TRUE(tags::IsRIFFFile(s));
  EXPECT_EQ(s.Position(), 4);
  s.SetPosition(0);
  EXPECT_FALSE(tags::IsRF64File(s));
  TMemoryStream empty;
  EXPECT_FALSE(tags::IsRIFFFile(empty));
}

// LIST starts at 36 and its 25 bytes end at 69, where the pad byte lies, so the data chunk starts
// at 70. A walk that ignored the padding would read a chunk ID at 69 and lose its way.
TEST(WAVContainer, WalkPassesThePadByteOfAnOddChunkAndFindsTheTag) {
  TMemoryStream s = Stream(TypicalWAV());
  EXPECT_EQ(FindWAV(s), 64u);
  // RIFF header 12, fmt 8 + 16, LIST 8 + 26, data 8 + 400, tag chunk header 8.
  EXPECT_EQ(s.Position(), 12 + 24 + 34 + 408 + 8);
  // The finder stops on the tag's first byte, so the tag size can be read right there. The 64
  // includes the ten-byte ID3v2 header, which the tag's own size field leaves out.
  EXPECT_EQ(tags::TagSizeAtStream(s), 64u);
}

TEST(WAVContainer, FmtAndDataGiveSampleCountPlayTimeAndBitRate) {
  TMemoryStream s = Stream(TypicalWAV());
  // Position 4 is where the signature test leaves the stream. ReadWaveFmt seeks by itself and puts
  // the position back, so it can run before or after a finder; other tests call it at 0 or behind
  // one.
  s.SetPosition(4);
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  EXPECT_EQ(s.Position(), 4);  // kept
  EXPECT_EQ(tag.WAVInfo.fmtSize, 16u);
  EXPECT_EQ(tag.WAVInfo.FormatTag, 1);
  EXPECT_EQ(tag.WAVInfo.Channels, 2);
  EXPECT_EQ(tag.WAVInfo.SamplesPerSec, 44100u);
  EXPECT_EQ(tag.WAVInfo.AvgBytesPerSec, 176400u);
  EXPECT_EQ(tag.WAVInfo.BlockAlign, 4);
  EXPECT_EQ(tag.WAVInfo.BitsPerSample, 16);
  EXPECT_EQ(tag.SampleCount(), 100);  // 400 bytes ÷ 4
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 100.0 / 44100);
  // Bytes per second times 8 over 1000 is a division by 125: 176 400 / 125 = 1411.2, cut to 1411.
  EXPECT_EQ(tag.BitRate(), 1411);  // 176 400 div 125
}

struct TagChunkCase {
  const char* id;
  bool found;
};
class WAVTagChunkID : public testing::TestWithParam<TagChunkCase> {};

// Names are compared exactly, case and trailing space included: "ID32" is accepted, "id32" is not.
// The "LIST" case carries a complete tag and still gives 0, so the finder goes by the chunk's name
// and not by its content.
TEST_P(WAVTagChunkID, IsFoundOnlyUnderTheKnownNames) {
  TMemoryStream s = Stream(TypicalWAV(GetParam().id));
  EXPECT_EQ(FindWAV(s), GetParam().found ? 64u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, WAVTagChunkID,
                         testing::Values(TagChunkCase{"id3 ", true}, TagChunkCase{"ID32", true},
                                         // TagLib's name for the chunk.
                                         TagChunkCase{"ID3 ", true}, TagChunkCase{"Id3 ", false},
                                         TagChunkCase{"id32", false}, TagChunkCase{"LIST", false}));

// The returned size is the room in the file with the pad byte, so 63 bytes give 64. A tag chunk of
// size 0 gives the same 0 as a missing one, and a caller cannot tell them apart.
TEST(WAVContainer, OddTagChunkSizeIsRoundedUpAndEmptyTagChunkIsNoTag) {
  TMemoryStream odd = Stream(TypicalWAV("id3 ", ID3v2Tag(63)));
  EXPECT_EQ(FindWAV(odd), 64u);
  TMemoryStream empty = Stream(TypicalWAV("id3 ", Bytes{}));
  EXPECT_EQ(FindWAV(empty), 0u);
  TMemoryStream none = Stream(RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(8))})));
  EXPECT_EQ(FindWAV(none), 0u);
}

// The RIFF signature alone would pass here; the form type behind the size field decides. The
// finder and ReadWaveFmt both refuse it, although the fmt and tag chunks are well formed, and the
// properties keep their zeros.
TEST(WAVContainer, ARIFFFileOfAnotherFormTypeHasNoTagAndNoProperties) {
  TMemoryStream s = Stream(RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("id3 ", ID3v2Tag())}),
                                    "AVI "));
  EXPECT_EQ(FindWAV(s), 0u);
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  EXPECT_EQ(tag.WAVInfo.SamplesPerSec, 0u);
  EXPECT_EQ(tag.PlayTime(), 0.0);
  EXPECT_EQ(tag.BitRate(), 0);
}

// fmt chunks of every size in use: the walk goes on behind the chunk's real
// size, so the data chunk behind it is found and the play time is right.
struct FmtCase {
  const char* name;
  Bytes content;
  // Says whether the fields behind the first 16 bytes must be filled in or must stay zero.
  bool extensible;
};
class WAVFmtSize : public testing::TestWithParam<FmtCase> {};

TEST_P(WAVFmtSize, GivesRateChannelsAndPlayTimeLikeSixteen) {
  const Bytes& fmt = GetParam().content;
  TMemoryStream s = Stream(RiffFile(
      Concat({ChunkLE32("fmt ", fmt), ChunkLE32("data", Bytes(4 * 4410, 0)), ChunkLE32("id3 ", ID3v2Tag())})));
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  // The size is kept as the chunk states it, without padding: 17 for Odd17, and 44 for
  // Extensible44 although its fields end at 40.
  EXPECT_EQ(tag.WAVInfo.fmtSize, fmt.size());
  EXPECT_EQ(tag.WAVInfo.SamplesPerSec, 44100u);
  EXPECT_EQ(tag.WAVInfo.Channels, 2);
  // 17 640 bytes of data / BlockAlign 4 = 4410 samples, a tenth of a second at 44 100 Hz.
  EXPECT_EQ(tag.SampleCount(), 4410);
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 0.1);
  if (GetParam().extensible) {
    EXPECT_EQ(tag.WAVInfo.cbSize, 22);
    EXPECT_EQ(tag.WAVInfo.ValidBitsPerSample, 16);
    EXPECT_EQ(tag.WAVInfo.ChannelMask, 3u);
    EXPECT_EQ(tag.WAVInfo.SubFormat[0], 1);  // KSDATAFORMAT_SUBTYPE_PCM
    EXPECT_EQ(tag.WAVInfo.SubFormat[15], 0x71);
  } else {
    // The Twenty and Thirty cases do hold a cbSize, 2 and 12, but these fields are taken from an
    // extensible format alone.
    EXPECT_EQ(tag.WAVInfo.cbSize, 0);
    EXPECT_EQ(tag.WAVInfo.ChannelMask, 0u);
    EXPECT_EQ(tag.WAVInfo.SubFormat[0], 0);
  }
  EXPECT_EQ(FindWAV(s), 64u);
}

// Puts extra bytes behind the 16 of plain PCM; a tail of 14 bytes makes the 30-byte chunk.
Bytes PCMWith(const Bytes& tail) { return Concat({FmtPCM(2, 44100, 16), tail}); }
// The format tag becomes 0xFFFE, low byte first. Then come cbSize, valid bits, channel mask and
// the 16-byte sub format: 16 + 2 + 2 + 4 + 16 = 40 bytes. The cbSize of 22 counts what follows it:
// 2 + 4 + 16.
Bytes Extensible() {
  Bytes f = FmtPCM(2, 44100, 16);
  f[0] = 0xFE, f[1] = 0xFF;
  return Concat({f, ByteWriter().LE16(22).LE16(16).LE32(3),
                 Bytes{0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}});
}

INSTANTIATE_TEST_SUITE_P(Sizes, WAVFmtSize,
                         testing::Values(FmtCase{"Plain16", FmtPCM(2, 44100, 16), false},
                                         FmtCase{"Odd17", PCMWith({0}), false},
                                         FmtCase{"WithCbSize18", PCMWith({0, 0}), false},
                                         FmtCase{"Twenty", PCMWith({2, 0, 0, 0}), false},
                                         FmtCase{"Thirty", PCMWith(Bytes{12, 0, 1, 0, 2, 0, 0, 0, 0x80, 4, 1, 0, 0x71, 5}),
                                                 false},
                                         FmtCase{"Extensible40", Extensible(), true},
                                         // Bytes behind the first 40 are passed over too.
                                         FmtCase{"Extensible44", Concat({Extensible(), Bytes(4, 0xEE)}), true}),
                         [](const testing::TestParamInfo<FmtCase>& p) { return std::string(p.param.name); });

TEST(WAVContainer, CompressedFormatTakesItsSampleCountFromTheFactChunk) {
  // MPEG Layer III in WAV as ffmpeg writes it: BlockAlign 1152 says nothing
  // about samples; the fact chunk holds 46 080 (40 frames of 1152).
  const Bytes fmt = ByteWriter().LE16(0x55).LE16(2).LE32(44100).LE32(16000).LE16(1152).LE16(0).LE16(0);
  TMemoryStream s = Stream(RiffFile(Concat(
      {ChunkLE32("fmt ", fmt), ChunkLE32("fact", ByteWriter().LE32(46080)), ChunkLE32("data", Bytes(16718, 0))})));
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  // Data size over BlockAlign would give 16 718 / 1152 = 14 samples, so the fact chunk has to win
  // for this format.
  EXPECT_EQ(tag.SampleCount(), 46080);
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 46080.0 / 44100);
  // 16 000 bytes per second / 125.
  EXPECT_EQ(tag.BitRate(), 128);
}

// Each value is held back only when its own divisor is missing: without BlockAlign there is no
// sample count and so no play time, while without a rate the samples are still counted.
TEST(WAVContainer, ZeroBlockAlignOrRateGivesZeroValuesWithoutDividing) {
  Bytes fmt = FmtPCM(2, 44100, 16);
  fmt[12] = fmt[13] = 0;  // BlockAlign 0
  TMemoryStream noAlign = Stream(RiffFile(Concat({ChunkLE32("fmt ", fmt), ChunkLE32("data", Bytes(400))})));
  TID3v2Tag a;
  tags::ReadWaveFmt(a, noAlign);
  EXPECT_EQ(a.SampleCount(), 0);
  EXPECT_EQ(a.PlayTime(), 0.0);

  // Built afresh, because the BlockAlign in the old bytes is still 0.
  fmt = FmtPCM(2, 0, 16);  // SamplesPerSec 0
  TMemoryStream noRate = Stream(RiffFile(Concat({ChunkLE32("fmt ", fmt), ChunkLE32("data", Bytes(400))})));
  TID3v2Tag b;
  tags::ReadWaveFmt(b, noRate);
  EXPECT_EQ(b.SampleCount(), 100);
  EXPECT_EQ(b.PlayTime(), 0.0);
  EXPECT_EQ(b.BitRate(), 0);

  // Without a fmt chunk nothing says how long a sample is, so the 400 data bytes count for
  // nothing.
  TMemoryStream noFmt = Stream(RiffFile(ChunkLE32("data", Bytes(400))));
  TID3v2Tag c;
  tags::ReadWaveFmt(c, noFmt);
  EXPECT_EQ(c.WAVInfo.fmtSize, 0u);
  EXPECT_EQ(c.SampleCount(), 0);
  EXPECT_EQ(c.PlayTime(), 0.0);
}

// RF64 with a 64-bit data chunk of D bytes (size field 0xFFFFFFFF) and the
// tag chunk behind it.
Bytes RF64WithData(std::uint64_t d, std::uint64_t sampleCount, std::uint32_t ds64Size = 28) {
  // The third argument replaces the size field, so the chunk states 0xFFFFFFFF while holding d
  // bytes; the true size stands in ds64 alone.
  const Bytes chunks = Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)),
                               ChunkLE32("data", Bytes(static_cast<std::size_t>(d), 0), 0xFFFFFFFF),
                               ChunkLE32("id3 ", ID3v2Tag())});
  // The first argument is the size behind the eight-byte file header: "WAVE", the ds64 header,
  // ds64 itself and the chunks. With d = 4000 that is 4 + 8 + 28 + 4104 = 4144, for a file of 4152
  // bytes.
  return RF64File(4 + 8 + ds64Size + chunks.size(), d, sampleCount, chunks, ds64Size);
}

TEST(RF64Container, WalkSkipsExactlyTheDs64DataSizeAndFindsTheTag) {
  // An odd data size: the 64-bit data chunk has no pad byte in the walk.
  Bytes file = RF64WithData(4002, 1000);
  TMemoryStream s = Stream(file);
  // The walk must take 4002 from ds64; stepping by the chunk's own 0xFFFFFFFF would lead far past
  // the end.
  EXPECT_EQ(FindRF64(s), 64u);
  EXPECT_EQ(tags::TagSizeAtStream(s), 64u);
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  EXPECT_EQ(tag.SampleCount(), 1000);  // ds64's count
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 1000.0 / 44100);
  EXPECT_EQ(tag.BitRate(), 1411);
  EXPECT_TRUE(tags::CheckRF64Structure(s));
}

// A count of 0 in ds64 means unknown, so the samples come from the data size: 4000 / 4 = 1000.
TEST(RF64Container, Ds64WithoutSampleCountTakesItFromTheData) {
  TMemoryStream s = Stream(RF64WithData(4000, 0));
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  EXPECT_EQ(tag.SampleCount(), 1000);
}

TEST(RF64Container, LongerDs64TableIsSkipped) {
  // Two table entries of 12 bytes behind the 28 fixed ones make a ds64 of 52 bytes, so the fmt
  // chunk starts at 72 instead of 48. The walk must go by the stated size.
  TMemoryStream s = Stream(RF64WithData(4000, 1000, 28 + 2 * 12));
  EXPECT_EQ(FindRF64(s), 64u);
  EXPECT_TRUE(tags::CheckRF64Structure(s));
}

// The fixed fields take 28 bytes: three 64-bit numbers and a 32-bit table length. 27 is the
// largest size that must fail; 28 is accepted in the tests above.
TEST(RF64Container, Ds64SmallerThanItsFieldsIsAnInvalidStructure) {
  for (std::uint32_t ds64Size : {0u, 4u, 27u}) {
    Bytes file = RF64WithData(4000, 1000);
    // Offset 16 is the 12-byte header plus the chunk ID. One byte is enough, since the upper three
    // of this small size are zero.
    file[16] = static_cast<std::uint8_t>(ds64Size);  // the ds64 size field
    TMemoryStream s = Stream(file);
    EXPECT_EQ(FindRF64(s), 0u) << ds64Size;
    EXPECT_FALSE(tags::CheckRF64Structure(s)) << ds64Size;
    TID3v2Tag tag;
    tags::ReadWaveFmt(tag, s);
    // The fmt chunk behind is intact but must not be used, because the walk cannot trust where
    // ds64 ends.
    EXPECT_EQ(tag.WAVInfo.SamplesPerSec, 0u);
    EXPECT_EQ(tag.SampleCount(), 0);
  }
}

TEST(WAVContainer, StructureCheckAcceptsTrailingBytesAndRefusesChunksBeyondTheEnd) {
  Bytes file = TypicalWAV();
  TMemoryStream valid = Stream(file);
  // An arbitrary position away from the start, to show that the check walks from the beginning by
  // itself and then restores it.
  valid.SetPosition(7);
  EXPECT_TRUE(tags::CheckWAVStructure(valid));
  EXPECT_EQ(valid.Position(), 7);

  // The RIFF size still states 542, so these 100 bytes lie outside the container and belong to no
  // chunk.
  Bytes trailing = Concat({file, Bytes(100, 0xAB)});
  TMemoryStream t = Stream(trailing);
  EXPECT_TRUE(tags::CheckWAVStructure(t));

  Bytes cut(file.begin(), file.end() - 10);  // the tag chunk claims more than is left
  TMemoryStream c = Stream(cut);
  EXPECT_FALSE(tags::CheckWAVStructure(c));

  Bytes notWave = file;
  // Offset 8 is the first letter of the form type "WAVE".
  notWave[8] = 'X';
  TMemoryStream n = Stream(notWave);
  EXPECT_FALSE(tags::CheckWAVStructure(n));
}

TEST(RF64Container, StructureCheckRefusesAWrongHeaderAndDataBeyondTheEnd) {
  Bytes file = RF64WithData(4000, 1000);
  TMemoryStream valid = Stream(file);
  EXPECT_TRUE(tags::CheckRF64Structure(valid));

  Bytes sizeField = file;
  // Clears the lowest byte, so the field reads 0xFFFFFF00 and no longer the all-ones value RF64
  // requires.
  sizeField[4] = 0;
  TMemoryStream a = Stream(sizeField);
  EXPECT_FALSE(tags::CheckRF64Structure(a));

  Bytes bigData = file;
  // Offset 28 is the 12-byte header, the ds64 chunk header of 8 and the 64-bit RIFF size. The data
  // size grows from 4000 to 16 777 215.
  bigData[28] = 0xFF, bigData[29] = 0xFF, bigData[30] = 0xFF;  // ds64 data size well past the end
  TMemoryStream b = Stream(bigData);
  EXPECT_FALSE(tags::CheckRF64Structure(b));

  // An RF64 file must start with ds64: without it nothing can be sized.
  const Bytes noDs64 = ByteWriter().Text("RF64").LE32(0xFFFFFFFF).Text("WAVE").Raw(
      Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(40))}));
  TMemoryStream c = Stream(noDs64);
  EXPECT_FALSE(tags::CheckRF64Structure(c));
  EXPECT_EQ(FindRF64(c), 0u);
}

// --- Files made by sox and ffmpeg, against ffprobe and mutagen -------------

struct ToolCase {
  const char* name;
  const char* make;  // shell command; %s is the output file
  // The fmt size the tool must have written. It pins the layout a case stands for, so a tool that
  // changes its output fails the test instead of silently testing another layout.
  std::uint32_t fmtSize;
  // Chooses the RF64 signature test and structure check, and leaves out the comparison with
  // mutagen.
  bool rf64;
};

// The cases share one folder for the life of the suite, so the MP3 source is encoded once. Output
// files are named after their case, which keeps them apart as long as the case names differ.
class WAVFromTools : public testing::TestWithParam<ToolCase> {
 protected:
  static void SetUpTestSuite() { dir_ = new testsupport::TempDir(); }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Returns the new file's path, or an empty string when the command fails. The MP3 source is made
  // for whichever case runs first, even one that has no use for it, so lame is required
  // throughout.
  std::string Make() {
    const std::string path = *dir_ / (std::string(GetParam().name) + ".wav");
    std::string command = GetParam().make;
    const std::string mp3 = *dir_ / "src.mp3";
    if (!RunQuietly("test -f " + ShellQuote(mp3)))
      testsupport::MakeEncodedFile(*dir_, "src.mp3", {}, testsupport::TEncoder::eLame, "");
    for (std::string::size_type at; (at = command.find("%s")) != std::string::npos;) command.replace(at, 2, ShellQuote(path));
    for (std::string::size_type at; (at = command.find("%mp3")) != std::string::npos;) command.replace(at, 4, ShellQuote(mp3));
    return RunQuietly(command) ? path : std::string();
  }
  static testsupport::TempDir* dir_;
};
testsupport::TempDir* WAVFromTools::dir_ = nullptr;

TEST_P(WAVFromTools, PropertiesMatchFfprobe) {
  REQUIRE_TOOLS("sox", "lame", "ffmpeg", "ffprobe", "mutagen");
  const std::string path = Make();
  ASSERT_FALSE(path.empty());
  auto probe = Probe(path);
  ASSERT_FALSE(probe.empty());

  OpenedFile f = OpenBuffered(path);
  ASSERT_TRUE(f.stream);
  TID3v2Tag tag;
  EXPECT_EQ(GetParam().rf64 ? tags::IsRF64File(*f.stream) : tags::IsRIFFFile(*f.stream), true);
  tags::ReadWaveFmt(tag, *f.stream);
  EXPECT_EQ(tag.WAVInfo.fmtSize, GetParam().fmtSize);
  // A key ffprobe did not report becomes an empty string here, and the conversion then throws,
  // which fails the test. This indexing can insert, so the map is not const.
  EXPECT_EQ(tag.WAVInfo.SamplesPerSec, std::stoul(probe["sample_rate"]));
  EXPECT_EQ(tag.WAVInfo.Channels, std::stoi(probe["channels"]));
  // For these files ffprobe's duration_ts counts samples.
  EXPECT_EQ(tag.SampleCount(), std::stoll(probe["duration_ts"]));
  // ffprobe prints seconds with six decimals, hence the tolerance.
  EXPECT_NEAR(tag.PlayTime(), std::stod(probe["duration"]), 1e-6);
  // Integer division cuts just as BitRate does: 1 411 200 / 1000 = 1411.
  EXPECT_EQ(tag.BitRate(), std::stoll(probe["bit_rate"]) / 1000);
  EXPECT_TRUE(GetParam().rf64 ? tags::CheckRF64Structure(*f.stream) : tags::CheckWAVStructure(*f.stream));

  if (!GetParam().rf64) {
    // mutagen (which reads no RF64) agrees on the uncompressed formats.
    std::string info = MutagenInfo(path);
    std::istringstream in(info);
    double length = 0;
    unsigned rate = 0, channels = 0;
    in >> length >> rate >> channels;
    // When mutagen's script fails, its output does not parse and the rate stays 0, so the failure
    // shows here.
    EXPECT_EQ(rate, tag.WAVInfo.SamplesPerSec);
    EXPECT_EQ(channels, tag.WAVInfo.Channels);
    // For MPEG Layer III the play time rests on the fact chunk, and mutagen's length is not held
    // against it; rate and channels still are.
    if (tag.WAVInfo.FormatTag != 0x55) {
      EXPECT_NEAR(length, tag.PlayTime(), 1e-9);
    }
  }
}

// The cases cover the fmt sizes these tools write: 16 for plain PCM, 18 for float and mu-law, 30
// for MP3, and 40 for 24-bit or six-channel audio. "-rf64 always" forces RF64 on a file far too
// small to need it.
INSTANTIATE_TEST_SUITE_P(
    Files, WAVFromTools,
    testing::Values(ToolCase{"SoxPCM16", "sox -n -r 44100 -c 2 -b 16 %s synth 1 sine 440", 16, false},
                    ToolCase{"SoxFloat", "sox -n -r 44100 -c 2 -e floating-point %s synth 1 sine 440", 18, false},
                    ToolCase{"SoxMuLaw", "sox -n -r 8000 -c 1 -e mu-law %s synth 1 sine 440", 18, false},
                    ToolCase{"SoxExtensible24", "sox -n -r 48000 -c 2 -b 24 %s synth 1 sine 440", 40, false},
                    ToolCase{"SoxSixChannels", "sox -n -r 44100 -c 6 -b 16 %s synth 0.5 sine 440", 40, false},
                    ToolCase{"FfmpegMP3InWAV", "ffmpeg -v error -y -i %mp3 -c copy -f wav %s", 30, false},
                    ToolCase{"FfmpegRF64", "ffmpeg -v error -y -f lavfi -i sine=d=1:r=44100 -ac 2 -rf64 always %s", 16,
                             true}),
    [](const testing::TestParamInfo<ToolCase>& p) { return std::string(p.param.name); });

TEST(WAVContainer, TagWrittenByMutagenIsFoundWhereMutagenPutsIt) {
  REQUIRE_TOOLS("sox", "mutagen");
  testsupport::TempDir dir;
  const std::string path = dir / "tagged.wav";
  testsupport::MakeWav(path, {.Effects = "synth 0.2 sine 440"});
  ASSERT_TRUE(TagWithMutagen(path, "mutagen.wave.WAVE"));
  // mutagen's own chunk parser says where the tag chunk's content lies.
  const MutagenChunk chunk = MutagenTagChunk("import sys\nfrom mutagen._riff import RiffFile\n"
                                             "with open(sys.argv[1], 'rb') as f:\n"
                                             "  for c in RiffFile(f).root.subchunks():\n"
                                             "    if c.id.strip().lower() == 'id3': print(c.data_offset, c.data_size)\n",
                                             path);
  // An offset of 0 means mutagen's parser found no tag chunk, and the comparisons below would then
  // say nothing.
  ASSERT_GT(chunk.offset, 0);

  OpenedFile f = OpenBuffered(path);
  ASSERT_TRUE(tags::IsRIFFFile(*f.stream));
  // mutagen gives the size without the pad byte, the finder with it, so an odd size is raised by
  // one before comparing.
  EXPECT_EQ(tags::FindWAVTagChunk(*f.stream), static_cast<std::uint32_t>(chunk.size + (chunk.size & 1)));
  EXPECT_EQ(f.stream->Position(), chunk.offset);
  // Reads at the current position, so it has to follow the finder with no seek in between.
  EXPECT_TRUE(tags::IsID3Signature(*f.stream));
  EXPECT_TRUE(tags::CheckWAVStructure(*f.stream));
}

// TagLib's WAV writer (tests/tools) names the tag chunk "ID3 ".
TEST(WAVContainer, TagWrittenByTagLibIsFound) {
  REQUIRE_TOOLS("sox", "taglib_writer");
  testsupport::TempDir dir;
  const std::string path = dir / "taglib.wav";
  testsupport::MakeWav(path, {.SampleRate = 22050, .Channels = 1, .Effects = "synth 0.1 sine 440"});
  ASSERT_TRUE(RunQuietly(ShellQuote(testsupport::TagLibWriter()) + " " + ShellQuote(path)));
  const Bytes file = testsupport::ReadFileBytes(path);

  OpenedFile f = OpenBuffered(path);
  ASSERT_TRUE(tags::IsRIFFFile(*f.stream));
  const std::uint32_t size = tags::FindWAVTagChunk(*f.stream);
  // More than the ten bytes of a bare ID3v2 header. This also makes sure a chunk was found before
  // the bytes in front of its content are read.
  ASSERT_GT(size, 10u);
  const std::int64_t content = f.stream->Position();
  // The chunk header is the eight bytes in front of the content: the ID at -8 and the size at -4.
  EXPECT_EQ(std::string(file.begin() + content - 8, file.begin() + content - 4), "ID3 ");
  // Adding one and clearing the lowest bit turns 63 into 64 and leaves 64 as it is.
  EXPECT_EQ((tags::ReadLE32(file.data() + content - 4) + 1) & ~1u, size);  // rounded up to even
  EXPECT_TRUE(tags::IsID3Signature(*f.stream));
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, *f.stream);
  // 0.1 s at 22 050 Hz. The stream stands behind the fmt and data chunks by now, so this also
  // needs ReadWaveFmt to start over from the beginning.
  EXPECT_EQ(tag.SampleCount(), 2205);
  EXPECT_TRUE(tags::CheckWAVStructure(*f.stream));
}

}  // namespace
