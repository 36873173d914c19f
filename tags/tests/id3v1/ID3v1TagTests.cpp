// The ID3v1 tag: loading from memory, streams and files, saving in place or
// appended, the options, and the file errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "FileSizeLimit.h"
#include "ID3v1TestSupport.h"
#include "core/BufferedStream.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "id3v1/ID3v1Tag.h"

using namespace tags;
using namespace tagwicktest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// The tests build 128-byte blocks by hand, run them through TID3v1Tag and compare fields, result
// codes and stored bytes exactly. Load tests go from bytes to fields. Save tests set fields and
// compare the stream or file with a block built from the same values, so the two directions check
// each other. The failure tests use streams that break off writes, permissions or a size limit,
// and then demand the old bytes back. File tests work in a temporary folder of their own; the
// library defaults in ID3v1Settings are shared state, which the test that changes them must
// restore.
Bytes AudioBytes(std::size_t n) {
  Bytes b(n);
  // Neighbouring bytes differ by 13 modulo 256, so the filler cannot spell "TAG" (T to A is -19)
  // or "LYRICS200" (Y to R is -7). Nothing in the audio is thus mistaken for a tag.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return b;
}

// A stream whose first write breaks off after a given number of bytes, as a
// medium that fails once; later writes go through.
class FailOnceStream : public TMemoryStream {
 public:
  // `allowed` bounds the first write alone. With 50, a first write of 128 bytes stores 50 and
  // returns 50.
  FailOnceStream(testsupport::Bytes bytes, std::int64_t allowed) : TMemoryStream(std::move(bytes)), allowed_(allowed) {}
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    // The failure is spent on the first call, even if that call asked for no more than `allowed_`
    // bytes. Later calls must work, or a save could not put the old tail back.
    if (failed_) return TMemoryStream::Write(buffer, count);
    failed_ = true;
    const std::int64_t n = std::min(count, allowed_);
    return n > 0 ? TMemoryStream::Write(buffer, n) : 0;
  }

 private:
  std::int64_t allowed_;
  bool failed_ = false;
};

// Writes nothing, ever.
class ReadOnlyStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  // Returning 0 without calling the base leaves the stored bytes untouched, so a restoring write
  // fails as well.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
};

timespec ModificationTime(const std::string& name) {
  // Zeroed first, so a failed stat records a test failure and gives the time 0 instead of an
  // undefined value.
  struct stat st {};
  EXPECT_EQ(stat(name.c_str(), &st), 0);
  return st.st_mtim;
}

// An ASSERT leaves just this helper, not the calling test. The first entry is the access time,
// which UTIME_OMIT keeps; the second is the modification time.
void SetOldModificationTime(const std::string& name) {
  const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};  // 2001-09-09
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

// --- Loading ---

TEST(ID3v1Load, ReadsAVersion11TagWithCommentAndTrack) {
  const Bytes block = ID3v1Block({"Title", "Artist", "Album", "1999", "Nice", 7, 17});
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_TRUE(tag.Loaded);
  EXPECT_EQ(tag.Title, u"Title");
  EXPECT_EQ(tag.Artist, u"Artist");
  EXPECT_EQ(tag.Album, u"Album");
  EXPECT_EQ(tag.Year, u"1999");
  EXPECT_EQ(tag.Comment, u"Nice");
  EXPECT_EQ(tag.Track, 7);
  EXPECT_EQ(tag.TrackString, u"7");
  EXPECT_TRUE(tag.Revision1);
  EXPECT_EQ(tag.Genre, u"Rock");
  EXPECT_EQ(tag.FileSize(), 128);
  EXPECT_EQ(tag.LyricsSize(), 0u);
}

// Version 1.1 is told by the zero at byte 125, not by a track number above 0. So a track byte of 0
// gives "0" in TrackString, whereas a version 1.0 tag leaves it empty.
TEST(ID3v1Load, ZeroTrackAfterZeroMarkerIsVersion11WithTrackZero) {
  const Bytes block = ID3v1Block({"T", "", "", "", "short", 0, 0});
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(tag.Track, 0);
  EXPECT_EQ(tag.TrackString, u"0");
  EXPECT_TRUE(tag.Revision1);
}

// The comment starts at byte 97, so its '2' stands at 125, where version 1.1 has the zero marker,
// and its '3' at 126. The '3' must stay text and not become track 51.
TEST(ID3v1Load, FullThirtyByteCommentIsVersion10) {
  const std::string comment = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes, no zero
  const Bytes block = ID3v1Block({"", "", "", "", comment, -1, 0});
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(tag.Comment, U16(comment));
  EXPECT_FALSE(tag.Revision1);
  EXPECT_EQ(tag.Track, 0);
  EXPECT_TRUE(tag.TrackString.empty());
}

// A full field runs straight into the next one, so a reader that looked for a zero would take the
// artist into the title. The year has four bytes, which leaves no room for the last digit of
// "20011".
TEST(ID3v1Load, FullWidthFieldsHaveNoTerminator) {
  const std::string thirty = "123456789012345678901234567890";
  const Bytes block = ID3v1Block({thirty, thirty, thirty, "20011", "", 1, 0});
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(tag.Title, U16(thirty));
  EXPECT_EQ(tag.Artist, U16(thirty));
  EXPECT_EQ(tag.Album, U16(thirty));
  EXPECT_EQ(tag.Year, u"2001");
}

TEST(ID3v1Load, TextIsIso88591) {
  Bytes block = ID3v1Block({"Caf\xE9 \xFC\xDF", "", "", "", "", 1, 0});
  // Both settings must give the same text, because a byte in ISO 8859-1 has the value of its
  // Unicode code point: E9 is U+00E9.
  for (bool ansi : {true, false}) {
    TID3v1Tag tag;
    tag.ReturnANSIText = ansi;
    ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
    EXPECT_EQ(tag.Title, u"Caf\u00E9 \u00FC\u00DF");
  }
}

TEST(ID3v1Load, TrimTextRemovesBlanksAndControlsUnlessSwitchedOff) {
  // Blanks, a tab and the control characters 01 and 1F stand at the outer ends only. The second
  // load of the same block, with TrimText off, shows that they are in the bytes and that trimming
  // removed them.
  const Bytes block = ID3v1Block({"  Title \t", " A", "B  ", " 99 ", "\x01 c \x1F", 1, 0});
  TID3v1Tag trimmed;
  ASSERT_EQ(trimmed.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(trimmed.Title, u"Title");
  EXPECT_EQ(trimmed.Artist, u"A");
  EXPECT_EQ(trimmed.Album, u"B");
  EXPECT_EQ(trimmed.Year, u"99");
  EXPECT_EQ(trimmed.Comment, u"c");
  TID3v1Tag raw;
  raw.TrimText = false;
  ASSERT_EQ(raw.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(raw.Title, u"  Title \t");
  EXPECT_EQ(raw.Comment, u"\x01 c \x1F");
}

// One genre byte and the text expected for it. Without the option, 255 means no genre and gives an
// empty text, while a number without a name, such as 200, is returned as its digits. With the
// option both become "Other", but 191 has a name and keeps it.
struct GenreLoadCase {
  std::uint8_t byte;
  bool unknownAsOther;
  std::u16string genre;
};

class ID3v1GenreLoad : public testing::TestWithParam<GenreLoadCase> {};

TEST_P(ID3v1GenreLoad, GenreByteBecomesAName) {
  const Bytes block = ID3v1Block({"", "", "", "", "", 1, GetParam().byte});
  TID3v1Tag tag;
  tag.TreatUnknownGenresAsOther = GetParam().unknownAsOther;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  EXPECT_EQ(tag.Genre, GetParam().genre);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ID3v1GenreLoad,
                         testing::Values(GenreLoadCase{17, false, u"Rock"}, GenreLoadCase{255, false, u""},
                                         GenreLoadCase{200, false, u"200"}, GenreLoadCase{200, true, u"Other"},
                                         GenreLoadCase{255, true, u"Other"}, GenreLoadCase{191, true, u"Psybient"}));

TEST(ID3v1Load, StreamWithoutTagGives0xFFFF) {
  TMemoryStream stream(AudioBytes(1000));
  TID3v1Tag tag;
  // The old title shows that a failed load still empties the fields. The size of the stream is
  // recorded all the same.
  tag.Title = u"old";
  EXPECT_EQ(tag.LoadFromStream(stream), id3v1rNoTag);
  EXPECT_FALSE(tag.Loaded);
  EXPECT_TRUE(tag.Title.empty());
  EXPECT_EQ(tag.FileSize(), 1000);
}

TEST(ID3v1Load, ShortStreamReadsFromTheStartWithZerosBehindItsEnd) {
  const Bytes block = ID3v1Block({"Title", "", "", "", "", 3, 0});
  // 40 bytes hold "TAG", the 30-byte title and 7 bytes of the artist. Track 3 at byte 126 is cut
  // off with the rest, so the track reads as 0.
  TMemoryStream stream(Bytes(block.begin(), block.begin() + 40));  // the title and a little more
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_EQ(tag.Title, u"Title");
  EXPECT_EQ(tag.Genre, u"Blues") << "the genre byte is behind the end and reads as 0";
  EXPECT_EQ(tag.Track, 0);
}

TEST(ID3v1Load, NoMemoryBlockGives0xFFFF) {
  TID3v1Tag tag;
  EXPECT_EQ(tag.LoadFromMemory(nullptr), id3v1rNoTag);
  EXPECT_FALSE(tag.Loaded);
}

// With the tag at offset 0 there is nothing in front of it where a Lyrics3 footer could stand, and
// the lyrics size must come out as 0.
TEST(ID3v1Load, FileThatIsOnlyATagLoadsFromOffsetZero) {
  TempDir dir;
  const std::string name = dir / "tag-only.mp3";
  WriteFileBytes(name, ID3v1Block({"Only", "", "", "", "", 2, 8}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_EQ(tag.Title, u"Only");
  EXPECT_EQ(tag.Genre, u"Jazz");
  EXPECT_EQ(tag.LyricsSize(), 0u);
  EXPECT_EQ(tag.SourceFileName, U16(name));
  EXPECT_EQ(tag.FileSize(), 128);
}

TEST(ID3v1Load, FileEndingInATagLoadsItsLast128Bytes) {
  TempDir dir;
  const std::string name = dir / "a.mp3";
  // The file has 756 bytes, so the tag that counts starts at 628. The complete one at offset 0
  // must be ignored.
  WriteFileBytes(name, Concat({ID3v1Block({"Inner", "", "", "", "", 1, 0}), AudioBytes(500),
                               ID3v1Block({"Outer", "", "", "", "", 9, 0})}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_EQ(tag.Title, u"Outer");
  EXPECT_EQ(tag.Track, 9);
  EXPECT_EQ(tag.FileSize(), 128 + 500 + 128);
}

// The codes tell an open that fails from a read that fails: POSIX lets a folder be opened for
// reading, but not read. No load here succeeds, so SourceFileName stays empty to the end.
TEST(ID3v1Load, FileErrorsGiveTheirCodes) {
  TempDir dir;
  TID3v1Tag tag;
  EXPECT_EQ(tag.LoadFromFile(U16(dir / "missing.mp3")), id3v1rFileError);
  EXPECT_EQ(tag.LoadFromFile(u"/tmp/\xD800.mp3"), id3v1rFileError) << "a lone surrogate names no file";
  EXPECT_EQ(tag.LoadFromFile(U16(dir.path().string())), id3v1rUnexpectedError) << "a folder cannot be read";
  const std::string plain = dir / "plain.mp3";
  WriteFileBytes(plain, AudioBytes(300));
  EXPECT_EQ(tag.LoadFromFile(U16(plain)), id3v1rNoTag);
  EXPECT_FALSE(tag.Loaded);
  EXPECT_TRUE(tag.SourceFileName.empty());
}

// Opening a FIFO for reading normally waits for a writer. None ever comes here, so a load that
// opened it that way would hang the test instead of failing it.
TEST(ID3v1Load, FifoIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TID3v1Tag tag;
  EXPECT_EQ(tag.LoadFromFile(U16(fifo)), id3v1rUnexpectedError);
}

// --- Saving ---

TEST(ID3v1Save, WritesEveryFieldAtItsOffset) {
  TID3v1Tag tag;
  tag.Title = u"Title";
  tag.Artist = u"Artist";
  tag.Album = u"Album";
  tag.Year = u"2001";
  tag.Comment = u"Nice";
  tag.Track = 7;
  tag.Genre = u"Rock";
  TMemoryStream stream;
  ASSERT_EQ(tag.SaveToStream(stream, false), id3v1rSuccess);
  EXPECT_EQ(stream.Data(), ID3v1Block({"Title", "Artist", "Album", "2001", "Nice", 7, 17}));
}

// The comment fills bytes 97 to 125 and so takes the place of the zero marker. Text wins over the
// track: track 5 is dropped, and the tag reads back as version 1.0 with all 29 characters. A
// comment of up to 28 bytes leaves room for both.
TEST(ID3v1Save, LongFieldsAreCutAndALongCommentLeavesNoRoomForTheTrack) {
  TID3v1Tag tag;
  tag.Title = u"A title that is clearly longer than thirty bytes";
  tag.Year = u"2001-05-06";
  tag.Comment = u"a comment of 29 bytes, nearly";
  tag.Track = 5;
  TMemoryStream stream;
  ASSERT_EQ(tag.SaveToStream(stream, false), id3v1rSuccess);
  ASSERT_EQ(stream.Size(), 128);
  const Bytes& b = stream.Data();
  EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 33), "A title that is clearly longer");
  EXPECT_EQ(std::string(b.begin() + 93, b.begin() + 97), "2001");
  EXPECT_EQ(b[125], 'y') << "the comment's 29th byte";
  EXPECT_EQ(b[126], 0) << "no track byte in a version 1.0 tag";
  TID3v1Tag back;
  ASSERT_EQ(back.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_FALSE(back.Revision1);
  EXPECT_EQ(back.Comment, u"a comment of 29 bytes, nearly");
}

TEST(ID3v1Save, TextIsWrittenAsIso88591OrAsLowBytes) {
  TID3v1Tag tag;
  tag.Title = u"Caf\u00E9 \u0141\U0001F600";  // é fits; Ł and the emoji do not
  TMemoryStream ansi;
  ASSERT_EQ(tag.SaveToStream(ansi, false), id3v1rSuccess);
  EXPECT_EQ(std::string(ansi.Data().begin() + 3, ansi.Data().begin() + 10), "Caf\xE9 ??");
  // With the option off, one byte is written per UTF-16 unit, so the emoji takes two bytes and
  // eight bytes are compared here instead of seven.
  tag.SetANSIText = false;
  TMemoryStream low;
  ASSERT_EQ(tag.SaveToStream(low, false), id3v1rSuccess);
  // Low bytes of U+0141 and of the surrogates D83D DE00.
  // The low bytes of U+0141 and of the surrogates D83D DE00: 41, 3D, 00.
  EXPECT_EQ(Bytes(low.Data().begin() + 3, low.Data().begin() + 11), (Bytes{'C', 'a', 'f', 0xE9, ' ', 0x41, 0x3D, 0}));
}

// A genre text and the byte it is saved as. Names give their list number, with "Psychadelic"
// spelled as in the ID3v1 list. Digits give their value modulo 256, so "300" becomes 300 - 256 =
// 44. An empty or unknown text gives 12, "Other", and not 255.
struct GenreSaveCase {
  std::u16string genre;
  std::uint8_t byte;
};

class ID3v1GenreSave : public testing::TestWithParam<GenreSaveCase> {};

TEST_P(ID3v1GenreSave, GenreTextBecomesItsNumber) {
  TID3v1Tag tag;
  tag.Genre = GetParam().genre;
  TMemoryStream stream;
  ASSERT_EQ(tag.SaveToStream(stream, false), id3v1rSuccess);
  EXPECT_EQ(stream.Data()[127], GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Texts, ID3v1GenreSave,
                         testing::Values(GenreSaveCase{u"", 12}, GenreSaveCase{u"Psychadelic", 67},
                                         GenreSaveCase{u"200", 200}, GenreSaveCase{u"300", 44},
                                         GenreSaveCase{u"Rock", 17}, GenreSaveCase{u"Unheard Of", 12}));

TEST(ID3v1Save, TagInAFileIsOverwrittenInPlace) {
  TempDir dir;
  const std::string name = dir / "a.mp3";
  const Bytes audio = AudioBytes(1000);
  WriteFileBytes(name, Concat({audio, ID3v1Block({"Old", "Old", "", "", "", 1, 0})}));
  TID3v1Tag tag;
  // Loading first fills the fields that the test does not set. The save writes the whole block, so
  // the artist "Old" survives only because it was read; likewise genre byte 0 is read as "Blues"
  // and written as 0 again.
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  tag.Title = u"New";
  tag.Track = 2;
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), Concat({audio, ID3v1Block({"New", "Old", "", "", "", 2, 0})}));
  EXPECT_EQ(tag.SourceFileName, U16(name));
}

TEST(ID3v1Save, FileWithoutTagGetsOneAppended) {
  TempDir dir;
  const std::string name = dir / "a.mp3";
  const Bytes audio = AudioBytes(1000);
  WriteFileBytes(name, audio);
  TID3v1Tag tag;
  tag.Title = u"Appended";
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  // The unset fields have defaults in the file too: track 0 and, for the empty genre, 12.
  EXPECT_EQ(ReadFileBytes(name), Concat({audio, ID3v1Block({"Appended", "", "", "", "", 0, 12})}));
}

// "TAG" at the start of a stream of fewer than 128 bytes loads as a tag cut
// short, but no save takes those bytes for a tag to replace (they were
// overwritten once when the Lyrics3 tag was not written): they stay in front
// of the new tags, as a strip leaves them alone.
TEST(ID3v1Save, BytesShorterThanATagAreKeptInFrontOfTheNewOne) {
  Bytes shortBlock = ID3v1Block({"Cut", "", "", "", "", 1, 0});
  shortBlock.resize(40);
  TID3v1Tag tag;
  tag.Title = u"New";
  const Bytes block = ID3v1Block({"New", "", "", "", "", 0, 12});
  // A save with lyrics writes a Lyrics3 tag even if no lyrics are set: its IND field alone, with
  // all indicators 0.
  const Bytes lyrics = Lyrics3Tag({{"IND", "000"}});
  TempDir dir;
  for (const bool withLyrics : {false, true}) {
    // The Lyrics3 tag goes between the old bytes and the ID3v1 block, since an ID3v1 tag has to be
    // the last 128 bytes.
    const Bytes expected = withLyrics ? Concat({shortBlock, lyrics, block}) : Concat({shortBlock, block});
    TMemoryStream stream(shortBlock);
    ASSERT_EQ(tag.SaveToStream(stream, withLyrics), id3v1rSuccess);
    EXPECT_EQ(stream.Data(), expected) << withLyrics;
    const std::string name = dir / "short.tag";
    WriteFileBytes(name, shortBlock);
    ASSERT_EQ(tag.SaveToFile(U16(name), withLyrics), id3v1rSuccess);
    EXPECT_EQ(ReadFileBytes(name), expected) << withLyrics;
  }
  TMemoryStream stream(shortBlock);
  EXPECT_EQ(StripEndTags(stream), id3v1rNoTag);
  EXPECT_EQ(stream.Data(), shortBlock);
}

TEST(ID3v1Save, MissingFileIsCreated) {
  TempDir dir;
  const std::string name = dir / "new.tag";
  TID3v1Tag tag;
  tag.Artist = u"Someone";
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), ID3v1Block({"", "Someone", "", "", "", 0, 12}));
}

TEST(ID3v1Save, ReadOnlyFileIsRefusedAndLeftAlone) {
  TempDir dir;
  const std::string name = dir / "ro.mp3";
  const Bytes original = Concat({AudioBytes(400), ID3v1Block({"Keep", "", "", "", "", 1, 0})});
  WriteFileBytes(name, original);
  // This replaces the whole mode, so no write bit is left. The three calls below must give the
  // read-only code, not the general file error, and the single comparison at the end covers them
  // all.
  std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  TID3v1Tag tag;
  tag.Title = u"Changed";
  EXPECT_EQ(tag.SaveToFile(U16(name), false), id3v1rReadOnly);
  EXPECT_EQ(tag.SaveToFile(U16(name), true), id3v1rReadOnly);
  EXPECT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rReadOnly);
  EXPECT_EQ(ReadFileBytes(name), original);
}

// A folder gives the file error here but the unexpected error on loading, because it cannot even
// be opened for writing. A save creates a file but no folder above it, and a failed save leaves
// SourceFileName empty.
TEST(ID3v1Save, UnusableNamesGiveTheFileError) {
  TempDir dir;
  TID3v1Tag tag;
  EXPECT_EQ(tag.SaveToFile(U16(dir.path().string()), false), id3v1rFileError);
  EXPECT_EQ(tag.SaveToFile(U16(dir / "no-such-folder/a.mp3"), false), id3v1rFileError);
  EXPECT_EQ(tag.SaveToFile(u"/tmp/\xDC00.mp3", false), id3v1rFileError);
  EXPECT_TRUE(tag.SourceFileName.empty());
}

TEST(ID3v1Save, PreserveFileDateTimeKeepsTheModificationTime) {
  TempDir dir;
  const std::string name = dir / "a.mp3";
  WriteFileBytes(name, AudioBytes(300));
  SetOldModificationTime(name);
  TID3v1Tag tag;
  tag.PreserveFileDateTime = true;
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);
  EXPECT_EQ(ModificationTime(name).tv_sec, 1000000000);
  // The free function knows no tag object, so the option is passed as its second argument. The
  // strip also brings back the 300 bytes and keeps the old time, which gives the last save an old
  // time to move away from.
  ASSERT_EQ(StripEndTagsFromFile(U16(name), true), id3v1rSuccess);
  EXPECT_EQ(ModificationTime(name).tv_sec, 1000000000);
  EXPECT_EQ(ReadFileBytes(name), AudioBytes(300));

  tag.PreserveFileDateTime = false;
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  EXPECT_GT(ModificationTime(name).tv_sec, 1000000000) << "without the option the save counts as a change";
}

// Also behind a buffered stream, where the new tail would wait in the buffer
// and fail only when the caller flushes, too late to put the old tail back:
// the save brings it through the wrapper itself.
TEST(ID3v1Save, WriteFailureGivesTheWriteErrorAndPutsTheOldTailBack) {
  const Bytes original = Concat({AudioBytes(200), ID3v1Block({"Old", "", "", "", "", 1, 0})});
  TID3v1Tag tag;
  tag.Title = u"New";
  tag.SetLyrics(u"words");
  for (bool lyrics : {false, true}) {
    for (bool buffered : {false, true}) {
      // A new stream for each round, because its one failure is used up by the save. Without
      // lyrics the 128-byte block breaks off after 50 bytes, with the old tag at offset 200 partly
      // overwritten; the next write has to restore it.
      FailOnceStream stream(original, 50);
      std::optional<TBufferedStream> wrapper;
      if (buffered) wrapper.emplace(stream);
      TStream& target = wrapper ? static_cast<TStream&>(*wrapper) : stream;
      EXPECT_EQ(tag.SaveToStream(target, lyrics), id3v1rWriteError) << lyrics << buffered;
      // The flush must find nothing left that could still change the stream: neither the new tail
      // nor a restored one may be waiting in the wrapper.
      EXPECT_TRUE(target.Flush());
      EXPECT_EQ(stream.Data(), original) << lyrics << buffered;
    }
  }
  // Here putting the old tail back cannot work either, but no byte was changed, so the save must
  // report the error and leave the data equal.
  ReadOnlyStream never(original);
  EXPECT_EQ(tag.SaveToStream(never, true), id3v1rWriteError);
  EXPECT_EQ(never.Data(), original);
}

// A file-size limit (as on a full disk) fails the save before any byte of the
// file changes; also behind a buffered stream, which passes the question for
// room on to the file instead of keeping the tail to break off at the limit
// when it is flushed.
TEST(ID3v1Save, FileThatCannotGrowIsLeftAsItWas) {
  TempDir dir;
  const std::string name = dir / "a.mp3";
  const Bytes original = Concat({AudioBytes(3000), ID3v1Block({"Old", "", "", "", "", 1, 0})});
  WriteFileBytes(name, original);
  TID3v1Tag tag;
  tag.Title = u"New";
  tag.SetLyrics(u"These lyrics make the end of the file longer than it is now");

  // Declared outside the block, so that the results are checked when the limit object is gone.
  int result, appendResult, bufferedResult;
  Bytes afterFirstSave;
  bool flushed;
  {
    // The file has 3128 bytes and may grow to 3144. The new tail needs 104 bytes for the Lyrics3
    // tag (11 + 11 + 8 + 59 + 15) and 128 for the block, which would end at 3232. The ID3v1 tag
    // alone would fit, as it replaces the old one in place.
    const testsupport::TFileSizeLimit limit(original.size() + 16);
    ASSERT_TRUE(limit.Set());
    result = tag.SaveToFile(U16(name), true);
    appendResult = TID3v1Tag().SaveToFile(U16(dir / "b.mp3"), false);
    // Read before the buffered save, so that damage by the first save can be told from damage by
    // the second.
    afterFirstSave = ReadFileBytes(name);
    auto file = TFileStream::Open(name, TFileMode::fmOpenReadWrite);
    ASSERT_TRUE(file);
    TBufferedStream buffered(*file);
    bufferedResult = tag.SaveToStream(buffered, true);
    flushed = buffered.Flush();
  }

  EXPECT_EQ(result, id3v1rWriteError);
  EXPECT_EQ(afterFirstSave, original);
  EXPECT_EQ(appendResult, id3v1rSuccess) << "128 bytes still fit under the limit";
  EXPECT_EQ(bufferedResult, id3v1rWriteError) << "behind a buffered stream";
  EXPECT_TRUE(flushed) << "the tail waited in the buffer and broke off at the limit";
  EXPECT_EQ(ReadFileBytes(name), original);
}

// --- The object ---

TEST(ID3v1Object, NewTagsCopyTheLibraryDefaults) {
  // The defaults are global and outlive this test. They are put back as soon as `changed` is
  // built, before its checks, so later tests see the usual values.
  const TID3v1Settings saved = ID3v1Settings;
  TID3v1Tag standard;
  EXPECT_TRUE(standard.TrimText);
  EXPECT_FALSE(standard.TreatUnknownGenresAsOther);
  EXPECT_TRUE(standard.ReturnANSIText);
  EXPECT_TRUE(standard.SetANSIText);
  EXPECT_FALSE(standard.PreserveFileDateTime);
  // Set by position, in the order of the checks below. Each value is the opposite of the standard
  // one, so an option that was not copied shows up.
  ID3v1Settings = {false, true, false, false, true};
  TID3v1Tag changed;
  ID3v1Settings = saved;
  EXPECT_FALSE(changed.TrimText);
  EXPECT_TRUE(changed.TreatUnknownGenresAsOther);
  EXPECT_FALSE(changed.ReturnANSIText);
  EXPECT_FALSE(changed.SetANSIText);
  EXPECT_TRUE(changed.PreserveFileDateTime);
  EXPECT_TRUE(TID3v1Tag().TrimText) << "a change of the defaults does not reach existing tags";
}

TEST(ID3v1Object, ClearEmptiesTheFieldsButKeepsOptionsAndFlags) {
  const Bytes block = ID3v1Block({"T", "A", "B", "1", "C", 4, 17});
  TID3v1Tag tag;
  tag.TrimText = false;
  // Both flags are set before the load, and a block without a Lyrics3 tag does not reset them.
  // They describe the lyrics but, unlike the lyrics fields, survive Clear.
  tag.LyricsHasTimeStamp = true;
  tag.InhibitTracksForRandomSelection = true;
  ASSERT_EQ(tag.LoadFromMemory(block.data()), id3v1rSuccess);
  tag.SetLyrics(u"words");
  tag.Clear();
  EXPECT_FALSE(tag.Loaded);
  EXPECT_FALSE(tag.Revision1);
  EXPECT_TRUE(tag.Title.empty() && tag.Artist.empty() && tag.Album.empty() && tag.Year.empty() &&
              tag.Comment.empty() && tag.Genre.empty() && tag.TrackString.empty());
  EXPECT_EQ(tag.Track, 0);
  EXPECT_TRUE(tag.LyricsFrames.empty());
  EXPECT_EQ(tag.FileSize(), 0);
  EXPECT_FALSE(tag.TrimText);
  EXPECT_TRUE(tag.LyricsHasTimeStamp);
  EXPECT_TRUE(tag.InhibitTracksForRandomSelection);
}

TEST(ID3v1Object, AssignCopiesTheTagButNotSizesOptionsOrTrackString) {
  const Bytes block = ID3v1Block({"T", "A", "B", "1", "C", 4, 17});
  TID3v1Tag source;
  ASSERT_EQ(source.LoadFromMemory(block.data()), id3v1rSuccess);
  source.SourceFileName = u"/music/a.mp3";
  source.SetLyricsFrame(u"LYR", u"words");
  source.SetLyricsFrame(u"AUT", u"author");
  source.LyricsHasTimeStamp = true;
  TID3v1Tag copy;
  copy.TrimText = false;
  EXPECT_TRUE(copy.Assign(source));
  EXPECT_EQ(copy.SourceFileName, u"/music/a.mp3");
  EXPECT_TRUE(copy.Loaded);
  EXPECT_TRUE(copy.Revision1);
  EXPECT_EQ(copy.Title, u"T");
  EXPECT_EQ(copy.Comment, u"C");
  EXPECT_EQ(copy.Track, 4);
  EXPECT_EQ(copy.Genre, u"Rock");
  // TrackString stays empty although Track is 4, so code that works on an assigned tag has to read
  // Track.
  EXPECT_TRUE(copy.TrackString.empty());
  EXPECT_EQ(copy.FileSize(), 0);
  EXPECT_FALSE(copy.TrimText);
  EXPECT_TRUE(copy.LyricsHasTimeStamp);
  ASSERT_EQ(copy.LyricsFrames.size(), 2u);
  EXPECT_EQ(copy.LyricsFrames[1]->ID, u"AUT");
  // The copied field must point to its new tag, not to `source`; Index() then finds its place in
  // the list of `copy`.
  EXPECT_EQ(copy.LyricsFrames[1]->Parent, &copy);
  EXPECT_EQ(copy.LyricsFrames[1]->Index(), 1);
  // An Assign that emptied the target before it read the source would lose the lyrics here.
  EXPECT_TRUE(copy.Assign(copy));
  EXPECT_EQ(copy.Lyrics(), u"words") << "assigning a tag to itself changes nothing";
}

}  // namespace
