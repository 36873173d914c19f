/*
 * Keeps the header state of one frame in step with its body bytes. The decoders spread Flags over
 * the booleans and the encoders rebuild Flags from them, so a changed boolean reaches Flags only
 * through the encoder of the matching version. The unsynchronisation calls rewrite the body in
 * place and change their boolean only on success.
 */
#include "id3v2/ID3v2Frame.h"

#include "id3v2/ID3v2Frames.h"
#include "id3v2/Unsynchronisation.h"

namespace tags {

TID3v2Frame::TID3v2Frame(TID3v2Frames* _Parent) : Parent(_Parent) {}

int TID3v2Frame::Index() const {
  if (!Parent) return -1;
  // Searched by address on each call, so the result follows insertions and removals in the list,
  // at a cost that grows with its length.
  for (std::size_t i = 0; i < Parent->Frames.size(); ++i)
    if (Parent->Frames[i].get() == this) return static_cast<int>(i);
  return -1;
}

void TID3v2Frame::Clear() {
  ID = {};
  Size = 0;
  Flags = 0;
  TagAlterPreservation = FileAlterPreservation = ReadOnly = false;
  Compressed = Encrypted = GroupingIdentity = Unsynchronised = DataLengthIndicator = false;
  FWasUnsynchronised = false;
  GroupIdentifier = EncryptionMethod = 0;
  Stream.Clear();
  FInflatedSize = 0;
}

void TID3v2Frame::Assign(const TID3v2Frame* ID3v2Frame) {
  // A null source therefore leaves the frame cleared. Parent is not touched, so the copy stays in
  // its own list.
  Clear();
  if (!ID3v2Frame) return;
  ID = ID3v2Frame->ID;
  Size = ID3v2Frame->Size;
  Flags = ID3v2Frame->Flags;
  TagAlterPreservation = ID3v2Frame->TagAlterPreservation;
  FileAlterPreservation = ID3v2Frame->FileAlterPreservation;
  ReadOnly = ID3v2Frame->ReadOnly;
  Compressed = ID3v2Frame->Compressed;
  Encrypted = ID3v2Frame->Encrypted;
  GroupingIdentity = ID3v2Frame->GroupingIdentity;
  Unsynchronised = ID3v2Frame->Unsynchronised;
  DataLengthIndicator = ID3v2Frame->DataLengthIndicator;
  GroupIdentifier = ID3v2Frame->GroupIdentifier;
  EncryptionMethod = ID3v2Frame->EncryptionMethod;
  DataLengthIndicatorValue = ID3v2Frame->DataLengthIndicatorValue;
  Stream.Data() = ID3v2Frame->Stream.Data();
  Stream.SetPosition(0);
  // A copied inflated body takes as much memory as its source, so it counts towards its tag's
  // inflation budget too.
  FInflatedSize = ID3v2Frame->FInflatedSize;
}

void TID3v2Frame::Delete() {
  if (Parent) Parent->DeleteFrame(Index());
}

// Version 2.3: status abc00000, format ijk00000.
void TID3v2Frame::DecodeFlags3() {
  // A non-zero mask result becomes true: 0x4080 sets FileAlterPreservation and Compressed alone.
  TagAlterPreservation = Flags & 0x8000;
  FileAlterPreservation = Flags & 0x4000;
  ReadOnly = Flags & 0x2000;
  Compressed = Flags & 0x0080;
  Encrypted = Flags & 0x0040;
  GroupingIdentity = Flags & 0x0020;
}

void TID3v2Frame::EncodeFlags3() {
  // Built from zero, so bits without a boolean here are dropped from Flags.
  Flags = static_cast<std::uint16_t>((TagAlterPreservation ? 0x8000 : 0) | (FileAlterPreservation ? 0x4000 : 0) |
                                     (ReadOnly ? 0x2000 : 0) | (Compressed ? 0x0080 : 0) |
                                     (Encrypted ? 0x0040 : 0) | (GroupingIdentity ? 0x0020 : 0));
}

// Version 2.4: status 0abc0000, format 0h00kmnp.
void TID3v2Frame::DecodeFlags4() {
  TagAlterPreservation = Flags & 0x4000;
  FileAlterPreservation = Flags & 0x2000;
  ReadOnly = Flags & 0x1000;
  GroupingIdentity = Flags & 0x0040;
  Compressed = Flags & 0x0008;
  Encrypted = Flags & 0x0004;
  // Set but not cleared here, so a true value from before decoding survives a clear bit.
  if (Flags & 0x0002) Unsynchronised = true;
  DataLengthIndicator = Flags & 0x0001;
}

void TID3v2Frame::EncodeFlags4() {
  Flags = static_cast<std::uint16_t>((TagAlterPreservation ? 0x4000 : 0) | (FileAlterPreservation ? 0x2000 : 0) |
                                     (ReadOnly ? 0x1000 : 0) | (GroupingIdentity ? 0x0040 : 0) |
                                     (Compressed ? 0x0008 : 0) | (Encrypted ? 0x0004 : 0) |
                                     (Unsynchronised ? 0x0002 : 0) | (DataLengthIndicator ? 0x0001 : 0));
}

bool TID3v2Frame::RemoveUnsynchronisation() {
  // Recorded before the flag can change, and kept even when the removal fails.
  FWasUnsynchronised = Unsynchronised;
  const bool ok = RemoveUnsyncInPlace(Stream);
  if (ok) Unsynchronised = false;
  return ok;
}

bool TID3v2Frame::ApplyUnsynchronisation() {
  const bool ok = ApplyUnsyncInPlace(Stream);
  if (ok) Unsynchronised = true;
  return ok;
}

void TID3v2Frame::ClearBodyEncodingFlags() {
  Compressed = Encrypted = DataLengthIndicator = Unsynchronised = false;
  DataLengthIndicatorValue = 0;
  EncryptionMethod = 0;
  // The budget counts only bytes made by inflating, so a body from a setter starts at zero.
  FInflatedSize = 0;
}

}  // namespace tags
