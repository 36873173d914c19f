// Chapters: tags with a table of contents and chapters written by mutagen
// read back with their element IDs, times and sub-frames; rebuilding bodies
// from fields; and the whole-tag copy.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ChapterFrames.h"

using namespace tags;
using testsupport::ShellQuote;
using testsupport::TempDir;

namespace {

// A table of contents over two chapters, each with a title sub-frame.
const char* kChapterScript = R"(
import sys, mutagen.id3 as id3
path, version = sys.argv[1], int(sys.argv[2])
tag = id3.ID3()
tag.add(id3.CTOC(element_id="toc", flags=id3.CTOCFlags.TOP_LEVEL | id3.CTOCFlags.ORDERED,
                 child_element_ids=["ch0", "ch1"], sub_frames=[id3.TIT2(encoding=3, text="Contents")]))
tag.add(id3.CHAP(element_id="ch0", start_time=0, end_time=5000, start_offset=0xFFFFFFFF,
                 end_offset=0xFFFFFFFF, sub_frames=[id3.TIT2(encoding=1, text="Intro \u00e9")]))
tag.add(id3.CHAP(element_id="ch1", start_time=5000, end_time=12345, start_offset=100, end_offset=200,
                 sub_frames=[id3.TIT2(encoding=0, text="Main"), id3.TPE1(encoding=0, text="Someone")]))
tag.add(id3.TIT2(encoding=0, text="Book"))
tag.save(path, v2_version=version)
)";

// Puts 1000 zero bytes on disk in place of audio, then has mutagen write the chaptered tag into
// that file. The script run is checked with EXPECT_EQ because gtest's ASSERT macros need a
// function returning void; if the script fails, the path still comes back and the caller's ASSERT
// on LoadFromFile is what ends the test.
std::string MakeChapteredFile(const TempDir& dir, int version) {
  const std::string path = dir / "chapters.mp3";
  testsupport::WriteFileBytes(path, std::vector<std::uint8_t>(1000, 0));
  EXPECT_EQ(testsupport::RunPython(kChapterScript, {path, std::to_string(version)}), 0);
  return path;
}

// Takes the result of FindChapterElementID directly, so -1 has to be caught before the cast to
// size_t turns it into a huge index. A frame of another type also gives nullptr. The tag keeps
// ownership of the frame.
TID3v2FrameCHAP* Chapter(TID3v2Tag& tag, int index) {
  return index < 0 ? nullptr : dynamic_cast<TID3v2FrameCHAP*>(tag.Frames[static_cast<std::size_t>(index)].get());
}

TID3v2FrameCTOC* Contents(TID3v2Tag& tag) {
  for (auto& f : tag.Frames)
    if (auto* toc = dynamic_cast<TID3v2FrameCTOC*>(f.get())) return toc;
  return nullptr;
}

}  // namespace

class MutagenChapters : public testing::TestWithParam<int> {};

TEST_P(MutagenChapters, ReadBackWithElementIDsTimesAndSubFrames) {
  TempDir dir;
  const std::string path = MakeChapteredFile(dir, GetParam());
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);

  TID3v2FrameCTOC* toc = Contents(tag);
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(toc->ElementID, u"toc");
  // TOP_LEVEL is 2 and ORDERED is 1, so the script's two flags together read back as 3.
  EXPECT_EQ(toc->CTOCFlags, 3);
  EXPECT_EQ(toc->ChildElementIDs, (std::vector<std::u16string>{u"ch0", u"ch1"}));
  EXPECT_EQ(toc->SubFrames.GetText(u"TIT2"), u"Contents");

  TID3v2FrameCHAP* ch0 = Chapter(tag, tag.FindChapterElementID(u"ch0"));
  TID3v2FrameCHAP* ch1 = Chapter(tag, tag.FindChapterElementID(u"ch1"));
  ASSERT_NE(ch0, nullptr);
  ASSERT_NE(ch1, nullptr);
  // Element IDs are matched with their case: the file holds "ch1", so "CH1" finds nothing and
  // gives -1.
  EXPECT_EQ(tag.FindChapterElementID(u"CH1"), -1);
  EXPECT_EQ(ch0->EndTime, 5000u);
  // In ID3v2 chapters an offset of all one bits means that the times count instead. The field has
  // to keep that value as read and not turn it into 0.
  EXPECT_EQ(ch0->StartOffset, 0xFFFFFFFFu);
  EXPECT_EQ(ch0->SubFrames.GetText(u"TIT2"), u"Intro \u00e9");
  EXPECT_EQ(ch1->StartTime, 5000u);
  EXPECT_EQ(ch1->EndTime, 12345u);
  EXPECT_EQ(ch1->StartOffset, 100u);
  EXPECT_EQ(ch1->EndOffset, 200u);
  EXPECT_EQ(ch1->SubFrames.GetText(u"TPE1"), u"Someone");
  EXPECT_EQ(tag.GetText(u"TIT2"), u"Book") << "the top-level title is not a chapter's";
}

TEST_P(MutagenChapters, BodiesRebuiltFromUnchangedFieldsAreTheSameBytes) {
  TempDir dir;
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(MakeChapteredFile(dir, GetParam())), true), id3v2rSuccess);
  std::vector<std::vector<std::uint8_t>> before;
  // Copies the bodies, because the rebuild below replaces the contents of the same streams and a
  // reference would compare each stream with itself.
  for (auto& f : tag.Frames) before.push_back(f->Stream.Data());
  tag.SetAllFrameDataStreams();
  // Runs over all frames, the plain TIT2 included, so a frame without chapter fields must come
  // through the rebuild untouched as well.
  for (std::size_t i = 0; i < tag.Frames.size(); ++i) EXPECT_EQ(tag.Frames[i]->Stream.Data(), before[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Versions, MutagenChapters, testing::Values(3, 4));

TEST(SetAllFrameDataStreams, RebuildsChangedChaptersWithTheirSubFrames) {
  TID3v2Tag tag;
  auto* chap = dynamic_cast<TID3v2FrameCHAP*>(tag.AddFrameEx(u"CHAP"));
  chap->ElementID = std::u16string(u"c");  // (a literal trips a false -Wrestrict in g++ 12)
  chap->SubFrames.SetText(u"TIT2", u"old", teANSI);
  // Writes the fields into the stream once, so that oldBody is a real body to compare with. The
  // later field changes reach the stream only through SetAllFrameDataStreams.
  chap->SetData();
  const auto oldBody = chap->Stream.Data();
  chap->StartTime = 4242;
  chap->SubFrames.SetText(u"TIT2", u"new", teANSI);
  EXPECT_EQ(chap->Stream.Data(), oldBody) << "fields alone do not change the body";
  tag.SetAllFrameDataStreams();

  TID3v2Tag reread;
  auto* copy = dynamic_cast<TID3v2FrameCHAP*>(reread.AddFrameEx(u"CHAP"));
  copy->Stream.Data() = chap->Stream.Data();
  // Parse fills the fields from the stream, so the bytes must be in place first. Reading them into
  // a separate tag shows that the new values are in the body and not just in chap's own fields.
  copy->Parse();
  EXPECT_EQ(copy->StartTime, 4242u);
  EXPECT_EQ(copy->SubFrames.GetText(u"TIT2"), u"new");
}

TEST(Assign, CopiesFramesHeaderAndChapterFields) {
  TempDir dir;
  TID3v2Tag source;
  // Version 4 is used because a new tag starts as 2.3; the 4 expected in the copy can then come
  // only from the source.
  ASSERT_EQ(source.LoadFromFile(Utf8ToString(MakeChapteredFile(dir, 4)), true), id3v2rSuccess);
  TID3v2Tag copy;
  copy.Assign(source);
  EXPECT_EQ(copy.MajorVersion, 4);
  EXPECT_EQ(copy.Size, source.Size);
  EXPECT_EQ(copy.SourceFileType(), source.SourceFileType());
  // The loop below uses one index for both tags, so it may run only when the counts agree.
  ASSERT_EQ(copy.FrameCount(), source.FrameCount());
  for (std::size_t i = 0; i < copy.Frames.size(); ++i) {
    EXPECT_EQ(copy.Frames[i]->ID, source.Frames[i]->ID);
    EXPECT_EQ(copy.Frames[i]->Stream.Data(), source.Frames[i]->Stream.Data());
    // A copied frame must point to its new tag. A Parent left at the source would dangle once the
    // source is gone; Root of the sub-frames, checked below, follows the same rule.
    EXPECT_EQ(copy.Frames[i]->Parent, &copy);
  }
  // The chapters' fields come along, so lookups and rebuilds work on the copy.
  TID3v2FrameCHAP* ch1 = Chapter(copy, copy.FindChapterElementID(u"ch1"));
  ASSERT_NE(ch1, nullptr);
  EXPECT_EQ(ch1->EndTime, 12345u);
  EXPECT_EQ(ch1->SubFrames.Root, &copy);
  const auto body = ch1->Stream.Data();
  copy.SetAllFrameDataStreams();
  // Equal bytes after a rebuild show that the copied fields and sub-frames are complete; a copy of
  // the stream alone would lose them here.
  EXPECT_EQ(ch1->Stream.Data(), body);
  EXPECT_EQ(copy.MPEGInfo.Position, 0) << "measurements are not copied";
}
