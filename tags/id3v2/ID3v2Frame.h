// TID3v2Frame: one ID3v2 frame, its header values and its body kept as the
// raw bytes stored in the file (still compressed or unsynchronised until a
// caller removes that).
#pragma once

#include <cstdint>

#include "core/MemoryStream.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

class TID3v2Frames;

class TID3v2Frame {
 public:
  explicit TID3v2Frame(TID3v2Frames* _Parent);
  virtual ~TID3v2Frame() = default;
  TID3v2Frame(const TID3v2Frame&) = delete;
  TID3v2Frame& operator=(const TID3v2Frame&) = delete;

  TFrameID ID{};
  TID3v2Frames* Parent = nullptr;
  // Body size from the frame header, less the extra header bytes read.
  std::uint32_t Size = 0;
  TMemoryStream Stream;
  // The two flag bytes, status byte in the high half.
  std::uint16_t Flags = 0;
  bool TagAlterPreservation = false;
  bool FileAlterPreservation = false;
  bool ReadOnly = false;
  bool Compressed = false;
  bool Encrypted = false;
  bool GroupingIdentity = false;
  bool Unsynchronised = false;
  bool DataLengthIndicator = false;
  std::uint8_t GroupIdentifier = 0;
  std::uint8_t EncryptionMethod = 0;
  // Decompressed size (version 2.3) or data length indicator (version 2.4).
  std::uint32_t DataLengthIndicatorValue = 0;
  bool AlreadyParsed = false;

  bool WasUnsynchronised() const { return FWasUnsynchronised; }
  // The bytes of the body that inflating made: 0 for a body as stored or as
  // a setter wrote it. What the tag's budget for inflated bodies counts.
  std::uint64_t InflatedSize() const { return FInflatedSize; }
  // Position in Parent's list, -1 when it is not there.
  int Index() const;

  void Clear();
  virtual void Assign(const TID3v2Frame* ID3v2Frame);
  // Removes the frame from its list, which frees it.
  void Delete();

  void DecodeFlags3();
  void EncodeFlags3();
  void DecodeFlags4();
  void EncodeFlags4();

  bool Compress();
  // Within the limits of FrameInflation.h: a body that would inflate beyond
  // them stays compressed, and the result is false.
  bool DeCompress();
  bool RemoveUnsynchronisation();
  bool ApplyUnsynchronisation();

  bool IsiXML();
  bool IsXMP();

  // A setter is about to replace the body with plain bytes: the flags that
  // described the old body's encoding no longer apply.
  void ClearBodyEncodingFlags();
  // The body was read from a tag whose unsynchronisation was undone as a whole.
  void MarkResynchronised() {
    FWasUnsynchronised = true;
    Unsynchronised = false;
  }

 private:
  friend bool InflateFrameBody(TID3v2Frame& frame, std::uint64_t room);
  friend void CountAsInflated(TID3v2Frame& frame);

  bool FWasUnsynchronised = false;
  std::uint64_t FInflatedSize = 0;
};

}  // namespace tags
