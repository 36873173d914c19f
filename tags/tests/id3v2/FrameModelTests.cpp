// The tag model: the frame list, flags per version, compression, chapter
// frames and what Clear keeps.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "TagBuilder.h"
#include "core/MemoryStream.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ChapterFrames.h"

using namespace tags;
using frametest::AddWithBody;
using tagbuilder::Bytes;

namespace {

// Returns a copy, so a result kept in a variable is a snapshot that can be compared with the body
// after later calls have changed it.
Bytes Body(const TID3v2Frame& f) { return f.Stream.Data(); }

}  // namespace

// The one-byte bodies mark the frames. After the first delete the list is TIT2 {2}, TLEN {3}, so
// the 3 at index 1 shows that the earlier TLEN went. Each call removes one frame, and the third
// finds none left.
TEST(FrameList, DeletingByIDRemovesOnlyTheFirstFrame) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TLEN", {1});
  AddWithBody(tag, u"TIT2", {2});
  AddWithBody(tag, u"TLEN", {3});
  EXPECT_TRUE(tag.DeleteFrame(u"TLEN"));
  ASSERT_EQ(tag.FrameCount(), 2);
  EXPECT_EQ(Body(*tag.Frames[1]), Bytes{3});
  EXPECT_TRUE(tag.DeleteFrame(u"TLEN"));
  EXPECT_FALSE(tag.DeleteFrame(u"TLEN"));
  EXPECT_EQ(tag.FrameCount(), 1);
}

TEST(FrameList, DeletingOutsideTheListChangesNothing) {
  TID3v2Tag tag;
  tag.AddFrame(u"TIT2");
  EXPECT_FALSE(tag.DeleteFrame(-1));
  // Index 1 equals the count and is already outside the list; with one frame, 0 is the sole valid
  // index.
  EXPECT_FALSE(tag.DeleteFrame(1));
  EXPECT_EQ(tag.FrameCount(), 1);
}

TEST(FrameList, FindsCountsAndIndexesFrames) {
  TID3v2Tag tag;
  tag.AddFrame(u"APIC");
  tag.AddFrame(u"TIT2");
  tag.AddFrame(u"APIC");
  EXPECT_EQ(tag.FrameExists(u"TIT2"), 1);
  EXPECT_EQ(tag.FrameExists(u"TALB"), -1);
  EXPECT_EQ(tag.CoverArtCount(), 2);
  EXPECT_EQ(tag.Frames[2]->Index(), 2);
  // The frame removes itself from the list that holds it, and the later ones move up: TIT2 goes to
  // 0 and the second APIC from 2 to 1. Index() follows the current position, so an index kept from
  // before a delete is stale.
  tag.Frames[0]->Delete();
  EXPECT_EQ(tag.Frames[1]->Index(), 1);
  tag.DeleteAllCoverArts();
  EXPECT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.FrameExists(u"TIT2"), 0);
}

TEST(FrameList, ChapterFramesKnowTheirTag) {
  TID3v2Tag tag;
  // The ID decides which class AddFrame creates, hence the cast. The list holds its frames through
  // pointers, so chap stays usable after the CTOC frame is added below.
  auto* chap = dynamic_cast<TID3v2FrameCHAP*>(tag.Frames[static_cast<std::size_t>(tag.AddFrame(u"CHAP"))].get());
  ASSERT_NE(chap, nullptr);
  // The sub-frame list points back to the tag that owns the chapter, which is how code working on
  // sub-frames reaches that tag.
  EXPECT_EQ(chap->SubFrames.Root, &tag);
  EXPECT_NE(dynamic_cast<TID3v2FrameCTOC*>(tag.AddFrameEx(u"CTOC")), nullptr);
  EXPECT_EQ(dynamic_cast<TID3v2FrameCHAP*>(chap->SubFrames.AddFrameEx(u"CHAP")), nullptr)
      << "a chapter frame inside a chapter frame stays a plain frame";
}

TEST(FrameFlags, Version24StatusByteRoundTrips) {
  TID3v2Frame f(nullptr);
  f.Flags = 0x4000;
  f.DecodeFlags4();
  EXPECT_TRUE(f.TagAlterPreservation);
  EXPECT_FALSE(f.FileAlterPreservation || f.ReadOnly || f.Compressed || f.Encrypted || f.GroupingIdentity ||
               f.Unsynchronised || f.DataLengthIndicator);
  // Cleared so that the encoder has to build the word from the decoded fields; the old value left
  // in place would pass the check by itself.
  f.Flags = 0;
  f.EncodeFlags4();
  EXPECT_EQ(f.Flags, 0x4000);
}

TEST(FrameFlags, EachVersionPlacesEveryFlagAtItsOwnBit) {
  struct Case {
    std::uint16_t v3, v4;
    bool TID3v2Frame::*field;
  };
  // The same bit can mean different things: 0x4000 is file alter preservation in 2.3 but tag alter
  // preservation in 2.4. Flags must therefore be encoded and decoded with the method of the tag's
  // own version.
  const Case cases[] = {{0x8000, 0x4000, &TID3v2Frame::TagAlterPreservation},
                        {0x4000, 0x2000, &TID3v2Frame::FileAlterPreservation},
                        {0x2000, 0x1000, &TID3v2Frame::ReadOnly},
                        {0x0020, 0x0040, &TID3v2Frame::GroupingIdentity},
                        {0x0080, 0x0008, &TID3v2Frame::Compressed},
                        {0x0040, 0x0004, &TID3v2Frame::Encrypted}};
  for (const Case& c : cases) {
    TID3v2Frame f(nullptr);
    f.*c.field = true;
    // Both encoders run on one frame, which shows that each replaces Flags instead of adding to
    // it: read-only gives 0x2000 and then 0x1000, not 0x3000.
    f.EncodeFlags3();
    EXPECT_EQ(f.Flags, c.v3);
    f.EncodeFlags4();
    EXPECT_EQ(f.Flags, c.v4);
  }
  TID3v2Frame f(nullptr);
  f.Unsynchronised = f.DataLengthIndicator = true;
  f.EncodeFlags3();
  EXPECT_EQ(f.Flags, 0) << "version 2.3 has no frame-level unsynchronisation or data length bits";
  // Encoding for 2.3 left the two fields themselves set, so a later 2.4 encoding still finds them:
  // 0x0002 and 0x0001 make 0x0003.
  f.EncodeFlags4();
  EXPECT_EQ(f.Flags, 0x0003);
}

TEST(Compression, RoundTripsThroughZlibAndClearsTheFlags) {
  TID3v2Frame f(nullptr);
  Bytes text(5000);
  // The text repeats every 11 characters, so it shrinks to a small fraction of its size; the
  // modulus also keeps the literal's closing zero out of the data.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>("stellbrook "[i % 11]);
  f.Stream.Data() = text;
  ASSERT_TRUE(f.Compress());
  // Compress records the original length together with the flags. DeCompress takes that length as
  // its limit, so the three have to stay in step with the body.
  EXPECT_TRUE(f.Compressed && f.DataLengthIndicator);
  EXPECT_EQ(f.DataLengthIndicatorValue, 5000u);
  EXPECT_LT(f.Stream.Size(), 200);
  EXPECT_EQ(f.Stream.Data()[0], 0x78) << "a zlib stream header";
  EXPECT_EQ(f.Stream.Data()[1], 0xDA) << "level 9";
  ASSERT_TRUE(f.DeCompress());
  EXPECT_EQ(Body(f), text);
  EXPECT_FALSE(f.Compressed || f.DataLengthIndicator);
}

TEST(Compression, RefusesEmptyAndTooShortBodies) {
  TID3v2Frame f(nullptr);
  EXPECT_FALSE(f.Compress());
  // 78 DA is a proper zlib header, but a complete stream also needs a four-byte checksum after its
  // data, so four bytes in all cannot be one.
  f.Stream.Data() = {0x78, 0xDA, 0x03, 0x00};
  EXPECT_FALSE(f.DeCompress());
  f.Stream.Data() = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(f.DeCompress()) << "not zlib data";
  EXPECT_EQ(Body(f), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(Compression, InflatingStopsAtTheStatedSize) {
  TID3v2Frame f(nullptr);
  f.Stream.Data() = Bytes(1000, 'a');
  ASSERT_TRUE(f.Compress());
  const Bytes compressed = Body(f);
  f.DataLengthIndicatorValue = 999;  // the frame claims less than the data holds
  EXPECT_FALSE(f.DeCompress());
  EXPECT_EQ(Body(f), compressed) << "a failed inflate leaves the body as it was";
  // The limit includes the stated size itself: 1000 bytes fit a claim of 1000 but not one of 999.
  // Nothing else is reset here, so the failed attempt left the frame ready for another try.
  f.DataLengthIndicatorValue = 1000;
  EXPECT_TRUE(f.DeCompress());
}

TEST(Compression, InflatingIsCappedWhereTheFrameStatesNoSize) {
  // 80 MiB of zeros deflate to about 80 KB: a small frame must not be able to
  // claim more than 64 MiB of memory.
  TID3v2Frame f(nullptr);
  f.Stream.Data() = Bytes(80u << 20, 0);
  ASSERT_TRUE(f.Compress());
  // Without a stated size the fixed limit is what stops the inflation: 80 MiB is 83,886,080 bytes
  // and the cap is 67,108,864. The frame stays marked as compressed, which still describes its
  // body.
  f.DataLengthIndicator = false;
  f.DataLengthIndicatorValue = 0;
  EXPECT_FALSE(f.DeCompress());
  EXPECT_TRUE(f.Compressed);
}

namespace {

// A tag of `count` frames with that ID, each holding the same compressed body
// that inflates to `inflatedMiB` MiB of zeros (its decompressed size stated).
void AddCompressedFrames(TID3v2Tag& tag, const std::u16string& id, int count, std::uint32_t inflatedMiB) {
  // Only the first body is deflated; the others are copies of the compressed frame, so large
  // inflated sizes cost little memory. A failed assertion here leaves just this helper, and the
  // calling test carries on.
  TID3v2Frame* first = tag.AddFrameEx(id);
  first->Stream.Data() = Bytes(std::size_t{inflatedMiB} << 20, 0);
  ASSERT_TRUE(first->Compress());
  for (int i = 1; i < count; ++i) tag.AddFrameEx(id)->Assign(first);
}

}  // namespace

// The inflated bodies of a tag share one budget of 64 MiB: four frames of
// 24 MiB do not all fit, whatever the frames state and however they are
// inflated; bodies that go (deleted, replaced) give their room back.
TEST(Compression, InflatedBodiesOfATagShareOneBudget) {
  TID3v2Tag tag;
  AddCompressedFrames(tag, u"PRIV", 4, 24);
  const Bytes compressed = Body(*tag.Frames[0]);
  // Frames are inflated from the front: 24 + 24 = 48 MiB fits, and a third would make 72. False
  // means that some frame stayed compressed, not that nothing was done.
  EXPECT_FALSE(tag.DeCompressAllFrames());
  for (int i : {0, 1}) {
    EXPECT_FALSE(tag.Frames[i]->Compressed) << i;
    EXPECT_EQ(tag.Frames[i]->Stream.Size(), 24 << 20) << i;
  }
  for (int i : {2, 3}) {
    EXPECT_TRUE(tag.Frames[i]->Compressed) << i << " is beyond the budget (48 + 24 MiB)";
    EXPECT_EQ(Body(*tag.Frames[i]), compressed) << i;
  }
  EXPECT_FALSE(tag.Frames[2]->DeCompress()) << "one frame at a time meets the same budget";
  EXPECT_TRUE(tag.Frames[2]->Compressed);

  // The old frames 1, 2 and 3 are now 0, 1 and 2, with 24 MiB in use. Frame 1 brings that to 48,
  // and frame 2 would again need 72.
  ASSERT_TRUE(tag.DeleteFrame(0));
  EXPECT_TRUE(tag.Frames[1]->DeCompress());
  EXPECT_FALSE(tag.Frames[2]->DeCompress());
  // The text takes the place of a 24 MiB body, so the last compressed frame now fits. The final
  // call returns true although the other two were plain already: a frame with nothing to inflate
  // is no failure.
  ASSERT_TRUE(tag.SetText(0, u"replaced", teANSI));
  EXPECT_TRUE(tag.DeCompressAllFrames());
}

TEST(Compression, RewrittenPicturesKeepToTheBudgetOfInflatedBodies) {
  TID3v2Tag tag;
  TMemoryStream picture(Bytes(std::size_t{30} << 20, 0));
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"cover", picture, u"image/png", 3));
  ASSERT_TRUE(tag.Frames[0]->Compress());
  // Three compressed copies of one 30 MiB picture. Rewriting has to inflate each: the last two
  // take about 60 MiB, and the first would need about 90.
  for (int i = 1; i < 3; ++i) tag.AddFrameEx(u"APIC")->Assign(tag.Frames[0].get());
  EXPECT_FALSE(tag.RewriteCoverArts()) << "the walk from the last picture finds no room for the first";
  EXPECT_TRUE(tag.Frames[0]->Compressed);
  for (int i : {1, 2}) EXPECT_FALSE(tag.Frames[i]->Compressed) << i;
  // Rewriting gives these frames new bodies, yet their size still counts. If it gave the room
  // back, this call would succeed and the tag would hold more than its budget.
  EXPECT_FALSE(tag.Frames[0]->DeCompress()) << "the rewritten pictures count as inflated";
}

TEST(Setters, ClearTheFlagsOfTheBodyTheyReplace) {
  TID3v2Tag tag;
  const int i = tag.AddFrame(u"TIT2");
  TID3v2Frame& f = *tag.Frames[0];
  f.Stream.Data() = Bytes(100, 'x');
  ASSERT_TRUE(f.Compress());
  f.Encrypted = true;
  f.EncryptionMethod = 0x80;
  // SetText stores a plain body, so flags left from the old one would make a reader inflate or
  // decrypt ordinary text. Encoding the flags afterwards shows that none reaches the written word.
  ASSERT_TRUE(tag.SetText(i, u"plain", teANSI));
  EXPECT_FALSE(f.Compressed || f.Encrypted || f.DataLengthIndicator || f.Unsynchronised);
  f.EncodeFlags3();
  EXPECT_EQ(f.Flags, 0);
  EXPECT_EQ(tag.GetText(i), u"plain");
}

TEST(ChapterFrames, TableOfContentsFlagsAndEntries) {
  TID3v2Tag tag;
  auto* toc = dynamic_cast<TID3v2FrameCTOC*>(tag.AddFrameEx(u"CTOC"));
  // The first argument is bit 1 and the second bit 0: both give 3, the second alone gives 1. Each
  // call sets both bits afresh, so passing false clears a bit set earlier.
  toc->SetFlagBits(true, true);
  EXPECT_EQ(toc->CTOCFlags, 3);
  toc->SetFlagBits(false, true);
  EXPECT_EQ(toc->CTOCFlags, 1);
  toc->AddChapter(u"ch1");
  toc->AddChapter(u"ch2");
  // Duplicate entries are accepted. DeleteChapter then removes every match, so one call leaves
  // just ch2, whereas DeleteFrame takes the first match and stops.
  toc->AddChapter(u"ch1");
  EXPECT_TRUE(toc->DeleteChapter(u"ch1"));
  EXPECT_FALSE(toc->DeleteChapter(u"CH2")) << "exact match only";
  EXPECT_EQ(toc->ChildElementIDs, (std::vector<std::u16string>{u"ch2"}));
}

TEST(ChapterFrames, ATableOfMoreThan255EntriesIsNotWritten) {
  TID3v2Tag tag;
  auto* toc = dynamic_cast<TID3v2FrameCTOC*>(tag.AddFrameEx(u"CTOC"));
  toc->ElementID = u"toc";
  // The IDs repeat from c0 to c9, as the limit concerns the number of entries and not their names.
  for (int i = 0; i < 255; ++i) toc->AddChapter(u"c" + std::u16string(1, char16_t(u'0' + i % 10)));
  ASSERT_TRUE(toc->SetData());
  const Bytes written = Body(*toc);
  EXPECT_EQ(written[5], 255) << "t o c 00, flags, count";
  // The count is a single byte, and 256 would wrap to 0. The refusal comes from SetData, not from
  // adding the entry, and the body written before stays as it was.
  toc->AddChapter(u"one too many");
  EXPECT_FALSE(toc->SetData());
  EXPECT_EQ(Body(*toc), written);
}

TEST(ChapterFrames, BodiesRebuildAndParseBackWithSubFrames) {
  TID3v2Tag tag;
  auto* chap = dynamic_cast<TID3v2FrameCHAP*>(tag.AddFrameEx(u"CHAP"));
  chap->ElementID = u"chp0";
  chap->StartTime = 1000;
  chap->EndTime = 2500;
  chap->StartOffset = chap->EndOffset = 0xFFFFFFFF;
  chap->SubFrames.SetText(u"TIT2", u"Intro", teUTF8);
  // Setting fields does not change the stream; SetData writes them into it, and Parse does the
  // reverse for the copy below. Code that changes a field has to call it before using the body.
  ASSERT_TRUE(chap->SetData());
  Bytes expected = tagbuilder::B(std::string_view("chp0\0", 5));
  // Four big-endian 32-bit values: 1000 is 00 00 03 E8, 2500 is 00 00 09 C4, and then the two
  // offsets. The sub-frame follows directly, with a 2.3 frame header.
  tagbuilder::Append(expected, {0, 0, 3, 0xE8, 0, 0, 9, 0xC4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  tagbuilder::Append(expected, tagbuilder::FrameBytes(3, {"TIT2", tagbuilder::B(std::string_view("\x03Intro\0", 7))}));
  EXPECT_EQ(Body(*chap), expected);

  TID3v2Tag other;
  auto* copy = dynamic_cast<TID3v2FrameCHAP*>(other.AddFrameEx(u"CHAP"));
  copy->Stream.Data() = Body(*chap);
  copy->Parse();
  EXPECT_EQ(copy->ElementID, u"chp0");
  EXPECT_EQ(copy->EndTime, 2500u);
  EXPECT_EQ(copy->SubFrames.GetText(u"TIT2"), u"Intro");
}

TEST(ChapterFrames, AssignCopiesTheParsedFields) {
  TID3v2Tag a, b;
  auto* chap = dynamic_cast<TID3v2FrameCHAP*>(a.AddFrameEx(u"CHAP"));
  chap->ElementID = u"x";
  chap->StartTime = 7;
  chap->SubFrames.SetText(u"TIT2", u"t", teANSI);
  // SetData was not called on the source, so its stream does not hold these values. The copy has
  // to take the fields themselves, and its sub-frames must point to b, not to the tag they came
  // from.
  b.AssignFrames(a);
  auto* copy = dynamic_cast<TID3v2FrameCHAP*>(b.Frames[0].get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ElementID, u"x");
  EXPECT_EQ(copy->StartTime, 7u);
  EXPECT_EQ(copy->SubFrames.GetText(u"TIT2"), u"t");
  EXPECT_EQ(copy->SubFrames.Root, &b);
}

TEST(Tag, ClearKeepsTheSettings) {
  TID3v2Tag tag;
  tag.UseTLENForPlaytime = true;
  tag.TrimText = false;
  tag.PaddingToWrite = 10;
  tag.MajorVersion = 4;
  tag.AddFrame(u"TIT2");
  // Padding and version are not among the settings that survive: 10 goes back to 4096 and version
  // 4 to 3, while the two switches keep their values.
  tag.Clear();
  EXPECT_TRUE(tag.UseTLENForPlaytime);
  EXPECT_FALSE(tag.TrimText);
  EXPECT_EQ(tag.PaddingToWrite, 4096u);
  EXPECT_EQ(tag.MajorVersion, 3);
  EXPECT_EQ(tag.FrameCount(), 0);
}

TEST(Tag, NewTagsCopyTheModuleDefaults) {
  const TID3v2Settings saved = ID3v2Settings;
  ID3v2Settings.MPEGSearchLength = 77;
  ID3v2Settings.WriteVersion = sfid3v24;
  TID3v2Tag tag;
  // Put back as soon as the tag exists, so later tests see the usual defaults. The tag still
  // reports 77, which shows that it copied the values when it was built and does not look them up
  // later.
  ID3v2Settings = saved;
  EXPECT_EQ(tag.MPEGSearchLength, 77);
  EXPECT_EQ(tag.WriteVersion, sfid3v24);
  EXPECT_TRUE(tag.ParseCoverArts);
  EXPECT_EQ(TID3v2Tag().MPEGSearchLength, 4096);
}
