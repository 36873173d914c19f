// Loading a tag from a file, a stream or memory: find the tag (at the start,
// inside a container, or by a bounded search), read it, and measure the
// audio beside it whether or not a tag was found.
#include <memory>
#include <optional>

#include "containers/AIFFContainer.h"
#include "containers/DSDIFFContainer.h"
#include "containers/DSFContainer.h"
#include "containers/WAVContainer.h"
#include "core/BufferedStream.h"
#include "core/FileStream.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"
#include "mpeg/AudioMeasurement.h"

namespace tags {
namespace {

// A container kind: its signature test, and the finder that leaves the stream
// at the tag chunk's content (0 when there is none).
struct TContainerProbe {
  TSourceFileType type;
  bool (*test)(TStream&);
  std::uint32_t (*find)(TStream&);
};

}  // namespace

int TID3v2Tag::LoadFromFile(const std::u16string& FileName, bool Buffered) {
  Clear();
  Loaded = false;
  const std::optional<std::string> name = NativeFileName(FileName);
  std::unique_ptr<TFileStream> file = name ? TFileStream::Open(*name, TFileMode::fmOpenRead) : nullptr;
  if (!file) return id3v2rFileError;
  const int result = LoadFromStream(*file, Buffered);
  if (result >= id3v2rSuccess && result <= id3v2rEmptyFrames) SourceFileName = FileName;
  return result;
}

int TID3v2Tag::LoadFromMemory(const void* MemoryAddress, std::size_t Length) {
  const auto* bytes = static_cast<const std::uint8_t*>(MemoryAddress);
  const std::uint32_t size = TagSizeAtAddress(bytes, Length);
  if (size == 0) return id3v2rNoTagFound;
  TMemoryStream image(std::vector<std::uint8_t>(bytes, bytes + std::min<std::size_t>(size, Length)));
  return LoadFromStream(image, false);
}

int TID3v2Tag::LoadFromStream(TStream& Stream, bool Buffered) {
  Loaded = false;
  int result = id3v2rNoTagFound;
  try {
    std::optional<TBufferedStream> buffered;
    if (Buffered) buffered.emplace(Stream);
    TStream& s = buffered ? static_cast<TStream&>(*buffered) : Stream;

    Clear();
    FFileSize = s.Size();
    const std::int64_t start = s.Position();
    bool candidate = IsID3Signature(s);
    if (!candidate) {
      static constexpr TContainerProbe kContainers[] = {
          {sftWAVE, IsRIFFFile, FindWAVTagChunk},
          {sftRF64, IsRF64File, FindRF64TagChunk},
          {sftAIFF, IsFORMFile, FindAIFFTagChunk},
#ifndef TAGS_FRAME_ENGINE_BUILD
          // The frame engine's build leaves DSD files alone.
          {sftDSF, IsDSFFile, FindDSFTag},
          {sftDFF, IsDSDIFFFile, FindDSDIFFTagChunk},
#endif
      };
      for (const TContainerProbe& c : kContainers) {
        s.SetPosition(start);
        if (!c.test(s)) continue;
        FSourceFileType = c.type;
        if (ParseAudioAttributes) {
          switch (c.type) {
            case sftWAVE:
            case sftRF64: ReadWaveFmt(*this, s); break;
            case sftAIFF: ReadAIFFInformation(*this, s); break;
            case sftDSF: ReadDSFInfo(*this, s); break;
            default: DFFInfo.LoadFromStream(s); break;
          }
          // The property readers address the container from its start; the
          // finder walks from behind the signature again.
          s.SetPosition(start);
          c.test(s);
        }
        candidate = c.find(s) != 0;
        break;
      }
      if (FSourceFileType == sftUnknown && BeginningSearchLength > 0) {
        s.SetPosition(start);
        candidate = SearchID3Signature(s, BeginningSearchLength);
      }
      if (candidate) candidate = IsID3Signature(s);
    }
    if (candidate) {
      s.Seek(-3, soCurrent);
      result = LoadTagFromStream(s);
    }

    FWasUnsynchronised = Unsynchronised;
    if (AutoRemoveUnsynchronisation) {
      RemoveUnsynchronisationOnAllFrames();
      Unsynchronised = false;
    }
    s.SetPosition(Loaded ? FPosition + Size : 0);
    // A frame pair found makes the still unknown source type sftMPEG.
    if (FSourceFileType == sftUnknown && SeekFirstMPEGFrame(*this, s)) {
      if (ParseAudioAttributes) {
        APEv2TagSize = GetAPEv2TagSize(s);
        FEndTagSize = GetEndTagSize(s);
        MPEGInfo = ReadMPEGHeader(s);
        ReadVBRHeader(*this, s);
        MeasureBitRate(*this, s);
      }
    }
  } catch (const std::exception&) {
    // Reading failed below (an I/O error): report it rather than let it out.
    result = id3v2rUnexpectedError;
  }
  return result;
}

}  // namespace tags
