// AIFF and AIFC (FORM): the signature test, the "ID3 " chunk finder, the
// reader of the COMM chunk with the play time and bit rate, the structure
// check run before a save, and the tag chunk writers.
#include "containers/AIFFContainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "containers/ChunkWalker.h"
#include "containers/ContainerWriting.h"
#include "containers/ExtendedX87.h"
#include "core/ByteOrder.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

namespace tags {
namespace {

inline constexpr TFourCC COMMID = FourCC("COMM");
inline constexpr TFourCC SSNDID = FourCC("SSND");
inline constexpr std::int64_t kFORMHeaderSize = TFormHeader::SizeOf(csf32BE);  // "FORM", size, form type

// COMM content: channels (2), sample frames (4), sample size (2), rate (10);
// AIFC adds the compression type (4) and a Pascal string (1 + up to 255).
inline constexpr std::size_t kCommonSize = 18;
inline constexpr std::size_t kCompressionTypeOffset = 18;
inline constexpr std::size_t kCompressionNameOffset = 22;
inline constexpr std::size_t kCommContentMax = kCompressionNameOffset + 1 + 255;

// A sample rate that no audio can have (NaN, an infinity, zero or below)
// counts as none.
double UsableSampleRate(double rate) { return std::isfinite(rate) && rate > 0 ? rate : 0; }

// Parses the COMM chunk's content; bytes the chunk does not have are zero
// and count as absent.
TAIFFInformation ParseComm(std::span<const std::uint8_t, kCommContentMax> c, std::size_t length, bool aifc) {
  TAIFFInformation info;
  info.Channels = ReadBE16(&c[0]);
  info.SampleFrames = ReadBE32(&c[2]);
  info.SampleSize = ReadBE16(&c[6]);
  TExtended80 rate;
  SwapBytes80(&c[8], rate.data());
  info.SampleRate = UsableSampleRate(Extended80ToDouble(rate));
  if (aifc && length > kCompressionTypeOffset) {
    const std::size_t typeLength = std::min<std::size_t>(4, length - kCompressionTypeOffset);
    info.CompressionID = Latin1ToString(c.subspan(kCompressionTypeOffset, typeLength));
    if (length > kCompressionNameOffset) {
      const std::size_t nameLength = std::min<std::size_t>(c[kCompressionNameOffset], length - kCompressionNameOffset - 1);
      info.Compression = AnsiToString(c.subspan(kCompressionNameOffset + 1, nameLength));
    }
  }
  return info;
}

bool IsAIFFTagChunkID(const TFourCC& id) { return id == ID3ChunkID; }

const TChunkLayout kAIFFLayout{FORMID, csf32BE, ID3ChunkID, false, IsAIFFTagChunkID};

}  // namespace

bool IsFORMFile(TStream& Stream) { return ReadSignature(Stream, FORMID); }

std::uint32_t FindAIFFTagChunk(TStream& Stream) {
  try {
    const std::int64_t start = Stream.Position() - 4;  // behind "FORM"
    Stream.SetPosition(start);
    if (!IsAIFFFormType(ReadFormHeader(Stream, csf32BE).FormType)) return 0;
    TChunkWalker walk(Stream, csf32BE, start + kFORMHeaderSize, Stream.Size());
    // Only "ID3 ": AIFF's chunk IDs are case-sensitive, and "id3 " is WAV's.
    return FindTagChunk(walk, [](const TFourCC& id) { return id == ID3ChunkID; });
  } catch (const std::exception&) {
    return 0;
  }
}

void ReadAIFFInformation(TID3v2Tag& Tag, TStream& Stream) {
  Tag.AIFFInfo = TAIFFInformation();
  std::uint64_t soundSize = 0;
  {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Stream, csf32BE);
    if (header.Chunk.Is(FORMID) && IsAIFFFormType(header.FormType)) {
      const bool aifc = header.FormType == AIFCID;
      const std::int64_t formEnd = header.End();
      TChunkWalker walk(Stream, csf32BE, kFORMHeaderSize, std::min(formEnd, Stream.Size()));
      TChunkHeader chunk;
      bool haveComm = false, haveSound = false;
      while (!(haveComm && haveSound) && walk.Next(chunk)) {
        if (chunk.Is(COMMID) && !haveComm) {
          std::array<std::uint8_t, kCommContentMax> content{};
          const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.Size, kCommContentMax));
          ReadZeroFilled(Stream, content.data(), static_cast<std::int64_t>(length));
          Tag.AIFFInfo = ParseComm(content, std::max(length, kCommonSize), aifc);
          haveComm = true;
        } else if (chunk.Is(SSNDID) && !haveSound) {
          soundSize = chunk.PaddedSize();
          haveSound = true;
        }
      }
    }
  }
  // The sample count stays unset: AIFF's is the COMM chunk's SampleFrames.
  Tag.FPlayTime = DivideOrZero(Tag.AIFFInfo.SampleFrames, Tag.AIFFInfo.SampleRate);
  Tag.FBitRate = Tag.FPlayTime != 0
                     ? TruncSaturated<std::int32_t>(static_cast<double>(soundSize) / (Tag.FPlayTime * 125) + 0.5)
                     : 0;
}

bool CheckAIFFStructure(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Stream, csf32BE);
    if (!header.Chunk.Is(FORMID) || !IsAIFFFormType(header.FormType)) return false;
    // Bytes behind the FORM chunk are allowed; the walk stops at its end.
    const std::int64_t formEnd = header.End();
    const std::int64_t size = Stream.Size();
    // A FORM chunk too small to hold one chunk would have a new tag chunk put
    // in front of the common chunk.
    if (formEnd < std::int64_t{kFORMHeaderSize} + TChunkHeader::HeaderSizeOf(csf32BE)) return false;
    TChunkWalker walk(Stream, csf32BE, kFORMHeaderSize, size);
    TChunkHeader chunk;
    while (walk.NextOffset() < size && walk.NextOffset() < formEnd) {
      // A cut header, or a chunk that does not fit; only the pad byte of the
      // file's last chunk may be missing (writers that leave it out exist).
      if (!walk.Next(chunk) || chunk.OffsetAfter(chunk.Size) > size) return false;
      // A chunk that begins inside the FORM chunk ends inside it.
      if (chunk.OffsetAfter(chunk.Size) > formEnd) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int AddAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding) {
  return AddTagChunk(kAIFFLayout, Source, Target, Needed, Padding);
}
int ReplaceAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old, std::uint32_t Padding) {
  return ReplaceTagChunk(kAIFFLayout, Source, Target, Needed, Old, Padding);
}

}  // namespace tags
