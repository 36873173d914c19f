// DSF: the signature test, the tag behind the metadata pointer, the reader
// of the "fmt " chunk with the play time, sample count and bit rate, the
// structure check run before a save, and the tag writer.
//
// Layout: "DSD " chunk (ID, size 28, total file size, metadata pointer; the
// numbers 64-bit little-endian), then the "fmt " chunk, the "data" chunk,
// and the ID3v2 tag at the metadata pointer (0 when there is none).
#include "containers/DSFContainer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>

#include "containers/ChunkWalker.h"
#include "containers/ContainerWriting.h"
#include "core/ByteOrder.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagExtent.h"
#include "id3v2/ID3v2TagHeader.h"

namespace tags {
namespace {

// "DSD " chunk: ID (4), chunk size (8), total file size (8), metadata pointer (8).
inline constexpr std::int64_t kDSDChunkSize = 28;
inline constexpr std::int64_t kTotalFileSizeOffset = 12;
inline constexpr std::int64_t kMetadataPointerOffset = 20;
// A DSF chunk's header: ID and 64-bit size (which counts the header).
inline constexpr std::int64_t kChunkHeaderSize = 12;
// "fmt " content behind its ID and 8-byte size: six 32-bit fields, the
// 64-bit sample count, the block size per channel.
inline constexpr std::int64_t kFmtHeaderSize = 12;
inline constexpr std::int64_t kFmtFieldsSize = 6 * 4 + 8 + 4;

TDSFChannelType ChannelTypeOf(std::uint32_t value) {
  return value >= 1 && value <= 7 ? static_cast<TDSFChannelType>(value) : dsfctUnknown;
}

// DSF's chunk at offset: its ID and 64-bit size (which counts its 12-byte
// header). Empty when the chunk is not `id` or does not fit in the stream.
std::optional<std::int64_t> DSFChunkEnd(TStream& stream, std::int64_t offset, const TFourCC& id, std::int64_t streamSize) {
  if (offset > streamSize - kChunkHeaderSize) return std::nullopt;
  stream.SetPosition(offset);
  if (ReadFourCC(stream) != id) return std::nullopt;
  const std::uint64_t size = ReadLE64From(stream);
  if (size < static_cast<std::uint64_t>(kChunkHeaderSize) ||
      size > static_cast<std::uint64_t>(streamSize - offset))
    return std::nullopt;
  return offset + static_cast<std::int64_t>(size);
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

// DSF: "DSD " chunk, "fmt " chunk, "data" chunk, then the tag at the metadata
// pointer, counted in the total file size. The tag takes the old one's
// place (or goes at the old end of the data when there is none); the pointer
// may not lead into the audio. The size fields get the rendered tag's own
// length (which is Needed).
int WriteDSFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t /*Needed*/) {
  return Guarded([&] {
    const std::int64_t size = Source.Size();
    Source.SetPosition(0);
    if (ReadFourCC(Source) != DSDID) return id3v2rUnexpectedError;
    // The chunk size, total file size and metadata pointer follow the ID.
    static_assert(kTotalFileSizeOffset == 4 + 8 && kMetadataPointerOffset == kTotalFileSizeOffset + 8);
    const std::uint64_t dsdSize = ReadLE64From(Source);
    const std::uint64_t total = ReadLE64From(Source);
    const std::uint64_t pointer = ReadLE64From(Source);
    if (dsdSize < static_cast<std::uint64_t>(kDSDChunkSize) || dsdSize > static_cast<std::uint64_t>(size)) return id3v2rInvalidContainer;
    // Where the audio ends: behind the fmt and data chunks.
    const std::int64_t fmtOffset = static_cast<std::int64_t>(RoundUpToEven(dsdSize));
    const std::optional<std::int64_t> fmtEnd = DSFChunkEnd(Source, fmtOffset, fmtID, size);
    const std::optional<std::int64_t> dataEnd = fmtEnd ? DSFChunkEnd(Source, *fmtEnd, dataID, size) : std::nullopt;
    if (!dataEnd || total > static_cast<std::uint64_t>(size) || total < static_cast<std::uint64_t>(*dataEnd))
      return id3v2rInvalidContainer;
    if (pointer != 0 && (pointer < static_cast<std::uint64_t>(*dataEnd) || pointer > static_cast<std::uint64_t>(size)))
      return id3v2rInvalidContainer;

    const std::int64_t at = static_cast<std::int64_t>(pointer != 0 ? pointer : total);
    std::int64_t end = at;
    if (pointer != 0) {
      // A tag that claims more than the file holds ends where its frames and
      // padding do; what follows them stays.
      Source.SetPosition(at);
      const std::int64_t claimed = TagSizeAtStream(Source);
      end = at + (claimed <= size - at ? claimed : WalkedTagSize(Source, size - at));
    }
    TMemoryStream image;
    if (const int result = RenderTag(Tag, image); result != id3v2rSuccess) return result;
    const std::int64_t newSize = size - (end - at) + image.Size();
    // A total that already counted the old tag moves with the change; one that
    // stopped short of the tag's end becomes the new file's size.
    const std::uint64_t newTotal =
        total >= static_cast<std::uint64_t>(end) ? total - static_cast<std::uint64_t>(end - at) + image.Size() : newSize;

    TContainerEdit edit;
    edit.At = at;
    edit.End = end;
    edit.Patches = {{kTotalFileSizeOffset, newTotal, 8, false}, {kMetadataPointerOffset, static_cast<std::uint64_t>(at), 8, false}};
    WriteHead(Source, size, edit, Target);
    image.SaveToStream(Target);
    WriteTail(Source, size, edit, Target);
    return id3v2rSuccess;
  });
}

}  // namespace tags
