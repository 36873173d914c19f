// Reading a tag's header and frames (versions 2.2 to 2.4); the extended
// header between them is read in ID3v2ExtendedHeader.cpp.
//
// Unsynchronisation of a version 2.2 or 2.3 tag covers the whole tag, frame
// headers included, so it is undone over the whole tag body before any frame
// is parsed; in version 2.4 it is a property of each frame.
#include <algorithm>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2FrameSize.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagHeader.h"
#include "id3v2/SyncSafe.h"
#include "id3v2/Unsynchronisation.h"
#include "id3v2/frames/ChapterFrames.h"

namespace tags {
namespace {

std::uint32_t ReadSizeField(TStream& stream, int bytes, bool syncsafe) {
  std::uint8_t b[4]{};
  ReadZeroFilled(stream, b, bytes);
  if (syncsafe) {
    std::uint32_t v;
    DecodeSyncsafe(b, 4, v);
    return v;
  }
  return bytes == 3 ? ReadBE24(b) : ReadBE32(b);
}

// Copies up to count bytes (fewer when the data ends) into the frame body.
void ReadBody(TStream& stream, TID3v2Frame& frame, std::int64_t count) {
  const std::int64_t available = std::clamp<std::int64_t>(stream.Size() - stream.Position(), 0, count);
  frame.Stream.Clear();
  frame.Stream.SetSize(available);
  frame.Stream.SetSize(stream.Read(frame.Stream.Memory(), available));
  frame.Stream.SetPosition(0);
}

}  // namespace

bool TID3v2Frames::LoadFrame(TStream& Stream) { return LoadFrame(Stream, Stream.Size()); }

bool TID3v2Frames::LoadFrame(TStream& Stream, std::int64_t End) {
  if (!Root) return false;
  try {
    TFrameID id{};
    if (Root->MajorVersion == 2) {
      ReadZeroFilled(Stream, id.data(), 3);
      if (!ValidFrameIDv22(id.data())) return false;
    } else {
      ReadZeroFilled(Stream, id.data(), 4);
      if (!ValidFrameID(id)) return false;
    }
    const int index = AddFrame(id);
    if (index < 0) return false;
    LoadFrameData(Stream, index, End);
    return !Root->FError;
  } catch (const std::exception&) {
    return false;
  }
}

void TID3v2Frames::LoadFrameData(TStream& Stream, int FrameIndex) {
  LoadFrameData(Stream, FrameIndex, Stream.Size());
}

void TID3v2Frames::LoadFrameData(TStream& Stream, int FrameIndex, std::int64_t End) {
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame || !Root) return;
  try {
    const int version = Root->MajorVersion;
    const bool skipPicture =
        !Root->ParseCoverArts && (version == 2 ? FrameIDIs(frame->ID, u"PIC") : FrameIDIs(frame->ID, u"APIC"));
    std::uint32_t declared = ReadSizeField(Stream, version == 2 ? 3 : 4, false);
    if (version != 2) {
      std::uint8_t flags[2];
      ReadZeroFilled(Stream, flags, 2);
      frame->Flags = static_cast<std::uint16_t>(flags[0] << 8 | flags[1]);
    }
    const std::int64_t bodyStart = Stream.Position();
    if (version == 4) declared = Version4FrameSize(Stream, declared, bodyStart, End);
    frame->Size = declared;
    // A frame may only take the bytes left in what holds it.
    if (declared > std::max<std::int64_t>(End - bodyStart, 0)) {
      Root->FError = true;
    } else if (declared != 0) {
      if (version == 3) frame->DecodeFlags3();
      if (version == 4) frame->DecodeFlags4();
      if (version != 4) frame->Unsynchronised = Root->Unsynchronised;
      std::int64_t extra = 0;
      auto readExtraByte = [&](std::uint8_t& field) {
        field = ReadByteZeroFilled(Stream);
        ++extra;
      };
      if (version == 3) {
        if (frame->Compressed) {
          frame->DataLengthIndicatorValue = ReadSizeField(Stream, 4, false);
          frame->DataLengthIndicator = true;
          extra += 4;
        }
        if (frame->Encrypted) readExtraByte(frame->EncryptionMethod);
        if (frame->GroupingIdentity) readExtraByte(frame->GroupIdentifier);
      } else if (version == 4) {
        if (frame->GroupingIdentity) readExtraByte(frame->GroupIdentifier);
        if (frame->Encrypted) readExtraByte(frame->EncryptionMethod);
        if (frame->DataLengthIndicator) {
          frame->DataLengthIndicatorValue = ReadSizeField(Stream, 4, true);
          extra += 4;
        }
      }
      if (extra <= declared) {
        frame->Size = static_cast<std::uint32_t>(declared - extra);
        if (!skipPicture) ReadBody(Stream, *frame, frame->Size);
      }
      // Go on behind the frame as its header states it, whatever was read.
      Stream.SetPosition(std::min(bodyStart + declared, Stream.Size()));
    }
    if (version == 2) Convertv2Tov3(FrameIndex);
    if (auto* chapter = dynamic_cast<TID3v2FrameWithSubFrames*>(frame)) chapter->Parse();
  } catch (const std::exception&) {
    // The frame keeps what was read.
  }
}

void TID3v2Tag::DecodeTagFlags() {
  Unsynchronised = Flags & 0x80;
  if (MajorVersion == 2) {
    Compressed = Flags & 0x40;
  } else {
    ExtendedHeader = Flags & 0x40;
    Experimental = Flags & 0x20;
    FooterPresent = Flags & 0x10;
  }
}

void TID3v2Tag::DecodeTagSize() {
  std::uint8_t b[4];
  WriteBE32(b, CodedSize);
  std::uint32_t size;
  DecodeSyncsafe(b, 4, size);
  Size = size + kID3v2HeaderSize;
}

int TID3v2Tag::LoadTagFromStream(TStream& Stream) {
  int result = id3v2rUnexpectedError;
  try {
    if (!IsID3Signature(Stream)) return id3v2rNoTagFound;
    std::uint8_t header[7];
    ReadZeroFilled(Stream, header, 7);
    MajorVersion = header[0];
    MinorVersion = header[1];
    if (MajorVersion < 2 || MajorVersion > 4) return id3v2rUnsupportedVersion;
    Flags = header[2];
    DecodeTagFlags();
    CodedSize = ReadBE32(header + 3);
    DecodeTagSize();
    FPosition = Stream.Position() - kID3v2HeaderSize;
    const std::int64_t tagEnd = FPosition + Size;

    if (Unsynchronised && MajorVersion != 4) {
      // The whole tag body, as far as the data holds it, resynchronised.
      TMemoryStream body;
      const std::int64_t count = std::clamp<std::int64_t>(tagEnd - Stream.Position(), 0, Stream.Size() - Stream.Position());
      RemoveUnsync(Stream, body, count);
      body.SetPosition(0);
      Unsynchronised = false;  // while the frames are parsed from clean bytes
      if (ExtendedHeader) ReadExtendedHeader(body, body.Size());
      while (LoadFrame(body, body.Size()) && body.Position() < body.Size()) {
      }
      for (auto& f : Frames) {
        f->MarkResynchronised();
        // Without automatic removal the bodies stay in their stored form, as
        // the tag's flag says.
        if (!AutoRemoveUnsynchronisation) f->ApplyUnsynchronisation();
      }
      Unsynchronised = true;
    } else {
      if (ExtendedHeader) ReadExtendedHeader(Stream, tagEnd);
      while (LoadFrame(Stream, tagEnd) && Stream.Position() < tagEnd) {
      }
    }
    result = id3v2rSuccess;
    Loaded = true;
  } catch (const std::exception&) {
  }
  return result;
}

bool TID3v2Tag::RemoveUnsynchronisationOnAllFrames() {
  try {
    // Each frame's own flag says whether its body is unsynchronised: set per
    // frame in version 2.4, and for every frame of an older tag loaded or
    // unsynchronised as a whole.
    for (auto& f : Frames)
      if (f->Unsynchronised) f->RemoveUnsynchronisation();
    Unsynchronised = false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tags
