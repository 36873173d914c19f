// Accessors for popularimeters (POPM: e-mail, rating, play counter), unique
// file identifiers (UFID: owner and identifier bytes) and the list frames
// whose body is an encoding byte followed by name and value strings (TIPL,
// TMCL, IPLS; any frame ID is taken). Lists are exchanged as "name=value"
// lines.

#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "core/UnicodeCase.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {

// --- POPM --------------------------------------------------------------------

bool TID3v2Frames::GetPopularimeter(int FrameIndex, std::u16string& Email, std::uint8_t& Rating,
                                    std::uint32_t& PlayCounter) {
  Email.clear();
  Rating = 0;
  PlayCounter = 0;
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TMemoryStream& body = frame->Stream;
  Email = ReadTerminatedString(body, 0);
  Rating = ReadByteZeroFilled(body);
  // Any number of counter bytes; a longer counter keeps its last four bytes.
  PlayCounter = ParsePlayCounter(RestOfBody(body));
  body.SetPosition(0);
  return true;
}

int TID3v2Frames::FindPopularimeter(const std::u16string& Email, std::uint8_t& Rating, std::uint32_t& PlayCounter) {
  Rating = 0;
  PlayCounter = 0;
  for (int i = 0; i < FrameCount(); ++i) {
    if (!FrameIDIs(Frames[static_cast<std::size_t>(i)]->ID, u"POPM")) continue;
    std::u16string email;
    std::uint8_t rating;
    std::uint32_t counter;
    if (GetPopularimeter(i, email, rating, counter) && email == Email) {
      Rating = rating;
      PlayCounter = counter;
      return i;
    }
  }
  return -1;
}

// The counter is left out when it is 0. The body is left at its end.
bool TID3v2Frames::SetPopularimeter(int FrameIndex, const std::u16string& Email, std::uint8_t Rating,
                                    std::uint32_t PlayCounter) {
  const bool ok = RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, StringToLowBytes(Email));
    WriteByte(body, 0);
    WriteByte(body, Rating);
    if (PlayCounter != 0) WriteBE32(body, PlayCounter);
  });
  if (TID3v2Frame* frame = FrameAt(FrameIndex)) frame->Stream.Seek(0, soEnd);
  return ok;
}

bool TID3v2Frames::SetPopularimeterByEmail(const std::u16string& Email, std::uint8_t Rating,
                                           std::uint32_t PlayCounter) {
  std::uint8_t oldRating;
  std::uint32_t oldCounter;
  int index = FindPopularimeter(Email, oldRating, oldCounter);
  if (index < 0) index = AddFrame(u"POPM");
  return index >= 0 && SetPopularimeter(index, Email, Rating, PlayCounter);
}

// --- UFID --------------------------------------------------------------------

std::vector<std::uint8_t> TID3v2Frames::GetUFIDBytes(int FrameIndex, std::u16string& OwnerIdentifier) {
  OwnerIdentifier.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  OwnerIdentifier = ReadTerminatedString(body, 0);
  const auto rest = RestOfBody(body);
  body.SetPosition(0);
  return std::vector<std::uint8_t>(rest.begin(), rest.end());
}

// Zero bytes of the identifier are left out.
std::u16string TID3v2Frames::GetUFID(int FrameIndex, std::u16string& OwnerIdentifier) {
  std::u16string identifier;
  for (const std::uint8_t b : GetUFIDBytes(FrameIndex, OwnerIdentifier))
    if (b != 0) identifier += static_cast<char16_t>(b);
  return identifier;
}

std::u16string TID3v2Frames::GetUFID(const std::u16string& FrameID, std::u16string& OwnerIdentifier) {
  return GetUFID(IndexForGet(FrameID), OwnerIdentifier);
}

// Owners compare in Unicode upper case, character by character.
int TID3v2Frames::FindUFIDByOwnerIdentifier(const std::u16string& OwnerIdentifier, std::u16string& Identifier) {
  Identifier.clear();
  for (int i = 0; i < FrameCount(); ++i) {
    if (!FrameIDIs(Frames[static_cast<std::size_t>(i)]->ID, u"UFID")) continue;
    std::u16string owner;
    std::u16string identifier = GetUFID(i, owner);
    if (SameTextUnicode(owner, OwnerIdentifier)) {
      Identifier = std::move(identifier);
      return i;
    }
  }
  return -1;
}

bool TID3v2Frames::SetUFID(int FrameIndex, const std::u16string& OwnerIdentifier, const std::u16string& Identifier) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, StringToLowBytes(OwnerIdentifier));
    WriteByte(body, 0);
    WriteBytes(body, StringToLowBytes(Identifier));
  });
}

bool TID3v2Frames::SetUFID(const std::u16string& FrameID, const std::u16string& OwnerIdentifier,
                           const std::u16string& Identifier) {
  return SetUFID(IndexForSet(FrameID), OwnerIdentifier, Identifier);
}

bool TID3v2Frames::SetUFIDByOwnerIdentifier(const std::u16string& OwnerIdentifier, const std::u16string& Identifier) {
  std::u16string oldIdentifier;
  int index = FindUFIDByOwnerIdentifier(OwnerIdentifier, oldIdentifier);
  if (index < 0) index = AddFrame(u"UFID");
  return index >= 0 && SetUFID(index, OwnerIdentifier, Identifier);
}

// --- List frames -------------------------------------------------------------

// Names and values alternate: "=" follows a name and CR LF a value, as long
// as another string follows.
std::u16string TID3v2Frames::GetListFrameText(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::u16string text;
  const std::uint8_t encoding = ReadTextEncoding(body);
  bool bigEndian = false;
  for (bool isName = true;; isName = !isName) {
    bool terminated = false;
    text += ReadTerminatedString(body, encoding, &bigEndian, &terminated);
    if (!terminated || body.Position() >= body.Size()) break;
    text += isName ? u"=" : u"\r\n";
  }
  body.SetPosition(0);
  return TrimTextSetting() ? TrimControl(text) : text;
}

bool TID3v2Frames::GetListFrame(int FrameIndex, TStrings& List) {
  List = SplitLines(GetListFrameText(FrameIndex));
  return !List.empty();
}

bool TID3v2Frames::GetListFrame(const std::u16string& FrameID, TStrings& List) {
  return GetListFrame(IndexForGet(FrameID), List);
}

// Every UTF-16 string gets its own byte-order mark, as ID3v2 asks of each
// string of a frame. A line without "=" is no pair: it writes an empty name
// and an empty value.
bool TID3v2Frames::SetListFrame(int Index, const TStrings& List, TID3v2TextEncoding TextEncoding) {
  return RewriteBody(Index, [&](TStream& body) {
    WriteEncodingByte(body, TextEncoding);
    for (const std::u16string& line : List) {
      const std::size_t equals = line.find(u'=');
      const std::u16string_view view(line);
      WriteTerminatedText(body, equals == view.npos ? std::u16string_view() : view.substr(0, equals), TextEncoding);
      WriteTerminatedText(body, equals == view.npos ? std::u16string_view() : view.substr(equals + 1), TextEncoding);
    }
  });
}

bool TID3v2Frames::SetListFrame(const std::u16string& FrameID, const TStrings& List,
                                TID3v2TextEncoding TextEncoding) {
  return SetListFrame(IndexForSet(FrameID), List, TextEncoding);
}

}  // namespace tags
