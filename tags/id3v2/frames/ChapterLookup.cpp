// Chapters seen from the frame list: finding a chapter by its element ID and
// rebuilding every chapter body from its fields.
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Frames.h"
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

}  // namespace tags
