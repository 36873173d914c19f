// The tag as a whole: its defaults, clearing it, and copying one tag into
// another.
#include "id3v2/ID3v2Tag.h"

namespace tags {

// Gives a tag its empty state and its settings, and copies one tag into another. The constructor
// runs Clear first and then takes over the values in ID3v2Settings; Clear assigns none of those,
// so they outlast a reload. Assign also starts from Clear, then fills in the source's header
// values, frames and audio figures, and leaves the target's values from ID3v2Settings as they are.
TID3v2Tag::TID3v2Tag() : TID3v2Frames(this) {
  Clear();
  const TID3v2Settings& d = ID3v2Settings;
  ParseAudioAttributes = d.ParseAudioAttributes;
  TrimText = d.TrimText;
  BeginningSearchLength = d.BeginningSearchLength;
  MPEGSearchLength = d.MPEGSearchLength;
  AutoRemoveUnsynchronisation = d.AutoRemoveUnsynchronisation;
  APICTextEncodingToWrite = d.APICTextEncodingToWrite;
  PreserveFileDateTime = d.PreserveFileDateTime;
  WriteVersion = d.WriteVersion;
  ParseCoverArts = true;
}

TID3v2Tag::~TID3v2Tag() = default;

void TID3v2Tag::Clear() {
  TID3v2Frames::Clear();
  SourceFileName.clear();
  Loaded = false;
  MajorVersion = 3;
  MinorVersion = 0;
  Flags = 0;
  Unsynchronised = FWasUnsynchronised = Compressed = ExtendedHeader = Experimental = false;
  Size = CodedSize = PaddingSize = 0;
  // Loading calls Clear too, so a padding size chosen beforehand falls back to 4096.
  PaddingToWrite = 4096;
  FPosition = 0;
  ExtendedHeader3 = TID3v2ExtendedHeader3();
  ExtendedHeader4 = TID3v2ExtendedHeader4();
  MPEGInfo = TMPEGHeader();
  WAVInfo = TWaveFmt();
  AIFFInfo = TAIFFInformation();
  DSFInfo.Clear();
  DFFInfo.ResetData();
  FSourceFileType = sftUnknown;
  FPlayTime = 0;
  FSampleCount = 0;
  FBitRate = 0;
  APEv2TagSize = 0;
  FEndTagSize = 0;
  FError = false;
}

// Only the marks are reset; the frames stay in the list.
void TID3v2Tag::ReSetAlreadyParsedState() {
  for (auto& f : Frames) f->AlreadyParsed = false;
}

void TID3v2Tag::Assign(const TID3v2Tag& ID3v2Tag) {
  // Were both the same tag, Clear would empty the source before anything is copied.
  if (&ID3v2Tag == this) return;
  Clear();
  SourceFileName = ID3v2Tag.SourceFileName;
  Loaded = ID3v2Tag.Loaded;
  MajorVersion = ID3v2Tag.MajorVersion;
  MinorVersion = ID3v2Tag.MinorVersion;
  Flags = ID3v2Tag.Flags;
  Unsynchronised = ID3v2Tag.Unsynchronised;
  ExtendedHeader = ID3v2Tag.ExtendedHeader;
  Experimental = ID3v2Tag.Experimental;
  FooterPresent = ID3v2Tag.FooterPresent;
  Size = ID3v2Tag.Size;
  PaddingSize = ID3v2Tag.PaddingSize;
  PaddingToWrite = ID3v2Tag.PaddingToWrite;
  FSourceFileType = ID3v2Tag.FSourceFileType;
  AssignFrames(ID3v2Tag);
  WAVInfo = ID3v2Tag.WAVInfo;
  DSFInfo.Assign(ID3v2Tag.DSFInfo);
  // The play time and sample count as the source's getters compute them.
  FPlayTime = ID3v2Tag.PlayTime();
  FSampleCount = ID3v2Tag.SampleCount();
  FBitRate = ID3v2Tag.FBitRate;
}

}  // namespace tags
