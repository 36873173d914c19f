// Text, URL and time frames, and the frame check.
#include <cstdio>

#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {
namespace {

// The largest body a 3-byte (version 2.2) and a 28-bit syncsafe size can state.
constexpr std::int64_t kMaxFrameSizeV22 = 0xFFFFFF;
constexpr std::int64_t kMaxFrameSizeV34 = kMaxSyncsafeValue;
// Flag bits that each version's flag layout leaves undefined.
constexpr std::uint16_t kUndefinedFlagsV23 = 0x1F1F;
constexpr std::uint16_t kUndefinedFlagsV24 = 0x8FB0;

// Writes a four-digit year so that each part lands at the offset where ID3v2TimeToDateTime looks
// for it: 5 March 2024, 07:08:09 becomes "2024-03-05T07:08:09". Milliseconds are dropped.
std::u16string DateTimeToID3v2Time(TDateTime value) {
  const TDateParts p = DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%s%d-%02d-%02dT%02d:%02d:%02d", p.Year >= 0 && p.Year < 10 ? "0" : "", p.Year,
                p.Month, p.Day, p.Hour, p.Minute, p.Second);
  return AsciiToString(text);
}

// Parts are read at fixed offsets and each falls back by itself, so a shortened timestamp keeps
// what it does state: "2004-07" gives 1 July 2004, 00:00:00. The separators between the parts are
// not looked at.
TDateTime ID3v2TimeToDateTime(std::u16string_view s) {
  auto part = [&](std::size_t first, std::size_t count, int low, int high, int fallback) {
    int v;
    // v is uninitialised until ParseDecimalPart succeeds, so the range tests have to stay behind
    // that call in the && chain.
    return ParseDecimalPart(s, first, count, v) && v >= low && v <= high ? v : fallback;
  };
  const int year = part(0, 4, 1, 9999, 2000);
  const int month = part(5, 2, 1, 12, 1);
  // Needs the final year and month, hence the order of these lines. "2004-02-31" has a day above
  // 29 and becomes 1 February 2004, not a date in March.
  const int day = part(8, 2, 1, DaysInMonth(year, month), 1);
  const int hour = part(11, 2, 0, 23, 0);
  const int minute = part(14, 2, 0, 59, 0);
  const int second = part(17, 2, 0, 59, 0);
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

}  // namespace

// All values of the frame come back as one joined text. A read that throws yields an empty text
// instead of passing the exception on, and the body is rewound in either case.
std::u16string TID3v2Frames::GetText(int FrameIndex, bool ReturnNativeText) const {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::u16string text;
  try {
    std::uint8_t encoding = ReadTextEncoding(body);
    // Encoding 3 is UTF-8. Reading it as encoding 0 hands the stored bytes out undecoded, one
    // character per byte: an "é" stored as C3 A9 arrives as two characters.
    if (ReturnNativeText && encoding == 3) encoding = 0;
    bool bigEndian = false;
    text = ReadJoinedValues(body, encoding, bigEndian);
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return TrimTextSetting() ? TrimControl(text) : text;
}

std::u16string TID3v2Frames::GetText(const std::u16string& FrameID, bool ReturnNativeText) const {
  return GetText(IndexForGet(FrameID), ReturnNativeText);
}

bool TID3v2Frames::SetText(int FrameIndex, const std::u16string& Text, TID3v2TextEncoding TextEncoding) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    WriteTerminatedText(body, Text, TextEncoding);
  });
}

bool TID3v2Frames::SetText(const std::u16string& FrameID, const std::u16string& Text,
                           TID3v2TextEncoding TextEncoding) {
  return SetText(IndexForSet(FrameID), Text, TextEncoding);
}

bool TID3v2Frames::GetTextMultiple(int FrameIndex, TStrings& List) {
  // Cuts apart what GetText joined, so a value that itself contains a line break arrives as
  // several entries.
  List = SplitLines(GetText(FrameIndex, false));
  return !List.empty();
}

bool TID3v2Frames::GetTextMultiple(const std::u16string& FrameID, TStrings& List) {
  return GetTextMultiple(IndexForGet(FrameID), List);
}

bool TID3v2Frames::SetTextMultiple(int FrameIndex, const TStrings& List, TID3v2TextEncoding TextEncoding) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    // One byte-order mark serves the whole list, and the values behind it are written without
    // their own. "A" and "B" give FF FE 41 00 00 00 42 00 00 00 after the encoding byte. The last
    // value is terminated too.
    if (TextEncoding == teUnicode) WriteBytes(body, std::string_view("\xFF\xFE", 2));
    for (const auto& line : List) {
      WriteText(body, line, TextEncoding, false);
      WriteTerminator(body, TextEncoding);
    }
  });
}

bool TID3v2Frames::SetTextMultiple(const std::u16string& FrameID, const TStrings& List,
                                   TID3v2TextEncoding TextEncoding) {
  return SetTextMultiple(IndexForSet(FrameID), List, TextEncoding);
}

// Raw refers only to the choice of teANSI; the encoding byte is still written in front of the
// text.
bool TID3v2Frames::SetRawText(int FrameIndex, const std::u16string& Text) { return SetText(FrameIndex, Text, teANSI); }

bool TID3v2Frames::SetRawText(const std::u16string& FrameID, const std::u16string& Text) {
  return SetRawText(IndexForSet(FrameID), Text);
}

// A URL body has no encoding byte and one value: what follows its first zero
// byte is not part of it.
std::u16string TID3v2Frames::GetURL(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  std::u16string url;
  try {
    url = ReadTerminatedString(frame->Stream, ReadTextEncoding(frame->Stream));
  } catch (const std::exception&) {
  }
  frame->Stream.SetPosition(0);
  return TrimTextSetting() ? TrimControl(url) : url;
}

std::u16string TID3v2Frames::GetURL(const std::u16string& FrameID) { return GetURL(IndexForGet(FrameID)); }

bool TID3v2Frames::SetURL(int FrameIndex, const std::u16string& URL) {
  // The body is the bare URL, one byte per character, with neither an encoding byte nor a
  // terminator.
  return RewriteBody(FrameIndex, [&](TStream& body) { WriteBytes(body, StringToLowBytes(URL)); });
}

bool TID3v2Frames::SetURL(const std::u16string& FrameID, const std::u16string& URL) {
  return SetURL(IndexForSet(FrameID), URL);
}

TDateTime TID3v2Frames::GetTime(int FrameIndex) { return ID3v2TimeToDateTime(GetText(FrameIndex, false)); }

TDateTime TID3v2Frames::GetTime(const std::u16string& FrameID) {
  const int index = IndexForGet(FrameID);
  // Tested here so that a missing frame gives 0.0; an empty text sent through the parser would end
  // in its fallback date instead.
  return index < 0 ? 0.0 : GetTime(index);
}

bool TID3v2Frames::SetTime(int FrameIndex, TDateTime DateTime) {
  // The timestamp is made of digits and ASCII separators, so teANSI can hold it in full.
  return SetText(FrameIndex, DateTimeToID3v2Time(DateTime), teANSI);
}

bool TID3v2Frames::SetTime(const std::u16string& FrameID, TDateTime DateTime) {
  return SetTime(IndexForSet(FrameID), DateTime);
}

TID3v2FrameErrors TID3v2Frames::CheckValidFrame(int FrameIndex) {
  TID3v2FrameErrors errors;
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame) return errors;
  const std::int64_t length = frame->Stream.Size();
  // A frame list without a tag is judged by the rules of version 2.3.
  const int version = Root ? Root->MajorVersion : 3;
  const std::int64_t maxSize = version == 2 ? kMaxFrameSizeV22 : kMaxFrameSizeV34;
  // Version 2.2 has three-character IDs and no frame flags, so neither test applies to it.
  if (version != 2) {
    if (!ValidFrameID(frame->ID)) errors.Include(id3v2feInvalidFrameID);
    // The same bit can be fine in one version and undefined in the other: 0x8000 passes the
    // version 3 mask 0x1F1F but is caught by the version 4 mask 0x8FB0. Other versions get 0,
    // which reports nothing.
    const std::uint16_t undefined = version == 3 ? kUndefinedFlagsV23 : version == 4 ? kUndefinedFlagsV24 : 0;
    if (frame->Flags & undefined) errors.Include(id3v2feInvalidFlags);
  }
  if (length > maxSize) errors.Include(id3v2feContentToLarge);
  // Size is the length the frame states and is tested apart from the bytes really held, so either
  // error can occur without the other.
  if (frame->Size > maxSize) errors.Include(id3v2feSizeSpecifiedToLarge);
  if (frame->ID[0] == 'T') {
    frame->Stream.SetPosition(0);
    if (ReadByteZeroFilled(frame->Stream) > 3) errors.Include(id3v2feInvalidTextEncoding);
  }
  if (length == 0) errors.Include(id3v2feNoContent);
  return errors;
}

}  // namespace tags
