// TID3v2Tag: one ID3v2 tag in memory (module Tagmere): the header values, the
// frames, the audio properties measured beside the tag, and the settings
// that steer loading and saving.
//
//   tags::TID3v2Tag tag;
//   if (tag.LoadFromFile(u"song.mp3", true) == tags::id3v2rSuccess) { ... tag.Size ... }
//   tag.DeleteFrame(u"TLEN");
//   tag.SaveToFile(u"part.mp3", true);
//
// Loads and saves return the id3v2r* codes and never throw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "containers/ContainerInfo.h"
#include "core/Stream.h"
#include "id3v2/ID3v2ExtendedHeader.h"
#include "id3v2/ID3v2Frames.h"
#include "id3v2/ID3v2Settings.h"
#include "mpeg/MPEGHeader.h"

namespace tags {

class TID3v2Tag : public TID3v2Frames {
 public:
  TID3v2Tag();
  ~TID3v2Tag() override;

  // Read-only properties.
  std::int64_t Position() const { return FPosition; }
  TSourceFileType SourceFileType() const { return FSourceFileType; }
  double PlayTime() const;
  std::int64_t FileSize() const { return FFileSize; }
  bool WasUnsynchronised() const { return FWasUnsynchronised; }
  std::int64_t SampleCount() const;
  std::int32_t BitRate() const { return FBitRate; }
  bool Error() const { return FError; }

  std::u16string SourceFileName;
  bool Loaded = false;
  std::uint8_t Flags = 0;
  bool Unsynchronised = false;
  bool Compressed = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool FooterPresent = false;
  TID3v2ExtendedHeader3 ExtendedHeader3;
  TID3v2ExtendedHeader4 ExtendedHeader4;
  std::uint32_t PaddingSize = 0;
  std::uint32_t PaddingToWrite = 4096;
  TMPEGHeader MPEGInfo;
  TWaveFmt WAVInfo;
  TAIFFInformation AIFFInfo;
  TDSFInfo DSFInfo;
  TDFFInfo DFFInfo;
  bool ParseAudioAttributes;
  std::uint32_t BeginningSearchLength;
  std::int32_t MPEGSearchLength;
  bool AutoRemoveUnsynchronisation;
  bool UseTLENForPlaytime = false;
  std::int32_t APEv2TagSize = 0;
  std::uint8_t MajorVersion = 3;
  std::uint8_t MinorVersion = 0;
  // Total tag length: the header's size field + 10 (a footer not counted).
  std::uint32_t Size = 0;
  bool ParseCoverArts = true;
  bool TrimText;
  TID3v2TextEncoding APICTextEncodingToWrite;
  bool PreserveFileDateTime;
  TID3v2SaveVersion WriteVersion;

  void Clear();
  void ReSetAlreadyParsedState();

  // --- Loading ---------------------------------------------------------------
  int LoadFromFile(const std::u16string& FileName, bool Buffered);
  int LoadFromStream(TStream& Stream, bool Buffered);
  // A tag image of Length bytes at MemoryAddress; nothing beyond is read.
  int LoadFromMemory(const void* MemoryAddress, std::size_t Length);
  int LoadTagFromStream(TStream& Stream);
  bool RemoveUnsynchronisationOnAllFrames();
  // Inflates the compressed frames in list order within the tag's budget for
  // inflated bodies (FrameInflation.h); a frame beyond it stays compressed,
  // as do those behind it, and the result is false.
  bool DeCompressAllFrames();

  // --- Writing ---------------------------------------------------------------
  int SaveTagToStream(TStream& Stream, std::uint32_t PaddingSizeToWrite);
  std::uint32_t CalculateTagSize(std::uint32_t _PaddingSize) const;
  std::int64_t CalculateTotalFramesSize() const;
  bool ApplyUnsynchronisationOnAllFrames();
  std::uint32_t CalculateTagCRC32();

  // --- Saving ----------------------------------------------------------------
  int SaveToFile(const std::u16string& FileName, bool Buffered);
  int SaveToStream(TStream& Stream, bool Buffered);

  // --- Audio measurement -----------------------------------------------------
  // Seconds per MPEG frame of the loaded file.
  double GetFramePlayTime();

  // --- Pictures and whole-tag copy -------------------------------------------
  bool RewriteCoverArts();
  void Assign(const TID3v2Tag& ID3v2Tag);

 private:
  void DecodeTagFlags();
  void DecodeTagSize();
  void ReadExtendedHeader(TStream& Stream, std::int64_t End);
  void RemoveExtendedHeaderUnsync();
  void EncodeTagSize();
  void EncodeTagFlags();
  void WriteTagHeader(TStream& Stream);
  int PrepareSave();
  int SaveContents(TStream& file, const std::function<TStream*()>& openTarget, bool& rewritten);

  friend class TID3v2Frames;  // loading sets FError
  friend bool SeekFirstMPEGFrame(TID3v2Tag& Tag, TStream& Stream);
  friend void ReadVBRHeader(TID3v2Tag& Tag, TStream& Stream);
  friend void MeasureBitRate(TID3v2Tag& Tag, TStream& Stream);
  friend void ReadWaveFmt(TID3v2Tag& Tag, TStream& Stream);
  friend void ReadAIFFInformation(TID3v2Tag& Tag, TStream& Stream);
  friend bool ReadDSFInfo(TID3v2Tag& Tag, TStream& Stream);

  std::uint32_t CodedSize = 0;
  std::int64_t FPosition = 0;
  TSourceFileType FSourceFileType = sftUnknown;
  // PlayTime and SampleCount compute these on first read and keep them.
  mutable double FPlayTime = 0;
  std::int64_t FFileSize = 0;
  bool FWasUnsynchronised = false;
  mutable std::int64_t FSampleCount = 0;
  std::int32_t FBitRate = 0;
  bool FError = false;
  // ID3v1 and Lyrics3 bytes at the end of the loaded stream: no audio.
  std::int64_t FEndTagSize = 0;
};

}  // namespace tags
