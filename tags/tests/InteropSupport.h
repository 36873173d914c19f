// Helpers for the tests that hold this library's tags against mutagen, the
// independent ID3v2 reader and writer, besides those of MutagenTest.h:
// running tests/support/id3_frames.py, a tag's frames in that script's dump
// form, a tag saved here in front of MPEG frames, and the versions and
// encodings both sides write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "MutagenTest.h"
#include "TestSupport.h"
#include "core/FileStream.h"
#include "core/TextCodec.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

namespace interop {

using testsupport::Bytes;

// The command that runs id3_frames.py (its usage is at its top) with the
// arguments, each quoted for the shell.
inline std::string FramesScriptCommand(const std::vector<std::string>& arguments) {
  std::string command = testsupport::Python3() + " " +
                        testsupport::ShellQuote(std::string(STELLBROOK_SOURCE_DIR) + "/tests/support/id3_frames.py");
  for (const std::string& argument : arguments) command += " " + testsupport::ShellQuote(argument);
  return command;
}

// Runs id3_frames.py; returns its exit status and, when asked, its output.
inline int RunFramesScript(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  return testsupport::RunCommand(FramesScriptCommand(arguments), output);
}

// TagLib's reading of an MPEG file's tag in the form of id3_frames.py dump
// (tests/tools' taglib_writer --dump); empty when it fails.
inline std::string TagLibDump(const std::string& path) {
  std::string out;
  const std::string command =
      testsupport::ShellQuote(testsupport::TagLibWriter()) + " --dump " + testsupport::ShellQuote(path);
  return testsupport::RunCommand(command, &out) == 0 ? out : std::string();
}

// "version N" and one "<ID> <body as hex>" line per frame in the tag's order,
// as id3_frames.py dump prints what mutagen read.
inline std::string FrameDump(const tags::TID3v2Tag& tag) {
  std::ostringstream out;
  out << "version " << int(tag.MajorVersion) << "\n";
  for (const auto& f : tag.Frames)
    out << tags::StringToUtf8(tags::FrameIDToString(f->ID)) << " " << testsupport::ToHex(f->Stream.Data()) << "\n";
  return out.str();
}

// Trailing zero bytes of every frame line of a dump removed: id3v2, eyeD3
// and TagLib leave out the final terminator of a text, and mutagen's
// rendering adds it.
inline std::string WithoutFinalTerminators(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, out;
  while (std::getline(in, line)) {
    while (line.size() > 2 && line.compare(line.size() - 2, 2, "00") == 0 && line[line.size() - 3] != ' ')
      line.resize(line.size() - 2);
    out += line + "\n";
  }
  return out;
}

// A new file holding the tag (SaveTagToStream, with `padding` bytes of
// padding) and the audio behind it.
inline bool SaveTagInFrontOf(tags::TID3v2Tag& tag, const Bytes& audio, const std::string& path, std::uint32_t padding) {
  auto file = tags::TFileStream::Open(path, tags::TFileMode::fmCreate);
  if (!file || tag.SaveTagToStream(*file, padding) != tags::id3v2rSuccess) return false;
  file->WriteBuffer(audio.data(), static_cast<std::int64_t>(audio.size()));
  return true;
}

// A tag that mutagen writes: its version and the encoding byte of its texts.
struct ReadCase {
  int version;
  int encoding;
};

// mutagen writes UTF-16 with a mark (1) or Latin-1 (0) into version 2.3 and
// all four encodings into version 2.4.
inline const std::vector<ReadCase> kReadCases = {{3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};

inline std::string ReadCaseName(const testing::TestParamInfo<ReadCase>& p) {
  return "V2" + std::to_string(p.param.version) + "Encoding" + std::to_string(p.param.encoding);
}

// A tag written here: its version, the encoding its texts are set in, and the
// encoding byte that stands for it in the file.
struct WriteCase {
  int version;
  tags::TID3v2TextEncoding encoding;
  int encodingByte;
};

inline const std::vector<WriteCase> kWriteCases = {
    {3, tags::teUnicode, 1}, {3, tags::teUTF8, 3}, {3, tags::teANSI, 0},
    {4, tags::teUnicode, 1}, {4, tags::teUTF8, 3}, {4, tags::teANSI, 0},
};

inline std::string WriteCaseName(const testing::TestParamInfo<WriteCase>& p) {
  static const char* const kNames[] = {"Unicode", "Utf8", "Ansi"};
  return "V2" + std::to_string(p.param.version) + kNames[p.param.encoding];
}

}  // namespace interop
