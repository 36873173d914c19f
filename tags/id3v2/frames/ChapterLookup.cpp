// Whole-list operations: finding a chapter by its element ID, rebuilding the
// chapter bodies from their fields, and copying one tag into another.
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ChapterFrames.h"

namespace tags {

int TID3v2Frames::FindChapterElementID(const std::u16string& ChapterElementID) const {
  for (std::size_t i = 0; i < Frames.size(); ++i) {
    const auto* chapter = dynamic_cast<const TID3v2FrameCHAP*>(Frames[i].get());
    if (chapter && FrameIDIs(chapter->ID, u"CHAP") && chapter->ElementID == ChapterElementID)
      return static_cast<int>(i);
  }
  return -1;
}

void TID3v2Frames::SetAllFrameDataStreams() {
  // The deepest sub-frames first, so that every parent body holds the rebuilt
  // bodies of its children.
  for (auto& frame : Frames) {
    if (auto* withSubFrames = dynamic_cast<TID3v2FrameWithSubFrames*>(frame.get())) {
      withSubFrames->SubFrames.SetAllFrameDataStreams();
      withSubFrames->SetData();
    }
  }
}

void TID3v2Tag::Assign(const TID3v2Tag& ID3v2Tag) {
  if (&ID3v2Tag == this) return;
  Clear();
  SourceFileName = ID3v2Tag.SourceFileName;
  Loaded = ID3v2Tag.Loaded;
  MajorVersion = ID3v2Tag.MajorVersion;
  MinorVersion = ID3v2Tag.MinorVersion;
  Flags = ID3v2Tag.Flags;
  Unsynchronised = ID3v2Tag.Unsynchronised;
  ExtendedHeader = ID3v2Tag.ExtendedHeader;
  Experimental = ID3v2Tag.Experimental;
  FooterPresent = ID3v2Tag.FooterPresent;
  Size = ID3v2Tag.Size;
  PaddingSize = ID3v2Tag.PaddingSize;
  PaddingToWrite = ID3v2Tag.PaddingToWrite;
  FSourceFileType = ID3v2Tag.FSourceFileType;
  AssignFrames(ID3v2Tag);
  WAVInfo = ID3v2Tag.WAVInfo;
  DSFInfo.Assign(ID3v2Tag.DSFInfo);
  // The play time and sample count as the source's getters compute them;
  // computing only fills the source's own cache of the same values.
  auto& source = const_cast<TID3v2Tag&>(ID3v2Tag);
  FPlayTime = source.PlayTime();
  FSampleCount = source.SampleCount();
  FBitRate = ID3v2Tag.FBitRate;
}

}  // namespace tags
