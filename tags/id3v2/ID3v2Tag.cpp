#include "id3v2/ID3v2Tag.h"

namespace tags {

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

void TID3v2Tag::ReSetAlreadyParsedState() {
  for (auto& f : Frames) f->AlreadyParsed = false;
}

}  // namespace tags
