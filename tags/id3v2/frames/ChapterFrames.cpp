// CHAP and CTOC bodies: parsed into their fields and sub-frames, and
// rebuilt from them.
#include "id3v2/frames/ChapterFrames.h"

#include <algorithm>

#include "core/StreamHelpers.h"
#include "id3v2/FrameBody.h"
#include "id3v2/Unsynchronisation.h"

namespace tags {

TID3v2FrameWithSubFrames::TID3v2FrameWithSubFrames(TID3v2Frames* _Parent, TID3v2Tag* root)
    : TID3v2Frame(_Parent), SubFrames(root, /*nested=*/true) {}

void TID3v2FrameWithSubFrames::Assign(const TID3v2Frame* ID3v2Frame) {
  TID3v2Frame::Assign(ID3v2Frame);
  if (const auto* source = dynamic_cast<const TID3v2FrameWithSubFrames*>(ID3v2Frame))
    SubFrames.AssignFrames(source->SubFrames);
}

// The result may refer to scratch, so the caller must keep scratch alive for as long as it reads
// the body.
TMemoryStream& TID3v2FrameWithSubFrames::BodyToParse(TMemoryStream& scratch) {
  if (!Unsynchronised) return Stream;
  // An unsynchronised version 2.4 body is parsed resynchronised; it stays
  // stored as it was.
  scratch.Data() = Stream.Data();
  RemoveUnsyncInPlace(scratch);
  return scratch;
}

// Expects the body positioned just past the frame's own fields. Clearing first keeps a second
// Parse from doubling the list; the first frame that fails to load ends it, and those before it
// stay.
void TID3v2FrameWithSubFrames::ParseSubFrames(TMemoryStream& body) {
  SubFrames.Clear();
  while (body.Position() < body.Size() && SubFrames.LoadFrame(body, body.Size())) {
  }
}

// Appends at the stream's position, so the fields must already be written. Frames with an invalid
// ID or an empty body are skipped without failing.
bool TID3v2FrameWithSubFrames::WriteSubFrames() { return SubFrames.WriteAllFrames(Stream) == 0; }

// Reads the fields in the order SetData writes them. When a read throws, the fields after it and
// the sub-frames keep their former values.
void TID3v2FrameCHAP::Parse() {
  try {
    TMemoryStream scratch;
    TMemoryStream& body = BodyToParse(scratch);
    body.SetPosition(0);
    ElementID = ReadTerminatedString(body, 0);
    StartTime = ReadBE32From(body);
    EndTime = ReadBE32From(body);
    StartOffset = ReadBE32From(body);
    EndOffset = ReadBE32From(body);
    ParseSubFrames(body);
  } catch (const std::exception&) {
    // A malformed body keeps what could be read.
  }
  Stream.SetPosition(0);
}

bool TID3v2FrameCHAP::SetData() {
  bool ok = false;
  try {
    Stream.Clear();
    // The rebuilt body is plain. Parsed as unsynchronised, it would lose a byte wherever a zero
    // follows 0xFF, as with StartOffset 0xFFFFFFFF and EndOffset 0.
    ClearBodyEncodingFlags();
    WriteTerminatedText(Stream, ElementID, teANSI);
    WriteBE32(Stream, StartTime);
    WriteBE32(Stream, EndTime);
    WriteBE32(Stream, StartOffset);
    WriteBE32(Stream, EndOffset);
    ok = WriteSubFrames();
  } catch (const std::exception&) {
  }
  Stream.SetPosition(0);
  return ok;
}

void TID3v2FrameCHAP::Assign(const TID3v2Frame* ID3v2Frame) {
  TID3v2FrameWithSubFrames::Assign(ID3v2Frame);
  if (const auto* source = dynamic_cast<const TID3v2FrameCHAP*>(ID3v2Frame)) {
    ElementID = source->ElementID;
    StartTime = source->StartTime;
    EndTime = source->EndTime;
    StartOffset = source->StartOffset;
    EndOffset = source->EndOffset;
  }
}

void TID3v2FrameCTOC::Parse() {
  try {
    TMemoryStream scratch;
    TMemoryStream& body = BodyToParse(scratch);
    body.SetPosition(0);
    ElementID = ReadTerminatedString(body, 0);
    CTOCFlags = ReadByteZeroFilled(body);
    const int count = ReadByteZeroFilled(body);
    ChildElementIDs.clear();
    // The count is only an upper limit: if it says 5 but the body ends after two strings, two
    // entries are kept.
    for (int i = 0; i < count && body.Position() < body.Size(); ++i)
      ChildElementIDs.push_back(ReadTerminatedString(body, 0));
    ParseSubFrames(body);
  } catch (const std::exception&) {
    // A malformed body keeps what could be read.
  }
  Stream.SetPosition(0);
}

bool TID3v2FrameCTOC::SetData() {
  // Checked before the body is cleared, and needed because 256 entries would be stored as a count
  // of 0.
  if (ChildElementIDs.size() > kMaxEntries) return false;
  bool ok = false;
  try {
    Stream.Clear();
    ClearBodyEncodingFlags();
    WriteTerminatedText(Stream, ElementID, teANSI);
    const std::uint8_t header[2] = {CTOCFlags, static_cast<std::uint8_t>(ChildElementIDs.size())};
    Stream.WriteBuffer(header, 2);
    for (const auto& child : ChildElementIDs) WriteTerminatedText(Stream, child, teANSI);
    ok = WriteSubFrames();
  } catch (const std::exception&) {
  }
  Stream.SetPosition(0);
  return ok;
}

void TID3v2FrameCTOC::Assign(const TID3v2Frame* ID3v2Frame) {
  TID3v2FrameWithSubFrames::Assign(ID3v2Frame);
  if (const auto* source = dynamic_cast<const TID3v2FrameCTOC*>(ID3v2Frame)) {
    ElementID = source->ElementID;
    CTOCFlags = source->CTOCFlags;
    ChildElementIDs = source->ChildElementIDs;
  }
}

void TID3v2FrameCTOC::SetFlagBits(bool TopLevelBit, bool OrderedBit) {
  // Replaces the whole flag byte, so other bits that Parse read are lost; both arguments true give
  // 3. The body changes only with SetData.
  CTOCFlags = static_cast<std::uint8_t>((TopLevelBit ? 2 : 0) | (OrderedBit ? 1 : 0));
}

// Accepts duplicates and sets no limit; more than kMaxEntries entries are refused later, by
// SetData.
bool TID3v2FrameCTOC::AddChapter(const std::u16string& childID) {
  ChildElementIDs.push_back(childID);
  return true;
}

// Returns false when no entry matched. Sub-frames and the stored body are not touched.
bool TID3v2FrameCTOC::DeleteChapter(const std::u16string& childID) {
  const auto before = ChildElementIDs.size();
  std::erase(ChildElementIDs, childID);
  return ChildElementIDs.size() != before;
}

}  // namespace tags
