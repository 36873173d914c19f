// Frames whose body carries a language code or raw bytes: comments (COMM) and
// unsynchronised lyrics (USLT), terms of use (USER), encapsulated objects
// (GEOB), and private bodies (owner, zero byte, data) that hold iXML or XMP
// text. The caller chooses the frame ID of the iXML and XMP bodies; IsiXML and
// IsXMP tell which a frame holds.
//
// ID3v2 wants every UTF-16 string of encoding 1 to begin with a byte-order
// mark. The USER and GEOB setters write one before each UTF-16 string:
// readers such as FFmpeg's refuse a GEOB string without it and drop the frame.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "core/UnicodeCase.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {
namespace {

// Turns the bodies of these frames into strings, language codes and object bytes, and builds new
// bodies from them. The forms that take a frame ID only find an index and pass it on to the form
// that takes an index, where the work is done. Getters start with BeginGet, read the fields in
// their stored order and put the stream back at position 0, since the position belongs to the
// frame and outlives the call. Setters hand RewriteBody a function that writes the fields in that
// same order, so the two sides of a layout must change together. Comments and lyrics share one
// layout and therefore one pair, GetContent and SetContent.
constexpr TFrameID kCOMMID{'C', 'O', 'M', 'M'};
constexpr std::string_view kiXMLOwner{"iXML"};
constexpr std::string_view kXMPOwner{"XMP"};
// Where the text starts: behind the owner identifier and its zero byte.
constexpr std::int64_t kiXMLTextOffset = 5;
// The three owner characters plus the zero byte. SetXMP writes exactly this prefix, so the offset
// must change with kXMPOwner.
constexpr std::int64_t kXMPTextOffset = 4;

// The language field has a fixed width and no terminator, so a body that ends inside it yields
// zeros for the missing characters instead of stale memory.
TLanguageID ReadLanguageID(TStream& body) {
  TLanguageID id{};
  ReadZeroFilled(body, id.data(), static_cast<std::int64_t>(id.size()));
  return id;
}

void WriteLanguageID(TStream& body, const TLanguageID& id) { WriteBytes(body, std::span<const std::uint8_t>(id)); }

// The first bytes of a body, zero-filled where it is shorter; the body is
// left at position 0.
template <std::size_t N>
std::array<std::uint8_t, N> BodyStart(TMemoryStream& body) {
  std::array<std::uint8_t, N> bytes{};
  body.SetPosition(0);
  ReadZeroFilled(body, bytes.data(), N);
  body.SetPosition(0);
  return bytes;
}

}  // namespace

// Compares raw bytes and needs no decoding. A shorter body such as "iXM" is read as 69 58 4D 00
// and fails on the last byte. A read error counts as "no".
bool TID3v2Frame::IsiXML() {
  try {
    if (Stream.Size() == 0) return false;
    const auto start = BodyStart<4>(Stream);
    return std::equal(start.begin(), start.end(), kiXMLOwner.begin(), kiXMLOwner.end());
  } catch (const std::exception&) {
    return false;
  }
}

bool TID3v2Frame::IsXMP() {
  try {
    if (Stream.Size() == 0) return false;
    const auto start = BodyStart<3>(Stream);
    std::string owner;
    // Zero bytes are left out, so a short body "XM", read as 58 4D 00, becomes the two-character
    // owner "XM" and does not match. With three bytes read and three needed, one zero is enough to
    // fail.
    for (const std::uint8_t b : start)
      if (b != 0) owner += static_cast<char>(b);
    return owner == kXMPOwner;
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string TID3v2Frames::GetContent(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description) {
  // The outputs are cleared before the frame is looked up, so a caller never sees values from an
  // earlier call when there is no frame to read.
  LanguageID = ClearLanguageID();
  Description.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::u16string content;
  // An exception ends the reading but is not reported: the fields read before it keep their values
  // and the later ones stay empty.
  try {
    const std::uint8_t encoding = ReadTextEncoding(body);
    LanguageID = ReadLanguageID(body);
    // Shared by both strings, so that a byte order found in the description can still apply to a
    // content string that has no mark of its own.
    bool bigEndian = false;
    Description = ReadTerminatedString(body, encoding, &bigEndian);
    content = ReadTerminatedString(body, encoding, &bigEndian);
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return content;
}

std::u16string TID3v2Frames::GetContent(const std::u16string& FrameID, TLanguageID& LanguageID,
                                        std::u16string& Description) {
  return GetContent(IndexForGet(FrameID), LanguageID, Description);
}

bool TID3v2Frames::SetContent(int FrameIndex, const std::u16string& Content, const TLanguageID& LanguageID,
                              const std::u16string& Description, TID3v2TextEncoding TextEncoding) {
  // The encoding byte comes first because a reader needs it to find the ends of both strings. The
  // language is always raw bytes, whatever the encoding.
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    WriteLanguageID(body, LanguageID);
    WriteTerminatedText(body, Description, TextEncoding);
    WriteTerminatedText(body, Content, TextEncoding);
  });
}

bool TID3v2Frames::SetContent(const std::u16string& FrameID, const std::u16string& Content,
                              const TLanguageID& LanguageID, const std::u16string& Description,
                              TID3v2TextEncoding TextEncoding) {
  return SetContent(IndexForSet(FrameID), Content, LanguageID, Description, TextEncoding);
}

std::u16string TID3v2Frames::GetComment(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description) {
  return GetContent(FrameIndex, LanguageID, Description);
}

std::u16string TID3v2Frames::GetComment(const std::u16string& FrameID, TLanguageID& LanguageID,
                                        std::u16string& Description) {
  return GetContent(FrameID, LanguageID, Description);
}

bool TID3v2Frames::SetComment(int FrameIndex, const std::u16string& Comment, const TLanguageID& LanguageID,
                              const std::u16string& Description) {
  // The encoding is fixed to teUnicode here; a caller who wants another one has to use SetContent
  // directly.
  return SetContent(FrameIndex, Comment, LanguageID, Description, teUnicode);
}

bool TID3v2Frames::SetComment(const std::u16string& FrameID, const std::u16string& Comment,
                              const TLanguageID& LanguageID, const std::u16string& Description) {
  return SetContent(FrameID, Comment, LanguageID, Description, teUnicode);
}

// Returns the index of the first COMM frame whose description matches, or -1 with both outputs
// left cleared. The language is a result and not part of the search, so of two comments with the
// same description in different languages the earlier one is found.
int TID3v2Frames::FindCommentByDescription(const std::u16string& Description, TLanguageID& LanguageID,
                                           std::u16string& Comment) {
  LanguageID = ClearLanguageID();
  Comment.clear();
  for (std::size_t i = 0; i < Frames.size(); ++i) {
    if (!SameFrameID(Frames[i]->ID, kCOMMID)) continue;
    const int index = static_cast<int>(i);
    // Needs no initial value: GetComment clears it before doing anything else.
    TLanguageID language;
    std::u16string description;
    std::u16string text = GetComment(index, language, description);
    if (SameTextUnicode(description, Description)) {
      LanguageID = language;
      Comment = std::move(text);
      return index;
    }
  }
  return -1;
}

// Keeps the description as the key: the matching comment is overwritten, its language included,
// and a COMM frame is added only when none matches. With "eng" stored under a description and
// "deu" passed in, the same frame becomes "deu".
bool TID3v2Frames::SetCommentByDescription(const std::u16string& Description, const TLanguageID& LanguageID,
                                           const std::u16string& Comment) {
  TLanguageID language;
  std::u16string text;
  int index = FindCommentByDescription(Description, language, text);
  if (index < 0) index = AddFrame(kCOMMID);
  return index >= 0 && SetComment(index, Comment, LanguageID, Description);
}

// Nothing here checks that the frame really is a lyrics frame; the body is read in the shared
// layout whatever its ID.
std::u16string TID3v2Frames::GetLyrics(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description) {
  return GetContent(FrameIndex, LanguageID, Description);
}

std::u16string TID3v2Frames::GetLyrics(const std::u16string& FrameID, TLanguageID& LanguageID,
                                       std::u16string& Description) {
  return GetContent(FrameID, LanguageID, Description);
}

bool TID3v2Frames::SetLyrics(int FrameIndex, const std::u16string& Lyrics, const TLanguageID& LanguageID,
                             const std::u16string& Description) {
  return SetContent(FrameIndex, Lyrics, LanguageID, Description, teUnicode);
}

bool TID3v2Frames::SetLyrics(const std::u16string& FrameID, const std::u16string& Lyrics,
                             const TLanguageID& LanguageID, const std::u16string& Description) {
  return SetContent(FrameID, Lyrics, LanguageID, Description, teUnicode);
}

std::u16string TID3v2Frames::GetUSER(int FrameIndex, TLanguageID& LanguageID) {
  LanguageID = ClearLanguageID();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::u16string terms;
  try {
    const std::uint8_t encoding = ReadTextEncoding(body);
    LanguageID = ReadLanguageID(body);
    // There is only one string, so no byte order has to be carried on. It may also end with the
    // body, which is how SetUSER writes it.
    terms = ReadTerminatedString(body, encoding);
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return terms;
}

std::u16string TID3v2Frames::GetUSER(const std::u16string& FrameID, TLanguageID& LanguageID) {
  return GetUSER(IndexForGet(FrameID), LanguageID);
}

bool TID3v2Frames::SetUSER(int FrameIndex, const TLanguageID& LanguageID, const std::u16string& TermsOfUse) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, teUnicode);
    WriteLanguageID(body, LanguageID);
    // The last field of the body: no terminator.
    WriteText(body, TermsOfUse, teUnicode, true);
  });
}

bool TID3v2Frames::SetUSER(const std::u16string& FrameID, const TLanguageID& LanguageID,
                           const std::u16string& TermsOfUse) {
  return SetUSER(IndexForSet(FrameID), LanguageID, TermsOfUse);
}

// Returns the object bytes. An empty result can mean an empty object, no frame or a failed read,
// so it does not tell these apart.
std::vector<std::uint8_t> TID3v2Frames::GetGEOB(int FrameIndex, std::u16string& MIMEType,
                                                std::u16string& EncapsulatedObjectFilename,
                                                std::u16string& ContentDescription) {
  MIMEType.clear();
  EncapsulatedObjectFilename.clear();
  ContentDescription.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::vector<std::uint8_t> object;
  try {
    const std::uint8_t encoding = ReadTextEncoding(body);
    // The MIME type is read with encoding 0 whatever the encoding byte says; that byte governs
    // only the file name and the description.
    MIMEType = ReadTerminatedString(body, 0);
    bool bigEndian = false;
    EncapsulatedObjectFilename = ReadTerminatedString(body, encoding, &bigEndian);
    ContentDescription = ReadTerminatedString(body, encoding, &bigEndian);
    // A string without terminator leaves the position past the end.
    const auto rest = RestOfBody(body);
    object.assign(rest.begin(), rest.end());
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return object;
}

std::vector<std::uint8_t> TID3v2Frames::GetGEOB(const std::u16string& FrameID, std::u16string& MIMEType,
                                                std::u16string& EncapsulatedObjectFilename,
                                                std::u16string& ContentDescription) {
  return GetGEOB(IndexForGet(FrameID), MIMEType, EncapsulatedObjectFilename, ContentDescription);
}

bool TID3v2Frames::SetGEOB(int FrameIndex, const std::u16string& MIMEType,
                           const std::u16string& EncapsulatedObjectFilename, const std::u16string& ContentDescription,
                           const std::vector<std::uint8_t>& EncapsulatedObject) {
  // The object has neither length nor terminator and runs to the end of the body, so it must be
  // written last. With MIME type "a/b", file name "x" and description "y", the encoding byte takes
  // 1 byte, the MIME type 4 and each UTF-16 string 6 (mark, character, two-byte zero), so the
  // object starts at offset 17.
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, teUnicode);
    WriteTerminatedText(body, MIMEType, teANSI);
    WriteTerminatedText(body, EncapsulatedObjectFilename, teUnicode);
    WriteTerminatedText(body, ContentDescription, teUnicode);
    WriteBytes(body, std::span<const std::uint8_t>(EncapsulatedObject));
  });
}

bool TID3v2Frames::SetGEOB(const std::u16string& FrameID, const std::u16string& MIMEType,
                           const std::u16string& EncapsulatedObjectFilename, const std::u16string& ContentDescription,
                           const std::vector<std::uint8_t>& EncapsulatedObject) {
  return SetGEOB(IndexForSet(FrameID), MIMEType, EncapsulatedObjectFilename, ContentDescription,
                 EncapsulatedObject);
}

// The owner is skipped, not checked: on another kind of frame the result is whatever text starts
// at byte 5. IsiXML is the test to make first.
std::u16string TID3v2Frames::GetiXML(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  std::u16string text;
  try {
    frame->Stream.SetPosition(kiXMLTextOffset);
    // Encoding 3 is UTF-8 in ID3v2, matching the teUTF8 that SetiXML writes. The body has no
    // encoding byte, so both sides have to agree on it here.
    text = ReadTerminatedString(frame->Stream, 3);
  } catch (const std::exception&) {
  }
  frame->Stream.SetPosition(0);
  return text;
}

std::u16string TID3v2Frames::GetiXML(const std::u16string& FrameID) { return GetiXML(IndexForGet(FrameID)); }

std::u16string TID3v2Frames::GetXMP(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  std::u16string text;
  try {
    frame->Stream.SetPosition(kXMPTextOffset);
    // Read as single-byte text up to the first zero, so the second zero that SetXMP puts at the
    // end is never reached.
    text = ReadTerminatedString(frame->Stream, 0);
  } catch (const std::exception&) {
  }
  frame->Stream.SetPosition(0);
  return text;
}

std::u16string TID3v2Frames::GetXMP(const std::u16string& FrameID) { return GetXMP(IndexForGet(FrameID)); }

bool TID3v2Frames::SetiXML(int FrameIndex, const std::u16string& XMLText) {
  // For the text "<a/>" the body is 69 58 4D 4C 00 3C 61 2F 3E 00: the text starts at offset 5,
  // where GetiXML looks for it.
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, kiXMLOwner);
    WriteByte(body, 0);
    WriteTerminatedText(body, XMLText, teUTF8);
  });
}

// The ID forms of SetiXML and SetXMP rewrite an existing frame and never add one.
bool TID3v2Frames::SetiXML(const std::u16string& FrameID, const std::u16string& XMLText) {
  const int index = IndexForGet(FrameID);
  return index >= 0 && SetiXML(index, XMLText);
}

bool TID3v2Frames::SetXMP(int FrameIndex, const std::u16string& XMPText) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, kXMPOwner);
    WriteByte(body, 0);
    WriteText(body, XMPText, teANSI, false);
    // WriteText adds no terminator, so the closing zeros are written here. The explicit length 2
    // is needed because a string_view made from the bare literal would stop at its first zero and
    // be empty.
    WriteBytes(body, std::string_view("\0\0", 2));
  });
}

bool TID3v2Frames::SetXMP(const std::u16string& FrameID, const std::u16string& XMPText) {
  const int index = IndexForGet(FrameID);
  return index >= 0 && SetXMP(index, XMPText);
}

}  // namespace tags
