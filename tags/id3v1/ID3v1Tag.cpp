// ID3v1 tags: parsing and building them, and replacing the end tags (ID3v1
// and Lyrics3 v2, whose own code is in Lyrics3Tag.cpp) in place at the end of
// a file or stream.
//
// Every save first works out, from the tags it can identify, where the old end
// tags begin (the "cut"), builds the new tags in memory, and only then writes:
// the bytes in front of the cut are never touched, and a write that fails puts
// the old tail back. Sizes read from a file are checked against the file before
// they are used.
#include "id3v1/ID3v1Tag.h"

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
#include "id3v1/Lyrics3Tag.h"

namespace tags {
namespace {

using enum TLyricsTagState;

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

// --- Files ---

// Replaces everything from cut to the end of the stream by newTail. cut lies
// at or behind the start of the old end tags, so only tag bytes change. When
// the write fails, the old tail is written back. Returns false on failure.
bool ReplaceTail(TStream& stream, std::int64_t cut, std::span<const std::uint8_t> newTail) {
  const std::int64_t oldSize = stream.Size();
  const std::int64_t newSize = cut + static_cast<std::int64_t>(newTail.size());
  TBytes oldTail(static_cast<std::size_t>(oldSize - cut));
  ReadAt(stream, cut, oldTail.data(), static_cast<std::int64_t>(oldTail.size()));
  // Room for the growth first: a full disk then fails the save before any
  // old byte changes.
  if (!stream.Reserve(newSize)) return false;
  try {
    stream.SetPosition(cut);
    stream.WriteBuffer(newTail.data(), static_cast<std::int64_t>(newTail.size()));
    if (stream.Size() != newSize) stream.SetSize(newSize);
    // Out of any buffer and onto the disk here, where a failure can still
    // put the old tail back.
    if (!stream.Flush()) throw EWriteError("cannot bring the tail to the medium");
    return true;
  } catch (const std::exception&) {
    try {
      stream.SetPosition(cut);
      stream.WriteBuffer(oldTail.data(), static_cast<std::int64_t>(oldTail.size()));
      stream.SetSize(oldSize);
      stream.Flush();
    } catch (const std::exception&) {
      // The old tail could not be put back either; the write error is reported.
    }
    return false;
  }
}

}  // namespace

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
  // "TAG" at the start of a stream shorter than a tag begins no tag to
  // replace: those bytes stay, and the new tag goes behind them.
  const bool hasID3v1 = size >= kID3v1TagSize && StartsWith(last, kID3v1Signature);
  try {
    TBytes tail;
    std::int64_t cut = size;
    if (!WriteLyricsTag) {
      // The old ID3v1 tag is overwritten in place (a Lyrics3 tag before it stays valid), or one is appended.
      if (hasID3v1) cut = size - kID3v1TagSize;
    } else {
      if (hasID3v1) {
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
      case ltsNoBegin:
      case ltsBadFields: return id3v1rNoTag;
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
