// The chapter frames of the ID3v2 chapter addendum: CHAP (one chapter with
// its times and byte offsets) and CTOC (a table of contents), each with a
// list of embedded sub-frames.
//
// Embedded frames are parsed one level deep: a chapter frame inside a chapter
// frame stays a plain frame with raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "id3v2/ID3v2Frames.h"

namespace tags {

class TID3v2FrameWithSubFrames : public TID3v2Frame {
 public:
  TID3v2FrameWithSubFrames(TID3v2Frames* _Parent, TID3v2Tag* root);

  // Sub-frames; their Root is the owning tag.
  TID3v2Frames SubFrames;

  // Reads the fields and the sub-frames from the body.
  virtual void Parse() = 0;
  // Rebuilds the body from the fields and the sub-frames; false when they
  // cannot be written.
  virtual bool SetData() = 0;

  void Assign(const TID3v2Frame* ID3v2Frame) override;

 protected:
  // The body to parse: the stored one, or a resynchronised copy in scratch.
  TMemoryStream& BodyToParse(TMemoryStream& scratch);
  void ParseSubFrames(TMemoryStream& body);
  bool WriteSubFrames();
};

class TID3v2FrameCHAP : public TID3v2FrameWithSubFrames {
 public:
  using TID3v2FrameWithSubFrames::TID3v2FrameWithSubFrames;

  std::u16string ElementID;
  std::uint32_t StartTime = 0;    // milliseconds
  std::uint32_t EndTime = 0;      // milliseconds
  std::uint32_t StartOffset = 0;  // bytes, 0xFFFFFFFF when unused
  std::uint32_t EndOffset = 0;

  void Parse() override;
  bool SetData() override;
  void Assign(const TID3v2Frame* ID3v2Frame) override;
};

class TID3v2FrameCTOC : public TID3v2FrameWithSubFrames {
 public:
  using TID3v2FrameWithSubFrames::TID3v2FrameWithSubFrames;

  // The entry count is one byte in the body.
  static constexpr std::size_t kMaxEntries = 255;

  std::u16string ElementID;
  std::uint8_t CTOCFlags = 0;  // bit 1 top-level, bit 0 ordered
  std::vector<std::u16string> ChildElementIDs;

  void Parse() override;
  // False, body unchanged, when there are more entries than the count can say.
  bool SetData() override;
  void Assign(const TID3v2Frame* ID3v2Frame) override;

  void SetFlagBits(bool TopLevelBit, bool OrderedBit);
  bool AddChapter(const std::u16string& childID);
  // Removes every entry equal to childID (exact, case-sensitive).
  bool DeleteChapter(const std::u16string& childID);
};

}  // namespace tags
