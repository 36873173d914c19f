// The audio measurement on hand-built bytes: header decoding, the scan for
// the first frame, Xing/Info/LAME and VBRI headers, the APEv2 footer, and
// the play time, sample count and frame duration derived from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "core/BufferedStream.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "mpeg/AudioMeasurement.h"

namespace tags {
namespace {

using namespace mpegframes;
using tagbytes::APEv2Tag;
using testsupport::Ascii;

Bytes ID3v1Tag() { return tagbytes::ID3v1Block({"Title", "", "", "", "", -1, 12}); }

// The load's order of steps, on a stream at the end of the (absent) tag.
bool Measure(TID3v2Tag& tag, TStream& stream) {
  if (!SeekFirstMPEGFrame(tag, stream)) return false;
  tag.APEv2TagSize = GetAPEv2TagSize(stream);
  tag.MPEGInfo = ReadMPEGHeader(stream);
  ReadVBRHeader(tag, stream);
  MeasureBitRate(tag, stream);
  return true;
}

// ---------------------------------------------------------------------------
// Header decoding

struct THeaderCase {
  const char* name;
  std::uint32_t header;
  TMPEGVersion version;
  TMPEGLayer layer;
  bool crc;
  std::uint32_t bitRate;
  std::uint32_t sampleRate;
  std::int32_t frameSize;
  int samplesPerFrame;
  bool accepted;  // one of the seven frame starts the scan takes
};

class HeaderDecoding : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(HeaderDecoding, GivesTheTablesValuesAndLength) {
  const THeaderCase& c = GetParam();
  Bytes bytes = Frame(c.header, 8);
  TMemoryStream stream(bytes);
  stream.SetPosition(0);
  const TMPEGHeader h = ReadMPEGHeader(stream);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(h.Position, 0);
  EXPECT_EQ(h.Header, c.header);
  EXPECT_EQ(h.Version, c.version);
  EXPECT_EQ(h.Layer, c.layer);
  EXPECT_EQ(h.CRC, c.crc);
  EXPECT_EQ(h.BitRate, c.bitRate);
  EXPECT_EQ(h.SampleRate, c.sampleRate);
  EXPECT_EQ(h.FrameSize, c.frameSize);
  EXPECT_EQ(SamplesPerFrame(h.Version, h.Layer), c.samplesPerFrame);
  EXPECT_EQ(MPEGFrameSizeAt(stream), c.accepted ? c.frameSize : 0);
  EXPECT_EQ(stream.Position(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HeaderDecoding,
    ::testing::Values(
        // 144000 x 128 / 44100 = 417.96
        THeaderCase{"Mpeg1Layer3At128kAnd44100", 0xFFFB9000, tmpegv1, tmpegl3, false, 128, 44100, 417, 1152, true},
        THeaderCase{"Mpeg1Layer3Padded", 0xFFFB9200, tmpegv1, tmpegl3, false, 128, 44100, 418, 1152, true},
        THeaderCase{"Mpeg1Layer3WithCrc", 0xFFFA9000, tmpegv1, tmpegl3, true, 128, 44100, 417, 1152, true},
        // 144000 x 128 / 32000 = 576 exactly; 144000 x 320 / 48000 = 960
        THeaderCase{"Mpeg1Layer3At32000", 0xFFFB9800, tmpegv1, tmpegl3, false, 128, 32000, 576, 1152, true},
        THeaderCase{"Mpeg1Layer3At320kAnd48000", 0xFFFBE400, tmpegv1, tmpegl3, false, 320, 48000, 960, 1152, true},
        THeaderCase{"Mpeg1Layer2At320kAnd48000", 0xFFFDD400, tmpegv1, tmpegl2, false, 320, 48000, 960, 1152, true},
        THeaderCase{"Mpeg1Layer2WithCrc", 0xFFFCD400, tmpegv1, tmpegl2, true, 320, 48000, 960, 1152, true},
        // 72000 x 64 / 22050 = 208.98; 72000 x 8 / 11025 = 52.24; 72000 x 8 / 8000 = 72
        THeaderCase{"Mpeg2Layer3At64kAnd22050", 0xFFF38000, tmpegv2, tmpegl3, false, 64, 22050, 208, 576, true},
        THeaderCase{"Mpeg2Layer3WithCrcAt24000", 0xFFF28400, tmpegv2, tmpegl3, true, 64, 24000, 192, 576, true},
        THeaderCase{"Mpeg25Layer3At8kAnd11025", 0xFFE31000, tmpegv25, tmpegl3, false, 8, 11025, 52, 576, true},
        THeaderCase{"Mpeg25Layer3At8kAnd8000", 0xFFE31800, tmpegv25, tmpegl3, false, 8, 8000, 72, 576, true},
        // MPEG-2.5 with CRC is none of the seven starts.
        THeaderCase{"Mpeg25Layer3WithCrcIsNotAccepted", 0xFFE21800, tmpegv25, tmpegl3, true, 8, 8000, 72, 576, false},
        // Layer I counts 4-byte slots: (12000 x 288 / 44100 = 78.37 → 78) x 4
        THeaderCase{"Mpeg1Layer1IsNotAccepted", 0xFFFF9000, tmpegv1, tmpegl1, false, 288, 44100, 312, 384, false},
        // MPEG-2 Layer II has 1152 samples: 144000 x 64 / 22050 = 417.96
        THeaderCase{"Mpeg2Layer2IsNotAccepted", 0xFFF58000, tmpegv2, tmpegl2, false, 64, 22050, 417, 1152, false},
        // 144000 x 65535 / 44100 = 213991.8
        THeaderCase{"FreeFormat", 0xFFFB0000, tmpegv1, tmpegl3, false, 65535, 44100, 213991, 1152, true},
        THeaderCase{"BadBitRateIndex", 0xFFFBF000, tmpegv1, tmpegl3, false, 0, 44100, 0, 1152, false},
        THeaderCase{"ReservedSampleRate", 0xFFFB9C00, tmpegv1, tmpegl3, false, 128, 0, 0, 1152, false},
        THeaderCase{"ReservedVersion", 0xFFEB9000, tmpegvUnknown, tmpegl3, false, 0, 0, 0, 0, false},
        THeaderCase{"ReservedLayer", 0xFFF99000, tmpegv1, tmpeglUnknown, false, 0, 44100, 0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct TModeCase {
  const char* name;
  std::uint8_t thirdByte, fourthByte;
  TMPEGChannelMode mode;
  TMPEGModeExtension extension;
  bool privateBit, copyrighted, original;
  TMPEGEmphasis emphasis;
};

class HeaderModeBits : public ::testing::TestWithParam<TModeCase> {};

TEST_P(HeaderModeBits, DecodeAsTheirTablesSay) {
  const TModeCase& c = GetParam();
  TMemoryStream stream({0xFF, 0xFB, c.thirdByte, c.fourthByte});
  const TMPEGHeader h = ReadMPEGHeader(stream);
  EXPECT_EQ(h.ChannelMode, c.mode);
  EXPECT_EQ(h.ModeExtension, c.extension);
  EXPECT_EQ(h._Private, c.privateBit);
  EXPECT_EQ(h.Copyrighted, c.copyrighted);
  EXPECT_EQ(h.Original, c.original);
  EXPECT_EQ(h.Emphasis, c.emphasis);
  EXPECT_EQ(h.Padding, (c.thirdByte & 0x02) != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bits, HeaderModeBits,
    ::testing::Values(TModeCase{"Stereo", 0x90, 0x00, tmpegcmStereo, tmpegmeNone, false, false, false, tmpegeNo},
                      // mode 01, extension 10, original
                      TModeCase{"JointStereoMS", 0x90, 0x64, tmpegcmJointStereo, tmpegmeMS, false, false, true,
                                tmpegeNo},
                      TModeCase{"JointStereoIntensity", 0x90, 0x50, tmpegcmJointStereo, tmpegmeIntensity, false, false,
                                false, tmpegeNo},
                      TModeCase{"JointStereoBoth", 0x90, 0x70, tmpegcmJointStereo, tmpegmeIntensityMS, false, false,
                                false, tmpegeNo},
                      // the extension bits mean nothing outside joint stereo
                      TModeCase{"DualChannelIgnoresExtension", 0x90, 0xB0, tmpegcmDualChannel, tmpegmeNone, false,
                                false, false, tmpegeNo},
                      TModeCase{"MonoCopyrighted", 0x90, 0xC8, tmpegcmMono, tmpegmeNone, false, true, false, tmpegeNo},
                      TModeCase{"PrivateAndPadding", 0x93, 0x01, tmpegcmStereo, tmpegmeNone, true, false, false,
                                tmpege5015},
                      TModeCase{"ReservedEmphasis", 0x90, 0x02, tmpegcmStereo, tmpegmeNone, false, false, false,
                                tmpegeUnknown},
                      TModeCase{"CCITEmphasis", 0x90, 0x03, tmpegcmStereo, tmpegmeNone, false, false, false,
                                tmpegeCCITJ17}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadMPEGHeader, ReadsZerosBeyondTheEnd) {
  TMemoryStream stream({0xFF, 0xFB});
  const TMPEGHeader h = ReadMPEGHeader(stream);
  EXPECT_EQ(h.Header, 0xFFFB0000u);
  EXPECT_EQ(stream.Position(), 0);
}

// ---------------------------------------------------------------------------
// The scan for the first frame

struct TFrameDurationCase {
  const char* name;
  std::uint32_t header;
  std::size_t length;
  double duration;  // samples per frame / rate
};

class FramePlayTime : public ::testing::TestWithParam<TFrameDurationCase> {};

TEST_P(FramePlayTime, IsSamplesPerFrameOverTheRateExactly) {
  const auto& c = GetParam();
  TMemoryStream stream(Frames(c.header, c.length, 3));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(tag.GetFramePlayTime(), c.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FramePlayTime,
    ::testing::Values(TFrameDurationCase{"Mpeg1At44100", 0xFFFB9000, 417, 1152.0 / 44100},
                      TFrameDurationCase{"Mpeg1At48000", 0xFFFB9400, 384, 1152.0 / 48000},
                      TFrameDurationCase{"Mpeg1At32000", 0xFFFB9800, 576, 1152.0 / 32000},
                      TFrameDurationCase{"Mpeg1Layer2At48000", 0xFFFDD400, 960, 1152.0 / 48000},
                      TFrameDurationCase{"Mpeg2At22050", 0xFFF38000, 208, 576.0 / 22050},
                      TFrameDurationCase{"Mpeg2At24000", 0xFFF38400, 192, 576.0 / 24000},
                      TFrameDurationCase{"Mpeg2At16000", 0xFFF38800, 288, 576.0 / 16000},
                      TFrameDurationCase{"Mpeg25At11025", 0xFFE31000, 52, 576.0 / 11025},
                      TFrameDurationCase{"Mpeg25At8000", 0xFFE31800, 72, 576.0 / 8000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FramePlayTime, OfAFrameAt44100IsAbout26Milliseconds) {
  TMemoryStream stream(Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_NEAR(tag.GetFramePlayTime(), 0.0261224, 1e-7);
}

TEST(FramePlayTime, IsZeroWithoutMPEGAudio) {
  TID3v2Tag tag;
  EXPECT_EQ(tag.GetFramePlayTime(), 0.0);
  TMemoryStream stream(Bytes(5000, 0x11));
  EXPECT_FALSE(Measure(tag, stream));
  EXPECT_EQ(tag.SourceFileType(), sftUnknown);
  EXPECT_EQ(tag.GetFramePlayTime(), 0.0);
  EXPECT_EQ(tag.PlayTime(), 0.0);
}

TEST(FramePlayTime, FallsBackTo26MillisecondsWithoutASampleRate) {
  // Audio found but its attributes not parsed: the header stays zero.
  TMemoryStream stream(Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TID3v2Tag tag;
  ASSERT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(tag.GetFramePlayTime(), 0.026);
}

TEST(SeekFirstMPEGFrame, FindsAFrameAtTheStartOfATaglessStream) {
  TMemoryStream stream(Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TID3v2Tag tag;
  ASSERT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(ReadMPEGHeader(stream).Position, 0);
}

TEST(SeekFirstMPEGFrame, StartsAtTheStreamPositionAndStopsAtTheFirstPair) {
  Bytes bytes(300, 0x20);
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 3));
  TMemoryStream stream(bytes);
  stream.SetPosition(100);
  TID3v2Tag tag;
  ASSERT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(stream.Position(), 300);
}

TEST(SeekFirstMPEGFrame, MissesAPairWhoseSyncByteFollowsAnotherSyncByte) {
  // FF FF FB ...: the second FF is taken as the partner of the first; the
  // frame at 1 is not seen and the next one, at 1 + 417, is.
  Bytes bytes{0xFF};
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 3));
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(stream.Position(), 1 + 417);
}

TEST(SeekFirstMPEGFrame, RejectsAHeaderWithoutAFrameAtItsEndAndGoesOnTwoBytesFurther) {
  // A header at 0 whose end (417) holds no header; a real pair at 4.
  Bytes bytes = Frame(kMpeg1L3_128k_44100_JointStereo, 4);
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 3));
  ASSERT_NE(bytes[417], 0xFF);
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(stream.Position(), 4);
}

TEST(SeekFirstMPEGFrame, TakesFrameOfDifferentLengthsAsAPair) {
  // Padded 418-byte frame, then an unpadded one.
  Bytes bytes = Frame(0xFFFB9240, 418);
  Append(bytes, Frame(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length));
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  EXPECT_TRUE(SeekFirstMPEGFrame(tag, stream));
}

TEST(SeekFirstMPEGFrame, RejectsALoneFrame) {
  TMemoryStream stream(Frame(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length));
  TID3v2Tag tag;
  EXPECT_FALSE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(tag.SourceFileType(), sftUnknown);
}

struct TSearchLengthCase {
  int searchLength;
  std::size_t junk;  // bytes in front of the frames
  bool found;
};

class SearchLength : public ::testing::TestWithParam<TSearchLengthCase> {};

TEST_P(SearchLength, CountsRoundsOfOneByte) {
  const auto& c = GetParam();
  Bytes bytes(c.junk, 0x20);
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  tag.MPEGSearchLength = c.searchLength;
  EXPECT_EQ(SeekFirstMPEGFrame(tag, stream), c.found);
}

// Rounds 0..searchLength each read one byte: the frame at offset n is seen
// when searchLength >= n.
INSTANTIATE_TEST_SUITE_P(Rounds, SearchLength,
                         ::testing::Values(TSearchLengthCase{0, 0, true}, TSearchLengthCase{0, 1, false},
                                           TSearchLengthCase{1, 1, true}, TSearchLengthCase{4096, 4096, true},
                                           TSearchLengthCase{4096, 4097, false}, TSearchLengthCase{-5, 0, true},
                                           TSearchLengthCase{-5, 1, false}));

TEST(SeekFirstMPEGFrame, CountsASyncBytePairAsOneRound) {
  // FF 00 takes one round of two bytes: search length 1 reaches offset 2.
  Bytes bytes{0xFF, 0x00};
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  tag.MPEGSearchLength = 1;
  EXPECT_TRUE(SeekFirstMPEGFrame(tag, stream));
  EXPECT_EQ(stream.Position(), 2);
}

TEST(SeekFirstMPEGFrame, EndsAtTheEndOfAShortStreamWhateverTheSearchLength) {
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xFB}, Bytes{0xFF, 0xFB, 0x90}, Bytes(10000, 0xFF)}) {
    TMemoryStream stream(bytes);
    TID3v2Tag tag;
    tag.MPEGSearchLength = std::numeric_limits<std::int32_t>::max();
    EXPECT_FALSE(SeekFirstMPEGFrame(tag, stream)) << bytes.size();
  }
}

TEST(SeekFirstMPEGFrame, GivesTheSameAnswerThroughABufferedFileStream) {
  // Frames behind 3000 bytes of noise with sync bytes: memory stream and the
  // load's buffered file stream must stop at the same place.
  Bytes bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(i % 7 == 0 ? 0xFF : static_cast<std::uint8_t>(i * 37));
  Append(bytes, Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 3));
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir / "noise.mp3", bytes);
  auto file = TFileStream::Open(dir / "noise.mp3", TFileMode::fmOpenRead);
  ASSERT_TRUE(file);
  TBufferedStream buffered(*file);
  TMemoryStream memory(bytes);
  TID3v2Tag a, b;
  ASSERT_TRUE(SeekFirstMPEGFrame(a, buffered));
  ASSERT_TRUE(SeekFirstMPEGFrame(b, memory));
  EXPECT_EQ(buffered.Position(), memory.Position());
  EXPECT_EQ(ReadMPEGHeader(buffered).Header, kMpeg1L3_128k_44100_JointStereo);
}

// ---------------------------------------------------------------------------
// Xing, Info, LAME and VBRI

// Two frames of 417 bytes, the first holding a Xing/Info header at offset
// 36 (header + 32 bytes of stereo side information).
Bytes XingStream(const Xing& x, int frames = 2, std::uint32_t header = kMpeg1L3_128k_44100_JointStereo, std::size_t length = kMpeg1L3_128k_44100_Length,
                 std::size_t offset = 36) {
  Bytes bytes = Frames(header, length, frames);
  PutXing(bytes, offset, x);
  return bytes;
}

TEST(ReadVBRHeader, ReadsAXingHeaderWithAllFourFields) {
  Xing x;
  x.frames = 5000, x.bytes = 123456, x.quality = 78;
  x.lame = LameWithDelayBytes(0x24, 0x03, 0xE8);
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_EQ(stream.Position(), 0);
  const TMPEGHeader& i = tag.MPEGInfo;
  EXPECT_TRUE(i.VBR);
  EXPECT_TRUE(i.HasXing);
  EXPECT_FALSE(i.HasInfo);
  EXPECT_FALSE(i.HasVBRI);
  EXPECT_EQ(i.FrameCount, 5000);
  EXPECT_EQ(i.Bytes, 123456);
  EXPECT_EQ(i.Quality, 78u);
  EXPECT_EQ(i.EncoderShortVersionString, u"LAME3.100");
  // 24 03 E8: delay 0x24 x 16 + 0 = 576, padding 3 x 256 + 0xE8 = 1000
  EXPECT_EQ(i.EncoderDelay, 576);
  EXPECT_EQ(i.EncoderPadding, 1000);
  // (5000 x 1152 - 1576) / 44100
  EXPECT_NEAR(tag.PlayTime(), 130.5765, 1e-4);
  EXPECT_EQ(tag.PlayTime(), (5000.0 * 1152 - 1576) / 44100);
  EXPECT_EQ(tag.SampleCount(), 5000 * 1152 - 1576);
  // The average over the stream: 834 bytes / (130.58 s x 125) rounds to 0.
  EXPECT_EQ(tag.BitRate(), 0);
}

TEST(ReadVBRHeader, ReadsEveryFieldOfTheLAMEExtension) {
  Xing x;
  x.flags = 0x01;
  x.frames = 10;
  x.lame = {0x35, 0xA0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x9A, 0xBB, 0x24,
            0x03, 0xE8, 0xCC, 0xDD, 0x01, 0x02, 0x10, 0x20, 0x30, 0x40, 0x05, 0x06, 0x07, 0x08};
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  const TMPEGHeader& i = tag.MPEGInfo;
  EXPECT_EQ(i.InfoTagRevision, 3);
  EXPECT_EQ(i.VBRMethod, 5);
  EXPECT_EQ(i.LowpassFilterValue, 16000);  // 0xA0 = 160, x 100
  std::uint32_t peakBits;
  std::memcpy(&peakBits, &i.PeakSignalSmplitude, 4);
  EXPECT_EQ(peakBits, 0x44332211u);  // file order, first byte lowest
  EXPECT_EQ(i.RadioReplayGain, 0x6655);
  EXPECT_EQ(i.AudiophileReplayGain, 0x8877);
  EXPECT_EQ(i.EncodingFlags, 9);
  EXPECT_EQ(i.ATHType, 0xA);
  EXPECT_EQ(i.ABROrMinimalBitrate, 0xBB);
  EXPECT_EQ(i.Misc, 0xCC);
  EXPECT_EQ(i.MP3Gain, 0xDD);
  EXPECT_EQ(i.PresetAndSurroundInfo, 0x0201);
  EXPECT_EQ(i.MusicLength, 0x40302010u);
  EXPECT_EQ(i.MusicCRC, 0x0605);
  EXPECT_EQ(i.CRC16OfInfoTag, 0x0807);
}

TEST(ReadVBRHeader, TakesAnInfoHeaderAsConstantBitRate) {
  Xing x;
  x.tag = "Info";
  x.frames = 5000, x.bytes = 5000 * 417;
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_FALSE(tag.MPEGInfo.VBR);
  EXPECT_TRUE(tag.MPEGInfo.HasInfo);
  EXPECT_FALSE(tag.MPEGInfo.HasXing);
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 5000);
  EXPECT_EQ(tag.BitRate(), 128);
  EXPECT_EQ(tag.PlayTime(), 5000.0 * 1152 / 44100);
}

TEST(ReadVBRHeader, SkipsOnlyTheFieldsWhoseFlagsAreSet) {
  // Frames and quality, no byte count, no table: the encoder string then
  // stands 8 bytes behind the flags.
  Xing x;
  x.flags = 0x09;
  x.frames = 77, x.quality = 55;
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 77);
  EXPECT_EQ(tag.MPEGInfo.Bytes, 0);
  EXPECT_EQ(tag.MPEGInfo.Quality, 55u);
  EXPECT_EQ(tag.MPEGInfo.EncoderShortVersionString, u"LAME3.100");
}

struct TXingPlaceCase {
  const char* name;
  std::uint32_t header;
  std::size_t length;
  std::size_t offset;  // 4 + side information
};

class XingPlace : public ::testing::TestWithParam<TXingPlaceCase> {};

TEST_P(XingPlace, FollowsTheSideInformationOfVersionAndChannels) {
  const auto& c = GetParam();
  Xing x;
  x.frames = 1000;
  TMemoryStream stream(XingStream(x, 2, c.header, c.length, c.offset));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_TRUE(tag.MPEGInfo.HasXing);
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    SideInformation, XingPlace,
    ::testing::Values(TXingPlaceCase{"Mpeg1Stereo", 0xFFFB9000, 417, 4 + 32},
                      TXingPlaceCase{"Mpeg1Mono", 0xFFFB90C0, 417, 4 + 17},
                      // a CRC after the header does not move the tag: LAME -p writes it there
                      TXingPlaceCase{"Mpeg1StereoWithCrc", 0xFFFA9000, 417, 4 + 32},
                      TXingPlaceCase{"Mpeg2Stereo", 0xFFF38000, 208, 4 + 17},
                      TXingPlaceCase{"Mpeg2Mono", 0xFFF380C0, 208, 4 + 9},
                      TXingPlaceCase{"Mpeg25Mono", 0xFFE340C0, 208, 4 + 9}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadVBRHeader, SubtractsDelayAndPaddingOnlyWithALAMEExtension) {
  // 5000 frames, and behind the encoder string the 27 bytes of a LAME
  // extension with 576 + 1000 samples of delay and padding.
  auto measure = [](const char* encoder, TID3v2Tag& tag) {
    Xing x;
    x.frames = 5000;
    x.encoder = encoder;
    x.lame = LameWithDelayBytes(0x24, 0x03, 0xE8);
    TMemoryStream stream(XingStream(x));
    return Measure(tag, stream);
  };
  // Behind an encoder string that is not LAME's the same bytes are no delay
  // and padding, and the play time is the whole frame count.
  for (const char* encoder : {"Xing VBR ", "", "GOGO1.00 "}) {
    TID3v2Tag tag;
    ASSERT_TRUE(measure(encoder, tag));
    EXPECT_EQ(tag.PlayTime(), 5000.0 * 1152 / 44100) << encoder;
    EXPECT_EQ(tag.SampleCount(), 5000 * 1152) << encoder;
  }
  for (const char* encoder : {"LAME3.99r", "L3.99r   ", "Lavf59.27", "Lavc59.37"}) {
    TID3v2Tag tag;
    ASSERT_TRUE(measure(encoder, tag));
    EXPECT_EQ(tag.SampleCount(), 5000 * 1152 - 1576) << encoder;
  }
}

TEST(ReadVBRHeader, NeverGivesANegativePlayTime) {
  // One frame, but 4095 + 4095 samples of delay and padding.
  Xing x;
  x.frames = 1;
  x.lame = LameWithDelayBytes(0xFF, 0xFF, 0xFF);
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_EQ(tag.MPEGInfo.EncoderDelay, 4095);
  EXPECT_EQ(tag.MPEGInfo.EncoderPadding, 4095);
  EXPECT_EQ(tag.PlayTime(), 0.0);
  EXPECT_EQ(tag.SampleCount(), 0);
  EXPECT_EQ(tag.BitRate(), 128);
}

TEST(ReadVBRHeader, KeepsTheHeadersBitRateWhenTheAverageCannotBeOne) {
  // A frame count of 1 with 1151 samples of delay (47 F0 00: 0x47 x 16 + 15)
  // leaves 1 sample = 22.7 us for 8 MB: 8e6 / (22.7e-6 x 125) = 2.8e9
  // kbit/s, beyond any 32-bit bit rate.
  Xing x;
  x.frames = 1;
  x.lame = LameWithDelayBytes(0x47, 0xF0, 0x00);
  Bytes bytes = XingStream(x, 2);
  bytes.resize(8'000'000, 0);
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  ASSERT_EQ(tag.PlayTime(), 1.0 / 44100);
  EXPECT_EQ(tag.BitRate(), 128);
}

TEST(ReadVBRHeader, ReadsAVBRIHeader) {
  // 1000 frames of 1152 samples at 44100 Hz = 26.122 s; the stream holds
  // only 100 frames, and the bit rate comes from the stream's size.
  Bytes bytes = Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 100);
  PutVBRI(bytes, 75, 417000, 1000);
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  const TMPEGHeader& i = tag.MPEGInfo;
  EXPECT_TRUE(i.VBR);
  EXPECT_TRUE(i.HasVBRI);
  EXPECT_FALSE(i.HasXing || i.HasInfo);
  EXPECT_EQ(i.Quality, 75u);
  EXPECT_EQ(i.Bytes, 417000);
  EXPECT_EQ(i.FrameCount, 1000);
  EXPECT_EQ(tag.PlayTime(), 1000.0 * 1152 / 44100);
  // 41700 bytes / (26.1224 s x 125) = 12.77 → 13
  EXPECT_EQ(tag.BitRate(), 13);
}

TEST(ReadVBRHeader, PrefersXingOverVBRI) {
  // A mono MPEG-1 frame has its Xing tag at 21, clear of VBRI's place at 36.
  Xing x;
  x.flags = 0x01;
  x.frames = 10;
  Bytes mono = Frames(0xFFFB90C0, kMpeg1L3_128k_44100_Length, 2);
  PutXing(mono, 21, x);
  PutVBRI(mono, 1, 2, 3);
  TMemoryStream both(mono);
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, both));
  EXPECT_TRUE(tag.MPEGInfo.HasXing);
  EXPECT_FALSE(tag.MPEGInfo.HasVBRI);
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 10);
}

TEST(ReadVBRHeader, FindsNothingInAPlainFrame) {
  TMemoryStream stream(Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_FALSE(tag.MPEGInfo.VBR || tag.MPEGInfo.HasXing || tag.MPEGInfo.HasInfo || tag.MPEGInfo.HasVBRI);
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 0);
  EXPECT_EQ(tag.BitRate(), 128);
  EXPECT_EQ(tag.SampleCount(), 0);
}

TEST(ReadVBRHeader, ReadsZerosWhereATruncatedFrameEnds) {
  // MPEG-2.5 8 kbit/s frames are 52 bytes: a Xing header with a table runs
  // past the second frame and the end of the stream.
  Bytes bytes = Frames(0xFFE31000, 52, 2);
  bytes.resize(200, 0);
  Xing x;
  x.frames = 3;
  PutXing(bytes, 4 + 17, x);
  PutBE32(bytes, 52, 0xFFE31000);  // the second frame's header, inside the table
  bytes.resize(104 + 20);          // cut inside the table of contents
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_TRUE(tag.MPEGInfo.HasXing);
  EXPECT_EQ(tag.MPEGInfo.FrameCount, 3);
  EXPECT_EQ(tag.MPEGInfo.EncoderShortVersionString, std::u16string(9, u'\0'));
  EXPECT_EQ(stream.Position(), 0);
}

// ---------------------------------------------------------------------------
// APEv2

// Audio (two frames), then whatever ends the file.
Bytes AudioThen(const std::vector<Bytes>& tail) {
  Bytes bytes = Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2);
  for (const Bytes& t : tail) Append(bytes, t);
  return bytes;
}

std::int32_t APESizeFrom(const Bytes& bytes, std::int64_t position = 0) {
  TMemoryStream stream(bytes);
  stream.SetPosition(position);
  const std::int32_t size = GetAPEv2TagSize(stream);
  EXPECT_EQ(stream.Position(), position);
  return size;
}

TEST(GetAPEv2TagSize, ReadsTheFootersSizeAtTheEnd) { EXPECT_EQ(APESizeFrom(AudioThen({APEv2Tag(100)})), 100); }

TEST(GetAPEv2TagSize, FindsTheFooterInFrontOfAnID3v1Tag) {
  EXPECT_EQ(APESizeFrom(AudioThen({APEv2Tag(100), ID3v1Tag()})), 100);
}

TEST(GetAPEv2TagSize, DoesNotSeeAFooterBehindALyrics3Tag) {
  EXPECT_EQ(APESizeFrom(AudioThen({APEv2Tag(100), tagbytes::Lyrics3Tag({{"LYR", "la la"}}), ID3v1Tag()})), 0);
}

TEST(GetAPEv2TagSize, IsZeroWithoutAFooter) {
  EXPECT_EQ(APESizeFrom(AudioThen({})), 0);
  EXPECT_EQ(APESizeFrom(AudioThen({ID3v1Tag()})), 0);
}

struct TAPESizeCase {
  const char* name;
  std::uint32_t sizeField;
  std::size_t itemBytes;
};

class HostileAPESize : public ::testing::TestWithParam<TAPESizeCase> {};

TEST_P(HostileAPESize, IsNoAPEv2Tag) {
  const auto& c = GetParam();
  Bytes ape(c.itemBytes, 'i');
  Append(ape, APEv2Tag(c.sizeField, false));
  EXPECT_EQ(APESizeFrom(AudioThen({ape})), 0);
  EXPECT_EQ(APESizeFrom(AudioThen({ape, ID3v1Tag()})), 0);
}

// The file holds 834 bytes of audio, 100 item bytes and the footer: 966.
INSTANTIATE_TEST_SUITE_P(Sizes, HostileAPESize,
                         ::testing::Values(TAPESizeCase{"All32Bits", 0xFFFFFFFF, 100},
                                           TAPESizeCase{"AboveInt32", 0x80000020, 100},
                                           TAPESizeCase{"LargestInt32", 0x7FFFFFFF, 100},
                                           TAPESizeCase{"LargerThanTheFile", 967, 100},
                                           TAPESizeCase{"SmallerThanTheFooter", 31, 100},
                                           TAPESizeCase{"Zero", 0, 100}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GetAPEv2TagSize, IsBoundedByTheAudioStart) {
  // 834 bytes of audio, 8 item bytes and the footer: the 40-byte tag fits
  // behind an audio start of 834, not behind 835 or behind its own footer.
  const Bytes bytes = AudioThen({APEv2Tag(40)});
  EXPECT_EQ(APESizeFrom(bytes, 834), 40);
  EXPECT_EQ(APESizeFrom(bytes, 835), 0);
  EXPECT_EQ(APESizeFrom(bytes, 850), 0);
  const Bytes withID3v1 = AudioThen({APEv2Tag(40), ID3v1Tag()});
  EXPECT_EQ(APESizeFrom(withID3v1, 834), 40);
  EXPECT_EQ(APESizeFrom(withID3v1, 835), 0);
}

TEST(GetAPEv2TagSize, IsZeroForStreamsShorterThanAFooter) {
  EXPECT_EQ(APESizeFrom(Bytes{}), 0);
  EXPECT_EQ(APESizeFrom(Ascii("APETAGEX")), 0);
  Bytes ape = APEv2Tag(32);
  EXPECT_EQ(APESizeFrom(ape), 32);
  ape.erase(ape.begin());
  EXPECT_EQ(APESizeFrom(ape), 0);
}

TEST(IsAPEv2Footer, TellsThePreamble) {
  TMemoryStream yes(Ascii("APETAGEX"));
  EXPECT_TRUE(IsAPEv2Footer(yes));
  TMemoryStream no(Ascii("APETAGEY"));
  EXPECT_FALSE(IsAPEv2Footer(no));
  TMemoryStream shortOne(Ascii("APETAGE"));
  EXPECT_FALSE(IsAPEv2Footer(shortOne));
}

TEST(MeasureBitRate, LeavesTheAPEv2TagOutOfTheAverage) {
  // 100 frames of 417 bytes behind a VBRI header of 100 frames:
  // 41700 bytes / (2.6122 s x 125) = 127.7 → 128, whatever the tag adds.
  Bytes bytes = Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 100);
  PutVBRI(bytes, 0, 0, 100);
  Append(bytes, APEv2Tag(20000));
  TMemoryStream stream(bytes);
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  EXPECT_EQ(tag.APEv2TagSize, 20000);
  EXPECT_EQ(tag.BitRate(), 128);
}

// ---------------------------------------------------------------------------
// Play time from "TLEN"

TEST(PlayTime, ComesFromTLENWhenAsked) {
  TMemoryStream stream(Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 2));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  ASSERT_TRUE(tag.SetText(u"TLEN", u"183000", teANSI));
  tag.UseTLENForPlaytime = true;
  EXPECT_EQ(tag.PlayTime(), 183.0);
}

TEST(PlayTime, IgnoresTLENUnlessAsked) {
  Xing x;
  x.tag = "Info";
  x.frames = 100;
  TMemoryStream stream(XingStream(x));
  TID3v2Tag tag;
  ASSERT_TRUE(Measure(tag, stream));
  ASSERT_TRUE(tag.SetText(u"TLEN", u"183000", teANSI));
  EXPECT_EQ(tag.PlayTime(), 100.0 * 1152 / 44100);
}

TEST(PlayTime, FallsBackToTheAudioWhenTLENSaysNothing) {
  for (const char16_t* text : {u"", u"abc", u"-5000", u"0", u"99999999999"}) {
    Xing x;
    x.tag = "Info";
    x.frames = 100;
    TMemoryStream stream(XingStream(x));
    TID3v2Tag tag;
    ASSERT_TRUE(Measure(tag, stream));
    tag.SetText(u"TLEN", text, teANSI);
    tag.UseTLENForPlaytime = true;
    EXPECT_EQ(tag.PlayTime(), 100.0 * 1152 / 44100);
  }
}

}  // namespace
}  // namespace tags
