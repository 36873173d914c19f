// Lyrics3 v2 tags: finding one at the end of a stream, parsing its fields
// into a TID3v1Tag and building it from them.
//
// Sizes read from a file are checked against the file before they are used.
#include "id3v1/Lyrics3Tag.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ByteOrder.h"
#include "core/TextCodec.h"
#include "id3v1/ID3v1Tag.h"

namespace tags {
namespace {

// --- The Lyrics3 v2 tag ---
// "LYRICSBEGIN" ... fields ... 6-digit size, "LYRICS200". A field is a 3-byte
// identifier, a 5-digit content length and the content.
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr std::string_view kLyricsEnd = "LYRICS200";
constexpr std::size_t kSizeDigits = 6;
constexpr std::size_t kFieldIDLength = 3;
constexpr std::size_t kFieldLengthDigits = 5;
constexpr std::size_t kFieldHeaderLength = kFieldIDLength + kFieldLengthDigits;
// The IND field: three flag characters.
constexpr std::size_t kIndicatorLength = 3;

static_assert(kLyricsBegin.size() == kLyrics3BeginLength);
static_assert(kSizeDigits + kLyricsEnd.size() == kLyrics3FooterLength);


// The 15-byte footer of a Lyrics3 v2 tag: the size digits and "LYRICS200".
class TLyrics3Footer {
 public:
  static constexpr std::size_t kSizeOffset = 0;
  static constexpr std::size_t kEndOffset = kSizeDigits;
  static_assert(kEndOffset + kLyricsEnd.size() == kLyrics3FooterLength);

  explicit TLyrics3Footer(std::span<const std::uint8_t, kLyrics3FooterLength> bytes) : FBytes(bytes) {}

  bool HasEndMarker() const { return StartsWith(FBytes.subspan(kEndOffset), kLyricsEnd); }
  // The size field, null when it is not six decimal digits.
  std::optional<std::int64_t> Size() const;

 private:
  std::span<const std::uint8_t, kLyrics3FooterLength> FBytes;
};

// Decimal digits only: no sign, no blanks.
std::optional<std::int64_t> ParseDigits(std::span<const std::uint8_t> digits) {
  std::int64_t value = 0;
  for (std::uint8_t c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::int64_t> TLyrics3Footer::Size() const {
  return ParseDigits(FBytes.subspan(kSizeOffset, kSizeDigits));
}


// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t c = bytes[i];
    std::size_t extra;
    char32_t min, value;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, value = c & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      value = value << 6 | (bytes[i + k] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// This library writes field contents as UTF-8; other writers use single bytes.
// Content that is valid UTF-8 reads as UTF-8, any other byte by byte, so that
// both kinds read back as they were written (ASCII reads the same either way).
std::u16string DecodeLyricsContent(std::span<const std::uint8_t> bytes) {
  return IsValidUtf8(bytes) ? Utf8ToString(bytes) : Latin1ToString(bytes);
}


std::string Digits(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}


}  // namespace

using enum TLyricsTagState;

namespace {

// Whether the fields from `at` on, read by their headers, end exactly at `end`.
bool FieldsEndAt(TStream& stream, std::int64_t at, std::int64_t end) {
  while (at < end) {
    if (end - at < static_cast<std::int64_t>(kFieldHeaderLength)) return false;
    std::array<std::uint8_t, kFieldHeaderLength> header;
    ReadAt(stream, at, header.data(), kFieldHeaderLength);
    const std::optional<std::int64_t> length = ParseDigits(std::span(header).subspan(kFieldIDLength));
    if (!length) return false;
    at += kFieldHeaderLength + *length;
  }
  return at == end;
}

}  // namespace

void ReadAt(TStream& stream, std::int64_t position, void* buffer, std::int64_t count) {
  stream.SetPosition(position);
  stream.ReadBuffer(buffer, count);
}


// Looks for a Lyrics3 v2 tag that ends at End. The size field is checked
// against the bytes in front of the footer before it is used, so a crafted size
// can neither point before the start of the stream nor make a tag that does not
// hold even "LYRICSBEGIN"; and the fields behind "LYRICSBEGIN" must end at the
// footer, so that no save or strip takes other bytes for the tag's.
TLyricsTagLocation LocateLyricsTag(TStream& stream, std::int64_t end) {
  TLyricsTagLocation location;
  if (end < kLyrics3FooterLength) return location;
  std::array<std::uint8_t, kLyrics3FooterLength> footerBytes;
  ReadAt(stream, end - kLyrics3FooterLength, footerBytes.data(), kLyrics3FooterLength);
  const TLyrics3Footer footer(footerBytes);
  if (!footer.HasEndMarker()) return location;
  const std::optional<std::int64_t> size = footer.Size();
  if (!size) {
    location.State = ltsBadSize;
    return location;
  }
  location.SizeField = *size;
  const std::int64_t start = end - kLyrics3FooterLength - *size;
  if (*size < kLyrics3BeginLength || start < 0) {
    location.State = ltsOutOfRange;
    return location;
  }
  std::array<std::uint8_t, kLyrics3BeginLength> begin;
  ReadAt(stream, start, begin.data(), kLyrics3BeginLength);
  if (!StartsWith(begin, kLyricsBegin)) {
    location.State = ltsNoBegin;
    return location;
  }
  // A size that reaches back past the tag's own start to an older
  // "LYRICSBEGIN" leads to bytes that are no fields: such a block is not
  // taken for one tag.
  if (!FieldsEndAt(stream, start + kLyrics3BeginLength, end - kLyrics3FooterLength)) {
    location.State = ltsBadFields;
    return location;
  }
  location.State = ltsFound;
  location.Start = start;
  return location;
}


// --- TID3LyricsFrame ---

int TID3LyricsFrame::Index() const {
  if (!Parent) return -1;
  const auto& list = Parent->LyricsFrames;
  const auto found = std::find_if(list.begin(), list.end(), [this](const auto& f) { return f.get() == this; });
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}


// --- Lyrics fields ---

std::u16string TID3v1Tag::Lyrics() const {
  for (auto it = LyricsFrames.rbegin(); it != LyricsFrames.rend(); ++it) {
    if ((*it)->ID == u"LYR") return (*it)->Data;
  }
  return {};
}

void TID3v1Tag::SetLyrics(const std::u16string& Text) {
  if (TID3LyricsFrame* frame = FindLyricsFrame(u"LYR")) {
    if (Text.empty()) {
      DeleteLyricsFrame(frame->Index());
    } else {
      frame->Data = Text;
    }
  } else if (!Text.empty()) {
    SetLyricsFrame(u"LYR", Text);
  }
}

TID3LyricsFrame* TID3v1Tag::FindLyricsFrame(const std::u16string& ID) const {
  for (const auto& frame : LyricsFrames) {
    if (frame->ID == ID) return frame.get();
  }
  return nullptr;
}

TID3LyricsFrame* TID3v1Tag::AddLyricsFrame(const std::u16string& ID) {
  try {
    auto frame = std::make_unique<TID3LyricsFrame>(this);
    frame->ID = ID;
    LyricsFrames.push_back(std::move(frame));
    return LyricsFrames.back().get();
  } catch (const std::exception&) {
    return nullptr;
  }
}

TID3LyricsFrame* TID3v1Tag::SetLyricsFrame(const std::u16string& ID, const std::u16string& Value) {
  TID3LyricsFrame* frame = FindLyricsFrame(ID);
  if (!frame) frame = AddLyricsFrame(ID);
  if (!frame) return nullptr;
  try {
    frame->Data = Value;
  } catch (const std::exception&) {
    return nullptr;
  }
  return frame;
}

bool TID3v1Tag::DeleteLyricsFrame(int Index) {
  if (Index < 0 || Index >= static_cast<int>(LyricsFrames.size())) return false;
  LyricsFrames.erase(LyricsFrames.begin() + Index);
  return true;
}

bool TID3v1Tag::DeleteLyricsFrame(const std::u16string& ID) {
  const TID3LyricsFrame* frame = FindLyricsFrame(ID);
  return frame && DeleteLyricsFrame(frame->Index());
}


int TID3v1Tag::LoadLyricsTag(TStream& TagStream) {
  try {
    const std::int64_t size = TagStream.Size();
    if (size < kID3v1TagSize) return id3v1rNoTag;
    const std::int64_t end = size - kID3v1TagSize;
    const TLyricsTagLocation location = LocateLyricsTag(TagStream, end);
    switch (location.State) {
      case ltsNone:
      case ltsOutOfRange: return id3v1rNoTag;
      case ltsBadSize:
      case ltsBadFields: return id3v1rReadError;
      case ltsNoBegin:
        FLyricsTagSize = static_cast<std::uint32_t>(location.SizeField + kLyrics3FooterLength);
        return id3v1rNoTag;
      case ltsFound: break;
    }
    FLyricsTagSize = static_cast<std::uint32_t>(location.SizeField + kLyrics3FooterLength);

    // The fields lie between "LYRICSBEGIN" and the footer; the size field
    // bounds them (at most 999,999 bytes), and each field must end inside them.
    TBytes fields(static_cast<std::size_t>(location.SizeField - kLyrics3BeginLength));
    ReadAt(TagStream, location.Start + kLyrics3BeginLength, fields.data(), static_cast<std::int64_t>(fields.size()));
    struct TParsedField {
      std::u16string ID, Data;
    };
    std::vector<TParsedField> parsed;
    std::size_t position = 0;
    while (position < fields.size()) {
      if (fields.size() - position < kFieldHeaderLength) return id3v1rReadError;
      const std::span<const std::uint8_t> header(fields.data() + position, kFieldHeaderLength);
      const std::optional<std::int64_t> length = ParseDigits(header.subspan(kFieldIDLength));
      position += kFieldHeaderLength;
      if (!length || static_cast<std::size_t>(*length) > fields.size() - position) return id3v1rReadError;
      const std::span<const std::uint8_t> content(fields.data() + position, static_cast<std::size_t>(*length));
      position += content.size();
      parsed.push_back({Latin1ToString(header.first(kFieldIDLength)), DecodeLyricsContent(content)});
    }

    for (TParsedField& field : parsed) {
      if (field.ID == u"IND") {
        LyricsHasTimeStamp = field.Data.size() > 1 && field.Data[1] == u'1';
        InhibitTracksForRandomSelection = field.Data.size() > 2 && field.Data[2] == u'1';
      }
      // The extended fields carry the whole text of a field that ID3v1 cuts at 30 bytes.
      auto extend = [&](std::u16string& shortText) {
        if (shortText.empty() || field.Data.find(shortText) != std::u16string::npos) shortText = field.Data;
      };
      if (field.ID == u"EAL") extend(Album);
      if (field.ID == u"EAR") extend(Artist);
      if (field.ID == u"ETT") extend(Title);
      auto frame = std::make_unique<TID3LyricsFrame>(this);
      frame->ID = std::move(field.ID);
      frame->Data = std::move(field.Data);
      LyricsFrames.push_back(std::move(frame));
    }
    return id3v1rSuccess;
  } catch (const std::exception&) {
    return id3v1rReadError;
  }
}


std::optional<TBytes> TID3v1Tag::BuildLyricsTag() const {
  const bool hasLyrics = FindLyricsFrame(u"LYR") != nullptr;
  std::string tag(kLyricsBegin);
  tag += "IND" + Digits(kIndicatorLength, kFieldLengthDigits);
  for (bool flag : {hasLyrics, LyricsHasTimeStamp, InhibitTracksForRandomSelection}) tag += flag ? '1' : '0';
  for (const auto& frame : LyricsFrames) {
    if (frame->Data.empty() || frame->ID == u"IND") continue;
    const std::string id = StringToAnsi(frame->ID);
    // Any other length would shift every byte behind it and break the tag.
    if (id.size() != kFieldIDLength) return std::nullopt;
    const std::u16string& text = frame->ID == u"EAL"   ? Album
                                 : frame->ID == u"EAR" ? Artist
                                 : frame->ID == u"ETT" ? Title
                                                       : frame->Data;
    const std::string content = StringToUtf8(text);
    // The length fields cannot state more; such a tag is refused, not written wrong.
    if (static_cast<std::int64_t>(content.size()) > kLyrics3MaxFieldLength) return std::nullopt;
    tag += id + Digits(static_cast<std::int64_t>(content.size()), kFieldLengthDigits) + content;
    if (static_cast<std::int64_t>(tag.size()) > kLyrics3MaxSize) return std::nullopt;
  }
  tag += Digits(static_cast<std::int64_t>(tag.size()), kSizeDigits);
  tag += kLyricsEnd;
  return TBytes(tag.begin(), tag.end());
}


}  // namespace tags
