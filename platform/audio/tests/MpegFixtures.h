// MPEG audio fixtures for the audio layer's and the silence scan's tests,
// made at test time: sox writes a signal that is silent except for known loud
// stretches (a 440 Hz sine at half of full scale), lame and twolame encode it,
// and a tiny hand-built Layer I file covers the layer no installed encoder
// writes. ffprobe counts the frames of what was made, independently of us.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "EncodedAudio.h"
#include "TestSupport.h"

namespace mpegfixtures {

struct TStretch {
  double Start;   // seconds
  double Length;  // seconds
};

// Silence 1 s, loud 2 s, silence 1.5 s, loud 1 s, silence 1 s.
inline const std::vector<TStretch> kTwoStretches = {{1.0, 2.0}, {4.5, 1.0}};
inline constexpr double kTwoStretchesTotal = 6.5;

using testsupport::TEncoder;

struct TFormatCase {
  const char* Name;
  int SampleRate;
  int Channels;
  TEncoder Encoder;
  const char* Arguments;    // besides input and output
  bool InfoFrame;           // lame writes its Info frame unless told -t
  int SamplesPerFrame;      // 1152 for MPEG-1 Layer III and Layer II, 576 for MPEG-2/2.5 Layer III
  int EncoderDelay;         // samples of delay in front of the signal when decoded without trimming
};

// Delays: lame puts 576 samples in front and the Layer III decoder adds 529;
// Layer II's filter banks add 481 (both measured on sox onsets with mpg123).
inline const std::vector<TFormatCase> kFormatCases = {
    {"Mpeg1Layer3At44100StereoWithInfo", 44100, 2, TEncoder::eLame, "-b 128", true, 1152, 1105},
    {"Mpeg1Layer3At44100StereoWithoutInfo", 44100, 2, TEncoder::eLame, "-b 128 -t", false, 1152, 1105},
    {"Mpeg1Layer3At32000Mono", 32000, 1, TEncoder::eLame, "-m m -b 64", true, 1152, 1105},
    {"Mpeg1Layer3At48000StereoWithoutInfo", 48000, 2, TEncoder::eLame, "-b 192 -t", false, 1152, 1105},
    {"Mpeg2Layer3At16000Mono", 16000, 1, TEncoder::eLame, "-m m -b 32", true, 576, 1105},
    {"Mpeg2Layer3At22050StereoWithoutInfo", 22050, 2, TEncoder::eLame, "-b 64 -t", false, 576, 1105},
    {"Mpeg2Layer3At24000Mono", 24000, 1, TEncoder::eLame, "-m m -b 48", true, 576, 1105},
    {"Mpeg25Layer3At8000Mono", 8000, 1, TEncoder::eLame, "-m m -b 16", true, 576, 1105},
    {"Mpeg25Layer3At11025StereoWithoutInfo", 11025, 2, TEncoder::eLame, "-b 32 -t", false, 576, 1105},
    {"Mpeg1Layer2At44100Stereo", 44100, 2, TEncoder::eTwolame, "-b 192", false, 1152, 481},
    {"Mpeg1Layer2At48000Mono", 48000, 1, TEncoder::eTwolame, "-m m -b 96", false, 1152, 481},
    {"Mpeg2Layer2At22050Stereo", 22050, 2, TEncoder::eTwolame, "-b 64", false, 1152, 481},
    {"Mpeg2Layer2At16000Mono", 16000, 1, TEncoder::eTwolame, "-m m -b 32", false, 1152, 481},
};

inline std::string CaseName(const TFormatCase& c) { return c.Name; }
inline void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

// A 16-bit WAV of `total` seconds, digital silence but for the stretches.
inline std::string MakeSignal(const testsupport::TempDir& dir, const std::string& name, int rate, int channels,
                              double total, const std::vector<TStretch>& loud) {
  const std::string path = dir / name;
  // One synth effect per piece, the pieces joined by sox's ":" into one file.
  std::ostringstream effects;
  effects.precision(10);
  double at = 0;
  bool first = true;
  auto piece = [&](double seconds, double volume) {
    if (seconds <= 0) return;
    effects << (first ? "" : " : ") << "synth " << seconds << " sine 440 vol " << volume;
    first = false;
  };
  for (const TStretch& s : loud) {
    piece(s.Start - at, 0);
    piece(s.Length, 0.5);
    at = s.Start + s.Length;
  }
  piece(total - at, 0);
  testsupport::MakeWav(path, {.SampleRate = rate, .Channels = channels, .Effects = effects.str()});
  return path;
}

// The fixture file of a case: the two-stretch signal in that format.
inline std::string MakeCaseFile(const testsupport::TempDir& dir, const TFormatCase& c) {
  const std::string wav = MakeSignal(dir, std::string(c.Name) + ".wav", c.SampleRate, c.Channels,
                                     kTwoStretchesTotal, kTwoStretches);
  const std::string out = dir / (std::string(c.Name) + (c.Encoder == TEncoder::eLame ? ".mp3" : ".mp2"));
  testsupport::EncodeWav(c.Encoder, c.Arguments, wav, out);
  return out;
}

// Files joined byte for byte, as `cat a.mp3 b.mp3 > joined.mp3` joins them.
inline std::string JoinFiles(const testsupport::TempDir& dir, const std::string& name,
                             const std::vector<std::string>& parts) {
  testsupport::Bytes joined;
  for (const std::string& part : parts) testsupport::Append(joined, testsupport::ReadFileBytes(part));
  const std::string out = dir / name;
  testsupport::WriteFileBytes(out, joined);
  return out;
}

// ffprobe's count of audio frames (packets), sample rate and channels.
struct TProbe {
  long long Frames = -1;
  int SampleRate = 0;
  int Channels = 0;
};

inline TProbe Probe(const std::string& path) {
  std::string output;
  testsupport::RunCommand("ffprobe -v error -count_packets -select_streams a:0 -show_entries "
                          "stream=nb_read_packets,sample_rate,channels -of default=noprint_wrappers=1 " +
                              testsupport::ShellQuote(path),
                          &output);
  TProbe probe;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "nb_read_packets") probe.Frames = std::stoll(value);
    if (key == "sample_rate") probe.SampleRate = std::stoi(value);
    if (key == "channels") probe.Channels = std::stoi(value);
  }
  return probe;
}

// ffprobe's audio packets (MPEG frames) of a file, in file order: where each
// one starts and how long it is. An Info or Xing frame is not one of them.
struct TPacket {
  std::int64_t Position;
  std::int64_t Size;
};

inline std::vector<TPacket> ProbePackets(const std::string& path) {
  std::string output;
  testsupport::RunCommand("ffprobe -v error -select_streams a:0 -show_entries packet=pos,size -of compact " +
                              testsupport::ShellQuote(path) + " 2>/dev/null",
                          &output);
  std::vector<TPacket> packets;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("packet|", 0) != 0) continue;
    const auto field = [&line](const std::string& key) {
      const auto at = line.find("|" + key + "=");
      return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 2));
    };
    packets.push_back({field("pos"), field("size")});
  }
  return packets;
}

// The raw float samples mpg123 (the command-line player) decodes, with
// gapless trimming off as in the audio layer.
inline std::vector<float> Mpg123Floats(const testsupport::TempDir& dir, const std::string& path) {
  const std::string raw = dir / "mpg123.raw";
  testsupport::RunCommand("mpg123 -q --no-gapless -e f32 -s " + testsupport::ShellQuote(path) + " > " +
                          testsupport::ShellQuote(raw) + " 2>/dev/null");
  const testsupport::Bytes bytes = testsupport::ReadFileBytes(raw);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// The 16-bit samples mpg123 decodes itself (its own integer output, not a
// conversion of ours), gapless trimming off.
inline std::vector<std::int16_t> Mpg123Int16(const testsupport::TempDir& dir, const std::string& path) {
  const std::string raw = dir / "mpg123-s16.raw";
  testsupport::RunCommand("mpg123 -q --no-gapless -e s16 -s " + testsupport::ShellQuote(path) + " > " +
                          testsupport::ShellQuote(raw) + " 2>/dev/null");
  const testsupport::Bytes bytes = testsupport::ReadFileBytes(raw);
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

// MPEG-1 Layer I, 48 kHz mono, 256 kbit/s: 256-byte frames of 384 samples.
// A quiet frame allocates no bits (it decodes to zeros); a loud frame gives
// subband 0 four-bit samples, which decode to a low tone of about a third of
// full scale.
inline constexpr int kLayerOneSampleRate = 48000;
inline constexpr int kLayerOneSamplesPerFrame = 384;

inline testsupport::Bytes LayerOneFile(const std::vector<bool>& loudFrames) {
  constexpr std::size_t kFrameBytes = 256;  // 12 x 256000 / 48000 x 4, no padding
  testsupport::Bytes file;
  for (const bool loud : loudFrames) {
    testsupport::Bytes frame(kFrameBytes, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFF;  // MPEG-1, Layer I, no CRC
    frame[2] = 0x84;  // 256 kbit/s, 48 kHz, no padding
    frame[3] = 0xC0;  // mono
    if (loud) {
      std::size_t bit = 32;
      auto put = [&](unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i, ++bit)
          if ((value >> i) & 1) frame[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
      };
      put(3, 4);                              // subband 0: allocation 3, 4-bit samples
      for (int sb = 1; sb < 32; ++sb) put(0, 4);
      put(6, 6);                              // its scale factor
      for (int s = 0; s < 12; ++s) put(12, 4);  // twelve samples
    }
    file.insert(file.end(), frame.begin(), frame.end());
  }
  return file;
}

}  // namespace mpegfixtures
