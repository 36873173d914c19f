// The audio measurement of a load on files made by lame and twolame from sox
// signals, with ID3v1, APEv2 (mutagen), Lyrics3 and ID3v2 (id3v2) tags beside
// the audio, against the numbers that mutagen, ffprobe and ffmpeg's decoder
// give for the same files; and hostile files that must load with the "no
// tag" code and finite, non-negative numbers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "EncodedAudio.h"
#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "mpeg/AudioMeasurement.h"
#include "mpeg/VBRHeader.h"

namespace tags {
namespace {

using namespace mpegframes;
using tagbytes::APEv2Tag;
using enum testsupport::TEncoder;
using testsupport::RunCommand;
using testsupport::ShellQuote;

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::int64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

void AppendToFile(const std::string& path, const Bytes& more) {
  Bytes bytes = testsupport::ReadFileBytes(path);
  Append(bytes, more);
  testsupport::WriteFileBytes(path, bytes);
}

// What the independent readers say about a file.
struct TReference {
  double length = 0;       // mutagen: play time, LAME delay and padding taken off
  double bitRate = 0;      // mutagen, bit/s
  int sampleRate = 0;      // mutagen
  int channels = 0;        // mutagen
  double version = 0;      // mutagen: 1, 2 or 2.5
  int layer = 0;           // mutagen
  std::int64_t id3v2Size = 0;  // mutagen: bytes of the ID3v2 tag in front, 0 when none
  double ffprobeDuration = 0;  // ffprobe's format duration: every frame, nothing taken off
  std::int64_t decodedSamples = 0;  // ffmpeg's decoder, with its gapless trimming
};

TReference Probe(const std::string& file) {
  TReference r;
  std::string out;
  const char* script =
      "import sys, mutagen.mp3, mutagen.id3\n"
      "i = mutagen.mp3.MP3(sys.argv[1]).info\n"
      "try:\n"
      "    s = mutagen.id3.ID3(sys.argv[1]).size\n"
      "except mutagen.id3.ID3NoHeaderError:\n"
      "    s = 0\n"
      "print(repr(i.length), i.bitrate, i.sample_rate, i.channels, i.version, i.layer, s)\n";
  EXPECT_EQ(testsupport::RunPython(script, {file}, &out), 0) << out;
  std::istringstream(out) >> r.length >> r.bitRate >> r.sampleRate >> r.channels >> r.version >> r.layer >> r.id3v2Size;
  EXPECT_EQ(RunCommand("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + ShellQuote(file),
                       &out),
            0);
  std::istringstream(out) >> r.ffprobeDuration;
  EXPECT_EQ(RunCommand("ffmpeg -v error -i " + ShellQuote(file) + " -f s16le -ac 1 - 2>/dev/null | wc -c", &out), 0);
  std::istringstream(out) >> r.decodedSamples;
  r.decodedSamples /= 2;
  return r;
}

// The first frame of a VBR stream made without an info frame, replaced by a
// Fraunhofer VBRI frame (as FhG encoders write it) that counts the frames
// behind it and the bytes of the whole stream.
void PrependVBRIFrame(const std::string& path) {
  std::string out;
  ASSERT_EQ(RunCommand("ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 " +
                           ShellQuote(path), &out), 0);
  const auto frames = static_cast<std::uint32_t>(std::stoul(out));
  const Bytes audio = testsupport::ReadFileBytes(path);
  Bytes bytes = Frame(0xFFFB9064, kMpeg1L3_128k_44100_Length);  // 128 kbit/s, 44100 Hz, joint stereo
  PutVBRI(bytes, 75, static_cast<std::uint32_t>(audio.size() + kMpeg1L3_128k_44100_Length), frames);
  Append(bytes, audio);
  testsupport::WriteFileBytes(path, bytes);
}

enum TTail {
  ttNone,
  ttAPEv2,                // mutagen writes an APEv2 tag (header, items, footer) at the end
  ttLyrics3AndID3v1,      // hand-built Lyrics3 v2 block, then an ID3v1 tag
  ttHugeAPEv2Size,        // a lone APEv2 footer claiming 4 GiB
  ttVBRI,                 // the stream gets a VBRI frame in front
  ttID3v2InFront,         // id3v2 writes a version 2.3 tag (and an ID3v1 tag)
};

enum TInfoFrame { tifNone, tifXing, tifInfo, tifVBRI };

struct TFixtureCase {
  const char* name;
  int rate;
  int channels;
  testsupport::TEncoder encoder;
  std::string arguments;  // the encoder's, besides --quiet and the two file names
  TTail tail;
  TMPEGVersion version;
  TMPEGLayer layer;
  bool crc;
  TInfoFrame infoFrame;
};

class MeasuredFile : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(MeasuredFile, AgreesWithIndependentReaders) {
  const TFixtureCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string wav = dir / "in.wav";
  const std::string mp3 = dir / "out.mp3";
  // A 3.3 s sweep: not a whole number of frames at any rate.
  testsupport::MakeWav(
      wav, {.SampleRate = c.rate, .Channels = c.channels, .Bits = 0, .Effects = "synth 3.3 sine 300-3000 gain -3"});
  testsupport::EncodeWav(c.encoder, c.arguments, wav, mp3);

  std::int64_t apeSize = 0;  // the APEv2 footer's size field: the tag less its 32-byte header
  switch (c.tail) {
    case ttAPEv2: {
      const std::int64_t before = FileSizeOf(mp3);
      ASSERT_EQ(testsupport::RunPython("import sys, mutagen.apev2\n"
                                       "t = mutagen.apev2.APEv2()\n"
                                       "t['Title'] = 'Stellbrook'\n"
                                       "t['Artist'] = 'Silence Remover'\n"
                                       "t.save(sys.argv[1])\n",
                                       {mp3}),
                0);
      apeSize = FileSizeOf(mp3) - before - 32;
      break;
    }
    case ttLyrics3AndID3v1:
      AppendToFile(mp3, tagbytes::Lyrics3Tag({{"LYR", "Lyrics behind the audio, in front of the ID3v1 tag"}}));
      AppendToFile(mp3, tagbytes::ID3v1Block({"Stellbrook", "", "", "", "", -1, 12}));
      break;
    case ttHugeAPEv2Size: AppendToFile(mp3, APEv2Tag(0xFFFFFFFF, false)); break;
    case ttVBRI: PrependVBRIFrame(mp3); break;
    case ttID3v2InFront:
      ASSERT_EQ(RunCommand("id3v2 -t Stellbrook -a 'Silence Remover' " + ShellQuote(mp3)), 0);
      break;
    case ttNone: break;
  }

  const TReference ref = Probe(mp3);
  TID3v2Tag tag;
  const int result = tag.LoadFromFile(U16(mp3), true);
  EXPECT_EQ(result, ref.id3v2Size > 0 ? id3v2rSuccess : id3v2rNoTagFound);
  ASSERT_EQ(tag.SourceFileType(), sftMPEG);
  const TMPEGHeader& info = tag.MPEGInfo;

  EXPECT_EQ(info.Position, ref.id3v2Size);
  EXPECT_EQ(info.Version, c.version);
  EXPECT_EQ(info.Layer, c.layer);
  EXPECT_EQ(info.CRC, c.crc);
  EXPECT_EQ(info.Version == tmpegv1 ? 1.0 : info.Version == tmpegv2 ? 2.0 : 2.5, ref.version);
  EXPECT_EQ(info.Layer == tmpegl3 ? 3 : 2, ref.layer);
  EXPECT_EQ(static_cast<int>(info.SampleRate), c.rate);
  EXPECT_EQ(static_cast<int>(info.SampleRate), ref.sampleRate);
  EXPECT_EQ(info.ChannelMode == tmpegcmMono ? 1 : 2, ref.channels);
  EXPECT_EQ(info.HasXing, c.infoFrame == tifXing);
  EXPECT_EQ(info.HasInfo, c.infoFrame == tifInfo);
  EXPECT_EQ(info.HasVBRI, c.infoFrame == tifVBRI);
  EXPECT_EQ(info.VBR, c.infoFrame == tifXing || c.infoFrame == tifVBRI);
  EXPECT_EQ(tag.APEv2TagSize, apeSize);

  const int samplesPerFrame = c.layer == tmpegl3 && c.version != tmpegv1 ? 576 : 1152;
  const double frame = static_cast<double>(samplesPerFrame) / c.rate;
  EXPECT_EQ(tag.GetFramePlayTime(), frame);

  const double playTime = tag.PlayTime();
  EXPECT_NEAR(playTime, ref.length, frame) << "mutagen";
  EXPECT_NEAR(playTime, static_cast<double>(ref.decodedSamples) / c.rate, frame) << "ffmpeg's decoder";
  if (HasLAMEExtension(info)) {
    // ffprobe counts every frame and takes no delay or padding off.
    EXPECT_NEAR(static_cast<double>(info.FrameCount) * frame, ref.ffprobeDuration, frame) << "ffprobe";
  } else {
    EXPECT_NEAR(playTime, ref.ffprobeDuration, frame) << "ffprobe";
  }
  if (info.FrameCount > 0) {
    EXPECT_EQ(tag.SampleCount(), ref.decodedSamples);
  } else {
    EXPECT_EQ(tag.SampleCount(), 0);
  }

  if (info.VBR) {
    // The audio's bytes (file less the tags around it) over the play time
    // that ffmpeg decodes, in kbit/s.
    const double seconds = static_cast<double>(ref.decodedSamples) / c.rate;
    const double bytes = static_cast<double>(FileSizeOf(mp3) - ref.id3v2Size - apeSize);
    EXPECT_EQ(tag.BitRate(), static_cast<std::int32_t>(std::trunc(bytes / (seconds * 125) + 0.5)));
    // mutagen leaves out the info frame and counts untrimmed samples: up to
    // four frames' worth of difference, and 1 for the rounding.
    const double kbits = ref.bitRate / 1000;
    EXPECT_NEAR(tag.BitRate(), kbits, kbits * 4 / static_cast<double>(info.FrameCount) + 1);
  } else {
    EXPECT_EQ(tag.BitRate(), static_cast<std::int32_t>(info.BitRate));
    EXPECT_NEAR(tag.BitRate(), ref.bitRate / 1000, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, MeasuredFile,
    ::testing::Values(
        TFixtureCase{"Mpeg1Layer3CbrWithInfoAt44100", 44100, 2, eLame, "-b 128", ttNone, tmpegv1,
                     tmpegl3, false, tifInfo},
        TFixtureCase{"Mpeg1Layer3CbrWithoutInfoAt48000", 48000, 2, eLame, "-t -b 192", ttNone, tmpegv1,
                     tmpegl3, false, tifNone},
        TFixtureCase{"Mpeg1Layer3MonoWithCrcAt32000", 32000, 1, eLame, "-p -m m -b 64", ttNone, tmpegv1,
                     tmpegl3, true, tifInfo},
        TFixtureCase{"Mpeg1Layer3VbrWithXing", 44100, 2, eLame, "-V 2", ttNone, tmpegv1, tmpegl3, false, tifXing},
        TFixtureCase{"Mpeg1Layer3VbrWithCrc", 48000, 2, eLame, "-p -V 4", ttNone, tmpegv1, tmpegl3, true, tifXing},
        TFixtureCase{"Mpeg2Layer3CbrWithInfoAt22050", 22050, 2, eLame, "-b 64", ttNone, tmpegv2, tmpegl3,
                     false, tifInfo},
        TFixtureCase{"Mpeg2Layer3CbrWithoutInfoAt24000", 24000, 2, eLame, "-t -b 64", ttNone, tmpegv2,
                     tmpegl3, false, tifNone},
        TFixtureCase{"Mpeg2Layer3MonoVbrAt16000", 16000, 1, eLame, "-m m -V 5", ttNone, tmpegv2, tmpegl3,
                     false, tifXing},
        TFixtureCase{"Mpeg2Layer3WithCrcAt24000", 24000, 2, eLame, "-p -b 64", ttNone, tmpegv2, tmpegl3, true, tifInfo},
        TFixtureCase{"Mpeg25Layer3CbrWithInfoAt11025", 11025, 2, eLame, "-b 32", ttNone, tmpegv25,
                     tmpegl3, false, tifInfo},
        TFixtureCase{"Mpeg25Layer3MonoWithoutInfoAt8000", 8000, 1, eLame, "-t -m m -b 16", ttNone,
                     tmpegv25, tmpegl3, false, tifNone},
        TFixtureCase{"Mpeg25Layer3VbrAt12000", 12000, 2, eLame, "-V 6", ttNone, tmpegv25, tmpegl3, false, tifXing},
        TFixtureCase{"Mpeg1Layer2At44100", 44100, 2, eTwolame, "-b 192", ttNone, tmpegv1, tmpegl2, false, tifNone},
        TFixtureCase{"Mpeg1Layer2MonoWithCrcAt48000", 48000, 1, eTwolame, "-m m -p -b 96", ttNone,
                     tmpegv1, tmpegl2, true, tifNone},
        TFixtureCase{"Mpeg1Layer2At32000", 32000, 2, eTwolame, "-b 128", ttNone, tmpegv1, tmpegl2, false, tifNone},
        // Tags after the audio: they count as no audio in the play time.
        TFixtureCase{"CbrWithID3v1", 44100, 2, eLame, "-t -b 128 --id3v1-only --tt Stellbrook", ttNone,
                     tmpegv1, tmpegl3, false, tifNone},
        TFixtureCase{"CbrWithAPEv2", 44100, 2, eLame, "-t -b 128", ttAPEv2, tmpegv1, tmpegl3, false, tifNone},
        TFixtureCase{"CbrWithAPEv2AndID3v1", 44100, 2, eLame, "-t -b 128 --id3v1-only --tt Stellbrook",
                     ttAPEv2, tmpegv1, tmpegl3, false, tifNone},
        TFixtureCase{"CbrWithLyrics3AndID3v1", 44100, 2, eLame, "-t -b 128", ttLyrics3AndID3v1, tmpegv1,
                     tmpegl3, false, tifNone},
        TFixtureCase{"CbrWithHugeAPEv2Size", 44100, 2, eLame, "-t -b 128", ttHugeAPEv2Size, tmpegv1,
                     tmpegl3, false, tifNone},
        TFixtureCase{"CbrWithID3v2InFrontAndID3v1", 44100, 2, eLame, "-t -b 128", ttID3v2InFront,
                     tmpegv1, tmpegl3, false, tifNone},
        TFixtureCase{"VbrWithAPEv2AndID3v1", 44100, 2, eLame, "-V 2 --id3v1-only --tt Stellbrook",
                     ttAPEv2, tmpegv1, tmpegl3, false, tifXing},
        TFixtureCase{"VbrWithID3v2InFront", 44100, 2, eLame, "-V 2", ttID3v2InFront, tmpegv1, tmpegl3, false, tifXing},
        TFixtureCase{"VbrWithVBRI", 44100, 2, eLame, "-t -V 2", ttVBRI, tmpegv1, tmpegl3, false, tifVBRI}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LoadedFile, TakesDelayAndPaddingFromTheLAMEExtensionThatFfmpegWrites) {
  // ffmpeg's encoder writes "Lavc..." as the encoder string of its Info
  // header, with LAME's layout behind it; its decoder trims by those values.
  // mutagen only knows "LAME": its length is every frame's, untrimmed.
  testsupport::TempDir dir;
  const std::string wav = dir / "in.wav";
  const std::string mp3 = dir / "out.mp3";
  testsupport::MakeWav(wav, {.Bits = 0, .Effects = "synth 3.3 sine 300-3000 gain -3"});
  ASSERT_EQ(RunCommand("ffmpeg -v error -i " + ShellQuote(wav) + " -c:a libmp3lame -b:a 128k " + ShellQuote(mp3)), 0);
  const TReference ref = Probe(mp3);
  TID3v2Tag tag;
  EXPECT_EQ(tag.LoadFromFile(U16(mp3), true), id3v2rSuccess);
  ASSERT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(tag.MPEGInfo.Position, ref.id3v2Size);
  EXPECT_TRUE(tag.MPEGInfo.HasInfo);
  EXPECT_TRUE(tag.MPEGInfo.EncoderShortVersionString.starts_with(u"Lavc"));
  // 3.3 s x 44100 Hz: the samples sox made, and those ffmpeg decodes.
  EXPECT_EQ(tag.SampleCount(), 145530);
  EXPECT_EQ(tag.SampleCount(), ref.decodedSamples);
  EXPECT_EQ(tag.PlayTime(), 145530.0 / 44100);
  EXPECT_NEAR(static_cast<double>(tag.MPEGInfo.FrameCount) * 1152 / 44100, ref.length, 1e-9);
  EXPECT_NEAR(static_cast<double>(tag.MPEGInfo.FrameCount) * 1152 / 44100, ref.ffprobeDuration, 1e-6);
}

TEST(LoadedFile, OfAWAVFileHasAPlayTimeButNoFrameDuration) {
  testsupport::TempDir dir;
  const std::string wav = dir / "in.wav";
  testsupport::MakeWav(wav, {.Effects = "synth 2 sine 440"});
  TID3v2Tag tag;
  tag.LoadFromFile(U16(wav), true);
  EXPECT_EQ(tag.SourceFileType(), sftWAVE);
  EXPECT_EQ(tag.PlayTime(), 2.0);
  EXPECT_EQ(tag.GetFramePlayTime(), 0.0);
}

// ---------------------------------------------------------------------------
// Hostile files: each must load with the "no tag" code and a play time,
// sample count and bit rate that are finite and not negative (the sanitizer
// build runs them too).

class HostileFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    vbr = testsupport::ReadFileBytes(
        testsupport::MakeEncodedFile(*dir, "vbr.mp3", {.Bits = 0, .Effects = "synth 2 sine 440"}, eLame, "-V 2"));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  // Loads the bytes as a file; the play time must be a number and not negative.
  static TID3v2Tag& Load(const Bytes& bytes, TID3v2Tag& tag) {
    const std::string path = *dir / "hostile.mp3";
    testsupport::WriteFileBytes(path, bytes);
    const int result = tag.LoadFromFile(U16(path), true);
    EXPECT_EQ(result, id3v2rNoTagFound);
    const double playTime = tag.PlayTime();
    EXPECT_TRUE(std::isfinite(playTime) && playTime >= 0) << playTime;
    EXPECT_GE(tag.SampleCount(), 0);
    EXPECT_GE(tag.BitRate(), 0);
    return tag;
  }

  static inline testsupport::TempDir* dir = nullptr;
  static inline Bytes vbr;
};

TEST_F(HostileFile, TruncatedInsideTheXingFrameMeasuresNothing) {
  // The first frame's successor is missing: no pair, no audio.
  for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{40}, std::size_t{300}}) {
    TID3v2Tag tag;
    Load(Bytes(vbr.begin(), vbr.begin() + static_cast<std::ptrdiff_t>(length)), tag);
    EXPECT_EQ(tag.SourceFileType(), sftUnknown) << length;
    EXPECT_EQ(tag.GetFramePlayTime(), 0.0);
  }
}

TEST_F(HostileFile, TruncatedAfterTwoFramesStillReadsTheXingHeader) {
  TID3v2Tag full;
  Load(vbr, full);
  TID3v2Tag tag;
  Load(Bytes(vbr.begin(), vbr.begin() + 2000), tag);
  ASSERT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_TRUE(tag.MPEGInfo.HasXing);
  // The header still states the whole file's frames.
  EXPECT_EQ(tag.PlayTime(), full.PlayTime());
}

TEST_F(HostileFile, HugeAPEv2SizesAreNotTakenOffTheAudio) {
  for (std::uint32_t size : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, static_cast<std::uint32_t>(vbr.size() + 33)}) {
    Bytes bytes = vbr;
    Append(bytes, APEv2Tag(size, false));
    TID3v2Tag tag;
    Load(bytes, tag);
    EXPECT_EQ(tag.APEv2TagSize, 0) << size;
    EXPECT_GT(tag.BitRate(), 0);
  }
}

TEST_F(HostileFile, GarbageAndSyncBytesEndTheScanWithoutAudio) {
  Bytes noise(1 << 20);
  std::uint32_t x = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
  for (const Bytes& bytes : {noise, Bytes(1 << 20, 0xFF), Bytes(1 << 20, 0x00)}) {
    TID3v2Tag tag;
    Load(bytes, tag);
    EXPECT_EQ(tag.SourceFileType(), sftUnknown);
  }
}

TEST_F(HostileFile, RepeatedFrameStartsWithBadBitRatesAreNoAudio) {
  // FF FB F0 ..: accepted starts whose bit-rate index is the bad one.
  Bytes bytes;
  for (int i = 0; i < 100000; ++i) Append(bytes, {0xFF, 0xFB, 0xF0, 0x00});
  TID3v2Tag tag;
  Load(bytes, tag);
  EXPECT_EQ(tag.SourceFileType(), sftUnknown);
}

TEST_F(HostileFile, FreeFormatFramesThatPairUpGiveTheirOwnBitRate) {
  // Two free-format headers 213 991 bytes apart (their computed length at
  // 44100 Hz): accepted as audio, bit rate 65535 as the header says.
  Bytes bytes = Frame(0xFFFB0000, 213991);
  Append(bytes, Frame(0xFFFB0000, 1000));
  TID3v2Tag tag;
  Load(bytes, tag);
  EXPECT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(tag.BitRate(), 65535);
}

TEST_F(HostileFile, AXingFrameCountOfFourBillionGivesAFinitePlayTime) {
  Bytes bytes = Frames(kMpeg1L3_128k_44100_JointStereo, kMpeg1L3_128k_44100_Length, 3);
  Xing x;
  x.frames = 0xFFFFFFFF;
  x.lame = LameWithDelayBytes(0xFF, 0xFF, 0xFF);
  PutXing(bytes, 36, x);
  TID3v2Tag tag;
  Load(bytes, tag);
  EXPECT_EQ(tag.SampleCount(), 0xFFFFFFFFll * 1152 - 8190);
}

}  // namespace
}  // namespace tags
