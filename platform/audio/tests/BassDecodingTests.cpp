// Decoding streams of the audio layer on files made by lame, twolame and by
// hand: lengths, sample data, positions, conversions and bad input. ffprobe's
// frame counts and the mpg123 player's output are the independent references.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "AudioTestSupport.h"
#include "MpegFixtures.h"
#include "TagBytes.h"
#include "TestSupport.h"

using namespace audiotest;
using mpegfixtures::TFormatCase;
using testsupport::TempDir;

namespace {

class DecodingFormats : public testing::TestWithParam<TFormatCase> {
 protected:
  TempDir dir;
};

TEST_P(DecodingFormats, LengthIsTheDecodedSampleCountAndFfprobesFrameCount) {
  const TFormatCase& c = GetParam();
  const std::string file = mpegfixtures::MakeCaseFile(dir, c);
  const mpegfixtures::TProbe probe = mpegfixtures::Probe(file);
  ASSERT_GT(probe.Frames, 0);

  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  BASS_CHANNELINFO info{};
  ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
  EXPECT_EQ(info.freq, static_cast<std::uint32_t>(probe.SampleRate));
  EXPECT_EQ(info.chans, static_cast<std::uint32_t>(probe.Channels));
  // The fixture is what it claims (lame resamples when a bit rate is too low for a rate).
  EXPECT_EQ(info.freq, static_cast<std::uint32_t>(c.SampleRate));
  EXPECT_EQ(info.chans, static_cast<std::uint32_t>(c.Channels));

  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  EXPECT_EQ(length, static_cast<std::uint64_t>(probe.Frames) * c.SamplesPerFrame * 4 * c.Channels);
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
  const std::vector<float> samples = DecodeAll(h);
  EXPECT_EQ(samples.size() * 4, length);
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
  EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_P(DecodingFormats, SamplesAreThoseOfTheMpg123PlayerWithoutGaplessTrimming) {
  const TFormatCase& c = GetParam();
  const std::string file = mpegfixtures::MakeCaseFile(dir, c);
  const std::vector<float> reference = mpegfixtures::Mpg123Floats(dir, file);
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  const std::vector<float> samples = DecodeAll(h);
  BASS_StreamFree(h);
  ASSERT_EQ(samples.size(), reference.size());
  float worst = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::fabs(samples[i] - reference[i]));
  EXPECT_LT(worst, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodingFormats, testing::ValuesIn(mpegfixtures::kFormatCases),
                         [](const auto& testCase) { return mpegfixtures::CaseName(testCase.param); });

// Layer I is decoded too (the open dialog offers .mp1): 300 hand-built frames.
TEST(DecodingLayerOne, HandBuiltFileDecodesEveryFrameAsTheMpg123PlayerDoes) {
  TempDir dir;
  std::vector<bool> loud(300);
  for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 50) % 2 == 1;
  const std::string file = dir / "layer1.mp1";
  testsupport::WriteFileBytes(file, mpegfixtures::LayerOneFile(loud));

  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  BASS_CHANNELINFO info{};
  ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
  EXPECT_EQ(info.freq, 48000u);
  EXPECT_EQ(info.chans, 1u);
  EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 300u * 384 * 4);
  EXPECT_EQ(mpegfixtures::Probe(file).Frames, 300);
  const std::vector<float> samples = DecodeAll(h);
  BASS_StreamFree(h);
  const std::vector<float> reference = mpegfixtures::Mpg123Floats(dir, file);
  ASSERT_EQ(samples.size(), reference.size());
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], reference[i], 1e-6f) << i;
  // The loud frames are loud: frame 75 lies in the first loud run.
  EXPECT_GT(std::fabs(samples[75 * 384]), 0.1f);
  EXPECT_EQ(samples[10 * 384], 0.0f);
}

class DecodingStream : public testing::Test {
 protected:
  void SetUp() override {
    const TFormatCase& c = mpegfixtures::kFormatCases[0];  // 44.1 kHz stereo with an Info frame
    file = mpegfixtures::MakeCaseFile(dir, c);
  }
  TempDir dir;
  std::string file;
};

TEST_F(DecodingStream, LengthWithoutPrescanComesFromTheInfoFrameAndIsExact) {
  const HSTREAM exact = Open(file);
  const HSTREAM quick = Open(file, BASS_UNICODE | BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
  ASSERT_NE(exact, 0u);
  ASSERT_NE(quick, 0u);
  EXPECT_EQ(BASS_ChannelGetLength(quick, BASS_POS_BYTE), BASS_ChannelGetLength(exact, BASS_POS_BYTE));
  BASS_StreamFree(exact);
  BASS_StreamFree(quick);
}

TEST_F(DecodingStream, DataComeInWholeSampleFramesAndThePositionFollows) {
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  std::vector<float> buffer(1024);
  EXPECT_EQ(BASS_ChannelGetData(h, buffer.data(), 5), 0u);  // less than one stereo float frame
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);
  EXPECT_EQ(BASS_ChannelGetData(h, buffer.data(), 8 * 100 + 7), 800u);
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 800u);
  EXPECT_EQ(BASS_ChannelGetData(h, buffer.data(), 8 | BASS_DATA_FLOAT), 8u);
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 808u);
  EXPECT_EQ(BASS_ChannelGetData(h, nullptr, 800), kBassError32);
  EXPECT_EQ(BASS_ChannelGetData(h, buffer.data(), 800 | 0x80000000u), kBassError32);  // no FFT here
  BASS_StreamFree(h);
}

TEST_F(DecodingStream, StreamIsInactiveRightAfterItsLastSampleAndThenReportsAnError) {
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  std::vector<float> all(length / 4 + 16);
  EXPECT_EQ(BASS_ChannelGetData(h, all.data(), static_cast<std::uint32_t>(length)), length);
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetData(h, all.data(), 4096), kBassError32);
  BASS_StreamFree(h);
}

TEST_F(DecodingStream, SetPositionIsSampleAccurate) {
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  const std::vector<float> all = DecodeAll(h);
  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  for (const std::uint64_t frame : {std::uint64_t{100003}, std::uint64_t{5}, std::uint64_t{250000}}) {
    ASSERT_TRUE(BASS_ChannelSetPosition(h, frame * 8 + 3, BASS_POS_BYTE));  // rounds down to the frame
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), frame * 8);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    std::vector<float> part(2000);
    ASSERT_EQ(BASS_ChannelGetData(h, part.data(), 8000), 8000u);
    for (std::size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], all[frame * 2 + i]) << frame << " " << i;
  }
  EXPECT_FALSE(BASS_ChannelSetPosition(h, length + 8, BASS_POS_BYTE));
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 0, 1));  // only byte positions
  EXPECT_TRUE(BASS_ChannelSetPosition(h, length, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  BASS_StreamFree(h);
}

TEST_F(DecodingStream, SixteenBitStreamCountsTwoBytesASampleAndMatchesMpg123sSixteenBitDecode) {
  const HSTREAM floats = Open(file);
  const HSTREAM ints = Open(file, kDurationFlags);
  ASSERT_NE(floats, 0u);
  ASSERT_NE(ints, 0u);
  const std::uint64_t floatLength = BASS_ChannelGetLength(floats, BASS_POS_BYTE);
  const std::uint64_t intLength = BASS_ChannelGetLength(ints, BASS_POS_BYTE);
  EXPECT_EQ(intLength * 2, floatLength);
  // The list's duration: the same seconds from either stream.
  EXPECT_EQ(BASS_ChannelBytes2Seconds(ints, intLength), BASS_ChannelBytes2Seconds(floats, floatLength));

  std::vector<float> f(4096);
  std::vector<std::int16_t> i16(4096);
  ASSERT_TRUE(BASS_ChannelSetPosition(floats, 44100 * 8, BASS_POS_BYTE));  // 1 s, into the tone
  ASSERT_TRUE(BASS_ChannelSetPosition(ints, 44100 * 4, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetPosition(ints, BASS_POS_BYTE), 44100u * 4);
  ASSERT_EQ(BASS_ChannelGetData(floats, f.data(), 4096 * 4), 4096u * 4);
  ASSERT_EQ(BASS_ChannelGetData(ints, i16.data(), 4096 * 2), 4096u * 2);
  for (std::size_t k = 0; k < i16.size(); ++k) ASSERT_NEAR(i16[k], f[k] * 32768.0f, 0.5f) << k;
  // The independent reference: mpg123's own 16-bit decode, within one step
  // (its integer synthesis rounds on its own).
  const std::vector<std::int16_t> reference = mpegfixtures::Mpg123Int16(dir, file);
  ASSERT_EQ(reference.size() * 2, intLength);
  for (std::size_t k = 0; k < i16.size(); ++k) ASSERT_NEAR(i16[k], reference[44100 * 2 + k], 1) << k;
  // BASS_DATA_FLOAT asks a 16-bit stream for floats.
  std::vector<float> asked(4096);
  ASSERT_EQ(BASS_ChannelGetData(ints, asked.data(), (4096 * 4) | BASS_DATA_FLOAT), 4096u * 4);
  ASSERT_EQ(BASS_ChannelGetData(floats, f.data(), 4096 * 4), 4096u * 4);
  EXPECT_EQ(asked, f);
  BASS_StreamFree(floats);
  BASS_StreamFree(ints);

  // The whole 16-bit stream against the same reference.
  const HSTREAM whole = Open(file, kDurationFlags);
  ASSERT_NE(whole, 0u);
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> block(8192);
  for (;;) {
    const std::uint32_t n = BASS_ChannelGetData(whole, block.data(), static_cast<std::uint32_t>(block.size() * 2));
    if (n == kBassError32 || n == 0) break;
    all.insert(all.end(), block.begin(), block.begin() + n / 2);
  }
  BASS_StreamFree(whole);
  ASSERT_EQ(all.size(), reference.size());
  int worst = 0;
  for (std::size_t k = 0; k < all.size(); ++k) worst = std::max(worst, std::abs(all[k] - reference[k]));
  EXPECT_LE(worst, 1);
}

TEST_F(DecodingStream, BytesToSecondsIsTheExactQuotient) {
  const HSTREAM h = Open(file);  // 44,100 Hz stereo floats: 352,800 bytes a second
  ASSERT_NE(h, 0u);
  EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 352800), 1.0);
  EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 176400), 0.5);
  EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 8), 1.0 / 44100.0);
  EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 154351ull * 8), 154351.0 / 44100.0);
  EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 0), 0.0);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0), 352800u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.5 / 44100.0), 8u);  // rounds down to a whole frame
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, -0.25), 0u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, std::nan("")), kBassError64);
  // Every byte offset of whole frames survives the trip through seconds.
  for (std::uint64_t frame = 0; frame < 3'000'000; frame += 997)
    ASSERT_EQ(BASS_ChannelSeconds2Bytes(h, BASS_ChannelBytes2Seconds(h, frame * 8)), frame * 8) << frame;
  for (std::uint64_t frame = 158'760'000; frame < 158'800'000; frame += 7)  // around one hour
    ASSERT_EQ(BASS_ChannelSeconds2Bytes(h, BASS_ChannelBytes2Seconds(h, frame * 8)), frame * 8) << frame;
  BASS_StreamFree(h);
}

TEST_F(DecodingStream, TagsAroundTheAudioChangeNothing) {
  testsupport::Bytes audio = testsupport::ReadFileBytes(file);
  // An ID3v2.3 tag of 100,000 bytes (syncsafe size) in front, an ID3v1 tag behind.
  constexpr std::uint32_t kTagBody = 100000;
  testsupport::Bytes tagged = tagbytes::ID3v2TagOfSize(10 + kTagBody);
  tagged.insert(tagged.end(), audio.begin(), audio.end());
  testsupport::Bytes v1(128, ' ');
  v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
  tagged.insert(tagged.end(), v1.begin(), v1.end());
  const std::string taggedFile = dir / "tagged.mp3";
  testsupport::WriteFileBytes(taggedFile, tagged);

  const HSTREAM plain = Open(file);
  const HSTREAM withTags = Open(taggedFile);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(withTags, 0u);
  EXPECT_EQ(BASS_ChannelGetLength(withTags, BASS_POS_BYTE), BASS_ChannelGetLength(plain, BASS_POS_BYTE));
  EXPECT_EQ(DecodeAll(withTags), DecodeAll(plain));
  BASS_StreamFree(plain);
  BASS_StreamFree(withTags);
}

TEST_F(DecodingStream, TruncatedFileDecodesAsManySamplesAsItsLengthSays) {
  testsupport::Bytes audio = testsupport::ReadFileBytes(file);
  audio.resize(audio.size() * 2 / 3 + 111);  // cut inside a frame
  const std::string cut = dir / "cut.mp3";
  testsupport::WriteFileBytes(cut, audio);
  const HSTREAM h = Open(cut);
  ASSERT_NE(h, 0u);
  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(DecodeAll(h).size() * 4, length);
  BASS_StreamFree(h);
}

TEST_F(DecodingStream, NonAsciiNamesOpenAsUtf16AndAsUtf8) {
  // "Grüße – 日本 🎵.mp3": Latin-1, a dash, CJK and a character beyond the BMP.
  const std::string utf8Name = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5.mp3";
  const std::u16string utf16Name = u"Gr\u00FC\u00DFe \u2013 \u65E5\u672C \U0001F3B5.mp3";
  const std::string target = (dir.path() / utf8Name).string();
  testsupport::WriteFileBytes(target, testsupport::ReadFileBytes(file));
  const std::u16string wide = U16(dir.path().string() + "/") + utf16Name;
  const HSTREAM a = BASS_StreamCreateFile(false, wide.c_str(), 0, 0, kScanFlags);
  const HSTREAM b = BASS_StreamCreateFile(false, target.c_str(), 0, 0, kScanFlags & ~BASS_UNICODE);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  BASS_StreamFree(a);
  BASS_StreamFree(b);
}

TEST_F(DecodingStream, HandlesAreNeverReusedAndFreedHandlesFailQuietly) {
  const HSTREAM first = Open(file);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(BASS_StreamFree(first));
  const HSTREAM second = Open(file);
  EXPECT_NE(second, first);
  for (const HSTREAM gone : {first, HSTREAM{0}}) {
    BASS_CHANNELINFO info{};
    float sample = 0;
    EXPECT_FALSE(BASS_StreamFree(gone));
    EXPECT_FALSE(BASS_ChannelGetInfo(gone, &info));
    EXPECT_EQ(BASS_ChannelGetLength(gone, BASS_POS_BYTE), kBassError64);
    EXPECT_EQ(BASS_ChannelGetPosition(gone, BASS_POS_BYTE), kBassError64);
    EXPECT_FALSE(BASS_ChannelSetPosition(gone, 0, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetData(gone, &sample, 4), kBassError32);
    EXPECT_EQ(BASS_ChannelIsActive(gone), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelPlay(gone, false));
    EXPECT_FALSE(BASS_ChannelPause(gone));
    EXPECT_FALSE(BASS_ChannelStop(gone));
    EXPECT_EQ(BASS_ChannelBytes2Seconds(gone, 8), -1.0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(gone, 1.0), kBassError64);
  }
  // A decoding stream neither plays nor pauses.
  EXPECT_FALSE(BASS_ChannelPlay(second, false));
  EXPECT_FALSE(BASS_ChannelPause(second));
  EXPECT_FALSE(BASS_ChannelStop(second));
  BASS_StreamFree(second);
}

// Files joined by `cat`: the decoder stops where the sample rate or the
// channel count changes (the interleaved float layout cannot go on), so the
// exact length is that of the first part; a join of one format plays whole.
// The reference is ffprobe's frame count of the parts, probed alone.
struct TJoinCase {
  const char* Name;
  std::size_t First;   // indices into kFormatCases
  std::size_t Second;
  bool Whole;          // both parts are decoded
};

void PrintTo(const TJoinCase& c, std::ostream* os) { *os << c.Name; }

const TJoinCase kJoinCases[] = {
    {"RateAndChannelsChange", 0, 2, false},  // 44.1 kHz stereo with Info frame, then 32 kHz mono
    {"RateChanges", 1, 3, false},            // 44.1 kHz, then 48 kHz, both stereo
    {"MpegOneThenMpegTwo", 1, 5, false},     // 44.1 kHz, then 22.05 kHz stereo Layer III
    {"LayerTwoRateChanges", 9, 10, false},   // twolame 44.1 kHz stereo, then 48 kHz mono
    {"SameFormatTwice", 1, 1, true},
};

class DecodingJoinedFiles : public testing::TestWithParam<TJoinCase> {
 protected:
  TempDir dir;
};

TEST_P(DecodingJoinedFiles, LengthIsWhatTheStreamDelivers) {
  const TJoinCase& c = GetParam();
  const TFormatCase& first = mpegfixtures::kFormatCases[c.First];
  const TFormatCase& second = mpegfixtures::kFormatCases[c.Second];
  // Each part made once: sox dithers, so a remade part is another file.
  const std::string firstFile = mpegfixtures::MakeCaseFile(dir, first);
  const std::string secondFile = c.First == c.Second ? firstFile : mpegfixtures::MakeCaseFile(dir, second);
  const std::string joined = mpegfixtures::JoinFiles(dir, "joined.mp3", {firstFile, secondFile});
  long long frames = mpegfixtures::Probe(firstFile).Frames;
  ASSERT_GT(frames, 0);
  if (c.Whole) frames += mpegfixtures::Probe(secondFile).Frames;
  const std::uint64_t expected = static_cast<std::uint64_t>(frames) * first.SamplesPerFrame * 4 * first.Channels;

  const HSTREAM h = Open(joined);
  ASSERT_NE(h, 0u);
  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  EXPECT_EQ(length, expected);
  const std::vector<float> samples = DecodeAll(h);
  EXPECT_EQ(samples.size() * 4, length);
  // Where the scan takes its progress from: at the end, position = length.
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  // The end is reachable by seeking, and nothing beyond it.
  EXPECT_TRUE(BASS_ChannelSetPosition(h, length, BASS_POS_BYTE));
  EXPECT_FALSE(BASS_ChannelSetPosition(h, length + 4 * first.Channels, BASS_POS_BYTE));
  BASS_StreamFree(h);
  if (!c.Whole) {
    // What is delivered is the first part, sample for sample.
    const HSTREAM alone = Open(firstFile);
    ASSERT_NE(alone, 0u);
    EXPECT_EQ(samples, DecodeAll(alone));
    BASS_StreamFree(alone);
  }
}

INSTANTIATE_TEST_SUITE_P(Joins, DecodingJoinedFiles, testing::ValuesIn(kJoinCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// A file counts as MPEG audio only when a run of frames starts near its
// beginning, behind its ID3v2 tags. PCM is full of false frame starts on
// which the decoder would resynchronise: a WAV file named ".mp3" gave a
// stream of decoded noise with a false length.
struct TNotMpegCase {
  const char* Name;
  testsupport::TSignal Signal;
  const char* SoxType;  // the file type sox writes
};

void PrintTo(const TNotMpegCase& c, std::ostream* os) { *os << c.Name; }

const TNotMpegCase kNotMpegCases[] = {
    {"PinkNoiseWav", {.SampleRate = 44100, .Channels = 2, .Bits = 16, .Effects = "synth 16 pinknoise vol 0.3"}, "wav"},
    {"ToneWav", {.SampleRate = 44100, .Channels = 2, .Bits = 16, .Effects = "synth 4 sine 440 vol 0.5"}, "wav"},
    {"WhiteNoiseMonoWav", {.SampleRate = 22050, .Channels = 1, .Bits = 16, .Effects = "synth 4 whitenoise vol 0.5"},
     "wav"},
    {"SweepWavOf24Bits", {.SampleRate = 48000, .Channels = 2, .Bits = 24, .Effects = "synth 4 sine 100-8000"}, "wav"},
    {"RawPinkNoise", {.SampleRate = 44100, .Channels = 2, .Bits = 16, .Effects = "synth 8 pinknoise vol 0.5"}, "raw"},
};

class DecodingNonMpegFiles : public testing::TestWithParam<TNotMpegCase> {};

TEST_P(DecodingNonMpegFiles, GiveHandleZeroWhateverTheirName) {
  const TNotMpegCase& c = GetParam();
  TempDir dir;
  const std::string made = dir / (std::string("signal.") + c.SoxType);
  testsupport::MakeWav(made, c.Signal);
  const std::string renamed = dir / "signal.mp3";
  std::filesystem::rename(made, renamed);
  EXPECT_EQ(Open(renamed), 0u);
  EXPECT_EQ(Open(renamed, kDurationFlags), 0u);
  EXPECT_EQ(Open(renamed, (kPlayableFlags & ~BASS_STREAM_PRESCAN) | BASS_STREAM_DECODE), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, DecodingNonMpegFiles, testing::ValuesIn(kNotMpegCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// What must still open: frames behind junk the decoder passes, behind more
// than one tag, a tag's padding beyond its size or its footer, and files of
// only a few frames. The reference is ffprobe's frame count of each file.
struct TRunCase {
  const char* Name;
  std::function<testsupport::Bytes(const testsupport::Bytes& frames)> Make;
  int CutShort = 0;  // ffprobe lists a last frame cut short by the end; the decoder drops it
};

void PrintTo(const TRunCase& c, std::ostream* os) { *os << c.Name; }

// An ID3v2 tag of `body` zero bytes; version 4 with the footer flag set
// gets its ten-byte footer.
testsupport::Bytes Id3v2(std::uint32_t body, bool footer = false) {
  if (!footer) return tagbytes::ID3v2TagWithBody(3, 0, testsupport::Bytes(body, 0));
  return testsupport::Concat(
      {tagbytes::ID3v2TagWithBody(4, 0x10, testsupport::Bytes(body, 0)), tagbytes::ID3v2Footer(0x10, body)});
}

// The first n frames of the 128 kbit/s file (417 or 418 bytes each).
testsupport::Bytes FirstFrames(const testsupport::Bytes& frames, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) at += (frames[at + 2] & 0x02) ? 418 : 417;
  return testsupport::Bytes(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(at));
}

const TRunCase kRunCases[] = {
    {"JunkOfTwoThousandBytesInFront",
     [](const testsupport::Bytes& f) { return testsupport::Concat({testsupport::Bytes(2000, 'x'), f}); }},
    {"JunkOfSixtyThousandBytesInFront",  // near the end of the window, as far as the decoder searches
     [](const testsupport::Bytes& f) { return testsupport::Concat({testsupport::Bytes(60000, 'x'), f}); }},
    {"ZerosBehindTheTagsSize",
     [](const testsupport::Bytes& f) { return testsupport::Concat({Id3v2(1000), testsupport::Bytes(5000, 0), f}); }},
    {"TwoTagsInFront", [](const testsupport::Bytes& f) { return testsupport::Concat({Id3v2(300), Id3v2(70000), f}); }},
    {"TagWithAFooter", [](const testsupport::Bytes& f) { return testsupport::Concat({Id3v2(2000, true), f}); }},
    {"TwoFramesOnly", [](const testsupport::Bytes& f) { return FirstFrames(f, 2); }},
    {"ThreeFramesAndAnID3v1Tag",
     [](const testsupport::Bytes& f) {
       testsupport::Bytes v1(128, ' ');
       v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
       return testsupport::Concat({FirstFrames(f, 3), v1});
     }},
    {"ThreeFramesTheLastCutShort",
     [](const testsupport::Bytes& f) {
       testsupport::Bytes cut = FirstFrames(f, 3);
       cut.resize(cut.size() - 200);
       return cut;
     },
     1},
};

class DecodingFrameRuns : public testing::TestWithParam<TRunCase> {};

TEST_P(DecodingFrameRuns, OpenWithTheFramesFfprobeCounts) {
  TempDir dir;
  // 44.1 kHz stereo at 128 kbit/s without an Info frame: 1152 samples a frame.
  const testsupport::Bytes encoded = testsupport::EncodedBytes(
      {.Effects = "synth 1 sine 440 vol 0.5"}, testsupport::TEncoder::eLame, "-b 128 -t");
  const std::string file = dir / "run.mp3";
  testsupport::WriteFileBytes(file, GetParam().Make(encoded));
  const long long frames = mpegfixtures::Probe(file).Frames - GetParam().CutShort;
  ASSERT_GT(frames, 0);
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), static_cast<std::uint64_t>(frames) * 1152 * 8);
  EXPECT_EQ(DecodeAll(h).size() * 4, BASS_ChannelGetLength(h, BASS_POS_BYTE));
  BASS_StreamFree(h);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodingFrameRuns, testing::ValuesIn(kRunCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// Free format (lame --freeformat): no header tells a frame's length, the
// distance to the next header does. ffprobe reads no such file; the mpg123
// player is the reference.
TEST(DecodingFreeFormat, FileOpensAndDecodesAsTheMpg123PlayerDecodesIt) {
  TempDir dir;
  const std::string file = testsupport::MakeEncodedFile(dir, "free.mp3", {.Effects = "synth 1 sine 440 vol 0.5"},
                                                        testsupport::TEncoder::eLame, "--freeformat -b 400");
  const HSTREAM h = Open(file);
  ASSERT_NE(h, 0u);
  const std::vector<float> samples = DecodeAll(h);
  EXPECT_EQ(samples.size() * 4, BASS_ChannelGetLength(h, BASS_POS_BYTE));
  BASS_StreamFree(h);
  const std::vector<float> reference = mpegfixtures::Mpg123Floats(dir, file);
  ASSERT_GT(reference.size(), 44100u);
  ASSERT_EQ(samples.size(), reference.size());
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], reference[i], 1e-6f) << i;
}

// Files and names that cannot be opened give handle 0, quickly.
TEST(DecodingBadInput, EveryUnopenableFileOrNameGivesHandleZero) {
  TempDir dir;
  const std::string empty = dir / "empty.mp3";
  testsupport::WriteFileBytes(empty, {});
  const std::string garbage = dir / "garbage.mp3";
  testsupport::Bytes noise(256 * 1024);
  std::uint32_t x = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
  testsupport::WriteFileBytes(garbage, noise);
  const std::string header = dir / "header.mp3";
  testsupport::WriteFileBytes(header, {0xFF, 0xFB, 0x90, 0x64});
  const std::string text = dir / "text.mp3";
  testsupport::WriteFileBytes(text, testsupport::Bytes(5000, 'a'));
  const std::string fifo = dir / "fifo.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  for (const std::string& path : {dir / "missing.mp3", dir.path().string(), empty, garbage, header, text, fifo}) {
    EXPECT_EQ(Open(path), 0u) << path;
    EXPECT_EQ(Open(path, kDurationFlags), 0u) << path;
  }
  EXPECT_EQ(BASS_StreamCreateFile(false, u"", 0, 0, kScanFlags), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(false, nullptr, 0, 0, kScanFlags), 0u);
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(BASS_StreamCreateFile(false, loneSurrogate, 0, 0, kScanFlags), 0u);
  const char16_t loneLow[] = {0xDC00, 0};
  EXPECT_EQ(BASS_StreamCreateFile(false, loneLow, 0, 0, kScanFlags), 0u);
}

TEST(DecodingBadInput, MemoryStreamsAndFilePartsAreRefused) {
  TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[2]);
  const testsupport::Bytes bytes = testsupport::ReadFileBytes(file);
  EXPECT_EQ(BASS_StreamCreateFile(true, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE), 0u);
  const std::u16string name = U16(file);
  EXPECT_EQ(BASS_StreamCreateFile(false, name.c_str(), 10, 0, kScanFlags), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(false, name.c_str(), 0, 1000, kScanFlags), 0u);
}

}  // namespace
