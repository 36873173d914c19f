// WAV (RIFF/WAVE) and RF64: signature tests, the tag chunk finders, the
// "fmt " reader with the play time, sample count and bit rate, the structure
// checks run before a save, and the tag chunk writers.
#include "containers/WAVContainer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>

#include "containers/ChunkWalker.h"
#include "containers/ContainerWriting.h"
#include "id3v2/ID3v2Tag.h"
#include "core/ByteOrder.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"

namespace tags {
namespace {

inline constexpr TFourCC factID = FourCC("fact");
inline constexpr std::int64_t kRIFFHeaderSize = TFormHeader::SizeOf(csf32LE);  // "RIFF"/"RF64", size, "WAVE"
// The part of a "fmt " chunk that TWaveFmt holds: WAVEFORMATEXTENSIBLE.
inline constexpr std::uint64_t kWaveFmtContentSize = 40;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// The format tags whose blocks hold exactly one sample frame, so that the
// data size divided by BlockAlign is the sample count: PCM, IEEE float,
// A-law, mu-law, and the extensible form (which wraps PCM and float).
bool IsUncompressedFormat(std::uint16_t formatTag) {
  switch (formatTag) {
    case 0x0001:
    case 0x0003:
    case 0x0006:
    case 0x0007:
    case kWaveFormatExtensible: return true;
    default: return false;
  }
}

// The fmt chunk's content (up to 40 bytes; bytes the chunk does not have
// are zero) into the record whose first field is the chunk's size.
TWaveFmt ParseWaveFmt(std::uint32_t fmtSize, std::span<const std::uint8_t, kWaveFmtContentSize> c) {
  TWaveFmt f;
  f.fmtSize = fmtSize;
  f.FormatTag = ReadLE16(&c[0]);
  f.Channels = ReadLE16(&c[2]);
  f.SamplesPerSec = ReadLE32(&c[4]);
  f.AvgBytesPerSec = ReadLE32(&c[8]);
  f.BlockAlign = ReadLE16(&c[12]);
  f.BitsPerSample = ReadLE16(&c[14]);
  if (f.FormatTag == kWaveFormatExtensible) {
    f.cbSize = ReadLE16(&c[16]);
    f.ValidBitsPerSample = ReadLE16(&c[18]);
    f.ChannelMask = ReadLE32(&c[20]);
    std::copy_n(&c[24], f.SubFormat.size(), f.SubFormat.begin());
  }
  return f;
}

// What the walk over a WAV or RF64 file's chunks collects.
struct TWaveChunks {
  std::optional<TWaveFmt> Fmt;
  std::optional<std::uint64_t> DataSize;
  std::optional<std::uint32_t> FactSampleLength;
};

// Reads the chunk the walk stands on into chunks (the stream at its content).
void Collect(TStream& stream, const TChunkHeader& chunk, std::uint64_t contentSize, TWaveChunks& chunks) {
  if (chunk.Is(fmtID) && !chunks.Fmt) {
    // Any fmt size is read by its real size: 16 (PCM), 18 (cbSize, as sox
    // writes float and mu-law), 30 (ffmpeg's MP3-in-WAV), 40 (extensible).
    std::array<std::uint8_t, kWaveFmtContentSize> content{};
    ReadZeroFilled(stream, content.data(), static_cast<std::int64_t>(std::min(chunk.Size, kWaveFmtContentSize)));
    chunks.Fmt = ParseWaveFmt(static_cast<std::uint32_t>(chunk.Size), content);
  } else if (chunk.Is(dataID) && !chunks.DataSize) {
    chunks.DataSize = contentSize;
  } else if (chunk.Is(factID) && !chunks.FactSampleLength && chunk.Size >= 4) {
    chunks.FactSampleLength = ReadLE32From(stream);
  }
}

bool CollectionDone(const TWaveChunks& chunks) { return chunks.Fmt && chunks.DataSize; }

// Samples per channel from the data size: one block per sample frame for
// the uncompressed formats; a compressed format's block holds many, and its
// sample count is the fact chunk's (MP3-in-WAV: BlockAlign 1152, fact 46080).
std::uint64_t SamplesFromData(const TWaveChunks& chunks) {
  const TWaveFmt fmt = chunks.Fmt.value_or(TWaveFmt());
  if (!IsUncompressedFormat(fmt.FormatTag) && chunks.FactSampleLength) return *chunks.FactSampleLength;
  if (fmt.BlockAlign == 0) return 0;  // no fmt, or a broken one: no sample count
  return chunks.DataSize.value_or(0) / fmt.BlockAlign;
}

// The tag chunk finders of WAV and RF64, which differ in their walk only
// (TChunkWalker with csf32LE, or TRF64ChunkWalker).
template <typename TWalker, typename... TWalkerForm>
std::uint32_t FindWaveTagChunk(TStream& stream, TWalkerForm... form) {
  try {
    const std::int64_t start = stream.Position() - 4;  // behind "RIFF" or "RF64"
    stream.SetPosition(start);
    if (ReadFormHeader(stream, csf32LE).FormType != WAVEID) return 0;
    TWalker walk(stream, form..., start + kRIFFHeaderSize, stream.Size());
    return FindTagChunk(walk, IsWAVTagChunkID);
  } catch (const std::exception&) {
    return 0;
  }
}

const TChunkLayout kWAVLayout{RIFFID, csf32LE, id3ChunkID, false, IsWAVTagChunkID};
const TChunkLayout kRF64Layout{RF64ID, csf32LE, id3ChunkID, true, IsWAVTagChunkID};

}  // namespace

bool IsRIFFFile(TStream& Stream) { return ReadSignature(Stream, RIFFID); }
bool IsRF64File(TStream& Stream) { return ReadSignature(Stream, RF64ID); }

bool IsWAVTagChunkID(const TFourCC& ID) {
  // "ID3 " is how TagLib names the chunk; counting it keeps a save from
  // adding a second tag to such files.
  return ID == id3ChunkID || ID == ID32ChunkID || ID == ID3ChunkID;
}

std::uint32_t FindWAVTagChunk(TStream& Stream) { return FindWaveTagChunk<TChunkWalker>(Stream, csf32LE); }
std::uint32_t FindRF64TagChunk(TStream& Stream) { return FindWaveTagChunk<TRF64ChunkWalker>(Stream); }

void ReadWaveFmt(TID3v2Tag& Tag, TStream& Stream) {
  Tag.WAVInfo = TWaveFmt();
  TStreamPositionGuard keep(Stream);
  Stream.SetPosition(0);
  const TFormHeader header = ReadFormHeader(Stream, csf32LE);
  const bool rf64 = header.Chunk.Is(RF64ID);
  if (header.FormType != WAVEID) return;

  const std::int64_t size = Stream.Size();
  TWaveChunks chunks;
  if (rf64) {
    TRF64ChunkWalker walk(Stream, kRIFFHeaderSize, size);
    // Without a whole ds64 chunk nothing in an RF64 file can be sized.
    if (!walk.Valid()) return;
    Tag.FSampleCount = static_cast<std::int64_t>(
        std::min<std::uint64_t>(walk.Ds64().SampleCount, std::numeric_limits<std::int64_t>::max()));
    TChunkHeader chunk;
    while (!CollectionDone(chunks) && walk.Next(chunk)) Collect(Stream, chunk, walk.ContentSize(chunk), chunks);
  } else {
    TChunkWalker walk(Stream, csf32LE, kRIFFHeaderSize, size);
    TChunkHeader chunk;
    while (!CollectionDone(chunks) && walk.Next(chunk)) Collect(Stream, chunk, chunk.Size, chunks);
  }
  if (chunks.Fmt) Tag.WAVInfo = *chunks.Fmt;

  // RF64 keeps ds64's sample count; a writer that leaves it 0 gets it from
  // the data as in a WAV file.
  if (!rf64 || Tag.FSampleCount == 0) {
    Tag.FSampleCount = static_cast<std::int64_t>(
        std::min<std::uint64_t>(SamplesFromData(chunks), std::numeric_limits<std::int64_t>::max()));
  }
  Tag.FPlayTime = DivideOrZero(static_cast<double>(Tag.FSampleCount), Tag.WAVInfo.SamplesPerSec);
  Tag.FBitRate = static_cast<std::int32_t>(Tag.WAVInfo.AvgBytesPerSec / 125);
}

bool CheckWAVStructure(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Stream, csf32LE);
    if (!header.Is(RIFFID, WAVEID)) return false;
    // Bytes behind the RIFF chunk are allowed; the walk stops at its end.
    const std::int64_t riffEnd = header.End();
    const std::int64_t size = Stream.Size();
    // A RIFF chunk too small to hold one chunk (streaming writers leave its
    // size 0) would have a new tag chunk put in front of the format chunk.
    if (riffEnd < std::int64_t{kRIFFHeaderSize} + TChunkHeader::HeaderSizeOf(csf32LE)) return false;
    TChunkWalker walk(Stream, csf32LE, kRIFFHeaderSize, size);
    TChunkHeader chunk;
    while (walk.NextOffset() < size && walk.NextOffset() < riffEnd) {
      if (!walk.Next(chunk) || chunk.End() > size) return false;  // a cut header or a chunk that does not fit
      // A chunk that begins inside the RIFF chunk ends inside it (its pad
      // byte aside, which writers do not always count).
      if (chunk.OffsetAfter(chunk.Size) > riffEnd) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CheckRF64Structure(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Stream, csf32LE);
    if (!header.Is(RF64ID, WAVEID) || header.Chunk.Size != TRF64ChunkWalker::kSizeInDs64) return false;
    const std::int64_t size = Stream.Size();
    TRF64ChunkWalker walk(Stream, kRIFFHeaderSize, size);
    if (!walk.Valid() || walk.NextOffset() > size) return false;  // no ds64, or one that does not fit
    TChunkHeader chunk;
    while (walk.NextOffset() < size) {
      if (!walk.Next(chunk)) return false;
      const std::uint64_t length = TRF64ChunkWalker::IsSizedByDs64(chunk) ? walk.Ds64().DataSize : chunk.PaddedSize();
      if (chunk.OffsetAfter(length) > size) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int AddWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding) {
  return AddTagChunk(kWAVLayout, Source, Target, Needed, Padding);
}
int ReplaceWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old, std::uint32_t Padding) {
  return ReplaceTagChunk(kWAVLayout, Source, Target, Needed, Old, Padding);
}
int AddRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding) {
  return AddTagChunk(kRF64Layout, Source, Target, Needed, Padding);
}
int ReplaceRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old, std::uint32_t Padding) {
  return ReplaceTagChunk(kRF64Layout, Source, Target, Needed, Old, Padding);
}

}  // namespace tags
