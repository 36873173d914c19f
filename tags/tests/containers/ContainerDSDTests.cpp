// DSF and DSDIFF: the tag finders, the property readers (DSF's fmt chunk,
// TDFFInfo), the structure checks; small hand-built files from the
// documented layouts, read also by mutagen as the independent reader and
// tagged by it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "containers/ContainerInfo.h"
#include "containers/DSDIFFContainer.h"
#include "containers/DSFContainer.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"

namespace {

using namespace containertest;
using tags::TDFFInfo;
using tags::TID3v2Tag;
using tags::TMemoryStream;

// Rewinds, then looks for a tag only once the signature test passes, so 0 means either "not a DSF
// file" or "no tag". On success the stream is left at the tag's first byte, and the callers check
// that position as well as the size.
std::uint32_t FindDSF(TMemoryStream& s) {
  s.SetPosition(0);
  if (!tags::IsDSFFile(s)) return 0;
  return tags::FindDSFTag(s);
}
// Works like FindDSF, but the size returned is that of the tag chunk's data with its pad byte. The
// position afterwards also matters: the start of that data when a tag was found, the end of FRM8
// when none was.
std::uint32_t FindDSDIFF(TMemoryStream& s) {
  s.SetPosition(0);
  if (!tags::IsDSDIFFFile(s)) return 0;
  return tags::FindDSDIFFTagChunk(s);
}

// mutagen's "length sample_rate channels" of a file.
struct MutagenNumbers {
  // Starts at -1 because extraction from an empty string fails before it writes anything. The
  // callers' check for a length of at least 0 then stops the test instead of comparing made-up
  // numbers.
  double length = -1;
  unsigned rate = 0, channels = 0;
};
MutagenNumbers ReadWithMutagen(const std::string& path) {
  MutagenNumbers m;
  std::istringstream in(MutagenInfo(path));
  in >> m.length >> m.rate >> m.channels;
  return m;
}

// --- DSF ----------------------------------------------------------------------

TEST(DSFContainer, StereoOneBitTenSecondsGivesPlayTimeAndBitRate) {
  // 28 224 000 samples at 2 822 400 Hz: 10 s; 2 × 28 224 000 × 1 bit ÷ 8 ÷ 10 ÷ 125 = 5644.8 → 5645.
  TMemoryStream s = Stream(DsfFile({}));
  // An arbitrary position other than 0 shows two things: the reader finds the header wherever the
  // stream stands, and it puts the position back afterwards.
  s.SetPosition(4);
  TID3v2Tag tag;
  EXPECT_TRUE(tags::ReadDSFInfo(tag, s));
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(tag.DSFInfo.FormatVersion, 1u);
  EXPECT_EQ(tag.DSFInfo.ChannelType, tags::dsfctStereo);
  EXPECT_EQ(tag.DSFInfo.ChannelNumber, 2u);
  EXPECT_EQ(tag.DSFInfo.SamplingFrequency, 2822400u);
  EXPECT_EQ(tag.DSFInfo.BitsPerSample, 1u);
  EXPECT_EQ(tag.DSFInfo.SampleCount, 28224000u);
  EXPECT_EQ(tag.DSFInfo.BlockSizePerChannel, 4096u);
  EXPECT_DOUBLE_EQ(tag.DSFInfo.PlayTime, 10.0);
  EXPECT_EQ(tag.DSFInfo.BitRate(), 5645);
  // The tag's general accessors must give the same values as DSFInfo once a DSF file has been
  // read.
  EXPECT_DOUBLE_EQ(tag.PlayTime(), 10.0);
  EXPECT_EQ(tag.SampleCount(), 28224000);
  EXPECT_EQ(tag.BitRate(), 5645);
}

TEST(DSFContainer, ChannelTypesOutsideOneToSevenAreUnknown) {
  // 0 and 8 are the nearest values on either side of the valid range, and the last is the largest
  // the field can hold. An unknown type does not fail the read; only ChannelType shows it.
  for (std::uint32_t type : {0u, 8u, 0xFFFFFFFFu}) {
    DsfParams p;
    p.channelType = type;
    TMemoryStream s = Stream(DsfFile(p));
    TID3v2Tag tag;
    EXPECT_TRUE(tags::ReadDSFInfo(tag, s));
    EXPECT_EQ(tag.DSFInfo.ChannelType, tags::dsfctUnknown) << type;
  }
  DsfParams p;
  p.channelType = 7;
  TMemoryStream s = Stream(DsfFile(p));
  TID3v2Tag tag;
  tags::ReadDSFInfo(tag, s);
  EXPECT_EQ(tag.DSFInfo.ChannelType, tags::dsfct51Channels);
}

TEST(DSFContainer, TagIsFoundAtTheMetadataPointerOnly) {
  DsfParams p;
  p.tag = ID3v2Tag(200);
  const Bytes file = DsfFile(p);
  TMemoryStream tagged = Stream(file);
  EXPECT_EQ(FindDSF(tagged), 200u);
  // The tag starts behind the 28-byte DSD chunk, the 52-byte fmt chunk, the 12-byte data chunk
  // header and 64 bytes of audio, so at 156. The finder must leave the stream there.
  EXPECT_EQ(tagged.Position(), 28 + 52 + 12 + 64);

  TMemoryStream none = Stream(DsfFile({}));  // pointer 0
  EXPECT_EQ(FindDSF(none), 0u);

  Bytes notID3 = file;
  // Spoils the first letter of "ID3" while the metadata pointer stays valid, so the finder has to
  // check the signature at the target and not trust the pointer alone.
  notID3[28 + 52 + 12 + 64] = 'X';
  TMemoryStream bad = Stream(notID3);
  EXPECT_EQ(FindDSF(bad), 0u);
}

// Play time divides by the rate, and bit rate in turn by the play time. A rate of 0 must therefore
// give 0 for both, not infinity or NaN, while the read itself still succeeds.
TEST(DSFContainer, ZeroSamplingFrequencyGivesZeroPlayTimeAndBitRate) {
  DsfParams p;
  p.rate = 0;
  TMemoryStream s = Stream(DsfFile(p));
  TID3v2Tag tag;
  EXPECT_TRUE(tags::ReadDSFInfo(tag, s));
  EXPECT_EQ(tag.DSFInfo.PlayTime, 0.0);
  EXPECT_EQ(tag.DSFInfo.BitRate(), 0);
  EXPECT_EQ(tag.PlayTime(), 0.0);
  EXPECT_EQ(tag.BitRate(), 0);
}

TEST(DSFContainer, MissingFmtChunkReadsNothing) {
  Bytes file = DsfFile({});
  // Offset 28 is where the fmt chunk starts, directly behind the DSD chunk. Without its id the
  // reader returns false and the fields keep their initial zeros.
  file[28] = 'X';  // "fmt " → "Xmt "
  TMemoryStream s = Stream(file);
  TID3v2Tag tag;
  EXPECT_FALSE(tags::ReadDSFInfo(tag, s));
  EXPECT_EQ(tag.DSFInfo.SamplingFrequency, 0u);
  EXPECT_EQ(tag.PlayTime(), 0.0);
}

TEST(DSFContainer, StructureCheckFailsWhenTheTotalSizeExceedsTheFile) {
  const Bytes file = DsfFile({});
  TMemoryStream valid = Stream(file);
  valid.SetPosition(9);
  EXPECT_TRUE(tags::CheckDSFStructure(valid));
  EXPECT_EQ(valid.Position(), 9);
  // Drops one byte but leaves the total size in the header as it was, so the header claims exactly
  // one byte more than there is. This is the smallest excess the check must catch.
  Bytes cut(file.begin(), file.end() - 1);
  TMemoryStream c = Stream(cut);
  EXPECT_FALSE(tags::CheckDSFStructure(c));
  Bytes notDSF = file;
  notDSF[0] = 'X';
  TMemoryStream n = Stream(notDSF);
  EXPECT_FALSE(tags::CheckDSFStructure(n));
}

TEST(DSFContainer, MutagenReadsOurLayoutAlikeAndItsTagIsFound) {
  testsupport::TempDir dir;
  const std::string path = dir / "x.dsf";
  DsfParams p;
  p.sampleCount = 2822400 / 2;  // half a second
  // 4096 bytes hold 32 768 one-bit samples per channel, far fewer than the 1 411 200 declared.
  // Both readers must therefore take the half second from the fmt chunk's sample count and not
  // from the amount of audio.
  p.dataBytes = 2 * 4096;       // one block per channel
  testsupport::WriteFileBytes(path, DsfFile(p));
  const MutagenNumbers m = ReadWithMutagen(path);
  ASSERT_GE(m.length, 0) << "mutagen cannot read the file";

  TMemoryStream s = Stream(testsupport::ReadFileBytes(path));
  TID3v2Tag tag;
  ASSERT_TRUE(tags::ReadDSFInfo(tag, s));
  EXPECT_DOUBLE_EQ(tag.PlayTime(), m.length);
  EXPECT_EQ(tag.DSFInfo.SamplingFrequency, m.rate);
  EXPECT_EQ(tag.DSFInfo.ChannelNumber, m.channels);

  ASSERT_TRUE(TagWithMutagen(path, "mutagen.dsf.DSF"));
  // The file is read again because mutagen changed it on disk, while the earlier stream holds the
  // bytes from before the tagging.
  TMemoryStream tagged = Stream(testsupport::ReadFileBytes(path));
  const std::uint32_t size = FindDSF(tagged);
  EXPECT_GT(size, 10u);
  EXPECT_EQ(tagged.Position(), 28 + 52 + 12 + 2 * 4096);  // mutagen appends behind the data
  EXPECT_TRUE(tags::CheckDSFStructure(tagged));
}

// --- DSDIFF -------------------------------------------------------------------

Bytes DSDIFFFile(std::uint16_t channels, std::size_t soundBytes, const Bytes& extra = {}) {
  // The extra bytes must be whole chunks already. They go behind the sound chunk but inside the
  // form, so its size covers them.
  return FormDSD(Concat({Fver(), ChunkBE64("PROP", SoundProperties(2822400, channels)),
                         ChunkBE64("DSD ", Bytes(soundBytes, 0x69)), extra}));
}

TEST(DSDIFFContainer, StereoSoundChunkGivesSampleCountPlayTimeBitRateAndRatio) {
  // 7 056 000 bytes of stereo 1-bit: 28 224 000 samples per channel, 10 s at 2 822 400 Hz.
  TMemoryStream s = Stream(DSDIFFFile(2, 7056000));
  TDFFInfo info;
  EXPECT_TRUE(info.LoadFromStream(s));
  EXPECT_EQ(info.FormatVersion, u"1.5");
  EXPECT_EQ(info.SampleRate, 2822400u);
  EXPECT_EQ(info.ChannelNumber, 2);
  EXPECT_EQ(info.CompressionName, u"Not Compressed");
  EXPECT_EQ(info.SoundDataLength, 7056000u);
  EXPECT_EQ(info.SampleCount, 28224000u);
  EXPECT_DOUBLE_EQ(info.PlayTime, 10.0);
  EXPECT_EQ(info.BitRate, 5645u);
  // The ratio is the stored sound size over the uncompressed size, here 7 056 000 ÷ 7 056 000.
  EXPECT_DOUBLE_EQ(info.Ratio, 1.0);
}

struct ChannelCase {
  std::uint16_t channels;
  // The total over all channels, not the size per channel.
  std::size_t bytes;
};
class DSDIFFChannels : public testing::TestWithParam<ChannelCase> {};

TEST_P(DSDIFFChannels, PlayTimeIsSampleCountOverRateAsMutagenSays) {
  const ChannelCase c = GetParam();
  const Bytes file = DSDIFFFile(c.channels, c.bytes);
  TMemoryStream s = Stream(file);
  TDFFInfo info;
  ASSERT_TRUE(info.LoadFromStream(s));
  // Every byte holds 8 samples of one channel.
  EXPECT_EQ(info.SampleCount, c.bytes * 8 / c.channels);
  EXPECT_DOUBLE_EQ(info.PlayTime, static_cast<double>(c.bytes * 8 / c.channels) / 2822400);

  testsupport::TempDir dir;
  const std::string path = dir / "x.dff";
  testsupport::WriteFileBytes(path, file);
  const MutagenNumbers m = ReadWithMutagen(path);
  ASSERT_GE(m.length, 0) << "mutagen cannot read the file";
  // mutagen's number arrives as text, so a small tolerance is allowed. One sample lasts about
  // 3.5e-7 s, so a count that is off by one still fails.
  EXPECT_NEAR(info.PlayTime, m.length, 1e-9);
  EXPECT_EQ(info.ChannelNumber, m.channels);
  EXPECT_EQ(info.SampleRate, m.rate);
}

// One second of one channel takes 2 822 400 ÷ 8 = 352 800 bytes. The five-channel case has 882 000
// bytes: × 8 ÷ 5 = 1 411 200 samples, half a second. The six-channel case adds one byte per
// channel to a full second, so 2 822 408 samples.
INSTANTIATE_TEST_SUITE_P(Layouts, DSDIFFChannels,
                         testing::Values(ChannelCase{1, 352800},   // mono, 1 s
                                         ChannelCase{2, 176400},   // stereo, a quarter second
                                         ChannelCase{2, 352802},   // not whole seconds
                                         ChannelCase{5, 352800 * 5 / 2},
                                         ChannelCase{6, 352800 * 6 + 6}));

TEST(DSDIFFContainer, DSTChunkGivesPlayTimeFromItsFramesAndTheRatio) {
  // 750 frames at 75 per second: 10 s; 3 528 000 bytes against 7 056 000 uncompressed: 0.5.
  const Bytes frte = ChunkBE64("FRTE", ByteWriter().BE32(750).BE16(75));
  // The frame information chunk sits inside the DST chunk and counts towards its size. Its 18
  // bytes (12 of header, 6 of data) are taken off the filler so that the chunk comes to exactly 3
  // 528 000 bytes.
  TMemoryStream s = Stream(FormDSD(Concat({Fver(1, 3), ChunkBE64("PROP", SoundProperties(2822400, 2, "DST ", "DST")),
                                           ChunkBE64("DST ", Concat({frte, Bytes(3528000 - frte.size(), 0)}))})));
  TDFFInfo info;
  ASSERT_TRUE(info.LoadFromStream(s));
  EXPECT_EQ(info.FormatVersion, u"1.3");
  EXPECT_EQ(info.CompressionName, u"DST Encoded");
  EXPECT_EQ(info.DSTFramesCount, 750u);
  EXPECT_EQ(info.DSTFramesRate, 75);
  EXPECT_DOUBLE_EQ(info.PlayTime, 10.0);
  EXPECT_EQ(info.SampleCount, 28224000u);
  // The bit rate is that of the decoded audio, so it equals the uncompressed file's although half
  // the bytes are stored.
  EXPECT_EQ(info.BitRate, 5645u);
  EXPECT_DOUBLE_EQ(info.Ratio, 0.5);
}

TEST(DSDIFFContainer, OddAndUnknownChunksBeforeTheSoundArePassedOver) {
  // A comment of odd size (with its pad byte) and a chunk no reader knows.
  TMemoryStream s = Stream(FormDSD(Concat({Fver(1, 4), ChunkBE64("COMT", Bytes(7, 'c')), ChunkBE64("XYZW", Bytes(3, 0)),
                                           ChunkBE64("PROP", SoundProperties(5644800, 2)),
                                           ChunkBE64("DSD ", Bytes(1411200, 0))})));
  TDFFInfo info;
  ASSERT_TRUE(info.LoadFromStream(s));
  EXPECT_EQ(info.FormatVersion, u"1.4");
  EXPECT_EQ(info.SampleRate, 5644800u);
  // 1 411 200 bytes × 8 ÷ 2 channels = 5 644 800 samples, one second at this rate.
  EXPECT_DOUBLE_EQ(info.PlayTime, 1.0);
}

TEST(DSDIFFContainer, UnknownFormatVersionIsEmptyAndUnknownCompressionLeavesTheName) {
  TMemoryStream s = Stream(FormDSD(Concat({Fver(2, 0), ChunkBE64("PROP", SoundProperties(2822400, 2, "ABCD"))})));
  TDFFInfo info;
  // A value set beforehand shows that loading does not clear the name: an unknown compression
  // leaves whatever the caller had. The file has no sound chunk either, and the load still
  // succeeds.
  info.CompressionName = u"earlier";
  ASSERT_TRUE(info.LoadFromStream(s));
  EXPECT_TRUE(info.FormatVersion.empty());
  EXPECT_EQ(info.CompressionName, u"earlier");
}

TEST(DSDIFFContainer, ID3v2TagInFrontOfTheDataIsPassedOver) {
  TMemoryStream s = Stream(Concat({ID3v2Tag(128), DSDIFFFile(2, 176400)}));
  TDFFInfo info;
  ASSERT_TRUE(info.LoadFromStream(s));
  EXPECT_DOUBLE_EQ(info.PlayTime, 0.25);  // 176 400 bytes × 8 ÷ 2 channels ÷ 2 822 400 Hz
}

TEST(DSDIFFContainer, OtherDataIsNoDSDIFF) {
  TMemoryStream wav = Stream(RiffFile(ChunkLE32("data", Bytes(100))));
  TDFFInfo info;
  EXPECT_FALSE(info.LoadFromStream(wav));
  Bytes notDSD = DSDIFFFile(2, 100);
  // Offset 12 is the form type, behind the 4-byte "FRM8" and its 8-byte size. "FRM8" alone must
  // not be enough to accept a file.
  notDSD[12] = 'X';
  TMemoryStream s = Stream(notDSD);
  EXPECT_FALSE(info.LoadFromStream(s));
  s.SetPosition(0);
  EXPECT_FALSE(tags::IsDSDIFFFile(s));
}

TEST(DSDIFFContainer, ZeroRateOrChannelsOrFrameRateGiveZeroValues) {
  TMemoryStream noChannels = Stream(DSDIFFFile(0, 1000));
  TDFFInfo a;
  ASSERT_TRUE(a.LoadFromStream(noChannels));
  EXPECT_EQ(a.SampleCount, 0u);
  EXPECT_EQ(a.PlayTime, 0.0);
  EXPECT_EQ(a.BitRate, 0u);

  TMemoryStream noRate = Stream(FormDSD(Concat({ChunkBE64("PROP", SoundProperties(0, 2)), ChunkBE64("DSD ", Bytes(1000))})));
  TDFFInfo b;
  ASSERT_TRUE(b.LoadFromStream(noRate));
  // The count needs only the channels, so it survives a missing rate: 1000 × 8 ÷ 2 = 4000. Play
  // time and bit rate need the rate and become 0.
  EXPECT_EQ(b.SampleCount, 4000u);
  EXPECT_EQ(b.PlayTime, 0.0);
  EXPECT_EQ(b.BitRate, 0u);

  // A frame rate of 0 leaves the 750 frames without a duration, and the sample count, bit rate and
  // ratio of a DST file must then be 0 too.
  TMemoryStream noFrameRate = Stream(FormDSD(Concat({ChunkBE64("PROP", SoundProperties(2822400, 2, "DST ")),
                                                     ChunkBE64("DST ", ChunkBE64("FRTE", ByteWriter().BE32(750).BE16(0)))})));
  TDFFInfo c;
  ASSERT_TRUE(c.LoadFromStream(noFrameRate));
  EXPECT_EQ(c.PlayTime, 0.0);
  EXPECT_EQ(c.SampleCount, 0u);
  EXPECT_EQ(c.BitRate, 0u);
  EXPECT_EQ(c.Ratio, 0.0);
}

TEST(DSDIFFContainer, TagChunkIsFoundAndTheTagSValuesStayZero) {
  TMemoryStream s = Stream(DSDIFFFile(2, 1000, ChunkBE64("ID3 ", ID3v2Tag(99))));
  // The 99-byte tag is followed by a pad byte, so the finder gives 100. The next line reads 99
  // from the tag's own header, which works only because the finder left the stream there.
  EXPECT_EQ(FindDSDIFF(s), 100u);
  EXPECT_EQ(tags::TagSizeAtStream(s), 99u);
  TID3v2Tag tag;
  ASSERT_TRUE(tag.DFFInfo.LoadFromStream(s));
  EXPECT_EQ(tag.PlayTime(), 0.0);  // DSDIFF's values live in DFFInfo
  TMemoryStream none = Stream(DSDIFFFile(2, 1000));
  EXPECT_EQ(FindDSDIFF(none), 0u);
  EXPECT_EQ(none.Position(), none.Size());  // the end of FRM8, where a tag chunk would go
}

TEST(DSDIFFContainer, StructureCheckFailsWhenTheFormSizeExceedsTheFile) {
  const Bytes file = DSDIFFFile(2, 1000);
  TMemoryStream valid = Stream(file);
  EXPECT_TRUE(tags::CheckDSDIFFStructure(valid));
  Bytes cut(file.begin(), file.end() - 1);
  TMemoryStream c = Stream(cut);
  EXPECT_FALSE(tags::CheckDSDIFFStructure(c));
}

TEST(DSDIFFContainer, LoadFromFileReadsTheFileAndFailsForAMissingOne) {
  testsupport::TempDir dir;
  const std::string path = dir / "x.dff";
  testsupport::WriteFileBytes(path, DSDIFFFile(2, 176400));
  TDFFInfo info;
  // Each char is widened to one UTF-16 unit, which gives the right name for an ASCII path.
  EXPECT_TRUE(info.LoadFromFile(std::u16string(path.begin(), path.end())));
  EXPECT_DOUBLE_EQ(info.PlayTime, 0.25);  // 176 400 bytes × 8 ÷ 2 channels ÷ 2 822 400 Hz
  EXPECT_FALSE(info.LoadFromFile(u"/nonexistent/x.dff"));
}

TEST(DSDIFFContainer, TagWrittenByMutagenIsFound) {
  testsupport::TempDir dir;
  const std::string path = dir / "x.dff";
  testsupport::WriteFileBytes(path, DSDIFFFile(2, 1000));
  ASSERT_TRUE(TagWithMutagen(path, "mutagen.dsdiff.DSDIFF"));
  const MutagenChunk chunk = MutagenTagChunk("import sys\nfrom mutagen.dsdiff import DSDIFFFile\n"
                                             "with open(sys.argv[1], 'rb') as f:\n"
                                             "  c = DSDIFFFile(f)['ID3']\n"
                                             "  print(c.data_offset, c.data_size)\n",
                                             path);
  ASSERT_GT(chunk.offset, 0);
  TMemoryStream s = Stream(testsupport::ReadFileBytes(path));
  // mutagen reports the size without padding, so an odd one is rounded up to match the finder: 99
  // would become 100, while 100 stays.
  EXPECT_EQ(FindDSDIFF(s), static_cast<std::uint32_t>(chunk.size + (chunk.size & 1)));
  EXPECT_EQ(s.Position(), chunk.offset);
  // Must come before the load below, since it tests the bytes at the position FindDSDIFF left.
  EXPECT_TRUE(tags::IsID3Signature(s));
  EXPECT_TRUE(tags::CheckDSDIFFStructure(s));
  TDFFInfo info;
  EXPECT_TRUE(info.LoadFromStream(s));
  // 1000 bytes × 8 ÷ 2 channels: the tagging must not change what is read from the sound chunk.
  EXPECT_EQ(info.SampleCount, 4000u);
}

}  // namespace
