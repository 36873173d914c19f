// Container fixtures made by outside tools (sox, ffmpeg, lame, mutagen) and
// the numbers those tools report about them, the independent side of the
// container tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/BufferedStream.h"
#include "core/FileStream.h"

namespace containertest {

using testsupport::ShellQuote;

// ffprobe's values of the first audio stream ("sample_rate", "channels",
// "duration", "duration_ts", "bit_rate"); empty when ffprobe is missing or fails.
inline std::map<std::string, std::string> Probe(const std::string& path) {
  std::string out;
  if (testsupport::RunCommand("ffprobe -v error -select_streams a:0 -show_entries "
                              "stream=sample_rate,channels,duration,duration_ts,bit_rate -of default=nw=1 " +
                                  ShellQuote(path),
                              &out) != 0)
    return {};
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

inline bool RunQuietly(const std::string& command) { return testsupport::RunCommand(command + " >/dev/null 2>&1") == 0; }

// Adds an ID3v2 tag with one TIT2 frame through mutagen's class for the
// format ("mutagen.wave.WAVE", "mutagen.aiff.AIFF", "mutagen.dsf.DSF",
// "mutagen.dsdiff.DSDIFF").
inline bool TagWithMutagen(const std::string& path, const std::string& mutagenClass) {
  const std::string module = mutagenClass.substr(0, mutagenClass.rfind('.'));
  const std::string script = "import sys, " + module +
                             "\nfrom mutagen.id3 import TIT2\n"
                             "f = " +
                             mutagenClass +
                             "(sys.argv[1])\n"
                             "if f.tags is None: f.add_tags()\n"
                             "f.tags.add(TIT2(encoding=3, text='Hello'))\n"
                             "f.save()\n";
  return testsupport::RunPython(script, {path}) == 0;
}

// mutagen's stream info: "length sample_rate channels" on one line.
inline std::string MutagenInfo(const std::string& path) {
  std::string out;
  testsupport::RunPython("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                         "print(repr(f.info.length), f.info.sample_rate, f.info.channels)",
                         {path}, &out);
  return out;
}

// Where mutagen's own chunk parser finds the tag chunk's content; `script`
// prints "offset size" for the file named by its first argument. Zeros when
// the script fails (a failure of the test) or finds no tag chunk.
struct MutagenChunk {
  std::int64_t offset = 0;
  std::int64_t size = 0;
};
inline MutagenChunk MutagenTagChunk(const std::string& script, const std::string& path) {
  std::string out;
  EXPECT_EQ(testsupport::RunPython(script, {path}, &out), 0) << out;
  MutagenChunk chunk;
  std::istringstream in(out);
  in >> chunk.offset >> chunk.size;
  return chunk;
}

// ffprobe's packets of the first audio stream, their bytes added up: the
// audio it actually reads (0 when ffprobe is missing or fails).
inline std::uint64_t ProbePacketBytes(const std::string& path) {
  std::string out;
  if (testsupport::RunCommand("ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 " + ShellQuote(path),
                              &out) != 0)
    return 0;
  std::uint64_t total = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) total += std::stoull(line);
  return total;
}

// mutagen's frames of the ID3v2 tag in each file, one block per file: "==",
// then "version N" and "<ID> <body as hex>" per frame in file order (as
// tests/support/id3_frames.py dump prints them), or "no tag". Plain files,
// WAV, AIFF/AIFC, DSF and DSDIFF are read through mutagen's own classes,
// without translating frames between versions; mutagen has no RF64 reader,
// so the script finds RF64's tag chunk itself and hands its bytes to mutagen.
inline constexpr const char* kContainerFramesScript = R"(import io, struct, sys
import mutagen.aiff, mutagen.dsdiff, mutagen.dsf, mutagen.wave
from mutagen.id3 import ID3
from mutagen.id3._tags import ID3SaveConfig

def rf64_tag(data):
    pos, data64 = 12, 0
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        size = struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if cid == b'ds64':
            data64 = struct.unpack('<Q', data[pos + 16:pos + 24])[0]
        if cid == b'data' and size == 0xFFFFFFFF:
            size = data64
        if cid in (b'id3 ', b'ID3 ', b'ID32'):
            return ID3(io.BytesIO(data[pos + 8:pos + 8 + size]), translate=False)
        pos += 8 + size + (size & 1)
    return None

KINDS = {b'RIFF': mutagen.wave.WAVE, b'FORM': mutagen.aiff.AIFF, b'DSD ': mutagen.dsf.DSF, b'FRM8': mutagen.dsdiff.DSDIFF}

def tags_of(path):
    with open(path, 'rb') as f:
        head = f.read(4)
        data = head + f.read() if head == b'RF64' else head
    if head == b'RF64':
        return rf64_tag(data)
    if head[:3] == b'ID3':
        return ID3(path, translate=False)
    return KINDS[head](path, translate=False).tags

for path in sys.argv[1:]:
    print('==')
    tag = tags_of(path)
    if tag is None:
        print('no tag')
        continue
    config = ID3SaveConfig(tag.version[1], '/')
    print('version', tag.version[1])
    for frame in tag.values():
        print(frame.FrameID, frame._writeData(config).hex())
)";

inline std::vector<std::string> MutagenFrames(const std::vector<std::string>& paths) {
  std::string out;
  if (testsupport::RunPython(kContainerFramesScript, paths, &out) != 0) return {};
  std::vector<std::string> blocks;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line == "==") {
      blocks.emplace_back();
    } else if (!blocks.empty()) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

// Copies every frame of the ID3v2 tag in front of `reference` into the file
// through mutagen's class for its format (see TagWithMutagen), saved as
// version 2.`version`.
inline bool TagWithMutagenFrames(const std::string& path, const std::string& mutagenClass, const std::string& reference,
                                 int version) {
  const std::string module = mutagenClass.substr(0, mutagenClass.rfind('.'));
  const std::string script = "import sys, " + module +
                             "\nfrom mutagen.id3 import ID3\n"
                             "ref = ID3(sys.argv[2], translate=False)\n"
                             "f = " +
                             mutagenClass +
                             "(sys.argv[1])\n"
                             "if f.tags is None: f.add_tags()\n"
                             "for frame in ref.values(): f.tags.add(frame)\n"
                             "f.save(v2_version=int(sys.argv[3]))\n";
  return testsupport::RunPython(script, {path, reference, std::to_string(version)}) == 0;
}

// An open file with the buffered stream the loader reads it through.
struct OpenedFile {
  std::unique_ptr<tags::TFileStream> file;
  std::unique_ptr<tags::TBufferedStream> stream;
};
inline OpenedFile OpenBuffered(const std::string& path) {
  OpenedFile f;
  f.file = tags::TFileStream::Open(path, tags::TFileMode::fmOpenRead);
  if (f.file) f.stream = std::make_unique<tags::TBufferedStream>(*f.file);
  return f;
}

}  // namespace containertest
