// ID3v1 and Lyrics3 v2 against other tools: tags written by the id3v2 tool,
// mutagen and lame read correctly; tags written here read back the same in
// mutagen; and after a Lyrics3 write and a strip, mutagen and ffprobe still
// read the file's audio and its ID3v1 tag.
#include <gtest/gtest.h>

#include <sstream>

#include "EncodedAudio.h"
#include "ID3v1TestSupport.h"
#include "RequiredTools.h"
#include "id3v1/ID3v1Tag.h"

using namespace tags;
using namespace tagwicktest;
using testsupport::ReadFileBytes;
using testsupport::RunCommand;
using testsupport::RunPython;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Prints the ID3v1 tag at the end of a file as mutagen's ID3v1 parser sees it,
// one "frame=text" line each, sorted.
const char* const kMutagenID3v1Dump = R"(
import sys
from mutagen.id3 import ParseID3v1
data = open(sys.argv[1], 'rb').read()[-128:]
frames = ParseID3v1(data)
for key in sorted(frames):
    frame = frames[key]
    text = '/'.join(frame.genres) if key == 'TCON' else str(frame.text[0])
    print('%s=%s' % (key, text))
)";

std::string MutagenID3v1(const std::string& name) {
  std::string out;
  // EXPECT is used because the ASSERT macros return without a value, which a function returning a
  // string does not allow.
  EXPECT_EQ(RunPython(kMutagenID3v1Dump, {name}, &out), 0) << out;
  return out;
}

std::string FfprobeLine(const std::string& name, const std::string& entries) {
  std::string out;
  // Packets are counted so that callers can ask for nb_read_packets. Error messages are merged
  // into the output, so a complaint about the file makes a comparison fail. "nw=1" leaves out the
  // section lines and keeps the plain key=value ones.
  EXPECT_EQ(RunCommand("ffprobe -v error -count_packets -show_entries " + entries + " -of default=nw=1 " +
                           ShellQuote(name) + " 2>&1",
                       &out),
            0);
  return out;
}

TEST(TagwickInterop, ReadsTheTagOfTheId3v2Tool) {
  TAGWICK_REQUIRE_MP3();
  REQUIRE_TOOLS("id3v2");
  TempDir dir;
  const std::string name = CopyMp3(dir);
  // "-1" makes the tool write the ID3v1 tag alone. The genre goes in as number 17 and is expected
  // back as "Rock".
  ASSERT_EQ(RunCommand("id3v2 -1 -t title -a artist -A album -y 2001 -c comment -T 7 -g 17 " + ShellQuote(name) +
                       " >/dev/null 2>&1"),
            0);
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_EQ(tag.Title, u"title");
  EXPECT_EQ(tag.Artist, u"artist");
  EXPECT_EQ(tag.Album, u"album");
  EXPECT_EQ(tag.Year, u"2001");
  EXPECT_EQ(tag.Comment, u"comment");
  EXPECT_EQ(tag.Track, 7);
  // ID3v1.1 keeps the track in the last byte of the comment field, behind a zero byte.
  EXPECT_TRUE(tag.Revision1);
  EXPECT_EQ(tag.Genre, u"Rock");
  // An ID3v1 tag is always 128 bytes, so this also shows that the tool added nothing else.
  EXPECT_EQ(tag.FileSize(), static_cast<std::int64_t>(PlainMp3().size() + 128));
}

// No common tool writes Lyrics3 v2: a hand-built one stands at the end of the
// file when the id3v2 tool appends its ID3v1 tag behind it.
TEST(TagwickInterop, ReadsALyricsTagInFrontOfTheId3v2ToolsTag) {
  TAGWICK_REQUIRE_MP3();
  REQUIRE_TOOLS("id3v2");
  TempDir dir;
  const std::string name = dir / "song.mp3";
  // The title has 32 characters, but an ID3v1 field holds 30 and would end in "byt". The full
  // title expected below can come only from the ETT field.
  const Bytes lyrics = Lyrics3Tag({{"IND", "100"}, {"LYR", "sung words"}, {"ETT", "A title longer than thirty bytes"}});
  WriteFileBytes(name, Concat({PlainMp3(), lyrics}));
  ASSERT_EQ(RunCommand("id3v2 -1 -t 'A title longer than thirty bytes' -T 4 " + ShellQuote(name) + " >/dev/null 2>&1"),
            0);
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_EQ(tag.Lyrics(), u"sung words");
  EXPECT_EQ(tag.Title, u"A title longer than thirty bytes");
  EXPECT_EQ(tag.Track, 4);
  // The two tags are measured apart: the lyrics size leaves out the 128 bytes of ID3v1, while the
  // file size covers both and the audio.
  EXPECT_EQ(tag.LyricsSize(), lyrics.size());
  EXPECT_EQ(tag.FileSize(), static_cast<std::int64_t>(PlainMp3().size() + lyrics.size() + 128));
  // Both tags have to go. The lyrics tag ends where the ID3v1 tag starts, so removing only the
  // last 128 bytes would leave it behind.
  ASSERT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), PlainMp3());
}

TEST(TagwickInterop, ReadsTheTagOfMutagen) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string name = CopyMp3(dir);
  const char* script = R"(
import sys
from mutagen.id3 import MakeID3v1, TIT2, TPE1, TALB, TDRC, COMM, TRCK, TCON
frames = {'TIT2': TIT2(text=['Caf\u00e9 au lait']), 'TPE1': TPE1(text=['\u00c5ngstr\u00f6m']),
          'TALB': TALB(text=['Album']), 'TDRC': TDRC(text=['1987']),
          'COMM': COMM(lang='eng', desc='', text=['A comment']), 'TRCK': TRCK(text=['12']),
          'TCON': TCON(text=['Jazz'])}
open(sys.argv[1], 'ab').write(MakeID3v1(frames))
)";
  std::string out;
  ASSERT_EQ(RunPython(script, {name}, &out), 0) << out;
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  // The accented letters are single Latin-1 bytes in the tag and must become the same characters
  // in UTF-16.
  EXPECT_EQ(tag.Title, u"Caf\u00E9 au lait");
  EXPECT_EQ(tag.Artist, u"\u00C5ngstr\u00F6m");
  EXPECT_EQ(tag.Album, u"Album");
  EXPECT_EQ(tag.Year, u"1987");
  EXPECT_EQ(tag.Comment, u"A comment");
  EXPECT_EQ(tag.Track, 12);
  EXPECT_EQ(tag.Genre, u"Jazz");
}

TEST(TagwickInterop, ReadsTheTagsOfLame) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string wav = dir / "tone.wav";
  testsupport::MakeWav(wav, {.Channels = 1, .Effects = "synth 0.2 sine 330"});
  const std::string tags = " --tt 'Lame title' --ta 'Lame artist' --tl 'Lame album' --ty 1998 --tc 'Lame comment' "
                           "--tn 5 --tg Jazz ";
  // With the second option the file also starts with an ID3v2 tag, which must not disturb reading
  // the one at the end.
  for (const std::string option : {"--id3v1-only", "--add-id3v2"}) {
    const std::string mp3 = dir / ("lame" + option + ".mp3");
    testsupport::EncodeWav(testsupport::TEncoder::eLame, "-b 64 " + option + tags, wav, mp3);
    TID3v1Tag tag;
    ASSERT_EQ(tag.LoadFromFile(U16(mp3)), id3v1rSuccess) << option;
    EXPECT_EQ(tag.Title, u"Lame title") << option;
    EXPECT_EQ(tag.Artist, u"Lame artist");
    EXPECT_EQ(tag.Album, u"Lame album");
    EXPECT_EQ(tag.Year, u"1998");
    EXPECT_EQ(tag.Comment, u"Lame comment");
    EXPECT_EQ(tag.Track, 5);
    EXPECT_EQ(tag.Genre, u"Jazz");
    // No Lyrics3 tag stands in front, and the audio bytes there must not be mistaken for one.
    EXPECT_EQ(tag.LyricsSize(), 0u);
  }
}

TEST(TagwickInterop, MutagenReadsBackWhatIsWrittenHere) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string name = CopyMp3(dir);
  TID3v1Tag tag;
  tag.Title = u"Caf\u00E9 au lait";
  tag.Artist = u"\u00C5ngstr\u00F6m";
  tag.Album = u"An album";
  tag.Year = u"2024";
  tag.Comment = u"Written here";
  tag.Track = 9;
  // The old spelling is accepted on saving and stored as number 67, so mutagen shows its own name
  // for that number.
  tag.Genre = u"Psychadelic";
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  // mutagen decodes ID3v1 text as Latin-1 and names genre 67 "Psychedelic".
  EXPECT_EQ(MutagenID3v1(name),
            "COMM=Written here\nTALB=An album\nTCON=Psychedelic\nTDRC=2024\nTIT2=Caf\u00e9 au lait\n"
            "TPE1=\u00c5ngstr\u00f6m\nTRCK=9\n");
  // Overwritten in place: a second save with other values reads back the same way.
  tag.Title = u"Second";
  tag.Genre = u"Rock";
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  // The size is still the audio plus one tag: the second save replaced the first tag and did not
  // append another.
  EXPECT_EQ(ReadFileBytes(name).size(), PlainMp3().size() + 128);
  const std::string dump = MutagenID3v1(name);
  EXPECT_NE(dump.find("TIT2=Second\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("TCON=Rock\n"), std::string::npos) << dump;
}

TEST(TagwickInterop, AudioAndID3v1StillReadAfterALyricsWriteAndAStrip) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string original = CopyMp3(dir, "original.mp3");
  // The original stays untouched as the yardstick for length, bitrate and packets.
  const std::string name = CopyMp3(dir);
  TID3v1Tag tag;
  tag.Title = u"With lyrics";
  tag.Track = 3;
  tag.SetLyrics(u"la la la\r\nla la");
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);

  // Each file gives one line with length, bitrate, title and track, where "-" stands for a missing
  // title or track.
  const char* script = R"(
import sys
from mutagen.mp3 import MP3
for name in sys.argv[1:]:
    f = MP3(name)
    title = f.tags['TIT2'].text[0] if f.tags and 'TIT2' in f.tags else '-'
    track = f.tags['TRCK'].text[0] if f.tags and 'TRCK' in f.tags else '-'
    print('%.6f %d %s %s' % (f.info.length, f.info.bitrate, title, track))
)";
  std::string out;
  ASSERT_EQ(RunPython(script, {original, name}, &out), 0) << out;
  std::istringstream lines(out);
  std::string before, after;
  std::getline(lines, before);
  std::getline(lines, after);
  // The original's line ends in " - -", the other in " With lyrics 3". Cutting at these marks
  // leaves length and bitrate, which would differ if tag bytes were counted as audio.
  EXPECT_EQ(before.substr(0, before.find(" -")), after.substr(0, after.find(" With"))) << out;
  EXPECT_NE(after.find(" With lyrics 3"), std::string::npos) << out;

  const std::string probeBefore = FfprobeLine(original, "format=duration");
  const std::string probeAfter = FfprobeLine(name, "format=duration:format_tags=title");
  // Apart from the added title line, ffprobe's output must be the same, so the duration has not
  // moved and no error message has appeared.
  EXPECT_EQ(probeAfter, probeBefore + "TAG:title=With lyrics\n");

  ASSERT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), PlainMp3());
  // Equal packet counts show that no audio frame was lost and no remainder of a tag is read as
  // one.
  EXPECT_EQ(FfprobeLine(name, "stream=nb_read_packets:format=duration"),
            FfprobeLine(original, "stream=nb_read_packets:format=duration"));
  ASSERT_EQ(RunPython(script, {name}, &out), 0) << out;
  // getline removed the line break from "before", so it is added again for the comparison with the
  // raw output.
  EXPECT_EQ(out, before + "\n") << "no tag left for mutagen to find";
}

}  // namespace
