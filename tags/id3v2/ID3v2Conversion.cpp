// Bringing version 2.2 frames into the version 2.3/2.4 vocabulary while a
// tag is loaded: three-character IDs become four-character ones, and a PIC
// body (three-letter image format) is rebuilt as an APIC body (MIME type).
//
// The loader calls Convertv2Tov3 for every frame of a version 2.2 tag once
// its body has been read; the accessors and the writer then only ever see
// four-character IDs. IDs the table does not know keep their three bytes and
// a zero byte, and are not written when the tag is saved.
#include <array>
#include <string_view>

#include "core/MemoryStream.h"
#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "core/UnicodeCase.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Frames.h"

namespace tags {
namespace {

struct TFrameIDConversion {
  std::string_view v22;
  std::string_view v23;
};

// Looked up in this order; the first match wins.
constexpr std::array<TFrameIDConversion, 73> kFrameIDConversions{{
    {"PIC", "APIC"}, {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"GP1", "GRP1"}, {"IPL", "TIPL"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"MVI", "MVIN"}, {"MVN", "MVNM"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"},
    {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOA", "TOPE"},
    {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"},
    {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"},
    {"TRK", "TRCK"}, {"TRN", "TRSN"}, {"TRO", "TRSO"}, {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"},
    {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"}, {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
}};

constexpr std::size_t kImageFormatLength = 3;

// The MIME type for a PIC frame's three-letter image format.
std::u16string MIMETypeOfImageFormat(std::u16string format) {
  for (auto& c : format) c = AsciiUpperChar(c);
  if (format == u"JPG") return u"image/jpeg";
  if (format == u"PNG") return u"image/png";
  if (format == u"GIF") return u"image/gif";
  if (format == u"BMP") return u"image/bmp";
  return format;
}

}  // namespace

bool KnownFrameIDv22(const std::uint8_t* id) {
  const std::string_view text(reinterpret_cast<const char*>(id), 3);
  for (const auto& entry : kFrameIDConversions)
    if (entry.v22 == text) return true;
  return false;
}

bool TID3v2Frames::Convertv2Tov3(int FrameIndex) {
  TID3v2Frame* frame = FrameAt(FrameIndex);
  if (!frame) return false;
  const std::string_view old(reinterpret_cast<const char*>(frame->ID.data()), 3);
  for (const auto& entry : kFrameIDConversions) {
    if (entry.v22 != old) continue;
    frame->ID = StringToFrameID(AsciiToString(entry.v23));
    if (entry.v22 == "PIC") Convertv2PICtoAPIC(FrameIndex);
    return true;
  }
  return false;
}

bool TID3v2Frames::Convertv2PICtoAPIC(int FrameIndex) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return false;
  TMemoryStream& body = frame->Stream;
  try {
    const std::uint8_t encoding = ReadTextEncoding(body);
    std::uint8_t format[kImageFormatLength];
    ReadZeroFilled(body, format, kImageFormatLength);
    std::u16string imageFormat;
    for (std::uint8_t b : format)
      if (b != 0) imageFormat += static_cast<char16_t>(b);
    const int pictureType = ReadByteZeroFilled(body);
    const std::u16string description = ReadTerminatedString(body, encoding);
    // A short picture would be stored as if it were whole, so a failed copy
    // leaves the frame as it was.
    TMemoryStream picture;
    const std::int64_t rest = body.Size() - body.Position();
    if (rest > 0) picture.CopyFrom(body, rest);
    return SetCoverPictureFromStream(FrameIndex, description, picture, MIMETypeOfImageFormat(imageFormat),
                                     pictureType);
  } catch (const std::exception&) {
    body.SetPosition(0);
    return false;
  }
}

}  // namespace tags
