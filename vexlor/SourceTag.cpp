// The source's tag size: where the audio starts. This is the only place where
// the engine asks the tag library anything.
#include "SourceTag.h"

#include "id3v2/ID3v2Tag.h"

namespace vexlor {

std::uint32_t SourceTagSize(const std::u16string& fileName) {
  try {
    tags::TID3v2Tag tag;
    // Only the tag's size is wanted: the audio beside it need not be measured.
    tag.ParseAudioAttributes = false;
    return tag.LoadFromFile(fileName, true) == tags::id3v2rSuccess ? tag.Size : 0;
  } catch (...) {
    // A failing tag load leaves the search at the start of the file.
    return 0;
  }
}

}  // namespace vexlor
