/*
 * Converts GUID records to and from their braced text. Both directions share one fixed layout, and
 * StringToGUID checks length and punctuation before it reads a digit, which is why ReadHex does no
 * bounds check of its own.
 */
#include "GUIDText.h"

#include <stdexcept>

namespace {

constexpr qsizetype kGUIDTextLength = 38;

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at `pos`; false when one is not a digit.
bool ReadHex(const QString& text, qsizetype pos, int digits, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(text[pos + i]);
    if (d < 0) return false;
    // "1F" gives 1, then 1 * 16 + 15 = 31; eight digits fill the 32 bits exactly.
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

}  // namespace

QString GUIDToString(const TGUID& guid) {
  const auto hex = [](std::uint32_t v, int digits) {
    // The width pads with zeros, so 0x1A2B at eight digits becomes "00001A2B".
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
  };
  QString text = u'{' + hex(guid.Data1, 8) + u'-' + hex(guid.Data2, 4) + u'-' + hex(guid.Data3, 4) + u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) text += u'-';
    text += hex(guid.Data4[i], 2);
  }
  return text + u'}';
}

TGUID StringToGUID(const QString& text) {
  const auto fail = [&text]() -> TGUID {
    throw std::invalid_argument("'" + text.toStdString() + "' is not a valid GUID value");
  };
  // The size test must come first, since the || chain then stops before indexing a shorter text.
  if (text.size() != kGUIDTextLength || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
      text[14] != u'-' || text[19] != u'-' || text[24] != u'-')
    return fail();
  TGUID guid{};
  std::uint32_t v = 0;
  if (!ReadHex(text, 1, 8, guid.Data1)) return fail();
  if (!ReadHex(text, 10, 4, v)) return fail();
  // Four hexadecimal digits are at most 0xFFFF, so the narrowing loses nothing.
  guid.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return fail();
  guid.Data3 = static_cast<std::uint16_t>(v);
  // Data4: two bytes before the last hyphen, six behind it.
  constexpr qsizetype kData4At[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  // The offsets step by two but jump from 22 to 25 over the hyphen at 24.
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kData4At[i], 2, v)) return fail();
    guid.Data4[i] = static_cast<std::uint8_t>(v);
  }
  return guid;
}
