// Stream routines shared by the whole ID3v2 module: reads that leave zeros
// where the data ends (bytes and fixed-width integers), the text readers of frame bodies, the "ID3" signature
// test and search, and the tag size at a place.
//
// Short data never makes these fail: missing bytes read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Stream.h"

namespace tags {

// Fills count bytes of buffer with 0, then reads up to count bytes into it.
std::int64_t ReadZeroFilled(TStream& stream, void* buffer, std::int64_t count);
std::uint8_t ReadByteZeroFilled(TStream& stream);
// Fixed-width integers at the stream's position, read the same way; named
// apart from ByteOrder.h's readers of byte arrays.
std::uint16_t ReadBE16From(TStream& stream);
std::uint32_t ReadBE32From(TStream& stream);
std::uint32_t ReadLE32From(TStream& stream);
std::uint64_t ReadBE64From(TStream& stream);
std::uint64_t ReadLE64From(TStream& stream);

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

// Reads three bytes; true when they are "ID3". The position moves three bytes
// on in every case.
bool IsID3Signature(TStream& stream);
// Looks for "ID3" within the next maxLength bytes; on a hit the stream stands
// on it, otherwise where it was.
bool SearchID3Signature(TStream& stream, std::int64_t maxLength);
// The total size (header size field + 10) of the ID3v2 tag whose ten header
// bytes are given, 0 when they do not start with "ID3".
std::uint32_t TagSizeAtAddress(const std::uint8_t* header, std::size_t length);
// The same at the stream's position, which is restored.
std::uint32_t TagSizeAtStream(TStream& stream);

// Writes count zero bytes in blocks of kZeroBlockSize, so that no count
// makes it allocate; the stream's EWriteError passes when writing fails.
inline constexpr std::size_t kZeroBlockSize = 64 * 1024;
void WriteZeros(TStream& stream, std::uint64_t count);
// The same for the savers that work with result codes: 0, or
// id3v2rWriteError when writing failed. A count of 0 or less writes nothing.
int WriteZeroBytes(TStream& stream, std::int64_t count);

}  // namespace tags
