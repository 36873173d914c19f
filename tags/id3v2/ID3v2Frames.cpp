#include "id3v2/ID3v2Frames.h"

#include <algorithm>

#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ChapterFrames.h"

namespace tags {
namespace {
// A tag's list starts with room for this many entries and grows by at least
// as many. It grows by half its size when that is more: steps of a fixed size
// would copy the whole list every 1024 frames, and a tag of millions of tiny
// frames took minutes to load.
constexpr std::size_t kFrameListStep = 1024;
}  // namespace

// A chapter's sub-frame list takes room only as frames come: 1024 entries
// ahead for each of a hostile tag's thousands of chapters held hundreds of
// megabytes.
TID3v2Frames::TID3v2Frames(TID3v2Tag* root, bool nested) : Root(root), FNested(nested) {
  if (!FNested) Frames.reserve(kFrameListStep);
}

TID3v2Frames::~TID3v2Frames() = default;

void TID3v2Frames::Clear() {
  std::vector<std::unique_ptr<TID3v2Frame>>().swap(Frames);
  if (!FNested) Frames.reserve(kFrameListStep);
}

int TID3v2Frames::AddFrame(const TFrameID& FrameID) {
  try {
    if (!FNested && Frames.size() == Frames.capacity())
      Frames.reserve(Frames.size() + std::max(kFrameListStep, Frames.size() / 2));
    std::unique_ptr<TID3v2Frame> frame;
    if (!FNested && FrameIDIs(FrameID, u"CHAP")) {
      frame = std::make_unique<TID3v2FrameCHAP>(this, Root);
    } else if (!FNested && FrameIDIs(FrameID, u"CTOC")) {
      frame = std::make_unique<TID3v2FrameCTOC>(this, Root);
    } else {
      frame = std::make_unique<TID3v2Frame>(this);
    }
    frame->ID = FrameID;
    Frames.push_back(std::move(frame));
    return static_cast<int>(Frames.size() - 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int TID3v2Frames::AddFrame(const std::u16string& FrameID) { return AddFrame(StringToFrameID(FrameID)); }

TID3v2Frame* TID3v2Frames::AddFrameEx(const std::u16string& FrameID) {
  const int index = AddFrame(FrameID);
  return index < 0 ? nullptr : Frames[static_cast<std::size_t>(index)].get();
}

int TID3v2Frames::FrameExists(const TFrameID& FrameID) const {
  for (std::size_t i = 0; i < Frames.size(); ++i)
    if (SameFrameID(Frames[i]->ID, FrameID)) return static_cast<int>(i);
  return -1;
}

int TID3v2Frames::FrameExists(const std::u16string& FrameID) const { return FrameExists(StringToFrameID(FrameID)); }

int TID3v2Frames::FrameTypeCount(const TFrameID& FrameID) const {
  int n = 0;
  for (const auto& f : Frames) n += SameFrameID(f->ID, FrameID);
  return n;
}

int TID3v2Frames::FrameTypeCount(const std::u16string& FrameID) const {
  return FrameTypeCount(StringToFrameID(FrameID));
}

int TID3v2Frames::CoverArtCount() const { return FrameTypeCount(u"APIC"); }

bool TID3v2Frames::DeleteFrame(int FrameIndex) {
  if (FrameIndex < 0 || FrameIndex >= FrameCount()) return false;
  Frames.erase(Frames.begin() + FrameIndex);
  return true;
}

bool TID3v2Frames::DeleteFrame(const TFrameID& FrameID) { return DeleteFrame(FrameExists(FrameID)); }

bool TID3v2Frames::DeleteFrame(const std::u16string& FrameID) { return DeleteFrame(FrameExists(FrameID)); }

void TID3v2Frames::DeleteAllCoverArts() {
  for (int i = static_cast<int>(FrameCount()) - 1; i >= 0; --i)
    if (FrameIDIs(Frames[static_cast<std::size_t>(i)]->ID, u"APIC")) DeleteFrame(i);
}

void TID3v2Frames::AssignFrames(const TID3v2Frames& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& f : Source.Frames) {
    const int index = AddFrame(f->ID);
    if (index >= 0) Frames[static_cast<std::size_t>(index)]->Assign(f.get());
  }
}

TID3v2Frame* TID3v2Frames::FrameAt(int FrameIndex) const {
  if (FrameIndex < 0 || FrameIndex >= FrameCount()) return nullptr;
  return Frames[static_cast<std::size_t>(FrameIndex)].get();
}

int TID3v2Frames::IndexForSet(const std::u16string& FrameID) {
  const int index = FrameExists(FrameID);
  return index >= 0 ? index : AddFrame(FrameID);
}

TID3v2Frame* TID3v2Frames::BeginSet(int FrameIndex) {
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame) return nullptr;
  frame->Stream.Clear();
  frame->ClearBodyEncodingFlags();
  return frame;
}

TID3v2Frame* TID3v2Frames::BeginGet(int FrameIndex) const {
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame || frame->Stream.Size() == 0) return nullptr;
  frame->Stream.SetPosition(0);
  return frame;
}

bool TID3v2Frames::TrimTextSetting() const { return Root ? Root->TrimText : ID3v2Settings.TrimText; }

}  // namespace tags
