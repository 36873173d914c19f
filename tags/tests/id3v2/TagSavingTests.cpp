// Saving tags into plain files and streams: in place or by a rewrite, the
// audio behind the tag kept byte for byte, and every failure leaving the
// file exactly as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "EncodedAudio.h"
#include "InteropSupport.h"
#include "RequiredTools.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using tagbuilder::Append;
using tagbuilder::Bytes;
using tagbuilder::Latin1Text;
using testsupport::ReadFileBytes;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

std::u16string U(const std::string& path) { return Utf8ToString(path); }

// Two seconds of a tone from lame, without an Info frame.
const Bytes& Audio() {
  static const Bytes audio =
      testsupport::EncodedBytes({.Effects = "synth 2 sine 330"}, testsupport::TEncoder::eLame, "-t -b 96");
  return audio;
}

Bytes Tail(const Bytes& file, std::size_t from) { return Bytes(file.begin() + static_cast<long>(from), file.end()); }

std::vector<std::string> FolderEntries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A tag needing exactly `needed` bytes: one PRIV frame.
void FillTo(TID3v2Tag& tag, std::uint32_t needed) {
  tag.Clear();
  tag.AddFrameEx(u"PRIV")->Stream.Data() = Bytes(needed - 20, 0x5A);
  ASSERT_EQ(tag.CalculateTagSize(0), needed);
}

// A file holding a tag of `old` bytes (frames plus padding) and the audio.
std::string FileWithTag(const TempDir& dir, std::uint32_t old) {
  const std::string path = dir / "song.mp3";
  Bytes file = tagbuilder::Tag(3, {{"TIT2", Latin1Text("old")}}, old - 10 - 15);  // header, a 15-byte frame, padding
  Append(file, Audio());
  WriteFileBytes(path, file);
  return path;
}

std::string Dump(const std::string& path) {
  std::string out;
  interop::RunFramesScript({"dump", path}, &out);
  return out;
}

}  // namespace

TEST(SaveToFile, PutsANewTagInFrontOfATaglessFile) {
  ASSERT_FALSE(Audio().empty());
  TempDir dir;
  const std::string path = dir / "cut.mp3";
  WriteFileBytes(path, Audio());
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"Part one", teUnicode);
  const std::uint32_t needed = tag.CalculateTagSize(0);
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  const Bytes file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), needed + 4096 + Audio().size());
  EXPECT_EQ(Tail(file, needed + 4096), Audio());
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"cut.mp3"}) << "no temporary file is left";
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(back.Size, needed + 4096);
  EXPECT_EQ(back.GetText(u"TIT2"), u"Part one");
  EXPECT_EQ(back.MPEGInfo.Position, needed + 4096);
}

struct InPlaceCase {
  std::uint32_t old, needed;
  bool inPlace;
  std::uint32_t padding;  // of the new tag
};
class SaveStrategy : public testing::TestWithParam<InPlaceCase> {};

TEST_P(SaveStrategy, WritesInPlaceOnlyWhenTheOldTagHasRoomAndNotTooMuch) {
  const InPlaceCase& c = GetParam();
  TempDir dir;
  const std::string path = FileWithTag(dir, c.old);
  struct stat before {};
  ::stat(path.c_str(), &before);
  TID3v2Tag tag;
  FillTo(tag, c.needed);
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  const Bytes file = ReadFileBytes(path);
  struct stat after {};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "a rewrite puts a new file in place";
  EXPECT_EQ(file.size(), c.needed + c.padding + Audio().size());
  EXPECT_EQ(Tail(file, c.needed + c.padding), Audio());
  EXPECT_EQ(tag.PaddingSize, c.padding);
  EXPECT_EQ(FolderEntries(dir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveStrategy,
                         testing::Values(InPlaceCase{5000, 3000, true, 2000}, InPlaceCase{3000, 3000, true, 0},
                                         InPlaceCase{10000, 3000, false, 4096}, InPlaceCase{3000, 3001, false, 4096},
                                         InPlaceCase{7096, 3000, true, 4096}));

TEST(SaveToFile, RefusesTagsWithoutFramesOrWithoutBytes) {
  TempDir dir;
  const std::string path = dir / "new.mp3";
  TID3v2Tag tag;
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rNoFrames);
  tag.AddFrame(u"TIT2");
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rEmptyFrames);
  EXPECT_FALSE(fs::exists(path));
}

TEST(SaveToFile, CreatesAMissingFileHoldingOnlyTheTag) {
  TempDir dir;
  const std::string path = dir / "new.mp3";
  TID3v2Tag tag;
  tag.SetText(u"TALB", u"x", teANSI);
  ASSERT_EQ(tag.SaveToFile(U(path), false), id3v2rSuccess);
  EXPECT_EQ(ReadFileBytes(path).size(), tag.CalculateTagSize(0) + 4096);
}

TEST(SaveToFile, WritesTheVersionItIsToldTo) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 200);
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U(path), true), id3v2rSuccess);
  tag.WriteVersion = sfid3v24;
  tag.AddFrameEx(u"PRIV")->Stream.Data() = Bytes(200, 1);
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  const Bytes file = ReadFileBytes(path);
  EXPECT_EQ(file[3], 4);
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(back.MajorVersion, 4);
  EXPECT_EQ(back.Frames[1]->Stream.Size(), 200) << "the 200-byte body's size was written syncsafe (00 00 01 48)";
}

TEST(SaveToFile, RefusesReadOnlyFilesUnlessTheCallbackAllows) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 300);
  const Bytes original = ReadFileBytes(path);
  ::chmod(path.c_str(), 0444);
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"new title that does not fit in place", teUnicode);
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rReadOnly) << "also when running as root";
  EXPECT_EQ(ReadFileBytes(path), original);

  static int answer;
  ID3v2Settings.ReadOnlyFileCallback = [](const std::u16string&, int, int& a) { a = answer; };
  answer = 0;
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rReadOnly);
  answer = 2;  // write, then make it read-only again
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  answer = 1;  // write and leave it writable
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  ::stat(path.c_str(), &st);
  EXPECT_NE(st.st_mode & 0200, 0u);
  ID3v2Settings.ReadOnlyFileCallback = nullptr;
  EXPECT_EQ(Tail(ReadFileBytes(path), tag.CalculateTagSize(tag.PaddingSize)), Audio());
}

TEST(SaveToFile, ARewriteKeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 100);
  ::chmod(path.c_str(), 0640);
  const std::string link = dir / "link.mp3";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  TID3v2Tag tag;
  FillTo(tag, 2000);
  ASSERT_EQ(tag.SaveToFile(U(link), true), id3v2rSuccess);
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFileBytes(path).size(), 2000 + 4096 + Audio().size());
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"link.mp3", "song.mp3"}));
}

TEST(SaveToFile, KeepsTheModificationTimeWhenAsked) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 100);
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  TID3v2Tag tag;
  tag.PreserveFileDateTime = true;
  FillTo(tag, 3000);
  tag.PreserveFileDateTime = true;
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

namespace {

struct TimesCase {
  const char* name;
  std::uint32_t old, needed;  // in place when the old tag has room, else rewritten
  bool preserve;
};
class FileTimes : public testing::TestWithParam<TimesCase> {};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

// With PreserveFileDateTime the saved file has the times it had before, to
// the nanosecond, whether the tag was written in place or the file rewritten
// (a new file then stands under the name); without it the save is a change.
TEST_P(FileTimes, AreKeptExactlyWhenAsked) {
  const TimesCase& c = GetParam();
  TempDir dir;
  const std::string path = FileWithTag(dir, c.old);
  const timespec accessed{1100000000, 987654321}, modified{1000000000, 123456789};
  const timespec times[2] = {accessed, modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  TID3v2Tag tag;
  FillTo(tag, c.needed);
  tag.PreserveFileDateTime = c.preserve;
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  if (c.preserve) {
    EXPECT_TRUE(SameTime(st.st_mtim, modified)) << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
    EXPECT_TRUE(SameTime(st.st_atim, accessed)) << st.st_atim.tv_sec << "." << st.st_atim.tv_nsec;
  } else {
    EXPECT_GT(st.st_mtim.tv_sec, modified.tv_sec + 1000000);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, FileTimes,
                         testing::Values(TimesCase{"InPlaceKept", 5000, 3000, true},
                                         TimesCase{"RewrittenKept", 100, 3000, true},
                                         TimesCase{"InPlaceChanged", 5000, 3000, false},
                                         TimesCase{"RewrittenChanged", 100, 3000, false}),
                         [](const testing::TestParamInfo<TimesCase>& p) { return std::string(p.param.name); });

TEST(SaveToFile, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  // The rewrite needs a file larger than the file-size limit allows: the write
  // fails with EFBIG part-way, in a child process that carries the limit.
  TempDir dir;
  const std::string path = FileWithTag(dir, 100);
  const Bytes original = ReadFileBytes(path);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{original.size() + 1000, original.size() + 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    TID3v2Tag tag;
    FillTo(tag, 20000);
    for (bool buffered : {true, false})
      if (tag.SaveToFile(U(path), buffered) != id3v2rWriteError) _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported the write error";
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mp3"});
}

TEST(SaveToFile, AFolderThatTakesNoNewFileLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 100);
  const Bytes original = ReadFileBytes(path);
  // Root writes into any folder whatever its permission bits; an immutable
  // folder stops root too.
  const bool root = ::geteuid() == 0;
  const std::string lock = root ? "chattr +i " : "chmod 0555 ";
  const std::string unlock = root ? "chattr -i " : "chmod 0755 ";
  if (testsupport::RunCommand(lock + ShellQuote(dir.path().string()) + " 2>/dev/null") != 0)
    GTEST_SKIP() << "this file system cannot lock a folder";
  TID3v2Tag tag;
  FillTo(tag, 5000);
  const int result = tag.SaveToFile(U(path), true);
  testsupport::RunCommand(unlock + ShellQuote(dir.path().string()));
  EXPECT_EQ(result, id3v2rUnexpectedError) << "the temporary file cannot be made";
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mp3"});
}

TEST(SaveToFile, AFullDiskLeavesTheFileAsItWas) {
  // A small tmpfs: the rewrite runs out of space part-way (ENOSPC).
  TempDir dir;
  const std::string mountPoint = dir / "small";
  fs::create_directory(mountPoint);
  if (testsupport::RunCommand("mount -t tmpfs -o size=160k tmpfs " + ShellQuote(mountPoint) + " 2>/dev/null") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string path = mountPoint + "/song.mp3";
  Bytes file = tagbuilder::Tag(3, {{"TIT2", Latin1Text("old")}}, 100);
  while (file.size() < 100 * 1024) Append(file, Audio());
  WriteFileBytes(path, file);
  TID3v2Tag tag;
  FillTo(tag, 20000);
  const int result = tag.SaveToFile(U(path), true);
  const Bytes after = ReadFileBytes(path);
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(mountPoint)) entries.push_back(e.path().filename().string());
  testsupport::RunCommand("umount " + ShellQuote(mountPoint));
  EXPECT_EQ(result, id3v2rWriteError);
  EXPECT_EQ(after, file);
  EXPECT_EQ(entries, std::vector<std::string>{"song.mp3"});
}

TEST(SaveToFile, AFileLockedByAnotherProgramIsNotRewritten) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 3000);
  const Bytes original = ReadFileBytes(path);
  const int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  TID3v2Tag tag;
  FillTo(tag, 5000);
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rFileInUse);
  EXPECT_EQ(ReadFileBytes(path), original);
  FillTo(tag, 2000);
  EXPECT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess) << "writing in place needs no new file";
  ::close(holder);
  EXPECT_EQ(Tail(ReadFileBytes(path), 3000), Tail(original, 3000));
}

TEST(SaveToFile, AHeaderClaimingMoreThanTheFileHoldsIsNotWrittenInPlace) {
  TempDir dir;
  const std::string path = dir / "short.mp3";
  Bytes file = tagbuilder::Tag(3, {{"TIT2", Latin1Text("old")}}, 3000);
  file.resize(1000);  // the header still says 3025 bytes: room enough for 900 in place
  WriteFileBytes(path, file);
  TID3v2Tag tag;
  FillTo(tag, 900);
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(ReadFileBytes(path).size(), 900u + 4096u) << "rewritten, not grown to the claimed size";
}

namespace {

// --- A header that claims more than the file holds ---------------------------------

using testsupport::Ascii;
using testsupport::Concat;

Bytes Frame(int version, const tagbuilder::Frame& f) { return tagbuilder::FrameBytes(version, f); }

// The old tag as far as its frames and padding go (its header claiming 256
// MiB in the file), and what follows it: the save must keep that, byte for
// byte, behind the new tag.
struct ClaimCase {
  const char* name;
  Bytes tag;
  Bytes behind;
  bool audio;  // `behind` is the MPEG audio, for the tools to read
};
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.name; }

enum TSaveMode { smFileBuffered, smFile, smStreamBuffered, smStream };

class OverAClaimingTag : public testing::TestWithParam<std::tuple<ClaimCase, TSaveMode>> {};

// Frames that every case's old tag may hold: a text and a body of 300 bytes
// (whose size reads differently syncsafe and plain) with bytes that
// unsynchronisation changes, and none that could begin a frame ID.
Bytes PrivateBody() {
  Bytes body(300, 0x11);
  for (std::size_t i = 0; i < body.size(); i += 10) body[i] = 0xFF, body[i + 1] = static_cast<std::uint8_t>(i % 20 ? 0xE0 : 0x00);
  return body;
}
const tagbuilder::Frame kTitle{"TIT2", Latin1Text("Old title")};
const tagbuilder::Frame kPrivate{"PRIV", PrivateBody()};

Bytes UnsynchronisedTag(const std::vector<tagbuilder::Frame>& frames, std::size_t padding) {
  Bytes body;
  for (const auto& f : frames) Append(body, Frame(3, f));
  body = tagbuilder::Unsynchronised(body);
  body.resize(body.size() + padding, 0);
  return tagbytes::ID3v2TagWithBody(3, 0x80, body);
}

Bytes TagWithExtendedHeader() {
  // Size 6 (what follows it), no flags, padding size 0.
  Bytes body{0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
  Append(body, Frame(3, kTitle));
  body.resize(body.size() + 200, 0);
  return tagbytes::ID3v2TagWithBody(3, 0x40, body);
}

Bytes Version4TagWithFooter() {
  constexpr std::uint8_t kFooterPresent = 0x10;
  Bytes tag = tagbuilder::Tag(4, {kTitle, kPrivate}, 0, kFooterPresent);
  Append(tag, tagbytes::ID3v2Footer(kFooterPresent, static_cast<std::uint32_t>(tag.size() - 10)));
  return tag;
}

// What follows a tag and is not audio: an MP4 box, whose size begins with zeros.
Bytes MP4Box() { return Concat({{0, 0, 0, 16}, Ascii("ftypM4A "), {0, 0, 2, 0, 'i', 's', 'o', 'm'}}); }

std::vector<ClaimCase> ClaimCases() {
  tagbuilder::Frame plainSized = kPrivate;
  plainSized.plainSize = true;  // as iTunes wrote version 2.4
  return {
      {"FramesAndPaddingInFrontOfAudio", tagbuilder::Tag(3, {kTitle, kPrivate}, 300), Audio(), true},
      {"AudioRightBehindTheFrames", tagbuilder::Tag(3, {kTitle}), Audio(), true},
      {"Version2", tagbuilder::Tag(2, {{"TT2", Latin1Text("Old")}, {"COM", Bytes(40, 'c')}}, 50), Audio(), true},
      // "ID3" and the next three bytes read as a version 2.2 frame of 196 608
      // bytes: the second tag behind (with 200 000 bytes of padding) is no frame.
      {"Version2InFrontOfASecondTag", tagbuilder::Tag(2, {{"TT2", Latin1Text("Old")}}),
       Concat({tagbuilder::Tag(3, {kTitle}, 200000), Audio()}), true},
      {"Version4", tagbuilder::Tag(4, {kTitle, kPrivate}, 100), Audio(), true},
      {"Version4WithPlainFrameSizes", tagbuilder::Tag(4, {plainSized, kTitle}, 100), Audio(), true},
      {"Version4WithFooter", Version4TagWithFooter(), Audio(), true},
      {"UnsynchronisedAsAWhole", UnsynchronisedTag({kPrivate, kTitle}, 100), Audio(), true},
      {"ExtendedHeader", TagWithExtendedHeader(), Audio(), true},
      // Zeros that begin what follows are not taken for padding.
      {"ZerosThatBeginTheDataBehind", tagbuilder::Tag(3, {kTitle}), MP4Box(), false},
      {"JunkBehindThePadding", tagbuilder::Tag(3, {kTitle}), Concat({Bytes(64, 0), Ascii("junk"), Audio()}), false},
      // The file ends in the padding: all of it is the tag's.
      {"CutInsideThePadding", tagbuilder::Tag(3, {kTitle}, 500), {}, false},
      // What is not plainly a frame of the tag ends it.
      {"AFrameRunningPastTheEnd", tagbuilder::Tag(3, {kTitle}), Frame(3, {"APIC", Bytes(50, 'p'), 0, 100000}), false},
      {"AnEmptyFrame", tagbuilder::Tag(3, {kTitle}), Concat({Frame(3, {"TPE1", {}}), Ascii("what follows")}), false},
      {"FlagBitsNoVersionHas", tagbuilder::Tag(3, {kTitle}), Frame(3, {"TPE1", Latin1Text("x"), 0x0101}), false},
      {"AVersionNoReaderKnows", tagbytes::ID3v2Header(5, 0, 0), Concat({Frame(3, kTitle), Audio()}), false},
      // Nothing but a header cut short.
      {"CutInsideTheHeader", Bytes{'I', 'D', '3', 3, 0, 0, 0x7F}, {}, false},
  };
}

}  // namespace

// A save over a tag whose header claims more than the file holds replaces
// only the tag's frames and padding; what follows them is there unchanged
// behind the new tag, and the tools read the new tag and the audio.
TEST_P(OverAClaimingTag, KeepsEveryByteBehindTheTagsFramesAndPadding) {
  const auto& [c, mode] = GetParam();
  TempDir dir;
  const std::string path = dir / "claiming.mp3";
  const Bytes file = Concat({tagbuilder::ClaimingSize(c.tag, tagbuilder::kLargestTagSize), c.behind});
  WriteFileBytes(path, file);
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"New title", teANSI);
  int result;
  Bytes saved;
  if (mode == smFileBuffered || mode == smFile) {
    result = tag.SaveToFile(U(path), mode == smFileBuffered);
    saved = ReadFileBytes(path);
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"claiming.mp3"});
  } else {
    TMemoryStream stream(file);
    result = tag.SaveToStream(stream, mode == smStreamBuffered);
    saved = stream.Data();
  }
  ASSERT_EQ(result, id3v2rSuccess);
  TMemoryStream newTag;
  ASSERT_EQ(tag.SaveTagToStream(newTag, tag.PaddingToWrite), id3v2rSuccess);
  EXPECT_TRUE(saved == Concat({newTag.Data(), c.behind}))
      << saved.size() << " bytes saved, " << newTag.Size() + c.behind.size() << " expected";

  if (!c.audio || mode != smFileBuffered) return;
  REQUIRE_TOOLS("mutagen", "ffprobe");
  std::string values;
  interop::RunFramesScript({"values", path}, &values);
  EXPECT_EQ(values, "version 3\nTIT2 encoding=0 text=['New title']\n");
  const std::string plain = dir / "plain.mp3";
  WriteFileBytes(plain, c.behind);
  const std::string probe = "ffprobe -v error -show_entries format=duration -of csv=p=0 ";
  std::string before, after;
  ASSERT_EQ(testsupport::RunCommand(probe + ShellQuote(plain), &before), 0);
  ASSERT_EQ(testsupport::RunCommand(probe + ShellQuote(path), &after), 0);
  EXPECT_EQ(after, before);
}

namespace {
std::string ClaimCaseName(const testing::TestParamInfo<OverAClaimingTag::ParamType>& p) {
  static const char* kModes[] = {"FileBuffered", "File", "StreamBuffered", "Stream"};
  return std::string(std::get<0>(p.param).name) + kModes[std::get<1>(p.param)];
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Saves, OverAClaimingTag,
                         testing::Combine(testing::ValuesIn(ClaimCases()),
                                          testing::Values(smFileBuffered, smFile, smStreamBuffered, smStream)),
                         ClaimCaseName);

TEST(SaveToFile, NeverUsesAnExistingTemporaryName) {
  TempDir dir;
  const std::string path = FileWithTag(dir, 100);
  WriteFileBytes(path + ".tmp", {1, 2, 3});
  WriteFileBytes(dir / "song.tmp", {4, 5, 6});
  TID3v2Tag tag;
  FillTo(tag, 5000);
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(ReadFileBytes(path + ".tmp"), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadFileBytes(dir / "song.tmp"), (Bytes{4, 5, 6}));
  EXPECT_EQ(FolderEntries(dir).size(), 3u);
}

TEST(SaveToStream, RewritesAndWritesInPlace) {
  Bytes original = tagbuilder::Tag(3, {{"TIT2", Latin1Text("old")}}, 5000);
  Append(original, Audio());
  TMemoryStream stream(original);
  TID3v2Tag tag;
  FillTo(tag, 3000);
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v2rSuccess);
  EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(original.size())) << "in place";
  EXPECT_EQ(stream.Position(), 0);
  FillTo(tag, 9000);
  ASSERT_EQ(tag.SaveToStream(stream, false), id3v2rSuccess);
  EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(9000 + 4096 + Audio().size()));
  EXPECT_EQ(Tail(stream.Data(), 9000 + 4096), Audio());
}

namespace {

// A version 2.4 tag with its footer behind the padding, which the size
// field does not count.
Bytes TagWithFooter(const std::vector<tagbuilder::Frame>& frames, std::size_t padding) {
  constexpr std::uint8_t kFooterPresent = 0x10;
  Bytes tag = tagbuilder::Tag(4, frames, padding, kFooterPresent);
  Append(tag, tagbytes::ID3v2Footer(kFooterPresent, static_cast<std::uint32_t>(tag.size() - 10)));
  return tag;
}

// The bytes of junk ffmpeg's MPEG reader skips in front of the audio, added
// up; -1 when ffprobe fails.
long FfprobeJunkBytes(const std::string& path) {
  std::string log;
  if (testsupport::RunCommand("ffprobe -v debug " + ShellQuote(path) + " 2>&1", &log) != 0) return -1;
  long junk = 0;
  const std::string mark = "Skipping ";
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const std::size_t number = at + mark.size();
    if (log.compare(log.find(' ', number), 15, " bytes of junk ") == 0) junk += std::stol(log.substr(number));
  }
  return junk;
}

struct FooterCase {
  const char* name;
  std::uint32_t needed;  // by the new tag
  bool inPlace;
};
class OverATagWithFooter : public testing::TestWithParam<FooterCase> {};

}  // namespace

// The footer belongs to the old tag: a save in place covers it, a rewrite
// leaves it out, and either way the audio follows the new tag directly.
TEST_P(OverATagWithFooter, SavingLeavesExactlyTheAudioBehindTheNewTag) {
  REQUIRE_TOOLS("sox", "lame", "mutagen", "taglib_writer", "ffprobe");
  const FooterCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "footer.mp3";
  const Bytes oldTag = TagWithFooter({{"TIT2", Latin1Text("Old title")}}, 1000);
  WriteFileBytes(path, testsupport::Concat({oldTag, Audio()}));
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U(path), true), id3v2rSuccess);
  ASSERT_TRUE(tag.FooterPresent);
  tag.SetText(u"TIT2", u"New title", teANSI);
  tag.SetText(u"TCOM", std::u16string(c.needed - tag.CalculateTagSize(0) - 10 - 2, u'c'), teANSI);
  ASSERT_EQ(tag.CalculateTagSize(0), c.needed);

  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  const Bytes file = ReadFileBytes(path);
  const std::uint32_t newSize = tag.CalculateTagSize(tag.PaddingSize);
  EXPECT_EQ(newSize == oldTag.size(), c.inPlace);
  EXPECT_EQ(Tail(file, newSize), Audio());
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(back.Size, newSize);
  EXPECT_FALSE(back.FooterPresent);
  EXPECT_EQ(back.MPEGInfo.Position, newSize) << "the first frame stands right behind the tag";

  const std::string expected = interop::WithoutFinalTerminators(interop::FrameDump(back));
  EXPECT_EQ(interop::WithoutFinalTerminators(Dump(path)), expected);
  EXPECT_EQ(interop::WithoutFinalTerminators(interop::TagLibDump(path)), expected);
  EXPECT_EQ(FfprobeJunkBytes(path), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, OverATagWithFooter,
                         testing::Values(FooterCase{"InPlace", 600, true}, FooterCase{"Rewritten", 6000, false}),
                         [](const testing::TestParamInfo<FooterCase>& p) { return std::string(p.param.name); });

class WrittenHere : public testing::TestWithParam<int> {};

TEST_P(WrittenHere, ReadsBackInMutagenAndEyeD3FrameByFrame) {
  REQUIRE_TOOLS("mutagen", "eyeD3", "ffprobe");
  TempDir dir;
  const std::string path = dir / "written.mp3";
  WriteFileBytes(path, Audio());
  TID3v2Tag tag;
  tag.MajorVersion = static_cast<std::uint8_t>(GetParam());
  tag.SetText(u"TIT2", u"Title \u00e9\U0001F3B5", teUnicode);
  tag.SetText(u"TALB", u"Album \u00fc", teUTF8);
  tag.SetText(u"TPE1", u"Artist", teANSI);
  tag.SetTextMultiple(u"TCOM", {u"One", u"Two"}, teUnicode);
  tag.SetTXXX(tag.AddFrame(u"TXXX"), u"k", u"v", teANSI);
  tag.SetComment(u"COMM", u"a comment \u00e9", StringToLanguageID(u"eng"), u"");
  tag.SetTXXX(tag.AddFrame(u"TXXX"), u"k2", u"v2 \u2603", teUTF8);
  TMemoryStream png(Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3});
  tag.SetCoverPictureFromStream(u"APIC", u"Front \u00e9", png, u"image/png", 3);
  tag.SetURL(u"WOAR", u"http://example.org/");
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);

  // What mutagen parses, written out by hand: each frame with its encoding
  // (1 UTF-16, 3 UTF-8, 0 ISO-8859-1) and values.
  const std::string expected = "version " + std::to_string(GetParam()) +
                               "\n"
                               "TIT2 encoding=1 text=['Title \xc3\xa9\xf0\x9f\x8e\xb5']\n"
                               "TALB encoding=3 text=['Album \xc3\xbc']\n"
                               "TPE1 encoding=0 text=['Artist']\n"
                               "TCOM encoding=1 text=['One', 'Two']\n"
                               "TXXX encoding=0 desc='k' text=['v']\n"
                               "COMM encoding=1 lang='eng' desc='' text=['a comment \xc3\xa9']\n"
                               "TXXX encoding=3 desc='k2' text=['v2 \xe2\x98\x83']\n"
                               "APIC encoding=1 mime='image/png' type=3 desc='Front \xc3\xa9' data=11:89504e470d0a1a0a\n"
                               "WOAR url='http://example.org/'\n";
  std::string values;
  interop::RunFramesScript({"values", path}, &values);
  EXPECT_EQ(values, expected);
  std::string padding;
  interop::RunFramesScript({"padding", path}, &padding);
  EXPECT_EQ(padding, "4096\n");
  std::string out;
  testsupport::RunCommand("eyeD3 --no-color " + ShellQuote(path) + " 2>&1", &out);
  EXPECT_NE(out.find("ID3 v2." + std::to_string(GetParam())), std::string::npos) << out;
  EXPECT_NE(out.find("title: Title \xc3\xa9\xf0\x9f\x8e\xb5"), std::string::npos) << out;
  EXPECT_NE(out.find("album: Album \xc3\xbc"), std::string::npos) << out;
  EXPECT_NE(out.find("artist: Artist"), std::string::npos) << out;
  EXPECT_NE(out.find("a comment \xc3\xa9"), std::string::npos) << out;
  EXPECT_NE(out.find("FRONT_COVER"), std::string::npos) << out;

  std::string before, after;
  const std::string probe = "ffprobe -v error -show_entries format=duration -of csv=p=0 ";
  const std::string plain = dir / "plain.mp3";
  WriteFileBytes(plain, Audio());
  ASSERT_EQ(testsupport::RunCommand(probe + ShellQuote(plain), &before), 0);
  ASSERT_EQ(testsupport::RunCommand(probe + ShellQuote(path), &after), 0);
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Versions, WrittenHere, testing::Values(3, 4));

// A tool writes a tag; loaded and saved here unchanged, the tag reads the
// same in that tool (its own listing) and in mutagen.
struct ToolTagCase {
  const char* name;
  const char* tool;
  std::string write;  // %s stands for the file
  std::string read;   // prints the tag; the first line of eyeD3's names the file and its size
};

class ToolTagsSavedUnchanged : public testing::TestWithParam<ToolTagCase> {};

TEST_P(ToolTagsSavedUnchanged, ReadBackTheSameInTheirTool) {
  const ToolTagCase& c = GetParam();
  REQUIRE_TOOLS(c.tool, "mutagen");
  auto run = [](std::string command, const std::string& path) {
    command.replace(command.find("%s"), 2, ShellQuote(path));
    std::string out;
    EXPECT_EQ(testsupport::RunCommand(command, &out), 0) << command;
    return out;
  };
  TempDir dir;
  const std::string path = dir / "tool.mp3";
  WriteFileBytes(path, Audio());
  run(c.write + " >/dev/null 2>&1", path);
  const std::string before = Dump(path), listedBefore = run(c.read, path);
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U(path), true), id3v2rSuccess);
  const Bytes behindTag = Tail(ReadFileBytes(path), tag.Size);  // id3v2 adds an ID3v1 tag too
  ASSERT_EQ(tag.SaveToFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(Dump(path), before);
  EXPECT_EQ(run(c.read, path), listedBefore);
  EXPECT_EQ(Tail(ReadFileBytes(path), tag.CalculateTagSize(tag.PaddingSize)), behindTag);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolTagsSavedUnchanged,
    testing::Values(
        ToolTagCase{"MutagenV23", "mutagen", interop::FramesScriptCommand({"sample"}) + " %s 3",
                    interop::FramesScriptCommand({"values"}) + " %s"},
        ToolTagCase{"MutagenV24", "mutagen", interop::FramesScriptCommand({"sample"}) + " %s 4",
                    interop::FramesScriptCommand({"values"}) + " %s"},
        ToolTagCase{"Id3v2", "id3v2", "id3v2 -a Artist -t Title -A Album -c comment -y 2001 -T 3 %s", "id3v2 -l %s"},
        ToolTagCase{"EyeD3", "eyeD3", "eyeD3 -Q --no-color -a Artist -t Title -A Album -c comment %s",
                    "eyeD3 --no-color %s 2>&1 | tail -n +2"}),
    [](const testing::TestParamInfo<ToolTagCase>& p) { return std::string(p.param.name); });
