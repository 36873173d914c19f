// Accessors for frames whose bodies are numbers or short fixed layouts: the
// library's own bit-rate ("SEBR") and frame-count ("SEFC") frames, the album
// colour pair, the play counter (PCNT), the length text (TLEN), audio
// encryption (AENC), ownership (OWNE), and the raw body of any frame. The
// sample-cache frame "SESC" is in SampleCacheFrame.cpp.
//
// Numbers are read and written without the C locale: a tag reads the same on
// every machine.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "id3v2/FrameBody.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {
namespace {

// The bytes in front of the bit-rate text of an "SEBR" body; written as
// zeros, never read.
constexpr std::int64_t kSEBRReservedSize = 10;
// Characters of the purchase date of an OWNE body (YYYYMMDD).
constexpr std::int64_t kOWNEDateLength = 8;
// Days of the first and the day after the last date a four-digit year can
// name (1 January 1 and 1 January 10000); outside them no YYYYMMDD exists.
constexpr TDateTime kFirstDate = -693593.0;
constexpr TDateTime kEndDate = 2958466.0;

std::string DecimalText(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The number behind the "~" of a bit-rate text, 0 when it is none. Writers
// format it with the decimal separator of whatever locale they ran under, so
// a "," is taken as the separator too when the text has no ".".
double ParseBitRate(std::u16string_view text) {
  std::string ascii;
  for (const char16_t c : TrimControl(text)) {
    if (c > 0x7F) return 0;
    ascii += static_cast<char>(c);
  }
  // from_chars takes a minus sign but no plus sign.
  if (!ascii.empty() && ascii[0] == '+') {
    ascii.erase(0, 1);
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) return 0;
  }
  if (ascii.find('.') == std::string::npos) {
    const auto comma = ascii.find(',');
    if (comma != std::string::npos && ascii.find(',', comma + 1) == std::string::npos) ascii[comma] = '.';
  }
  double value = 0;
  const char* end = ascii.data() + ascii.size();
  const auto result = std::from_chars(ascii.data(), end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

// --- SEBR --------------------------------------------------------------------

std::u16string TID3v2Frames::GetSEBRString(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  std::u16string text;
  // Zero bytes are skipped, not ends of the text.
  const auto body = frame->Stream.Bytes();
  for (std::size_t i = kSEBRReservedSize; i < body.size(); ++i)
    if (body[i] != 0) text += static_cast<char16_t>(body[i]);
  return text;
}

double TID3v2Frames::GetSEBR(int FrameIndex) {
  const std::u16string text = GetSEBRString(FrameIndex);
  if (text.empty() || text[0] != u'~') return 0;
  return ParseBitRate(std::u16string_view(text).substr(1));
}

double TID3v2Frames::GetSEBR(const std::u16string& FrameID) {
  const int index = IndexForGet(FrameID);
  return index < 0 ? 0 : GetSEBR(index);
}

bool TID3v2Frames::SetSEBR(int FrameIndex, const std::u16string& BitRateStr) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteZeros(body, kSEBRReservedSize);
    WriteBytes(body, StringToLowBytes(BitRateStr));
  });
}

bool TID3v2Frames::SetSEBR(const std::u16string& FrameID, const std::u16string& BitRateStr) {
  return SetSEBR(IndexForSet(FrameID), BitRateStr);
}

// --- SEFC --------------------------------------------------------------------

std::int64_t TID3v2Frames::GetSEFC(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return -1;
  TMemoryStream& body = frame->Stream;
  const std::uint8_t encoding = ReadByteZeroFilled(body);
  if (encoding > 1) {
    body.SetPosition(0);
    return -1;
  }
  // At least one unit is read, a missing byte reading as 0, so a body of the
  // encoding byte alone holds no number (0), which is not a missing one (-1).
  const int unit = encoding == 1 ? 2 : 1;
  std::u16string text;
  do {
    std::uint8_t u[2];
    ReadZeroFilled(body, u, unit);
    text += static_cast<char16_t>(unit == 2 ? ReadLE16(u) : u[0]);
  } while (body.Position() < body.Size());
  body.SetPosition(0);
  // A terminator or a byte-order mark makes the text no number.
  return ParseInt32(text).value_or(0);
}

bool TID3v2Frames::SetSEFC(int FrameIndex, std::int64_t SEFC) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteByte(body, 0);
    WriteBytes(body, DecimalText(SEFC));
  });
}

// --- TLEN --------------------------------------------------------------------

bool TID3v2Frames::SetTLEN(int FrameIndex, std::int32_t TLEN) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteByte(body, 0);
    WriteBytes(body, DecimalText(TLEN));
  });
}

bool TID3v2Frames::SetTLEN(const std::u16string& FrameID, std::int32_t TLEN) {
  return SetTLEN(IndexForSet(FrameID), TLEN);
}

// --- Album colours -----------------------------------------------------------

bool TID3v2Frames::GetAlbumColors(int FrameIndex, std::uint32_t& TitleColor, std::uint32_t& TextColor) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TitleColor = ReadLE32From(frame->Stream);
  TextColor = ReadLE32From(frame->Stream);
  frame->Stream.SetPosition(0);
  return true;
}

bool TID3v2Frames::GetAlbumColors(const std::u16string& FrameID, std::uint32_t& TitleColor,
                                  std::uint32_t& TextColor) {
  const int index = IndexForGet(FrameID);
  return index >= 0 && GetAlbumColors(index, TitleColor, TextColor);
}

bool TID3v2Frames::SetAlbumColors(int FrameIndex, std::uint32_t TitleColor, std::uint32_t TextColor) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteLE32(body, TitleColor);
    WriteLE32(body, TextColor);
  });
}

bool TID3v2Frames::SetAlbumColors(const std::u16string& FrameID, std::uint32_t TitleColor, std::uint32_t TextColor) {
  return SetAlbumColors(IndexForSet(FrameID), TitleColor, TextColor);
}

// --- PCNT --------------------------------------------------------------------

// Counters longer than four bytes keep their last four bytes.
std::uint32_t TID3v2Frames::GetPlayCount(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  return frame ? ParsePlayCounter(frame->Stream.Bytes()) : 0;
}

std::uint32_t TID3v2Frames::GetPlayCount(const std::u16string& FrameID) {
  const int index = IndexForGet(FrameID);
  return index < 0 ? 0 : GetPlayCount(index);
}

bool TID3v2Frames::SetPlayCount(int FrameIndex, std::uint32_t PlayCount) {
  return RewriteBody(FrameIndex, [&](TStream& body) { WriteBE32(body, PlayCount); });
}

bool TID3v2Frames::SetPlayCount(const std::u16string& FrameID, std::uint32_t PlayCount) {
  return SetPlayCount(IndexForSet(FrameID), PlayCount);
}

// --- AENC --------------------------------------------------------------------

std::vector<std::uint8_t> TID3v2Frames::GetAENC(int FrameIndex, std::u16string& OwnerIdentifier,
                                                std::uint16_t& PreviewStart, std::uint16_t& PreviewLength) {
  OwnerIdentifier.clear();
  PreviewStart = PreviewLength = 0;
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  TMemoryStream& body = frame->Stream;
  std::vector<std::uint8_t> info;
  try {
    OwnerIdentifier = ReadTerminatedString(body, 0);
    PreviewStart = ReadBE16From(body);
    PreviewLength = ReadBE16From(body);
    const auto rest = RestOfBody(body);
    info.assign(rest.begin(), rest.end());
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return info;
}

std::vector<std::uint8_t> TID3v2Frames::GetAENC(const std::u16string& FrameID, std::u16string& OwnerIdentifier,
                                                std::uint16_t& PreviewStart, std::uint16_t& PreviewLength) {
  return GetAENC(IndexForGet(FrameID), OwnerIdentifier, PreviewStart, PreviewLength);
}

bool TID3v2Frames::SetAENC(int FrameIndex, const std::u16string& OwnerIdentifier, std::uint16_t PreviewStart,
                           std::uint16_t PreviewLength, const std::vector<std::uint8_t>& EncryptionInfo) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, StringToAnsi(OwnerIdentifier));
    WriteByte(body, 0);
    WriteBE16(body, PreviewStart);
    WriteBE16(body, PreviewLength);
    WriteBytes(body, std::span<const std::uint8_t>(EncryptionInfo));
  });
}

bool TID3v2Frames::SetAENC(const std::u16string& FrameID, const std::u16string& OwnerIdentifier,
                           std::uint16_t PreviewStart, std::uint16_t PreviewLength,
                           const std::vector<std::uint8_t>& EncryptionInfo) {
  return SetAENC(IndexForSet(FrameID), OwnerIdentifier, PreviewStart, PreviewLength, EncryptionInfo);
}

// --- OWNE --------------------------------------------------------------------

bool TID3v2Frames::GetOWNE(int FrameIndex, std::u16string& PricePaid, std::u16string& DateOfPurchase,
                           std::u16string& Seller) {
  PricePaid.clear();
  DateOfPurchase.clear();
  Seller.clear();
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TMemoryStream& body = frame->Stream;
  try {
    const std::uint8_t encoding = ReadTextEncoding(body);
    PricePaid = ReadTerminatedString(body, 0);
    std::uint8_t date[kOWNEDateLength];
    // A body that ends inside the date gives only the characters it holds.
    const std::int64_t got = ReadZeroFilled(body, date, kOWNEDateLength);
    DateOfPurchase = Latin1ToString(std::span<const std::uint8_t>(date, static_cast<std::size_t>(got)));
    // No byte order carried over: the seller's own mark decides.
    Seller = ReadTerminatedString(body, encoding);
  } catch (const std::exception&) {
  }
  body.SetPosition(0);
  return true;
}

bool TID3v2Frames::GetOWNE(const std::u16string& FrameID, std::u16string& PricePaid, std::u16string& DateOfPurchase,
                           std::u16string& Seller) {
  return GetOWNE(IndexForGet(FrameID), PricePaid, DateOfPurchase, Seller);
}

bool TID3v2Frames::GetOWNE(int FrameIndex, std::u16string& PricePaid, TDateTime& DateOfPurchase,
                           std::u16string& Seller) {
  DateOfPurchase = 0;
  std::u16string dateText;
  if (!GetOWNE(FrameIndex, PricePaid, dateText, Seller)) return false;
  bool invalid = false;
  DateOfPurchase = DateFromYYYYMMDD(dateText, invalid);
  return true;
}

bool TID3v2Frames::GetOWNE(const std::u16string& FrameID, std::u16string& PricePaid, TDateTime& DateOfPurchase,
                           std::u16string& Seller) {
  return GetOWNE(IndexForGet(FrameID), PricePaid, DateOfPurchase, Seller);
}

// The seller is written in UTF-16 with the mark FF FE in front: ID3v2 wants
// the mark on every UTF-16 string, and readers without a default byte order
// drop the text otherwise. It is the last field and gets no terminator.
bool TID3v2Frames::SetOWNE(int FrameIndex, const std::u16string& PricePaid, const std::u16string& DateOfPurchase,
                           const std::u16string& Seller) {
  return RewriteBody(FrameIndex, [&](TStream& body) {
    WriteByte(body, EncodingByteOf(teUnicode));
    WriteBytes(body, StringToAnsi(PricePaid));
    WriteByte(body, 0);
    WriteBytes(body, StringToAnsi(DateOfPurchase));
    WriteText(body, Seller, teUnicode, true);
  });
}

bool TID3v2Frames::SetOWNE(const std::u16string& FrameID, const std::u16string& PricePaid,
                           const std::u16string& DateOfPurchase, const std::u16string& Seller) {
  return SetOWNE(IndexForSet(FrameID), PricePaid, DateOfPurchase, Seller);
}

// The year takes four digits like the rest of the date: a shorter year would
// shift the seller into the eight date bytes.
bool TID3v2Frames::SetOWNE(int FrameIndex, const std::u16string& PricePaid, TDateTime DateOfPurchase,
                           const std::u16string& Seller) {
  if (!FrameAt(FrameIndex) || !std::isfinite(DateOfPurchase) || DateOfPurchase < kFirstDate ||
      DateOfPurchase >= kEndDate)
    return false;
  const TDateParts p = DecodeDateTime(DateOfPurchase);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", p.Year, p.Month, p.Day);
  return SetOWNE(FrameIndex, PricePaid, AsciiToString(text), Seller);
}

bool TID3v2Frames::SetOWNE(const std::u16string& FrameID, const std::u16string& PricePaid, TDateTime DateOfPurchase,
                           const std::u16string& Seller) {
  return SetOWNE(IndexForSet(FrameID), PricePaid, DateOfPurchase, Seller);
}

// --- Raw body ----------------------------------------------------------------

std::vector<std::uint8_t> TID3v2Frames::GetBytes(int FrameIndex) {
  const TID3v2Frame* frame = FrameAt(FrameIndex);
  return frame ? frame->Stream.Data() : std::vector<std::uint8_t>{};
}

}  // namespace tags
