// ID3v1 and Lyrics3 v2 tags: parsing, building, and replacing them in place at
// the end of a file or stream.
//
// Every save first works out, from the tags it can identify, where the old end
// tags begin (the "cut"), builds the new tags in memory, and only then writes:
// the bytes in front of the cut are never touched, and a write that fails puts
// the old tail back. Sizes read from a file are checked against the file before
// they are used.
#include "id3v1/ID3v1Tag.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string_view>

#include "core/ByteOrder.h"
#include "core/FileAttributes.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/TextCodec.h"

namespace tags {
namespace {

// --- The 128-byte ID3v1 tag ---
constexpr std::size_t kSignatureOffset = 0;
constexpr std::size_t kSignatureLength = kID3v1Signature.size();
constexpr std::size_t kTitleOffset = 3;
constexpr std::size_t kArtistOffset = 33;
constexpr std::size_t kAlbumOffset = 63;
constexpr std::size_t kNameLength = 30;
constexpr std::size_t kYearOffset = 93;
constexpr std::size_t kYearLength = 4;
constexpr std::size_t kCommentOffset = 97;
constexpr std::size_t kCommentLength = 30;
// Version 1.1: a zero in the comment's 29th byte marks the next byte as the track.
constexpr std::size_t kTrackMarkerOffset = 125;
constexpr std::size_t kTrackOffset = 126;
constexpr std::size_t kGenreOffset = 127;
constexpr std::size_t kBlockSize = static_cast<std::size_t>(kID3v1TagSize);

static_assert(kBlockSize == 128);
static_assert(kTitleOffset == kSignatureOffset + kSignatureLength);
static_assert(kArtistOffset == kTitleOffset + kNameLength);
static_assert(kAlbumOffset == kArtistOffset + kNameLength);
static_assert(kYearOffset == kAlbumOffset + kNameLength);
static_assert(kCommentOffset == kYearOffset + kYearLength);
static_assert(kTrackMarkerOffset == kCommentOffset + 28);
static_assert(kTrackOffset == kTrackMarkerOffset + 1);
static_assert(kGenreOffset == kCommentOffset + kCommentLength);
static_assert(kGenreOffset == kBlockSize - 1);

using TID3v1Block = std::array<std::uint8_t, kBlockSize>;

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

enum class TLyricsTagState {
  ltsNone,        // no "LYRICS200" before the given end
  ltsBadSize,     // "LYRICS200", but the size field is not a number
  ltsOutOfRange,  // a size that the bytes in front cannot hold
  ltsNoBegin,     // no "LYRICSBEGIN" where the size points
  ltsFound,
};
using enum TLyricsTagState;

struct TLyricsTagLocation {
  TLyricsTagState State = ltsNone;
  std::int64_t SizeField = 0;  // the size field's value
  std::int64_t Start = 0;      // where "LYRICSBEGIN" stands (ltsFound)
};

void ReadAt(TStream& stream, std::int64_t position, void* buffer, std::int64_t count) {
  stream.SetPosition(position);
  stream.ReadBuffer(buffer, count);
}

// Looks for a Lyrics3 v2 tag that ends at End. The size field is checked
// against the bytes in front of the footer before it is used, so a crafted size
// can neither point before the start of the stream nor make a tag that does not
// hold even "LYRICSBEGIN".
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
  location.State = ltsFound;
  location.Start = start;
  return location;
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

// --- Files ---

// Makes room for a file to grow to newSize before any old byte is overwritten,
// so that a full disk or a file-size limit fails the save while the file is
// still whole. False only for those failures; a file system that cannot
// reserve space is written without.
bool ReserveFileSpace(TFileStream& file, std::int64_t oldSize, std::int64_t newSize) {
  if (newSize <= oldSize) return true;
  const int error = ::posix_fallocate(file.Handle(), oldSize, newSize - oldSize);
  if (error == 0) return true;
  // Whatever was reserved before the failure goes again.
  if (::ftruncate(file.Handle(), oldSize) != 0) {
    // Nothing more can be done here; the caller reports the write error.
  }
  return error != ENOSPC && error != EFBIG && error != EDQUOT;
}

// Replaces everything from cut to the end of the stream by newTail. cut lies
// at or behind the start of the old end tags, so only tag bytes change. When
// the write fails, the old tail is written back. Returns false on failure.
bool ReplaceTail(TStream& stream, std::int64_t cut, std::span<const std::uint8_t> newTail) {
  const std::int64_t oldSize = stream.Size();
  const std::int64_t newSize = cut + static_cast<std::int64_t>(newTail.size());
  TBytes oldTail(static_cast<std::size_t>(oldSize - cut));
  ReadAt(stream, cut, oldTail.data(), static_cast<std::int64_t>(oldTail.size()));
  auto* file = dynamic_cast<TFileStream*>(&stream);
  if (file && !ReserveFileSpace(*file, oldSize, newSize)) return false;
  try {
    stream.SetPosition(cut);
    stream.WriteBuffer(newTail.data(), static_cast<std::int64_t>(newTail.size()));
    if (stream.Size() != newSize) stream.SetSize(newSize);
    if (file && !file->Flush()) throw EWriteError("cannot flush the file");
    return true;
  } catch (const std::exception&) {
    try {
      stream.SetPosition(cut);
      stream.WriteBuffer(oldTail.data(), static_cast<std::int64_t>(oldTail.size()));
      stream.SetSize(oldSize);
      if (file) file->Flush();
    } catch (const std::exception&) {
      // The old tail could not be put back either; the write error is reported.
    }
    return false;
  }
}

}  // namespace

// --- TID3LyricsFrame ---

int TID3LyricsFrame::Index() const {
  if (!Parent) return -1;
  const auto& list = Parent->LyricsFrames;
  const auto found = std::find_if(list.begin(), list.end(), [this](const auto& f) { return f.get() == this; });
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// --- TID3v1Tag: life and fields ---

TID3v1Tag::TID3v1Tag()
    : TrimText(ID3v1Settings.TrimText),
      TreatUnknownGenresAsOther(ID3v1Settings.TreatUnknownGenresAsOther),
      ReturnANSIText(ID3v1Settings.ReturnANSIText),
      SetANSIText(ID3v1Settings.SetANSIText),
      PreserveFileDateTime(ID3v1Settings.PreserveFileDateTime) {
  Clear();
}

TID3v1Tag::~TID3v1Tag() = default;

void TID3v1Tag::Clear() {
  SourceFileName.clear();
  Title.clear();
  Artist.clear();
  Album.clear();
  Year.clear();
  Comment.clear();
  Genre.clear();
  TrackString.clear();
  Loaded = false;
  Revision1 = false;
  Track = 0;
  LyricsFrames.clear();
  FLyricsTagSize = 0;
  FFileSize = 0;
}

bool TID3v1Tag::Assign(const TID3v1Tag& Source) {
  if (&Source == this) return true;
  try {
    Clear();
    SourceFileName = Source.SourceFileName;
    Loaded = Source.Loaded;
    Revision1 = Source.Revision1;
    Title = Source.Title;
    Artist = Source.Artist;
    Album = Source.Album;
    Year = Source.Year;
    Comment = Source.Comment;
    Track = Source.Track;
    Genre = Source.Genre;
    for (const auto& frame : Source.LyricsFrames) {
      auto copy = std::make_unique<TID3LyricsFrame>(this);
      copy->ID = frame->ID;
      copy->Data = frame->Data;
      LyricsFrames.push_back(std::move(copy));
    }
    LyricsHasTimeStamp = Source.LyricsHasTimeStamp;
    InhibitTracksForRandomSelection = Source.InhibitTracksForRandomSelection;
    return true;
  } catch (const std::exception&) {
    Clear();
    return false;
  }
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

// --- Loading ---

int TID3v1Tag::LoadFromFile(const std::u16string& FileName) {
  Clear();
  Loaded = false;
  const std::optional<std::string> name = NativeFileName(FileName);
  if (!name) return id3v1rFileError;
  struct stat st {};
  if (::stat(name->c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? id3v1rFileError : id3v1rUnexpectedError;
  }
  const auto file = TFileStream::Open(*name, TFileMode::fmOpenRead);
  if (!file) return id3v1rUnexpectedError;
  const int result = LoadFromStream(*file);
  if (result == id3v1rSuccess) SourceFileName = FileName;
  return result;
}

int TID3v1Tag::LoadFromMemory(const void* MemoryAddress) {
  if (!MemoryAddress) {
    Clear();
    return id3v1rNoTag;
  }
  try {
    const auto* bytes = static_cast<const std::uint8_t*>(MemoryAddress);
    TMemoryStream stream(TBytes(bytes, bytes + kBlockSize));
    return LoadFromStream(stream);
  } catch (const std::exception&) {
    Clear();
    return id3v1rUnexpectedError;
  }
}

int TID3v1Tag::LoadFromStream(TStream& TagStream) {
  Loaded = false;
  Clear();
  try {
    FFileSize = TagStream.Size();
  } catch (const std::exception&) {
    return id3v1rUnexpectedError;
  }
  try {
    // Bytes behind the end of a short stream read as zeros.
    TID3v1Block block{};
    TagStream.SetPosition(FFileSize > kID3v1TagSize ? FFileSize - kID3v1TagSize : 0);
    TagStream.Read(block.data(), kID3v1TagSize);
    if (!StartsWith(block, kID3v1Signature)) return id3v1rNoTag;

    auto text = [&](std::size_t offset, std::size_t length) {
      const std::span<const std::uint8_t> field(block.data() + offset, length);
      const auto end = std::find(field.begin(), field.end(), 0);
      const std::span<const std::uint8_t> bytes(field.begin(), end);
      return ReturnANSIText ? AnsiToString(bytes) : Latin1ToString(bytes);
    };
    Title = text(kTitleOffset, kNameLength);
    Artist = text(kArtistOffset, kNameLength);
    Album = text(kAlbumOffset, kNameLength);
    Year = text(kYearOffset, kYearLength);
    Comment = text(kCommentOffset, kCommentLength);
    const std::uint8_t genre = block[kGenreOffset];
    Genre = TreatUnknownGenresAsOther ? GenreNameOrOther(genre) : GenreNameOf(genre);
    if (TrimText) {
      for (std::u16string* field : {&Title, &Artist, &Album, &Year, &Comment, &Genre}) *field = TrimControl(*field);
    }
    if (block[kTrackMarkerOffset] == 0) {
      Track = block[kTrackOffset];
      TrackString = AsciiToString(std::to_string(Track));
      Revision1 = true;
    } else {
      Track = 0;
      TrackString.clear();
      Revision1 = false;
    }
    if (FFileSize > kID3v1TagSize && LoadLyricsTag(TagStream) == id3v1rReadError) {
      Clear();
      return id3v1rReadError;
    }
    Loaded = true;
    return id3v1rSuccess;
  } catch (const std::exception&) {
    Clear();
    return id3v1rReadError;
  }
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
      case ltsBadSize: return id3v1rReadError;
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

// --- Saving ---

TBytes TID3v1Tag::BuildID3v1Tag() const {
  TBytes block(kBlockSize, 0);
  std::copy(kID3v1Signature.begin(), kID3v1Signature.end(), block.begin());
  auto put = [&](const std::u16string& text, std::size_t offset, std::size_t length) {
    const std::string bytes = SetANSIText ? StringToAnsi(text) : StringToLowBytes(text);
    std::copy_n(bytes.begin(), std::min(length, bytes.size()), block.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(Title, kTitleOffset, kNameLength);
  put(Artist, kArtistOffset, kNameLength);
  put(Album, kAlbumOffset, kNameLength);
  put(Year, kYearOffset, kYearLength);
  put(Comment, kCommentOffset, kCommentLength);
  block[kGenreOffset] = GenreIndexOf(Genre);
  if (block[kTrackMarkerOffset] == 0) block[kTrackOffset] = Track;
  return block;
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

int TID3v1Tag::SaveToStream(TStream& TagStream, bool WriteLyricsTag) {
  std::int64_t size = 0;
  TID3v1Block last{};
  try {
    size = TagStream.Size();
    TagStream.SetPosition(size > kID3v1TagSize ? size - kID3v1TagSize : 0);
    TagStream.Read(last.data(), kID3v1TagSize);
  } catch (const std::exception&) {
    return id3v1rReadError;
  }
  const bool hasID3v1 = StartsWith(last, kID3v1Signature);
  try {
    TBytes tail;
    std::int64_t cut = size;
    if (!WriteLyricsTag) {
      // The old ID3v1 tag is overwritten in place (a Lyrics3 tag before it stays valid), or one is appended.
      if (hasID3v1) cut = size > kID3v1TagSize ? size - kID3v1TagSize : 0;
    } else {
      if (hasID3v1 && size >= kID3v1TagSize) {
        cut = size - kID3v1TagSize;
        // An unidentifiable block before the ID3v1 tag stays where it is: only
        // bytes known to be tag bytes are replaced.
        const TLyricsTagLocation before = LocateLyricsTag(TagStream, cut);
        if (before.State == ltsFound) cut = before.Start;
      }
      // A Lyrics3 tag that now ends the stream is replaced as well.
      const TLyricsTagLocation atEnd = LocateLyricsTag(TagStream, cut);
      if (atEnd.State == ltsFound) cut = atEnd.Start;
      std::optional<TBytes> lyrics = BuildLyricsTag();
      if (!lyrics) return id3v1rUnexpectedError;
      tail = std::move(*lyrics);
    }
    const TBytes id3v1 = BuildID3v1Tag();
    tail.insert(tail.end(), id3v1.begin(), id3v1.end());
    return ReplaceTail(TagStream, cut, tail) ? id3v1rSuccess : id3v1rWriteError;
  } catch (const std::exception&) {
    return id3v1rWriteError;
  }
}

int TID3v1Tag::LyricsTagSaveToStream(TStream& TagStream) {
  try {
    const std::int64_t size = TagStream.Size();
    const TLyricsTagLocation location = LocateLyricsTag(TagStream, size);
    const std::int64_t cut = location.State == ltsFound ? location.Start : size;
    const std::optional<TBytes> lyrics = BuildLyricsTag();
    if (!lyrics) return id3v1rUnexpectedError;
    return ReplaceTail(TagStream, cut, *lyrics) ? id3v1rSuccess : id3v1rUnexpectedError;
  } catch (const std::exception&) {
    return id3v1rUnexpectedError;
  }
}

int TID3v1Tag::SaveToFile(const std::u16string& FileName, bool WriteLyricsTag) {
  const std::optional<std::string> name = NativeFileName(FileName);
  if (!name) return id3v1rFileError;
  struct stat st {};
  const bool existed = ::stat(name->c_str(), &st) == 0;
  if (!existed && errno != ENOENT) return id3v1rFileError;
  if (existed && IsReadOnlyMode(st.st_mode)) return id3v1rReadOnly;

  std::unique_ptr<TFileStream> file;
  bool created = false;
  if (existed) {
    file = TFileStream::Open(*name, TFileMode::fmOpenReadWrite);
  } else {
    file = TFileStream::Open(*name, TFileMode::fmCreateExclusive);
    created = file != nullptr;
  }
  if (!file) return id3v1rFileError;

  const int result = SaveToStream(*file, WriteLyricsTag);
  if (existed && PreserveFileDateTime) SetFileTimes(*name, st.st_mtim);
  if (result == id3v1rSuccess) {
    SourceFileName = FileName;
  } else if (created) {
    // A file that this save created and could not fill goes again.
    file.reset();
    ::unlink(name->c_str());
  }
  return result;
}

// --- Stripping ---

int StripEndTags(TStream& TagStream) {
  try {
    const std::int64_t size = TagStream.Size();
    if (size < kID3v1TagSize) return id3v1rNoTag;
    TID3v1Block last{};
    ReadAt(TagStream, size - kID3v1TagSize, last.data(), kID3v1TagSize);
    if (!StartsWith(last, kID3v1Signature)) return id3v1rNoTag;
    const TLyricsTagLocation lyrics = LocateLyricsTag(TagStream, size - kID3v1TagSize);
    switch (lyrics.State) {
      case ltsFound: TagStream.SetSize(lyrics.Start); break;
      case ltsNone: TagStream.SetSize(size - kID3v1TagSize); break;
      // "LYRICS200" without a tag that can be located: where it starts is
      // unknown, so nothing is cut, and that is no success.
      case ltsBadSize:
      case ltsOutOfRange:
      case ltsNoBegin: return id3v1rNoTag;
    }
    return id3v1rSuccess;
  } catch (const std::exception&) {
    return id3v1rUnexpectedError;
  }
}

int StripEndTagsFromFile(const std::u16string& FileName, bool PreserveDate) {
  const std::optional<std::string> name = NativeFileName(FileName);
  if (!name) return id3v1rNoTag;
  struct stat st {};
  if (::stat(name->c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? id3v1rNoTag : id3v1rFileError;
  if (IsReadOnlyMode(st.st_mode)) return id3v1rReadOnly;
  const auto file = TFileStream::Open(*name, TFileMode::fmOpenReadWrite);
  if (!file) return id3v1rFileError;
  int result = StripEndTags(*file);
  if (result == id3v1rSuccess && !file->Flush()) result = id3v1rUnexpectedError;
  if (PreserveDate) SetFileTimes(*name, st.st_mtim);
  return result;
}

}  // namespace tags
