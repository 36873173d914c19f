// Pieces that the typed accessors use to read and write frame bodies: the
// bytes behind the fields, play counters, the encoding byte, the text
// readers of the four ID3v2 encodings, fixed-width integers, texts in the
// three encodings the library writes, terminators, and string lists.
//
// Short data never makes a reader fail: missing bytes read as zeros.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

// The body's bytes from its position to its end (none when the position
// stands at or past the end); valid until the body changes.
std::span<const std::uint8_t> RestOfBody(TMemoryStream& body);
// A play counter of any number of big-endian bytes; a longer counter keeps
// its last four bytes.
std::uint32_t ParsePlayCounter(std::span<const std::uint8_t> bytes);

// FF FE → false (little-endian), FE FF → true (big-endian), consumed; anything
// else is given back and the default is the answer.
bool ReadUnicodeBOM(TStream& stream, bool defaultBigEndian);
// One byte; a value above 3 is no encoding byte: it is given back and 0 returned.
std::uint8_t ReadTextEncoding(TStream& stream);
// One string in ID3v2 text encoding 0..3 up to its terminator (consumed) or
// the end of the stream. bigEndian carries the UTF-16 byte order from one
// string of a body to the next; terminated tells whether a terminator was met.
std::u16string ReadTerminatedString(TStream& stream, std::uint8_t encoding, bool* bigEndian = nullptr,
                                    bool* terminated = nullptr);

// The values of a text body from the stream's position on, joined by CR LF:
// each value runs to its terminator, and the last one ends the body (or has
// no terminator).
std::u16string ReadJoinedValues(TStream& stream, std::uint8_t encoding, bool& bigEndian);

// The ID3v2 encoding byte written for a TID3v2TextEncoding: 1, 3 or 0.
std::uint8_t EncodingByteOf(TID3v2TextEncoding encoding);

void WriteByte(TStream& stream, std::uint8_t value);
// Fixed-width integers in the byte order their fields use.
void WriteBE16(TStream& stream, std::uint16_t value);
void WriteBE32(TStream& stream, std::uint32_t value);
void WriteLE32(TStream& stream, std::uint32_t value);
void WriteBytes(TStream& stream, std::string_view bytes);
void WriteBytes(TStream& stream, std::span<const std::uint8_t> bytes);
void WriteEncodingByte(TStream& stream, TID3v2TextEncoding encoding);
// The text in the encoding: teUnicode as UTF-16 little-endian (after the mark
// FF FE when withBOM), teUTF8 as UTF-8, teANSI in the single-byte code page.
void WriteText(TStream& stream, std::u16string_view text, TID3v2TextEncoding encoding, bool withBOM);
// 00 00 for teUnicode, 00 otherwise.
void WriteTerminator(TStream& stream, TID3v2TextEncoding encoding);
// Mark (teUnicode), text and terminator.
void WriteTerminatedText(TStream& stream, std::u16string_view text, TID3v2TextEncoding encoding);

// A string list's text is its lines joined by CR LF; a text splits at CR LF,
// CR or LF, and a final line break adds no empty line.
TStrings SplitLines(std::u16string_view text);
std::u16string JoinLines(const TStrings& lines);

}  // namespace tags
