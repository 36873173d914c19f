// User-defined text (TXXX) and URL link (WXXX) frames: the accessors, the
// lookups by description, and FindCustomFrame for any frame whose body starts
// with an encoding byte and a description.
//
// TXXX: encoding byte, description, then one or more values (the last may run
// to the end of the body). WXXX: encoding byte, description, then the URL,
// always one byte per character.
#include "core/TextCodec.h"
#include "core/UnicodeCase.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {
namespace {

// These constants serve both the search and AddFrame, so a frame added by a setter is one that the
// next lookup by description considers.
constexpr TFrameID kTXXXID{'T', 'X', 'X', 'X'};
constexpr TFrameID kWXXXID{'W', 'X', 'X', 'X'};

// The encoding byte and the description, read from the body's start.
// bigEndian carries the UTF-16 byte order on to the strings behind it.
std::u16string ReadDescription(TStream& body, std::uint8_t& encoding, bool& bigEndian) {
  // FindByDescription passes frames straight from the list, wherever the last access left their
  // streams; SetPopularimeter, for one, leaves a body at its end.
  body.SetPosition(0);
  encoding = ReadTextEncoding(body);
  bigEndian = false;
  return ReadTerminatedString(body, encoding, &bigEndian);
}

// The description of a frame's body (empty for an empty body); the body is
// left at position 0.
std::u16string DescriptionOf(TID3v2Frame& frame) {
  // An exception leaves the description empty, so one unreadable frame does not end a search over
  // the list. It also means that a search for an empty description can stop at such a frame.
  std::u16string description;
  try {
    std::uint8_t encoding = 0;
    bool bigEndian = false;
    description = ReadDescription(frame.Stream, encoding, bigEndian);
  } catch (const std::exception&) {
  }
  frame.Stream.SetPosition(0);
  return description;
}

// The index of the first frame with that ID whose description satisfies
// match, or -1.
template <typename Match>
int FindByDescription(const TID3v2Frames& list, const TFrameID& id, Match&& match) {
  // With duplicate descriptions the lowest index wins. The ID is compared first, so bodies of
  // other frame types are not parsed. Although the list is const, the streams behind its pointers
  // are moved and rewound.
  for (std::size_t i = 0; i < list.Frames.size(); ++i) {
    TID3v2Frame& frame = *list.Frames[i];
    if (SameFrameID(frame.ID, id) && match(DescriptionOf(frame))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Only the values are subject to the trim setting. Description is returned as stored, which is
// also the form the lookups compare. If reading the values throws, the description already read is
// kept and the result is empty.
std::u16string TID3v2Frames::GetUserDefinedTextInformation(int FrameIndex, std::u16string& Description) {
  Description.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  std::u16string values;
  try {
    std::uint8_t encoding = 0;
    bool bigEndian = false;
    Description = ReadDescription(frame->Stream, encoding, bigEndian);
    // The encoding and byte order found with the description are passed on, because values may
    // follow without a mark of their own, as SetUserDefinedTextInformationMultiple shows for all
    // but the first.
    values = ReadJoinedValues(frame->Stream, encoding, bigEndian);
  } catch (const std::exception&) {
  }
  frame->Stream.SetPosition(0);
  return TrimTextSetting() ? TrimControl(values) : values;
}

std::u16string TID3v2Frames::GetUserDefinedTextInformation(const std::u16string& Description, bool CaseSensitive) {
  const int index = FindByDescription(*this, kTXXXID, [&](const std::u16string& d) {
    // Ignoring case covers ASCII letters only: "Mood" matches "MOOD", but "É" does not match "é".
    // FindTXXXByDescription folds case by Unicode rules, so the two lookups can pick different
    // frames.
    return CaseSensitive ? d == Description : SameTextAscii(d, Description);
  });
  std::u16string ignored;
  return index < 0 ? std::u16string() : GetUserDefinedTextInformation(index, ignored);
}

bool TID3v2Frames::GetUserDefinedTextInformationMultiple(int FrameIndex, std::u16string& Description,
                                                         TStrings& List) {
  List = SplitLines(GetUserDefinedTextInformation(FrameIndex, Description));
  return !List.empty();
}

bool TID3v2Frames::GetUserDefinedTextInformationMultiple(const std::u16string& FrameID, std::u16string& Description,
                                                         TStrings& List) {
  // Cleared here because the overload that fills List is not reached when the frame is missing.
  // Description then keeps the value the caller passed in.
  List.clear();
  const int index = IndexForGet(FrameID);
  return index >= 0 && GetUserDefinedTextInformationMultiple(index, Description, List);
}

// Outside teUnicode the value simply runs to the end of the body: "key" and "val" in teANSI are
// stored as the encoding byte, "key", a zero byte and "val".
bool TID3v2Frames::SetUserDefinedTextInformation(int FrameIndex, const std::u16string& Description,
                                                 const std::u16string& Text, TID3v2TextEncoding TextEncoding) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    WriteTerminatedText(body, Description, TextEncoding);
    // Only the UTF-16 value carries its own mark and a terminator.
    if (TextEncoding == teUnicode)
      WriteTerminatedText(body, Text, TextEncoding);
    else
      WriteText(body, Text, TextEncoding, false);
  });
}

bool TID3v2Frames::SetUserDefinedTextInformation(const std::u16string& FrameID, const std::u16string& Description,
                                                 const std::u16string& Text, TID3v2TextEncoding TextEncoding) {
  return SetUserDefinedTextInformation(IndexForSet(FrameID), Description, Text, TextEncoding);
}

bool TID3v2Frames::SetUserDefinedTextInformationMultiple(int FrameIndex, const std::u16string& Description,
                                                         const TStrings& List, TID3v2TextEncoding TextEncoding) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    WriteTerminatedText(body, Description, TextEncoding);
    // The description already has its own mark; this second one covers the whole run of values,
    // which are written without marks. Unlike in the single-value setter, each value is terminated
    // in every encoding, since the terminators are what separates the entries.
    if (TextEncoding == teUnicode) WriteBytes(body, std::string_view("\xFF\xFE", 2));
    for (const auto& line : List) {
      WriteText(body, line, TextEncoding, false);
      WriteTerminator(body, TextEncoding);
    }
  });
}

bool TID3v2Frames::SetUserDefinedTextInformationMultiple(const std::u16string& FrameID,
                                                         const std::u16string& Description, const TStrings& List,
                                                         TID3v2TextEncoding TextEncoding) {
  return SetUserDefinedTextInformationMultiple(IndexForSet(FrameID), Description, List, TextEncoding);
}

bool TID3v2Frames::SetTXXX(int Index, const std::u16string& Description, const std::u16string& Text,
                           TID3v2TextEncoding TextEncoding) {
  return SetUserDefinedTextInformation(Index, Description, Text, TextEncoding);
}

// The first match in Unicode upper case counts. Check the returned index to tell a missing frame
// (-1) from one whose value is empty, as Text is empty in both cases.
int TID3v2Frames::FindTXXXByDescription(const std::u16string& Description, std::u16string& Text) {
  Text.clear();
  const int index =
      FindByDescription(*this, kTXXXID, [&](const std::u16string& d) { return SameTextUnicode(d, Description); });
  std::u16string ignored;
  if (index >= 0) Text = GetUserDefinedTextInformation(index, ignored);
  return index;
}

int TID3v2Frames::FindTXXXByDescriptionMultiple(const std::u16string& Description, TStrings& List) {
  List.clear();
  std::u16string text;
  const int index = FindTXXXByDescription(Description, text);
  // An index of 0 or more can come with an empty List, when the frame exists but holds no value.
  if (index >= 0) List = SplitLines(text);
  return index;
}

bool TID3v2Frames::SetTXXXByDescription(const std::u16string& Description, const std::u16string& Text,
                                        TID3v2TextEncoding TextEncoding) {
  // The search ignores case but the rewrite stores the caller's spelling: setting "mood" where a
  // frame "Mood" exists replaces its value and renames it to "mood". Further frames with the same
  // description are left alone.
  int index =
      FindByDescription(*this, kTXXXID, [&](const std::u16string& d) { return SameTextUnicode(d, Description); });
  if (index < 0) index = AddFrame(kTXXXID);
  return index >= 0 && SetTXXX(index, Description, Text, TextEncoding);
}

bool TID3v2Frames::SetTXXXByDescriptionMultiple(const std::u16string& Description, const TStrings& List,
                                                TID3v2TextEncoding TextEncoding) {
  int index =
      FindByDescription(*this, kTXXXID, [&](const std::u16string& d) { return SameTextUnicode(d, Description); });
  // As in SetTXXXByDescription, a frame is added only if none matches, and a negative index from
  // AddFrame ends in false without a write.
  if (index < 0) index = AddFrame(kTXXXID);
  return index >= 0 && SetUserDefinedTextInformationMultiple(index, Description, List, TextEncoding);
}

// Matches the description exactly, including case. The ID must belong to a frame whose description
// directly follows the encoding byte. A COMM frame has a three-letter language there, so its
// description "note" would be read as "engnote" in a single-byte encoding.
int TID3v2Frames::FindCustomFrame(const std::u16string& FrameID, const std::u16string& Description) {
  return FindByDescription(*this, StringToFrameID(FrameID),
                           [&](const std::u16string& d) { return d == Description; });
}

std::u16string TID3v2Frames::GetUserDefinedURLLink(int FrameIndex, std::u16string& Description) {
  Description.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::u16string url;
  try {
    // The description's own mark decides its byte order; the URL is never
    // UTF-16, whatever the encoding byte says.
    Description = ReadTerminatedString(body, ReadTextEncoding(body));
    // Encoding 0 makes a single zero byte the end of the URL. Unlike the text getters, this one
    // returns its value untrimmed.
    url = ReadTerminatedString(body, 0);
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return url;
}

std::u16string TID3v2Frames::GetUserDefinedURLLink(const std::u16string& FrameID, std::u16string& Description) {
  return GetUserDefinedURLLink(IndexForGet(FrameID), Description);
}

int TID3v2Frames::FindUserDefinedURLLinkByDescription(const std::u16string& Description, std::u16string& URL) {
  URL.clear();
  // Link descriptions are compared exactly, unlike those of TXXX frames, so "Home" and "home" are
  // two different links.
  const int index = FindByDescription(*this, kWXXXID, [&](const std::u16string& d) { return d == Description; });
  std::u16string ignored;
  if (index >= 0) URL = GetUserDefinedURLLink(index, ignored);
  return index;
}

bool TID3v2Frames::SetUserDefinedURLLink(int FrameIndex, const std::u16string& URL, const std::u16string& Description,
                                         TID3v2TextEncoding TextEncoding) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    WriteTerminatedText(body, Description, TextEncoding);
    if (TextEncoding == teUnicode) {
      // WriteText would store two bytes per character here, and GetUserDefinedURLLink would stop
      // at the first zero byte: "http" as 68 00 74 00 would read back as "h". Without a
      // terminator, the URL ends with the body.
      WriteBytes(body, StringToLowBytes(URL));
    } else {
      WriteText(body, URL, TextEncoding, false);
      WriteTerminator(body, TextEncoding);
    }
  });
}

bool TID3v2Frames::SetUserDefinedURLLink(const std::u16string& FrameID, const std::u16string& URL,
                                         const std::u16string& Description, TID3v2TextEncoding TextEncoding) {
  return SetUserDefinedURLLink(IndexForSet(FrameID), URL, Description, TextEncoding);
}

bool TID3v2Frames::SetUserDefinedURLLinkByDescription(const std::u16string& Description, const std::u16string& URL,
                                                      TID3v2TextEncoding TextEncoding) {
  // Uses the same exact comparison as the lookup, so setting "home" beside an existing "Home" adds
  // a second frame instead of changing the first.
  int index = FindByDescription(*this, kWXXXID, [&](const std::u16string& d) { return d == Description; });
  if (index < 0) index = AddFrame(kWXXXID);
  // Mind the order: SetUserDefinedURLLink takes the URL before the description, this method the
  // reverse. Both are strings, so a swapped call would still compile.
  return index >= 0 && SetUserDefinedURLLink(index, URL, Description, TextEncoding);
}

}  // namespace tags
