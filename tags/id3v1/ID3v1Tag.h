// The tags at the end of an audio file: the 128-byte ID3v1 tag (and its 1.1
// form with a track number) and the Lyrics3 v2 tag that may stand in front of it.
//
// TID3v1Tag loads from a file, a stream or a 128-byte block, saves into a file
// or a stream, and StripEndTags/StripEndTagsFromFile remove both tags. Every
// operation returns one of the id3v1r* codes below and never throws. Saves work
// in place at the end of the file: only old tag bytes are overwritten or cut
// off, and a save that cannot complete leaves the file as it was.
//
// Text fields use ISO-8859-1 in the ID3v1 tag. Lyrics3 fields are written as
// UTF-8; on reading, a field that is valid UTF-8 is decoded as such and any
// other field byte by byte, so that other writers' Latin-1 fields still read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Stream.h"
#include "id3v1/ID3v1Genres.h"
#include "id3v1/Lyrics3Tag.h"

namespace tags {

// Result codes of the ID3v1 and Lyrics3 operations.
inline constexpr int id3v1rSuccess = 0;
inline constexpr int id3v1rFileError = 3;       // missing (load), cannot be opened or created (save, strip)
inline constexpr int id3v1rReadError = 4;       // the tag could not be parsed, or the old end not read
inline constexpr int id3v1rWriteError = 5;      // writing the tag failed
inline constexpr int id3v1rReadOnly = 6;        // read-only file; nothing written
inline constexpr int id3v1rNoTag = 0xFFFF;      // no ID3v1 tag, no memory block, or an unexpected failure
inline constexpr int id3v1rUnexpectedError = 0xFFFF;

inline constexpr std::int64_t kID3v1TagSize = 128;
// The three bytes that open an ID3v1 tag.
inline constexpr std::string_view kID3v1Signature = "TAG";
// The defaults that every new TID3v1Tag copies.
struct TID3v1Settings {
  bool TrimText = true;
  bool TreatUnknownGenresAsOther = false;
  bool ReturnANSIText = true;
  bool SetANSIText = true;
  bool PreserveFileDateTime = false;
};

inline TID3v1Settings ID3v1Settings;

class TID3v1Tag {
 public:
  TID3v1Tag();
  ~TID3v1Tag();
  // Lyrics fields point back at their tag: a tag is neither copied nor moved (use Assign).
  TID3v1Tag(const TID3v1Tag&) = delete;
  TID3v1Tag& operator=(const TID3v1Tag&) = delete;

  std::u16string SourceFileName;
  bool Loaded = false;
  bool Revision1 = false;
  std::u16string Title;
  std::u16string Artist;
  std::u16string Album;
  std::u16string Year;
  std::u16string Comment;
  std::uint8_t Track = 0;
  std::u16string TrackString;
  std::u16string Genre;
  std::vector<std::unique_ptr<TID3LyricsFrame>> LyricsFrames;
  bool LyricsHasTimeStamp = false;
  bool InhibitTracksForRandomSelection = false;
  bool TrimText;
  bool TreatUnknownGenresAsOther;
  bool ReturnANSIText;
  bool SetANSIText;
  bool PreserveFileDateTime;

  // Empties the fields and the lyrics; keeps the options and the two IND flags.
  void Clear();

  int LoadFromFile(const std::u16string& FileName);
  int LoadFromStream(TStream& TagStream);
  // The 128 bytes at MemoryAddress, taken as a whole stream.
  int LoadFromMemory(const void* MemoryAddress);
  // Reads the Lyrics3 v2 tag in front of the stream's ID3v1 tag: 0 when found,
  // id3v1rNoTag when there is none, id3v1rReadError when it is malformed (no field
  // is then added).
  int LoadLyricsTag(TStream& TagStream);

  int SaveToFile(const std::u16string& FileName, bool WriteLyricsTag);
  int SaveToStream(TStream& TagStream, bool WriteLyricsTag);
  // Replaces a Lyrics3 v2 tag at the stream's end, or appends one.
  int LyricsTagSaveToStream(TStream& TagStream);

  std::u16string Lyrics() const;
  void SetLyrics(const std::u16string& Text);
  TID3LyricsFrame* FindLyricsFrame(const std::u16string& ID) const;
  TID3LyricsFrame* AddLyricsFrame(const std::u16string& ID);
  TID3LyricsFrame* SetLyricsFrame(const std::u16string& ID, const std::u16string& Value);
  bool DeleteLyricsFrame(int Index);
  bool DeleteLyricsFrame(const std::u16string& ID);

  bool Assign(const TID3v1Tag& Source);

  std::uint32_t LyricsSize() const { return FLyricsTagSize; }
  std::int64_t FileSize() const { return FFileSize; }

 private:
  // The 128 bytes of the ID3v1 tag for the current fields.
  std::vector<std::uint8_t> BuildID3v1Tag() const;
  // The whole Lyrics3 v2 tag; null when a field cannot be expressed (an
  // identifier that is not three bytes, content over 99,999 bytes, a tag over
  // 999,999 bytes): such a tag is refused rather than written corrupt.
  std::optional<std::vector<std::uint8_t>> BuildLyricsTag() const;

  std::uint32_t FLyricsTagSize = 0;
  std::int64_t FFileSize = 0;
};

// Removes the ID3v1 tag at the end of the stream and a Lyrics3 v2 tag in front
// of it: 0 when they were cut off, id3v1rNoTag when there was nothing that could
// be removed safely (nothing changes) or the stream failed.
int StripEndTags(TStream& TagStream);
int StripEndTagsFromFile(const std::u16string& FileName, bool PreserveDate);

}  // namespace tags
