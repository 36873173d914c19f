// MPEG audio made at test time: sox writes a signal as a WAV file, lame or
// twolame encodes it with the arguments a test gives. Tests that need a
// plain MP3 or MP2 fixture use these instead of spelling out the commands;
// each failure throws std::runtime_error with the tool's messages, so that a
// missing or failing tool fails the test that needed it (one that names sox
// and its encoder in REQUIRE_TOOLS first is skipped without them, on a
// developer's machine only: see RequiredTools.h).
//
//   const std::string mp3 = testsupport::MakeEncodedFile(dir, "tone.mp3",
//       {.Channels = 1, .Effects = "synth 0.5 sine 440"}, testsupport::TEncoder::eLame, "-b 64");
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "TestSupport.h"

namespace testsupport {

// What sox makes from nothing (`sox -n`).
struct TSignal {
  int SampleRate = 44100;
  int Channels = 2;
  int Bits = 16;                         // 0: what sox picks
  std::string Effects = "synth 1 sine 440";  // sox's effects: the synth and any that follow it
};

enum class TEncoder { eLame, eTwolame };

inline std::string EncoderTool(TEncoder encoder) { return encoder == TEncoder::eLame ? "lame" : "twolame"; }

// Writes the signal to a WAV file.
inline void MakeWav(const std::string& path, const TSignal& signal) {
  std::string command = "sox -n -r " + std::to_string(signal.SampleRate) + " -c " + std::to_string(signal.Channels);
  if (signal.Bits > 0) command += " -b " + std::to_string(signal.Bits);
  command += " " + ShellQuote(path) + " " + signal.Effects + " 2>&1";
  std::string output;
  if (RunCommand(command, &output) != 0) throw std::runtime_error("sox failed: " + command + "\n" + output);
}

// Encodes a WAV file; `arguments` are the encoder's besides --quiet and the two names.
inline void EncodeWav(TEncoder encoder, const std::string& arguments, const std::string& wav, const std::string& out) {
  const std::string tool = EncoderTool(encoder);
  const std::string command = tool + " --quiet " + arguments + " " + ShellQuote(wav) + " " + ShellQuote(out) + " 2>&1";
  std::string output;
  if (RunCommand(command, &output) != 0) throw std::runtime_error(tool + " failed: " + command + "\n" + output);
}

// The signal encoded into the file `name` of the folder (the WAV file beside
// it, named like it with ".wav"); returns the encoded file's path.
inline std::string MakeEncodedFile(const TempDir& dir, const std::string& name, const TSignal& signal, TEncoder encoder,
                                   const std::string& arguments) {
  const std::string wav = dir / std::filesystem::path(name).replace_extension(".wav").string();
  const std::string out = dir / name;
  MakeWav(wav, signal);
  EncodeWav(encoder, arguments, wav, out);
  return out;
}

// The bytes of the encoded signal, made in a folder of their own.
inline Bytes EncodedBytes(const TSignal& signal, TEncoder encoder, const std::string& arguments) {
  const TempDir dir;
  return ReadFileBytes(MakeEncodedFile(dir, encoder == TEncoder::eLame ? "audio.mp3" : "audio.mp2", signal, encoder,
                                       arguments));
}

}  // namespace testsupport
