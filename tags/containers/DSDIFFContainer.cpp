// DSDIFF (FRM8/DSD): the signature test, the "ID3 " chunk finder, the
// structure check run before a save, TDFFInfo's reader of the format
// version, the sound properties and the play time, and the tag writer.
//
// Layout: "FRM8", 64-bit big-endian size, "DSD ", then chunks with 64-bit
// big-endian sizes, padded to even: "FVER", "PROP" (form "SND " holding the
// local chunks "FS  ", "CHNL", "CMPR", ...), the sound data "DSD " or "DST ",
// and others such as "COMT", "DIIN", "MANF" and "ID3 ".
#include "containers/DSDIFFContainer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

#include "containers/ChunkWalker.h"
#include "containers/ContainerInfo.h"
#include "containers/ContainerWriting.h"
#include "core/BufferedStream.h"
#include "core/ByteOrder.h"
#include "core/FileStream.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"

namespace tags {
namespace {

inline constexpr TFourCC FVERID = FourCC("FVER");
inline constexpr TFourCC PROPID = FourCC("PROP");
inline constexpr TFourCC SNDID = FourCC("SND ");
inline constexpr TFourCC FSID = FourCC("FS  ");
inline constexpr TFourCC CHNLID = FourCC("CHNL");
inline constexpr TFourCC CMPRID = FourCC("CMPR");
inline constexpr TFourCC DSTID = FourCC("DST ");
inline constexpr TFourCC FRTEID = FourCC("FRTE");
inline constexpr std::int64_t kFRM8HeaderSize = TFormHeader::SizeOf(csf64BE);  // "FRM8", size, "DSD "
inline constexpr std::int64_t kFRM8SizeOffset = 4;
inline constexpr std::int64_t kFRM8SizeBase = 12;  // the FRM8 size counts the bytes behind its size field

// Where the FRM8 chunk that starts at offset form ends.
std::int64_t FormEnd(std::int64_t form, std::uint64_t formSize) {
  TChunkHeader frm8;
  frm8.Offset = form;
  frm8.HeaderSize = 12;
  frm8.Size = formSize;
  return frm8.End();
}

// Samples per channel in bytes of 1-bit DSD: bytes × 8 ÷ channels, rounded
// down, without overflowing.
std::uint64_t DSDSamplesPerChannel(std::uint64_t bytes, std::uint16_t channels) {
  if (channels == 0) return 0;
  const std::uint64_t whole = bytes / channels;
  const std::uint64_t rest = bytes % channels;
  if (whole > std::numeric_limits<std::uint64_t>::max() / 8) return std::numeric_limits<std::uint64_t>::max();
  return whole * 8 + rest * 8 / channels;
}

std::uint32_t BitRateOf(const TDFFInfo& info) {
  if (info.PlayTime == 0) return 0;
  return RoundSaturated<std::uint32_t>(static_cast<double>(info.SampleCount) * info.ChannelNumber / 8 / info.PlayTime /
                                       125);
}

std::u16string FormatVersionOf(std::span<const std::uint8_t, 4> version) {
  if (version[0] != 1) return {};
  switch (version[1]) {
    case 0: return u"1.0";
    case 3: return u"1.3";
    case 4: return u"1.4";
    case 5: return u"1.5";
    default: return {};
  }
}

// The local chunks of a PROP chunk of form "SND ", read where they lie: no
// copy is made, so the PROP size can be anything.
void ReadSoundProperties(TStream& stream, const TChunkHeader& prop, std::int64_t limit, TDFFInfo& info) {
  if (prop.Size < 4 || ReadFourCC(stream) != SNDID) return;
  TChunkWalker walk(stream, csf64BE, prop.ContentOffset() + 4, std::min(prop.OffsetAfter(prop.Size), limit));
  TChunkHeader chunk;
  while (walk.Next(chunk)) {
    std::array<std::uint8_t, 4> c;
    if (chunk.Is(FSID)) {
      ReadChunkContent(stream, chunk, c);
      info.SampleRate = ReadBE32(c.data());
    } else if (chunk.Is(CHNLID)) {
      ReadChunkContent(stream, chunk, c);
      info.ChannelNumber = ReadBE16(c.data());
    } else if (chunk.Is(CMPRID)) {
      ReadChunkContent(stream, chunk, c);
      const TFourCC type{c[0], c[1], c[2], c[3]};
      if (type == DSDID) info.CompressionName = u"Not Compressed";
      if (type == DSTID) info.CompressionName = u"DST Encoded";
    }
  }
}

void ReadPlainSound(const TChunkHeader& sound, TDFFInfo& info) {
  info.SoundDataLength = sound.Size;
  // Every byte holds 8 one-bit samples, the channels interleaved byte by byte.
  info.SampleCount = DSDSamplesPerChannel(sound.Size, info.ChannelNumber);
  info.PlayTime = DivideOrZero(static_cast<double>(info.SampleCount), info.SampleRate);
  info.BitRate = BitRateOf(info);
  // Uncompressed: the sound data is as long as itself.
  info.Ratio = sound.Size > 0 ? 1.0 : 0.0;
}

void ReadCompressedSound(TStream& stream, const TChunkHeader& sound, TDFFInfo& info) {
  info.SoundDataLength = sound.Size;
  // "FRTE" first: ID, 64-bit size, frame count (32), frame rate (16).
  std::array<std::uint8_t, 4 + 8 + 6> frte;
  ReadChunkContent(stream, sound, frte);
  if (!std::equal(FRTEID.begin(), FRTEID.end(), frte.begin())) return;
  info.DSTFramesCount = ReadBE32(&frte[12]);
  info.DSTFramesRate = ReadBE16(&frte[16]);
  info.PlayTime = DivideOrZero(info.DSTFramesCount, info.DSTFramesRate);
  info.SampleCount = RoundSaturated<std::uint64_t>(info.PlayTime * info.SampleRate);
  info.BitRate = BitRateOf(info);
  info.Ratio = DivideOrZero(static_cast<double>(info.SoundDataLength),
                            info.ChannelNumber / 8.0 * static_cast<double>(info.SampleCount));
}

}  // namespace

bool IsDSDIFFFile(TStream& Stream) {
  try {
    return ReadFormHeader(Stream, csf64BE).Is(FRM8ID, DSDID);
  } catch (const std::exception&) {
    return false;
  }
}

std::uint32_t FindDSDIFFTagChunk(TStream& Stream) {
  try {
    Stream.SetPosition(kFRM8SizeOffset);
    const std::int64_t size = Stream.Size();
    const std::int64_t formEnd = FormEnd(0, ReadBE64From(Stream));
    TChunkWalker walk(Stream, csf64BE, kFRM8HeaderSize, std::min(formEnd, size));
    if (const std::uint32_t found = FindTagChunk(walk, [](const TFourCC& id) { return id == ID3ChunkID; })) return found;
    // No tag chunk: the stream stands where the walk ended, behind the last
    // chunk (where a writer appends). An empty one ends the walk at its
    // content, where the stream stands already.
    Stream.SetPosition(std::min(walk.NextOffset(), size));
  } catch (const std::exception&) {
  }
  return 0;
}

bool CheckDSDIFFStructure(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    Stream.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Stream, csf64BE);
    if (!header.Chunk.Is(FRM8ID)) return false;
    const std::int64_t size = Stream.Size();
    return size >= 12 && header.Chunk.Size <= static_cast<std::uint64_t>(size - 12);
  } catch (const std::exception&) {
    return false;
  }
}

bool TDFFInfo::LoadFromStream(TStream& Stream) {
  // An ID3v2 tag in front of the DSDIFF data is passed over.
  Stream.SetPosition(0);
  const std::int64_t form = TagSizeAtStream(Stream);
  Stream.SetPosition(form);
  if (!ReadFormHeader(Stream, csf64BE).Is(FRM8ID, DSDID)) return false;

  const std::int64_t size = Stream.Size();
  TChunkWalker walk(Stream, csf64BE, form + kFRM8HeaderSize, size);
  TChunkHeader chunk;
  while (walk.Next(chunk)) {
    if (chunk.Is(FVERID)) {
      std::array<std::uint8_t, 4> version;
      ReadChunkContent(Stream, chunk, version);
      FormatVersion = FormatVersionOf(version);
    } else if (chunk.Is(PROPID)) {
      ReadSoundProperties(Stream, chunk, size, *this);
    } else if (chunk.Is(DSDID)) {
      ReadPlainSound(chunk, *this);
    } else if (chunk.Is(DSTID)) {
      ReadCompressedSound(Stream, chunk, *this);
    }
  }
  return true;
}

bool TDFFInfo::LoadFromFile(const std::u16string& FileName) {
  const std::optional<std::string> name = NativeFileName(FileName);
  std::unique_ptr<TFileStream> file = name ? TFileStream::Open(*name, TFileMode::fmOpenRead) : nullptr;
  if (!file) return false;
  try {
    TBufferedStream buffered(*file);
    return LoadFromStream(buffered);
  } catch (const std::exception&) {
    return false;
  }
}

// DSDIFF: the tag as an "ID3 " chunk with its exact size, a pad byte behind
// an odd tag; it takes the place of the first "ID3 " chunk, or goes behind
// the last chunk of the FRM8 chunk. The size fields get the rendered tag's
// own length (which is Needed).
int WriteDSDIFFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t /*Needed*/) {
  return Guarded([&] {
    const std::int64_t size = Source.Size();
    Source.SetPosition(0);
    const TFormHeader header = ReadFormHeader(Source, csf64BE);
    if (!header.Is(FRM8ID, DSDID)) return id3v2rUnexpectedError;
    const std::uint64_t formSize = header.Chunk.Size;
    const std::int64_t formEnd = header.End();
    if (formEnd > size) return id3v2rInvalidContainer;

    TChunkWalker walk(Source, csf64BE, kFRM8HeaderSize, formEnd);
    TChunkHeader chunk;
    std::optional<TChunkHeader> tagChunk;
    while (!tagChunk && walk.Next(chunk)) {
      if (chunk.OffsetAfter(chunk.Size) > size) return id3v2rInvalidContainer;
      if (chunk.Is(ID3ChunkID)) tagChunk = chunk;
    }
    const std::int64_t at = tagChunk ? tagChunk->Offset : walk.NextOffset();
    const std::int64_t end = walk.NextOffset();

    TMemoryStream image;
    if (const int result = RenderTag(Tag, image); result != id3v2rSuccess) return result;
    const std::uint64_t tagSize = static_cast<std::uint64_t>(image.Size());
    const std::uint64_t chunkLength = static_cast<std::uint64_t>(kFRM8SizeBase) + RoundUpToEven(tagSize);
    const std::optional<std::uint64_t> newFormSize = ResizedContainer(formSize, formEnd, kFRM8SizeBase, at, end, chunkLength);
    if (!newFormSize) return id3v2rContainerTooLarge;

    TContainerEdit edit;
    edit.At = at;
    edit.End = end;
    edit.Patches = {{kFRM8SizeOffset, *newFormSize, 8, true}};
    WriteHead(Source, size, edit, Target);
    Target.WriteBuffer(ID3ChunkID.data(), 4);
    WriteNumber(Target, tagSize, 8, true);
    image.SaveToStream(Target);
    WriteZeros(Target, tagSize & 1);
    WriteTail(Source, size, edit, Target);
    return id3v2rSuccess;
  });
}

}  // namespace tags
