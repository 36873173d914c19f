// The Lyrics3 v2 tag that may stand in front of an ID3v1 tag: its fields
// (TID3LyricsFrame, kept in TID3v1Tag::LyricsFrames) and the search for it
// at the end of a stream. TID3v1Tag reads, builds and saves it (its lyrics
// members are in Lyrics3Tag.cpp).
//
// A tag is "LYRICSBEGIN", fields (a 3-byte identifier, a 5-digit content
// length and the content), the 6-digit size and "LYRICS200".
#pragma once

#include <cstdint>
#include <string>

#include "core/Stream.h"

namespace tags {

// "LYRICSBEGIN", the 6-digit size and "LYRICS200": what a Lyrics3 v2 tag adds
// to its fields. The size field counts the fields and "LYRICSBEGIN".
inline constexpr std::int64_t kLyrics3BeginLength = 11;
inline constexpr std::int64_t kLyrics3FooterLength = 15;
// The largest values the 5-digit field length and the 6-digit tag size can state.
inline constexpr std::int64_t kLyrics3MaxFieldLength = 99999;
inline constexpr std::int64_t kLyrics3MaxSize = 999999;

class TID3v1Tag;

// One Lyrics3 v2 field: a three-character identifier and its content.
class TID3LyricsFrame {
 public:
  explicit TID3LyricsFrame(TID3v1Tag* Owner) : Parent(Owner) {}

  TID3v1Tag* Parent;
  std::u16string ID;
  std::u16string Data;

  // The position in the parent's list, -1 when it is in none.
  int Index() const;
};

// What the search for a tag that ends at a given place found.
enum class TLyricsTagState {
  ltsNone,        // no "LYRICS200" before the given end
  ltsBadSize,     // "LYRICS200", but the size field is not a number
  ltsOutOfRange,  // a size that the bytes in front cannot hold
  ltsNoBegin,     // no "LYRICSBEGIN" where the size points
  ltsBadFields,   // "LYRICSBEGIN", but no fields that end at the footer behind it
  ltsFound,
};
struct TLyricsTagLocation {
  TLyricsTagState State = TLyricsTagState::ltsNone;
  std::int64_t SizeField = 0;  // the size field's value
  std::int64_t Start = 0;      // where "LYRICSBEGIN" stands (ltsFound)
};

// Looks for a Lyrics3 v2 tag that ends at end; the stream's position moves.
TLyricsTagLocation LocateLyricsTag(TStream& stream, std::int64_t end);

// Reads count bytes at position; the stream's EReadError passes when they
// are not all there.
void ReadAt(TStream& stream, std::int64_t position, void* buffer, std::int64_t count);

}  // namespace tags
