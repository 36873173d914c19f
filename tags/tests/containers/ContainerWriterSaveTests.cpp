// Saving tags into containers end to end, through TID3v2Tag::SaveToFile
// (buffered and not) and SaveToStream. WAV files of every "fmt " size, RF64,
// AIFF and AIFC made by sox and ffmpeg, and DSF and DSDIFF files made by
// hand, untagged and tagged by mutagen, are tagged and re-tagged here: a new
// chunk, an overwrite in place, a replacement by a much smaller tag and one
// by a bigger tag. After each save mutagen reads the tag frame by frame as it
// reads the reference tag, the container's size fields agree with the file,
// the audio chunk is byte for byte the source's, ffprobe reads the same
// audio, and no temporary file is left. A write that fails part-way leaves
// the original bytes and no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "EncodedAudio.h"
#include "InteropSupport.h"
#include "RequiredTools.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/ByteOrder.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

namespace {

using namespace containertest;
using tags::TID3v2Tag;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

std::u16string U(const std::string& path) { return tags::Utf8ToString(path); }

enum TFamily { fWAV, fRF64, fAIFF, fDSF, fDSDIFF };

struct ContainerKind {
  const char* name;
  const char* ext;
  // Shell command making the file (%s: the file, %mp3: an MP3 file); empty
  // for the hand-built DSF and DSDIFF files.
  const char* make;
  // mutagen's class for tagging it; empty for RF64, which mutagen cannot write.
  const char* mutagenClass;
  TFamily family;
};

const ContainerKind kKinds[] = {
    {"WAVFmt16", ".wav", "sox -n -r 44100 -c 2 -b 16 %s synth 0.5 sine 440", "mutagen.wave.WAVE", fWAV},
    {"WAVFmt18", ".wav", "sox -n -r 44100 -c 2 -e floating-point %s synth 0.5 sine 440", "mutagen.wave.WAVE", fWAV},
    {"WAVFmt20", ".wav", "ffmpeg -v error -y -f lavfi -i sine=d=0.5:r=22050 -c:a adpcm_ima_wav %s", "mutagen.wave.WAVE", fWAV},
    {"WAVFmt30", ".wav", "ffmpeg -v error -y -i %mp3 -c copy -f wav %s", "mutagen.wave.WAVE", fWAV},
    {"WAVFmt40", ".wav", "sox -n -r 48000 -c 2 -b 24 %s synth 0.5 sine 440", "mutagen.wave.WAVE", fWAV},
    {"RF64", ".wav", "ffmpeg -v error -y -f lavfi -i sine=d=0.5:r=44100 -ac 2 -rf64 always %s", "", fRF64},
    {"AIFF", ".aiff", "sox -n -r 44100 -c 2 -b 16 %s synth 0.5 sine 440", "mutagen.aiff.AIFF", fAIFF},
    {"AIFC", ".aifc", "sox -n -r 44100 -c 2 -b 16 -t aifc %s synth 0.5 sine 440", "mutagen.aiff.AIFF", fAIFF},
    {"DSF", ".dsf", "", "mutagen.dsf.DSF", fDSF},
    {"DSDIFF", ".dff", "", "mutagen.dsdiff.DSDIFF", fDSDIFF},
};

// Audio that is not all zeros, so that a shifted or cut copy shows.
Bytes Pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return b;
}

// Stereo 1-bit DSD at 2 822 400 Hz, two blocks of 4096 bytes per channel:
// 65 536 samples per channel.
Bytes HandDSF(const Bytes& tag = {}) {
  DsfParams p;
  p.dataBytes = 2 * 2 * 4096;
  p.sampleCount = 2 * 4096 * 8;
  p.tag = tag;
  Bytes file = DsfFile(p);
  const Bytes audio = Pattern(p.dataBytes);
  std::copy(audio.begin(), audio.end(), file.begin() + 92);  // data chunk at 80, its header 12
  return file;
}
Bytes HandDSDIFF(const Bytes& moreChunks = {}) {
  return FormDSD(Concat({Fver(), ChunkBE64("PROP", SoundProperties(2822400, 2)), ChunkBE64("DSD ", Pattern(16384)), moreChunks}));
}

TempDir& FixtureDir() {
  static TempDir dir;
  return dir;
}

// The untagged source file of a kind, made once.
std::string Source(const ContainerKind& kind) {
  static std::map<std::string, std::string> made;
  if (auto it = made.find(kind.name); it != made.end()) return it->second;
  const TempDir& dir = FixtureDir();
  const std::string path = dir / (std::string(kind.name) + kind.ext);
  if (kind.family == fDSF) {
    WriteFileBytes(path, HandDSF());
  } else if (kind.family == fDSDIFF) {
    WriteFileBytes(path, HandDSDIFF());
  } else {
    const std::string mp3 = dir / "tone.mp3";
    if (!fs::exists(mp3))
      testsupport::MakeEncodedFile(dir, "tone.mp3", {.Effects = "synth 0.5 sine 440"}, testsupport::TEncoder::eLame, "");
    std::string command = kind.make;
    for (std::string::size_type at; (at = command.find("%mp3")) != std::string::npos;) command.replace(at, 4, ShellQuote(mp3));
    for (std::string::size_type at; (at = command.find("%s")) != std::string::npos;) command.replace(at, 2, ShellQuote(path));
    if (!RunQuietly(command)) return {};
  }
  return made[kind.name] = path;
}

// Reference tags made by mutagen in otherwise empty files: "full" holds
// frames of many kinds (id3_frames.py sample), "plus" adds a TXXX frame of
// about 1000 bytes (it fits into the padding a save here leaves), "small"
// holds one TIT2 frame. Their dumps are what mutagen must read back.
struct References {
  std::string full, plus, small;
  std::string fullFrames, plusFrames, smallFrames;
};

const References& ReferencesFor(int version) {
  static std::map<int, References> made;
  if (auto it = made.find(version); it != made.end()) return it->second;
  const TempDir& dir = FixtureDir();
  const std::string v = std::to_string(version);
  References r{dir / ("full" + v + ".id3"), dir / ("plus" + v + ".id3"), dir / ("small" + v + ".id3"), {}, {}, {}};
  for (const std::string& path : {r.full, r.plus, r.small}) WriteFileBytes(path, {});
  EXPECT_EQ(interop::RunFramesScript({"sample", r.full, v}), 0);
  EXPECT_EQ(testsupport::RunPython("import sys\nimport mutagen.id3 as id3\n"
                                   "v = int(sys.argv[4])\n"
                                   "t = id3.ID3(sys.argv[1], translate=False)\n"
                                   "t.add(id3.TXXX(encoding=1, desc='NOTES', text='n' * 490))\n"
                                   "t.save(sys.argv[2], v2_version=v, padding=lambda info: 0)\n"
                                   "s = id3.ID3()\n"
                                   "s.add(id3.TIT2(encoding=0, text='Short'))\n"
                                   "s.save(sys.argv[3], v2_version=v)\n",
                                   {r.full, r.plus, r.small, v}),
            0);
  const std::vector<std::string> frames = MutagenFrames({r.full, r.plus, r.small});
  EXPECT_EQ(frames.size(), 3u);
  if (frames.size() == 3) {
    r.fullFrames = frames[0];
    r.plusFrames = frames[1];
    r.smallFrames = frames[2];
  }
  EXPECT_NE(r.fullFrames.find("\nAPIC "), std::string::npos) << r.fullFrames;
  EXPECT_NE(r.plusFrames.find("\nTXXX "), std::string::npos) << r.plusFrames;
  EXPECT_NE(r.smallFrames.find("\nTIT2 "), std::string::npos) << r.smallFrames;
  return made[version] = r;
}

// The source tagged by another writer: mutagen, or for RF64 (which mutagen
// cannot write) an "id3 " chunk with mutagen's small reference tag put
// behind the data by hand.
void MakePretagged(const ContainerKind& kind, const std::string& source, const std::string& path) {
  if (kind.family == fRF64) {
    Bytes file = ReadFileBytes(source);
    const Bytes chunk = ChunkLE32("id3 ", ReadFileBytes(ReferencesFor(3).small));
    file.insert(file.end(), chunk.begin(), chunk.end());
    std::uint64_t riff = 0;
    for (int i = 7; i >= 0; --i) riff = riff << 8 | file[20 + i];
    riff += chunk.size();
    for (int i = 0; i < 8; ++i) file[20 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    WriteFileBytes(path, file);
  } else {
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(TagWithMutagen(path, kind.mutagenClass));
  }
}

void Load(TID3v2Tag& tag, const std::string& path) { ASSERT_EQ(tag.LoadFromFile(U(path), true), tags::id3v2rSuccess) << path; }

// --- An independent look at the container's layout ---------------------------------

// Walks the file by its format's rules and says what disagrees with the
// file ("" when nothing does); collects the audio chunk's content and counts
// the tag chunks (those whose content starts with "ID3").
struct Layout {
  std::string problem;
  Bytes audio;
  int tagChunks = 0;
};

std::uint64_t LE(const Bytes& b, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}
std::uint64_t BE(const Bytes& b, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}
std::string Id(const Bytes& b, std::size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); }
bool StartsWithID3(const Bytes& b, std::size_t at) { return at + 3 <= b.size() && Id(b, at).substr(0, 3) == "ID3"; }

Layout Inspect(const Bytes& f, TFamily family) {
  Layout l;
  const std::uint64_t size = f.size();
  auto fail = [&](const std::string& what) {
    if (l.problem.empty()) l.problem = what;
  };
  if (size < 16) {
    fail("too short");
    return l;
  }
  if (family == fDSF) {
    if (LE(f, 12, 8) != size) fail("DSF total size " + std::to_string(LE(f, 12, 8)) + " of " + std::to_string(size));
    const std::uint64_t fmtSize = LE(f, 32, 8);
    const std::uint64_t data = 28 + fmtSize, dataSize = LE(f, data + 4, 8);
    if (Id(f, data) != "data" || data + dataSize > size) {
      fail("DSF data chunk");
      return l;
    }
    l.audio.assign(f.begin() + static_cast<long>(data + 12), f.begin() + static_cast<long>(data + dataSize));
    const std::uint64_t pointer = LE(f, 20, 8);
    if (pointer != 0) {
      if (!StartsWithID3(f, pointer)) {
        fail("DSF pointer leads to no tag");
      } else {
        ++l.tagChunks;
        const std::uint64_t tagSize = 10 + (BE(f, pointer + 6, 1) << 21 | BE(f, pointer + 7, 1) << 14 | BE(f, pointer + 8, 1) << 7 | BE(f, pointer + 9, 1));
        if (pointer != data + dataSize || pointer + tagSize != size) fail("DSF tag not exactly behind the data, ending the file");
      }
    }
    return l;
  }
  const bool big = family == fAIFF || family == fDSDIFF;
  const int sizeBytes = family == fDSDIFF ? 8 : 4;
  const std::uint64_t header = 4 + static_cast<std::uint64_t>(sizeBytes);
  std::uint64_t declared = big ? BE(f, 4, sizeBytes) : LE(f, 4, sizeBytes);
  std::uint64_t ds64Data = 0;
  if (family == fRF64) {
    if (declared != 0xFFFFFFFF) fail("RF64 size field not all ones");
    if (Id(f, 12) != "ds64") fail("no ds64 first");
    declared = LE(f, 20, 8);
    ds64Data = LE(f, 28, 8);
  }
  if (declared + header != size) fail("container size " + std::to_string(declared) + " for a file of " + std::to_string(size));
  const std::string audioID = family == fAIFF ? "SSND" : family == fDSDIFF ? "DSD " : "data";
  std::uint64_t pos = 12 + (family == fDSDIFF ? 4 : 0);
  while (pos < size) {
    if (pos + header > size) {
      fail("cut chunk header at " + std::to_string(pos));
      break;
    }
    const std::string id = Id(f, pos);
    std::uint64_t length = big ? BE(f, pos + 4, sizeBytes) : LE(f, pos + 4, sizeBytes);
    if (family == fRF64 && id == "data" && length == 0xFFFFFFFF) length = ds64Data;
    const std::uint64_t content = pos + header;
    if (content + length > size) {
      fail("chunk " + id + " beyond the end");
      break;
    }
    if (id == audioID && l.audio.empty())
      l.audio.assign(f.begin() + static_cast<long>(content), f.begin() + static_cast<long>(content + length));
    if ((id == "id3 " || id == "ID3 " || id == "ID32") && StartsWithID3(f, content)) ++l.tagChunks;
    pos = content + length + (length & 1);
  }
  if (pos != size) fail("chunks end at " + std::to_string(pos) + ", the file at " + std::to_string(size));
  return l;
}

// --- The save under test, in its three forms ------------------------------------------

enum TSaveMode { smFileBuffered, smFile, smStream };

int Save(TID3v2Tag& tag, const std::string& path, TSaveMode mode) {
  if (mode != smStream) return tag.SaveToFile(U(path), mode == smFileBuffered);
  tags::TMemoryStream stream(ReadFileBytes(path));
  const int result = tag.SaveToStream(stream, true);
  WriteFileBytes(path, stream.Data());
  return result;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What ffprobe makes of the audio. Its DSF and DSDIFF readers estimate the
// duration from the file's size, so that any tag (mutagen's too) changes it
// there; for those the audio ffprobe reads is its packets' bytes, and
// mutagen's length from the header.
std::string AudioAsReadByTools(const std::string& path, TFamily family) {
  if (family == fDSF || family == fDSDIFF) {
    std::istringstream info(MutagenInfo(path));
    std::string length;
    info >> length;
    return std::to_string(ProbePacketBytes(path)) + " bytes, " + length + " s";
  }
  auto probe = Probe(path);
  return probe["duration"] + " s, " + probe["duration_ts"] + " samples";
}

class ContainerSave : public testing::TestWithParam<std::tuple<ContainerKind, TSaveMode>> {};

TEST_P(ContainerSave, TagsAndRetagsKeepingTheContainerWholeAndTheAudioAsItWas) {
  REQUIRE_TOOLS("sox", "ffmpeg", "ffprobe", "lame", "mutagen");
  const auto& [kind, mode] = GetParam();
  const std::string source = Source(kind);
  ASSERT_FALSE(source.empty());
  const int version = mode == smFileBuffered ? 4 : 3;
  const References& refs = ReferencesFor(version);
  const Bytes sourceBytes = ReadFileBytes(source);
  const Layout sourceLayout = Inspect(sourceBytes, kind.family);
  ASSERT_EQ(sourceLayout.problem, "");
  ASSERT_FALSE(sourceLayout.audio.empty());
  const std::string sourceAudio = AudioAsReadByTools(source, kind.family);
  const bool chunkFamily = kind.family != fDSF && kind.family != fDSDIFF;

  TempDir dir;
  const std::string work = dir / "work";
  fs::create_directory(work);
  const std::string fileName = std::string("target") + kind.ext;
  const std::string target = work + "/" + fileName;

  const std::string pretagged = dir / (std::string("pretagged") + kind.ext);
  MakePretagged(kind, source, pretagged);

  TID3v2Tag full, plus, small;
  Load(full, refs.full);
  Load(plus, refs.plus);
  Load(small, refs.small);

  std::vector<std::string> stages;
  auto save = [&](TID3v2Tag& tag, const std::string& stage) {
    ASSERT_EQ(Save(tag, target, mode), tags::id3v2rSuccess) << stage;
    EXPECT_EQ(FolderEntries(work), std::vector<std::string>{fileName}) << stage << ": no temporary file is left";
    const std::string copy = dir / (stage + kind.ext);
    fs::copy_file(target, copy);
    stages.push_back(copy);
  };

  // A new tag chunk (or DSF/DSDIFF tag).
  fs::copy_file(source, target);
  save(full, "1-added");
  // A bigger tag that fits into the padding left: written in place.
  struct stat before {};
  ::stat(target.c_str(), &before);
  save(plus, "2-in-place");
  struct stat after {};
  ::stat(target.c_str(), &after);
  if (chunkFamily) {
    EXPECT_EQ(fs::file_size(stages[1]), fs::file_size(stages[0])) << "written over the old tag";
    if (mode != smStream) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "written over the old tag";
    }
  }
  // A tag far smaller than the room: replaced, the file shrinks.
  save(small, "3-replaced-smaller");
  EXPECT_LT(fs::file_size(stages[2]), fs::file_size(stages[1]));
  // Another writer's small tag replaced by a bigger one.
  fs::remove(target);
  fs::copy_file(pretagged, target);
  save(full, "4-replaced-bigger");
  EXPECT_GT(fs::file_size(stages[3]), fs::file_size(pretagged));
  // Another writer's tag loaded here and saved unchanged.
  fs::remove(target);
  fs::copy_file(pretagged, target);
  TID3v2Tag theirs;
  Load(theirs, target);
  save(theirs, "5-resaved");

  for (const std::string& stage : stages) {
    const Layout l = Inspect(ReadFileBytes(stage), kind.family);
    EXPECT_EQ(l.problem, "") << stage;
    EXPECT_EQ(l.tagChunks, 1) << stage;
    EXPECT_TRUE(l.audio == sourceLayout.audio) << stage << ": the audio chunk is the source's";
    EXPECT_EQ(AudioAsReadByTools(stage, kind.family), sourceAudio) << stage;
  }
  std::vector<std::string> read = stages;
  read.push_back(pretagged);
  const std::vector<std::string> frames = MutagenFrames(read);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[0], refs.fullFrames);
  EXPECT_EQ(frames[1], refs.plusFrames);
  EXPECT_EQ(frames[2], refs.smallFrames);
  EXPECT_EQ(frames[3], refs.fullFrames);
  EXPECT_EQ(frames[4], frames[5]);
  EXPECT_NE(frames[5], "no tag\n");
}

std::string CaseName(const testing::TestParamInfo<std::tuple<ContainerKind, TSaveMode>>& p) {
  static const char* kModes[] = {"FileBuffered", "File", "Stream"};
  return std::string(std::get<0>(p.param).name) + kModes[std::get<1>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerSave,
                         testing::Combine(testing::ValuesIn(kKinds), testing::Values(smFileBuffered, smFile, smStream)),
                         CaseName);

// --- Failures part-way ------------------------------------------------------------------

// Runs the save in a child whose files may not grow beyond `limit` bytes
// (SIGXFSZ ignored, so that the write fails with EFBIG); the save's result.
int SaveWithFileSizeLimit(TID3v2Tag& tag, const std::string& path, bool buffered, rlim_t limit) {
  const pid_t child = ::fork();
  if (child == 0) {
    const struct rlimit rl = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::signal(SIGXFSZ, SIG_IGN);
    ::_exit(tag.SaveToFile(U(path), buffered) & 0xFF);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ContainerSaveFault : public testing::TestWithParam<std::tuple<ContainerKind, bool>> {};

TEST_P(ContainerSaveFault, AWriteThatFailsPartWayLeavesTheFileAsItWasAndNoTemporaryFile) {
  REQUIRE_TOOLS("sox", "ffmpeg", "ffprobe", "lame", "mutagen");
  const auto& [kind, buffered] = GetParam();
  const std::string source = Source(kind);
  ASSERT_FALSE(source.empty());
  TID3v2Tag full;
  Load(full, ReferencesFor(3).full);

  TempDir dir;
  const std::string fileName = std::string("target") + kind.ext;
  const std::string target = dir / fileName;
  // Untagged (a tag chunk is added) and tagged (it is replaced: the whole
  // file is written anew either way).
  for (const bool tagged : {false, true}) {
    fs::remove(target);
    if (tagged) {
      MakePretagged(kind, source, target);
    } else {
      fs::copy_file(source, target);
    }
    const Bytes original = ReadFileBytes(target);
    // Half the file: the copy fails in the audio; the file's size and a
    // little more: the copy fails in the tag chunk or behind it.
    for (const rlim_t limit : {static_cast<rlim_t>(original.size() / 2), static_cast<rlim_t>(original.size() + 64)}) {
      EXPECT_EQ(SaveWithFileSizeLimit(full, target, buffered, limit), tags::id3v2rWriteError)
          << (tagged ? "tagged, " : "untagged, ") << "limit " << limit;
      EXPECT_TRUE(ReadFileBytes(target) == original) << "limit " << limit;
      EXPECT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{fileName}) << "limit " << limit;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerSaveFault, testing::Combine(testing::ValuesIn(kKinds), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ContainerKind, bool>>& p) {
                           return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Buffered" : "Unbuffered");
                         });

// --- Hand-built chunk layouts through the save -------------------------------------------

// fmt and data, then what the test puts behind them.
Bytes WAVWith(const Bytes& moreChunks) {
  return RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Pattern(4000)), moreChunks}));
}
Bytes AIFFWith(const Bytes& moreChunks) {
  return FormFile(Concat({ChunkBE32("COMM", Comm(2, 1000, 16, RateBE80(44100))), ChunkBE32("SSND", Pattern(4008)), moreChunks}));
}

struct ChunkCase {
  const char* name;
  Bytes file;
  TFamily family;
  Bytes after;  // a chunk behind the tag chunk that must stay as it is
};
class ContainerSaveChunk : public testing::TestWithParam<ChunkCase> {};

TEST_P(ContainerSaveChunk, ReplacesTheOneTagChunkAndLeavesTheChunkBehindIt) {
  REQUIRE_TOOLS("sox", "ffmpeg", "ffprobe", "lame", "mutagen");
  const ChunkCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / (std::string("hand") + (c.family == fAIFF ? ".aiff" : ".wav"));
  WriteFileBytes(path, c.file);
  TID3v2Tag full;
  Load(full, ReferencesFor(4).full);
  ASSERT_EQ(full.SaveToFile(U(path), true), tags::id3v2rSuccess);
  const Bytes saved = ReadFileBytes(path);
  const Layout l = Inspect(saved, c.family);
  EXPECT_EQ(l.problem, "");
  EXPECT_EQ(l.tagChunks, 1);
  EXPECT_TRUE(std::search(saved.begin(), saved.end(), c.after.begin(), c.after.end()) == saved.end() - static_cast<long>(c.after.size()))
      << "the chunk behind the tag chunk ends the file unchanged";
  const std::vector<std::string> frames = MutagenFrames({path});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], ReferencesFor(4).fullFrames);
}

Bytes CutBy(Bytes b, std::size_t n) {
  b.resize(b.size() - n);
  return b;
}

// The first chunk `id` with its size field (`width` bytes) made to state `size`.
Bytes ChunkSized(Bytes b, const char* id, std::uint64_t size, int width, bool bigEndian) {
  const auto at = std::search(b.begin(), b.end(), id, id + 4) - b.begin() + 4;
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(size >> (8 * (bigEndian ? width - 1 - i : i)));
  return b;
}

const Bytes kListChunk = ChunkLE32("LIST", Bytes(30, 'L'));
const Bytes kAnnoChunk = ChunkBE32("ANNO", Bytes(30, 'A'));

INSTANTIATE_TEST_SUITE_P(
    Layouts, ContainerSaveChunk,
    testing::Values(
        // A tag chunk that holds no ID3v2 tag is the tag chunk: replaced, not
        // joined by a second one that the finder would never reach.
        ChunkCase{"WAVTagChunkWithoutID3", WAVWith(Concat({ChunkLE32("id3 ", Bytes(100, 'x')), kListChunk})), fWAV, kListChunk},
        ChunkCase{"AIFFTagChunkWithoutID3", AIFFWith(Concat({ChunkBE32("ID3 ", Bytes(100, 'x')), kAnnoChunk})), fAIFF, kAnnoChunk},
        ChunkCase{"WAVEmptyTagChunk", WAVWith(Concat({ChunkLE32("id3 ", {}), kListChunk})), fWAV, kListChunk},
        // A tag claiming more than its chunk: the chunk behind is not touched.
        ChunkCase{"WAVTagClaimingMoreThanItsChunk",
                  WAVWith(Concat({ChunkLE32("id3 ", tagbuilder::ClaimingSize(ID3v2Tag(64), 5000)), kListChunk})), fWAV, kListChunk},
        ChunkCase{"AIFFTagClaimingMoreThanItsChunk",
                  AIFFWith(Concat({ChunkBE32("ID3 ", tagbuilder::ClaimingSize(ID3v2Tag(64), 3000)), kAnnoChunk})), fAIFF, kAnnoChunk},
        // TagLib names the WAV tag chunk "ID3 ".
        ChunkCase{"WAVUpperCaseTagChunk", WAVWith(Concat({ChunkLE32("ID3 ", ID3v2Tag(64)), kListChunk})), fWAV, kListChunk}),
    [](const testing::TestParamInfo<ChunkCase>& p) { return std::string(p.param.name); });

// --- An old tag that claims more than the file holds ------------------------------------

Bytes RF64With(const Bytes& moreChunks) {
  const Bytes chunks = Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Pattern(4000)), moreChunks});
  return RF64File(4 + 36 + chunks.size(), 4000, 1000, chunks);  // "WAVE", the ds64 chunk, the chunks
}
const Bytes kCommentChunk = ChunkBE64("COMT", Bytes(30, 'C'));

// A container around the place of its tag: `place` is what the tag's chunk
// holds (in DSF: what follows the audio, the tag first).
struct ClaimingCase {
  const char* name;
  const char* ext;
  Bytes (*container)(const Bytes& place);
  Bytes oldTag;    // a tag of 64 bytes or less, whose header claims 256 MiB in the file
  Bytes behind;    // what follows the old tag inside its place, to stay
  bool padded;     // the new tag goes in with the save's padding (the chunk writers)
};
void PrintTo(const ClaimingCase& c, std::ostream* out) { *out << c.name; }

class ContainerSaveOverAClaimingTag : public testing::TestWithParam<std::tuple<ClaimingCase, TSaveMode>> {};

std::string ClaimingCaseName(const testing::TestParamInfo<ContainerSaveOverAClaimingTag::ParamType>& p) {
  static const char* kModes[] = {"FileBuffered", "File", "Stream"};
  return std::string(std::get<0>(p.param).name) + kModes[std::get<1>(p.param)];
}

// A tag chunk's old tag that claims more than its chunk and the file gives
// way with its chunk, nothing else; DSF's, which has no chunk, with what its
// frames take: the bytes behind them stay. mutagen reads the new tag.
TEST_P(ContainerSaveOverAClaimingTag, ReplacesOnlyTheOldTag) {
  REQUIRE_TOOLS("mutagen");
  const auto& [c, mode] = GetParam();
  TempDir dir;
  const std::string path = dir / (std::string("claiming") + c.ext);
  const Bytes file = c.container(Concat({tagbuilder::ClaimingSize(c.oldTag, tagbuilder::kLargestTagSize), c.behind}));
  WriteFileBytes(path, file);
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"New titles", tags::teANSI);  // 32 bytes: the chunk needs no pad byte
  ASSERT_EQ(Save(tag, path, mode), tags::id3v2rSuccess);
  tags::TMemoryStream newTag;
  ASSERT_EQ(tag.SaveTagToStream(newTag, c.padded ? tag.PaddingToWrite : 0), tags::id3v2rSuccess);
  EXPECT_TRUE(ReadFileBytes(path) == c.container(Concat({newTag.Data(), c.behind})));
  EXPECT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{"claiming" + std::string(c.ext)});

  const std::string reference = dir / "reference.id3";
  WriteFileBytes(reference, newTag.Data());
  const std::vector<std::string> frames = MutagenFrames({path, reference});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], frames[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerSaveOverAClaimingTag,
    testing::Combine(
        testing::Values(
            ClaimingCase{"WAV", ".wav", [](const Bytes& p) { return WAVWith(Concat({ChunkLE32("id3 ", p), kListChunk})); },
                         ID3v2Tag(64), {}, true},
            ClaimingCase{"RF64", ".wav", [](const Bytes& p) { return RF64With(Concat({ChunkLE32("id3 ", p), kListChunk})); },
                         ID3v2Tag(64), {}, true},
            ClaimingCase{"AIFF", ".aiff", [](const Bytes& p) { return AIFFWith(Concat({ChunkBE32("ID3 ", p), kAnnoChunk})); },
                         ID3v2Tag(64), {}, true},
            ClaimingCase{"DSDIFF", ".dff", [](const Bytes& p) { return HandDSDIFF(Concat({ChunkBE64("ID3 ", p), kCommentChunk})); },
                         ID3v2Tag(64), {}, false},
            // The tag's header and one frame, then bytes that are no frame.
            ClaimingCase{"DSF", ".dsf", [](const Bytes& p) { return HandDSF(p); }, ID3v2Tag(26), Bytes(50, 0xCD), false},
            ClaimingCase{"DSFPaddedToTheEnd", ".dsf", [](const Bytes& p) { return HandDSF(p); }, ID3v2Tag(1000), {}, false}),
        testing::Values(smFileBuffered, smFile, smStream)),
    ClaimingCaseName);

TEST(ContainerSaveRefusal, SizesThatDisagreeWithTheFileLeaveItAsItWas) {
  TempDir dir;
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"Refused", tags::teUTF8);
  Bytes nearFourGiB = WAVWith({});
  for (int i = 0; i < 4; ++i) nearFourGiB[4 + i] = static_cast<std::uint8_t>(0xFFFFF000u >> (8 * i));
  const Bytes aiffCut = CutBy(AIFFWith(ChunkBE32("ID3 ", ID3v2Tag(64))), 20);
  const Bytes wavCut = CutBy(WAVWith(ChunkLE32("id3 ", ID3v2Tag(64))), 20);
  // A container size that leaves the chunks outside (streaming writers put
  // 0 there): a new tag chunk would land in front of the format chunk.
  auto withContainerSize = [](Bytes bytes, std::uint32_t size, bool bigEndian) {
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(size >> (8 * (bigEndian ? 3 - i : i)));
    return bytes;
  };
  const Bytes wavSizeZero = withContainerSize(WAVWith({}), 0, false);
  const Bytes aiffSizeZero = withContainerSize(AIFFWith({}), 0, true);
  const Bytes wavSizeInsideAChunk = withContainerSize(WAVWith({}), 30, false);
  const std::vector<std::tuple<std::string, Bytes, int>> cases = {
      {"zero.wav", wavSizeZero, tags::id3v2rInvalidContainer},
      {"zero.aiff", aiffSizeZero, tags::id3v2rInvalidContainer},
      {"short.wav", wavSizeInsideAChunk, tags::id3v2rInvalidContainer},
      {"big.wav", nearFourGiB, tags::id3v2rContainerTooLarge},
      {"cut.aiff", aiffCut, tags::id3v2rInvalidContainer},
      {"cut.wav", wavCut, tags::id3v2rInvalidContainer},
      {"cut.dsf", CutBy(HandDSF(), 100), tags::id3v2rInvalidContainer},
      {"cut.dff", CutBy(HandDSDIFF(), 100), tags::id3v2rInvalidContainer},
      {"cut.rf64", CutBy(RF64With(ChunkLE32("id3 ", ID3v2Tag(64))), 20), tags::id3v2rInvalidContainer},
      // The container's size agrees with the file, its tag chunk's size does not.
      {"tag.wav", ChunkSized(WAVWith(Concat({ChunkLE32("id3 ", ID3v2Tag(64)), kListChunk})), "id3 ", 1 << 20, 4, false),
       tags::id3v2rInvalidContainer},
      {"tag.aiff", ChunkSized(AIFFWith(Concat({ChunkBE32("ID3 ", ID3v2Tag(64)), kAnnoChunk})), "ID3 ", 1 << 20, 4, true),
       tags::id3v2rInvalidContainer},
      {"tag.dff", ChunkSized(HandDSDIFF(Concat({ChunkBE64("ID3 ", ID3v2Tag(64)), kCommentChunk})), "ID3 ", 1 << 20, 8, true),
       tags::id3v2rInvalidContainer},
  };
  for (const auto& [name, bytes, code] : cases) {
    const std::string path = dir / name;
    WriteFileBytes(path, bytes);
    EXPECT_EQ(tag.SaveToFile(U(path), true), code) << name;
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << name;
    tags::TMemoryStream stream(bytes);
    EXPECT_EQ(tag.SaveToStream(stream, false), code) << name;
    EXPECT_TRUE(stream.Data() == bytes) << name;
  }
  EXPECT_EQ(FolderEntries(dir.path().string()).size(), cases.size()) << "no temporary file is left";
}

TEST(ContainerSaveLink, ASymbolicLinkStaysALinkAndItsFileGetsTheTag) {
  REQUIRE_TOOLS("sox", "ffmpeg", "ffprobe", "lame", "mutagen");
  TempDir dir;
  const std::string real = dir / "real.wav", link = dir / "link.wav";
  fs::copy_file(Source(kKinds[0]), real);
  fs::create_symlink("real.wav", link);
  TID3v2Tag full;
  Load(full, ReferencesFor(3).full);
  ASSERT_EQ(full.SaveToFile(U(link), true), tags::id3v2rSuccess);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FolderEntries(dir.path().string()), (std::vector<std::string>{"link.wav", "real.wav"}));
  const std::vector<std::string> frames = MutagenFrames({real});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], ReferencesFor(3).fullFrames);
}

}  // namespace
