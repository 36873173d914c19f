// DSF: the signature test, the tag behind the metadata pointer, the reader
// of the "fmt " chunk with the play time, sample count and bit rate, and the
// structure check run before a save.
//
// Layout: "DSD " chunk (ID, size 28, total file size, metadata pointer; the
// numbers 64-bit little-endian), then the "fmt " chunk, the "data" chunk,
// and the ID3v2 tag at the metadata pointer (0 when there is none).
#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "containers/ChunkWalker.h"
#include "containers/ContainerReading.h"
#include "core/ByteOrder.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"

namespace tags {
namespace {

// "DSD " chunk: ID (4), chunk size (8), total file size (8), metadata pointer (8).
inline constexpr std::int64_t kDSDChunkSize = 28;
inline constexpr std::int64_t kTotalFileSizeOffset = 12;
// "fmt " content behind its ID and 8-byte size: six 32-bit fields, the
// 64-bit sample count, the block size per channel.
inline constexpr std::int64_t kFmtHeaderSize = 12;
inline constexpr std::int64_t kFmtFieldsSize = 6 * 4 + 8 + 4;

TDSFChannelType ChannelTypeOf(std::uint32_t value) {
  return value >= 1 && value <= 7 ? static_cast<TDSFChannelType>(value) : dsfctUnknown;
}

}  // namespace

bool IsDSFFile(TStream& Stream) { return ReadSignature(Stream, DSDID); }

std::uint32_t FindDSFTag(TStream& Stream) {
  try {
    Stream.Seek(16, soCurrent);  // chunk size and total file size
    const std::uint64_t pointer = ReadLE64From(Stream);
    if (pointer == 0 || pointer >= static_cast<std::uint64_t>(Stream.Size())) return 0;
    Stream.SetPosition(static_cast<std::int64_t>(pointer));
    return TagSizeAtStream(Stream);
  } catch (const std::exception&) {
    return 0;
  }
}

bool ReadDSFInfo(TID3v2Tag& Tag, TStream& Stream) {
  TStreamPositionGuard keep(Stream);
  Stream.SetPosition(4);
  // The fmt chunk starts where the DSD chunk ends; a DSD chunk smaller than
  // its own fields would send the read back into it.
  const std::uint64_t dsdSize = ReadLE64From(Stream);
  const std::uint64_t lastFmtStart = static_cast<std::uint64_t>(std::max<std::int64_t>(Stream.Size() - kFmtHeaderSize, 0));
  if (dsdSize < static_cast<std::uint64_t>(kDSDChunkSize) || dsdSize > lastFmtStart) return false;
  const std::uint64_t fmtOffset = dsdSize + (dsdSize & 1);  // odd chunks are padded
  Stream.SetPosition(static_cast<std::int64_t>(fmtOffset));
  if (ReadFourCC(Stream) != fmtID) return false;
  Stream.Seek(8, soCurrent);  // the fmt chunk's size

  std::array<std::uint8_t, kFmtFieldsSize> f;
  ReadZeroFilled(Stream, f.data(), kFmtFieldsSize);
  TDSFInfo& info = Tag.DSFInfo;
  info.FormatVersion = ReadLE32(&f[0]);
  info.FormatID = ReadLE32(&f[4]);
  info.ChannelType = ChannelTypeOf(ReadLE32(&f[8]));
  info.ChannelNumber = ReadLE32(&f[12]);
  info.SamplingFrequency = ReadLE32(&f[16]);
  info.BitsPerSample = ReadLE32(&f[20]);
  info.SampleCount = ReadLE64(&f[24]);
  info.BlockSizePerChannel = ReadLE32(&f[32]);
  info.PlayTime = DivideOrZero(static_cast<double>(info.SampleCount), info.SamplingFrequency);

  Tag.FPlayTime = info.PlayTime;
  Tag.FSampleCount = static_cast<std::int64_t>(
      std::min<std::uint64_t>(info.SampleCount, std::numeric_limits<std::int64_t>::max()));
  Tag.FBitRate = info.BitRate();
  return true;
}

bool CheckDSFStructure(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    if (ReadFourCC(Stream) != DSDID) return false;
    Stream.SetPosition(kTotalFileSizeOffset);
    const std::uint64_t totalSize = ReadLE64From(Stream);
    return static_cast<std::uint64_t>(Stream.Size()) >= totalSize;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tags
