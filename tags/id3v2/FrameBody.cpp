/*
 * Reads and writes the pieces that ID3v2 frame bodies are built from: an encoding byte, text in
 * that encoding, its terminator and plain integers. The stream's position is what links the calls,
 * so pieces must be read in the order they were written. A reader takes the encoding byte first,
 * because its value sets the character width and decoder for the strings behind it. A writer must
 * pass one encoding to the byte, the text and the terminator alike.
 */
#include "id3v2/FrameBody.h"

#include <algorithm>
#include <vector>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Settings.h"

namespace tags {

// The span views the stream's own bytes and leaves the position alone; a position past the end
// gives an empty span.
std::span<const std::uint8_t> RestOfBody(TMemoryStream& body) {
  const std::int64_t from = std::clamp<std::int64_t>(body.Position(), 0, body.Size());
  return body.Bytes().subspan(static_cast<std::size_t>(from));
}

// Big-endian, of any length: 00 00 01 02 gives 258, no bytes give 0, and beyond four bytes only
// the last four count.
std::uint32_t ParsePlayCounter(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t b : bytes) value = value << 8 | b;
  return value;
}

// The default must stay in step with WriteText, whose default branch writes the single-byte text
// that 0 announces.
std::uint8_t EncodingByteOf(TID3v2TextEncoding encoding) {
  switch (encoding) {
    case teUnicode: return 1;
    case teUTF8: return 3;
    default: return 0;
  }
}

void WriteByte(TStream& stream, std::uint8_t value) { stream.WriteBuffer(&value, 1); }

void WriteBE16(TStream& stream, std::uint16_t value) {
  std::uint8_t bytes[2];
  WriteBE16(bytes, value);
  stream.WriteBuffer(bytes, 2);
}

void WriteBE32(TStream& stream, std::uint32_t value) {
  std::uint8_t bytes[4];
  WriteBE32(bytes, value);
  stream.WriteBuffer(bytes, 4);
}

void WriteLE32(TStream& stream, std::uint32_t value) {
  std::uint8_t bytes[4];
  WriteLE32(bytes, value);
  stream.WriteBuffer(bytes, 4);
}

void WriteBytes(TStream& stream, std::string_view bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void WriteBytes(TStream& stream, std::span<const std::uint8_t> bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void WriteEncodingByte(TStream& stream, TID3v2TextEncoding encoding) { WriteByte(stream, EncodingByteOf(encoding)); }

void WriteText(TStream& stream, std::u16string_view text, TID3v2TextEncoding encoding, bool withBOM) {
  switch (encoding) {
    case teUnicode:
      // The mark must match the little-endian units written next; withBOM has no effect on the
      // other encodings.
      if (withBOM) WriteBytes(stream, std::string_view("\xFF\xFE", 2));
      WriteBytes(stream, StringToUtf16LE(text));
      break;
    case teUTF8: WriteBytes(stream, StringToUtf8(text)); break;
    default: WriteBytes(stream, StringToAnsi(text)); break;
  }
}

void WriteTerminator(TStream& stream, TID3v2TextEncoding encoding) {
  // The explicit length is needed: a view made from the bare literal would stop at the first zero
  // and be empty.
  WriteBytes(stream, std::string_view("\0\0", encoding == teUnicode ? 2 : 1));
}

void WriteTerminatedText(TStream& stream, std::u16string_view text, TID3v2TextEncoding encoding) {
  WriteText(stream, text, encoding, true);
  WriteTerminator(stream, encoding);
}

// CR, LF and CR LF each end one line. Blank lines inside are kept, but a final break adds none:
// "a\r\n\r\nb\n" gives "a", "" and "b".
TStrings SplitLines(std::u16string_view text) {
  TStrings lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::u16string JoinLines(const TStrings& lines) {
  std::u16string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += u"\r\n";
    text += lines[i];
  }
  return text;
}

bool ReadUnicodeBOM(TStream& stream, bool defaultBigEndian) {
  std::uint8_t bom[2];
  const std::int64_t start = stream.Position();
  ReadZeroFilled(stream, bom, 2);
  if (bom[0] == 0xFF && bom[1] == 0xFE) return false;
  if (bom[0] == 0xFE && bom[1] == 0xFF) return true;
  // Without a mark the two bytes are already text, so they are handed back.
  stream.SetPosition(start);
  return defaultBigEndian;
}

std::uint8_t ReadTextEncoding(TStream& stream) {
  const std::int64_t start = stream.Position();
  const std::uint8_t e = ReadByteZeroFilled(stream);
  // A larger value is taken for the first byte of text without an encoding byte: it stays unread
  // and 0 is assumed.
  if (e <= 3) return e;
  stream.SetPosition(start);
  return 0;
}

// Scans for the terminator, then goes back and reads the text in one piece. For encoding 1,
// bigEndian supplies the order for a string without a mark and receives the order used.
std::u16string ReadTerminatedString(TStream& stream, std::uint8_t encoding, bool* bigEndian, bool* terminated) {
  if (terminated) *terminated = false;
  bool be = bigEndian ? *bigEndian : false;
  if (encoding == 1) {
    be = ReadUnicodeBOM(stream, be);
    if (bigEndian) *bigEndian = be;
  }
  const int unit = encoding == 1 || encoding == 2 ? 2 : 1;
  const std::int64_t start = stream.Position();
  const std::int64_t size = stream.Size();
  bool lastWasZero = false;
  while (stream.Position() < size) {
    std::uint8_t u[2];
    ReadZeroFilled(stream, u, unit);
    // Tested in whole units, so in UTF-16 the zero halves of two neighbouring characters are not
    // mistaken for an end.
    lastWasZero = u[0] == 0 && (unit == 1 || u[1] == 0);
    if (lastWasZero) break;
  }
  const std::int64_t end = stream.Position();
  std::int64_t length = end - start;
  if (lastWasZero) {
    length -= unit;
    if (terminated) *terminated = true;
  }
  // Nothing to decode; the scan has already moved past any terminator.
  if (length <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  stream.SetPosition(start);
  ReadZeroFilled(stream, bytes.data(), length);
  // Steps over the terminator: for FF FE 41 00 00 00, start is 2, length 2, and the position goes
  // from 4 to 6.
  stream.Seek(unit, soCurrent);
  switch (encoding) {
    case 0: return ID3v2Settings.ReadISO88591AsANSI ? AnsiToString(bytes) : Latin1ToString(bytes);
    case 1: return be ? Utf16BEToString(bytes) : Utf16LEToString(bytes);
    case 2: return Utf16BEToString(bytes);
    case 3: return Utf8ToString(std::span<const std::uint8_t>(bytes));
    default: return AnsiToString(bytes);
  }
}

// The byte order carries over, so a later value without a mark is read like the one before it.
std::u16string ReadJoinedValues(TStream& stream, std::uint8_t encoding, bool& bigEndian) {
  std::u16string text;
  for (;;) {
    bool terminated = false;
    const std::u16string value = ReadTerminatedString(stream, encoding, &bigEndian, &terminated);
    // Empty values at the front leave no line break, later ones do.
    if (!text.empty()) text += u"\r\n";
    text += value;
    if (!terminated || stream.Position() >= stream.Size()) return text;
  }
}

}  // namespace tags
