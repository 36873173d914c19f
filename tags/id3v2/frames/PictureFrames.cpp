// Attached pictures (APIC frames): reading a picture into a stream, a byte
// array or as places in the frame body; writing one from a stream or a file;
// finding the n-th picture frame; and rewriting every picture of a tag in
// the description encoding the tag is set to write.
//
// Picture bytes move in pieces of at most 1 MiB. A new body is built beside
// the old one and put in place only once it is complete, so a failed write
// never loses the picture that was there.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FileStream.h"
#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/FrameInflation.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/Unsynchronisation.h"

namespace tags {
namespace {

// The largest piece of picture data moved at once.
constexpr std::int64_t kPicturePiece = 1 << 20;

struct TPictureFields {
  std::uint8_t Encoding = 0;
  std::u16string MIMEType;
  int CoverType = 0;
  std::u16string Description;
};

// Reads the fields before the picture from position 0; the body is left on
// the first picture byte (or past its end when the fields run out).
void ReadPictureFields(TMemoryStream& body, TPictureFields& fields) {
  body.SetPosition(0);
  fields.Encoding = ReadTextEncoding(body);
  fields.MIMEType = ReadTerminatedString(body, 0);
  fields.CoverType = ReadByteZeroFilled(body);
  // No byte-order state is shared with an earlier string: its own mark decides.
  fields.Description = ReadTerminatedString(body, fields.Encoding);
}

// A NUL inside a field would end it early and make the rest of the field
// read as picture bytes.
std::u16string_view UpToNul(const std::u16string& text) {
  return std::u16string_view(text).substr(0, std::min(text.find(u'\0'), text.size()));
}

// Copies count bytes from source's position into target, piece by piece.
void CopyPieces(TStream& target, TStream& source, std::int64_t count) {
  static_assert(TStream::kCopyBlockSize <= kPicturePiece);
  if (count > 0) target.CopyFrom(source, count);  // CopyFrom moves 1 MiB blocks
}

// Writes a whole APIC body into a new stream: the fields, then count picture
// bytes from source starting at start.
void BuildPictureBody(TMemoryStream& out, TID3v2TextEncoding encoding, const std::u16string& mimeType, int coverType,
                      const std::u16string& description, TStream& source, std::int64_t start, std::int64_t count) {
  WriteEncodingByte(out, encoding);
  WriteBytes(out, StringToAnsi(UpToNul(mimeType)));
  WriteByte(out, 0);
  WriteByte(out, static_cast<std::uint8_t>(coverType));
  WriteTerminatedText(out, UpToNul(description), encoding);
  count = std::max<std::int64_t>(count, 0);
  out.Data().reserve(static_cast<std::size_t>(out.Size() + count));
  source.SetPosition(start);
  CopyPieces(out, source, count);
}

// Puts a finished body in place of the frame's old one.
void ReplaceBody(TID3v2Frame& frame, TMemoryStream& body) {
  frame.Stream.Data().swap(body.Data());
  frame.Stream.SetPosition(0);
  frame.ClearBodyEncodingFlags();
}

// Rewrites one picture frame with its description in encoding. The frame
// keeps its old body and flags unless the whole new body could be made. A
// compressed body inflates into at most `room` bytes; `inflated` tells
// whether the new body was made from an inflated one.
bool RewritePicture(TID3v2Frame& frame, TID3v2TextEncoding encoding, std::uint64_t room, bool& inflated) {
  inflated = false;
  // An encrypted body cannot be read, so it is left as it is.
  if (frame.Encrypted || frame.Stream.Size() == 0) return false;
  const bool wasUnsynchronised = frame.Unsynchronised;
  // Compressed or unsynchronised bodies are decoded in a copy; the frame
  // stays untouched if that fails.
  TMemoryStream decoded;
  TMemoryStream* source = &frame.Stream;
  if (frame.Compressed || frame.Unsynchronised) {
    TID3v2Frame work(nullptr);
    work.Stream.Data() = frame.Stream.Data();
    work.Compressed = frame.Compressed;
    work.DataLengthIndicator = frame.DataLengthIndicator;
    work.DataLengthIndicatorValue = frame.DataLengthIndicatorValue;
    work.Unsynchronised = frame.Unsynchronised;
    // Unsynchronisation is the outer layer in every version.
    if (work.Unsynchronised && !work.RemoveUnsynchronisation()) return false;
    if (work.Compressed && !InflateFrameBody(work, room)) return false;
    inflated = work.InflatedSize() > 0;
    decoded.Data().swap(work.Stream.Data());
    source = &decoded;
  }
  if (source->Size() == 0) return false;
  TPictureFields fields;
  ReadPictureFields(*source, fields);
  const auto count = static_cast<std::int64_t>(RestOfBody(*source).size());
  TMemoryStream body;
  BuildPictureBody(body, encoding, fields.MIMEType, fields.CoverType, fields.Description, *source,
                   source->Size() - count, count);
  // The rest of an unsynchronised tag expects this body in its stored form.
  if (wasUnsynchronised && !ApplyUnsyncInPlace(body)) return false;
  ReplaceBody(frame, body);
  frame.Unsynchronised = wasUnsynchronised;
  return true;
}

TID3v2TextEncoding PictureEncodingToWrite(const TID3v2Tag* root) {
  return root ? root->APICTextEncodingToWrite : ID3v2Settings.APICTextEncodingToWrite;
}

// The fields in the getters' out-parameters; the body then stands at the
// picture data.
void ReadPictureFieldsInto(TMemoryStream& body, std::u16string& MIMEType, std::u16string& Description, int& CoverType) {
  TPictureFields fields;
  ReadPictureFields(body, fields);
  MIMEType = std::move(fields.MIMEType);
  CoverType = fields.CoverType;
  Description = std::move(fields.Description);
}

}  // namespace

bool TID3v2Frames::GetCoverPictureStream(int FrameIndex, TStream& PictureStream, std::u16string& MIMEType,
                                         std::u16string& Description, int& CoverType) {
  MIMEType.clear();
  Description.clear();
  CoverType = 0;
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TMemoryStream& body = frame->Stream;
  bool ok = true;
  try {
    ReadPictureFieldsInto(body, MIMEType, Description, CoverType);
    // Offsets, not a view: a target that is this body moves its bytes.
    std::int64_t left = static_cast<std::int64_t>(RestOfBody(body).size());
    std::int64_t from = body.Size() - left;
    PictureStream.SetPosition(0);
    // Written from a copy of each piece when the target is this very body.
    std::vector<std::uint8_t> piece;
    while (left > 0) {
      const std::int64_t n = std::min(left, kPicturePiece);
      const std::uint8_t* bytes = body.Memory() + from;
      if (&PictureStream == &body) {
        piece.assign(bytes, bytes + n);
        bytes = piece.data();
      }
      PictureStream.WriteBuffer(bytes, n);
      from += n;
      left -= n;
    }
    PictureStream.SetPosition(0);
  } catch (const std::exception&) {
    ok = false;
  }
  body.SetPosition(0);
  return ok;
}

bool TID3v2Frames::GetCoverPictureStream(const std::u16string& FrameID, TStream& PictureStream,
                                         std::u16string& MIMEType, std::u16string& Description, int& CoverType) {
  return GetCoverPictureStream(IndexForGet(FrameID), PictureStream, MIMEType, Description, CoverType);
}

bool TID3v2Frames::GetCoverPictureInfo(int FrameIndex, std::u16string& MIMEType, std::u16string& Description,
                                       int& CoverType, std::vector<std::uint8_t>* Bytes) {
  MIMEType.clear();
  Description.clear();
  CoverType = 0;
  if (Bytes) Bytes->clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TMemoryStream& body = frame->Stream;
  bool ok = true;
  try {
    ReadPictureFieldsInto(body, MIMEType, Description, CoverType);
    if (Bytes) {
      const auto rest = RestOfBody(body);
      Bytes->assign(rest.begin(), rest.end());
    }
  } catch (const std::exception&) {
    ok = false;
  }
  body.SetPosition(0);
  return ok;
}

bool TID3v2Frames::GetCoverPictureInfo(const std::u16string& FrameID, std::u16string& MIMEType,
                                       std::u16string& Description, int& CoverType,
                                       std::vector<std::uint8_t>* Bytes) {
  const int index = IndexForGet(FrameID);
  // Without such a frame the byte array is left as it is.
  return GetCoverPictureInfo(index, MIMEType, Description, CoverType, index >= 0 ? Bytes : nullptr);
}

bool TID3v2Frames::GetCoverPictureInfoPointer(int FrameIndex, const std::uint8_t*& Data, std::int64_t& DataSize,
                                              const char*& MIMEType, const std::uint8_t*& Description,
                                              int& Encoding, int& CoverType) {
  CoverType = 0;
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  const std::uint8_t* p = frame->Stream.Memory();
  const std::size_t size = static_cast<std::size_t>(frame->Stream.Size());
  std::size_t pos = 0;
  Encoding = p[0] <= 3 ? p[0] : 0;
  if (p[0] <= 3) pos = 1;

  // Each string is handed out only when its terminator lies inside the body.
  auto byteString = [&](const std::uint8_t*& out) {
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(p + pos, 0, size - pos));
    if (zero) {
      out = p + pos;
      pos = static_cast<std::size_t>(zero - p) + 1;
    } else {
      out = nullptr;
      pos = size;
    }
  };
  auto wideString = [&](const std::uint8_t*& out) {
    for (std::size_t q = pos; q + 1 < size; q += 2) {
      if (p[q] == 0 && p[q + 1] == 0) {
        out = p + pos;
        pos = q + 2;
        return;
      }
    }
    out = nullptr;
    pos = size;
  };

  const std::uint8_t* mime = nullptr;
  byteString(mime);
  MIMEType = reinterpret_cast<const char*>(mime);
  if (pos < size) CoverType = p[pos++];
  if (Encoding == 1 && pos + 1 < size &&
      ((p[pos] == 0xFF && p[pos + 1] == 0xFE) || (p[pos] == 0xFE && p[pos + 1] == 0xFF)))
    pos += 2;
  if (Encoding == 1 || Encoding == 2) {
    wideString(Description);
  } else {
    byteString(Description);
  }
  DataSize = static_cast<std::int64_t>(size - pos);
  Data = DataSize > 0 ? p + pos : nullptr;
  return true;
}

bool TID3v2Frames::SetCoverPictureFromStream(int FrameIndex, const std::u16string& Description,
                                             TStream& PictureStream, const std::u16string& MIMEType, int CoverType) {
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame) return false;
  try {
    TMemoryStream body;
    BuildPictureBody(body, PictureEncodingToWrite(Root), MIMEType, CoverType, Description, PictureStream, 0,
                     PictureStream.Size());
    ReplaceBody(*frame, body);
    return true;
  } catch (const std::exception&) {
    frame->Stream.SetPosition(0);
    return false;
  }
}

bool TID3v2Frames::SetCoverPictureFromStream(const std::u16string& FrameID, const std::u16string& Description,
                                             TStream& PictureStream, const std::u16string& MIMEType, int CoverType) {
  return SetCoverPictureFromStream(IndexForSet(FrameID), Description, PictureStream, MIMEType, CoverType);
}

bool TID3v2Frames::SetCoverPictureFromFile(int FrameIndex, const std::u16string& Description,
                                           const std::u16string& PictureFileName, const std::u16string& MIMEType,
                                           int CoverType) {
  if (!FrameAt(FrameIndex)) return false;
  try {
    const std::optional<std::string> name = NativeFileName(PictureFileName);
    if (!name) return false;
    const std::unique_ptr<TFileStream> file = TFileStream::Open(*name, TFileMode::fmOpenRead);
    if (!file) return false;
    return SetCoverPictureFromStream(FrameIndex, Description, *file, MIMEType, CoverType);
  } catch (const std::exception&) {
    return false;
  }
}

bool TID3v2Frames::SetCoverPictureFromFile(const std::u16string& FrameID, const std::u16string& Description,
                                           const std::u16string& PictureFileName, const std::u16string& MIMEType,
                                           int CoverType) {
  return SetCoverPictureFromFile(IndexForSet(FrameID), Description, PictureFileName, MIMEType, CoverType);
}

int TID3v2Frames::GetFrameIndexOfCoverArtIndex(int CoverArtIndex) const {
  if (CoverArtIndex < 0) return -1;
  int count = 0;
  for (std::size_t i = 0; i < Frames.size(); ++i) {
    if (!FrameIDIs(Frames[i]->ID, u"APIC")) continue;
    if (count == CoverArtIndex) return static_cast<int>(i);
    ++count;
  }
  return -1;
}

bool TID3v2Tag::RewriteCoverArts() {
  bool found = false;
  bool allRewritten = true;
  const TID3v2TextEncoding encoding = PictureEncodingToWrite(this);
  // Pictures rebuilt from compressed bodies hold them inflated: the tag's
  // budget for inflated bodies counts them, once for the whole walk.
  std::uint64_t held = InflatedBytes(*this);
  for (std::size_t i = Frames.size(); i-- > 0;) {
    TID3v2Frame& frame = *Frames[i];
    if (!FrameIDIs(frame.ID, u"APIC")) continue;
    found = true;
    held -= frame.InflatedSize();
    try {
      bool inflated = false;
      if (!RewritePicture(frame, encoding, InflationRoom(held), inflated)) allRewritten = false;
      if (inflated) CountAsInflated(frame);
    } catch (const std::exception&) {
      allRewritten = false;
    }
    held += frame.InflatedSize();
    frame.Stream.SetPosition(0);
  }
  return found && allRewritten;
}

}  // namespace tags
