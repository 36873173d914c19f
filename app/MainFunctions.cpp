/*
 * Cuts a path at its last "/" and last extension dot by searching from the end, so that folder,
 * base name and extension joined again give the whole path.
 */
#include "MainFunctions.h"

namespace {

constexpr char16_t kPathDelimiter = u'/';
constexpr char16_t kExtensionDot = u'.';

// Where the name's last extension begins, or npos when it has none.
std::size_t ExtensionStart(const std::u16string& fileName) {
  // Whichever of the two comes last decides: "/a.b/c" stops at the "/", so a folder's dot is never
  // taken for an extension.
  const std::size_t last = fileName.find_last_of(u"./");
  if (last == std::u16string::npos || fileName[last] != kExtensionDot) return std::u16string::npos;
  return last;
}

}  // namespace

std::u16string ExtractFilePath(const std::u16string& FileName) {
  const std::size_t slash = FileName.rfind(kPathDelimiter);
  return slash == std::u16string::npos ? std::u16string() : FileName.substr(0, slash + 1);
}

std::u16string ExtractFileBaseName(const std::u16string& FileName) {
  const std::size_t slash = FileName.rfind(kPathDelimiter);
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionStart(FileName);
  const std::size_t nameEnd = dot == std::u16string::npos ? FileName.size() : dot;
  // The dot can't lie before nameStart, so the length never wraps below zero; "/m/.mp3" gives 3 -
  // 3 = 0.
  return FileName.substr(nameStart, nameEnd - nameStart);
}

std::u16string ExtractFileExt(const std::u16string& FileName) {
  const std::size_t dot = ExtensionStart(FileName);
  return dot == std::u16string::npos ? std::u16string() : FileName.substr(dot);
}

std::u16string ZeroPadNumber(std::int64_t Value, std::uint16_t Width) {
  const std::string digits = std::to_string(Value);
  std::u16string text(digits.begin(), digits.end());
  // The test keeps the unsigned subtraction from wrapping when the text is already longer than
  // Width.
  if (text.size() < Width) text.insert(0, Width - text.size(), u'0');
  return text;
}
