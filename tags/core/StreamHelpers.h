// Stream routines shared by the whole library: reads that leave zeros where
// the data ends (bytes and fixed-width integers) and writes of zero bytes.
//
// Short data never makes these fail: missing bytes read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Writes count zero bytes in blocks of kZeroBlockSize, so that no count
// makes it allocate; the stream's EWriteError passes when writing fails.
inline constexpr std::size_t kZeroBlockSize = 64 * 1024;
void WriteZeros(TStream& stream, std::uint64_t count);
// The same for the savers that work with result codes: 0, or
// id3v2rWriteError when writing failed. A count of 0 or less writes nothing.
int WriteZeroBytes(TStream& stream, std::int64_t count);

}  // namespace tags
