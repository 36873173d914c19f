#include "LastList.h"

#include <algorithm>

#include "FileContents.h"
#include "SettingsFolder.h"
#include "TextLines.h"
#include "core/ByteOrder.h"
#include "core/TextCodec.h"

namespace {

// 8 Mi characters of UTF-16: some 80,000 paths, far more than a list that is
// added file by file. A larger file is not read.
constexpr std::int64_t kMaxLastListSize = 16 << 20;

constexpr char kLastListName[] = "Last.list";

// Valid UTF-8 decodes to text that encodes back to the same bytes; anything
// invalid became U+FFFD on the way.
bool DecodesAsUtf8(std::span<const std::uint8_t> bytes, std::u16string& text) {
  text = tags::Utf8ToString(bytes);
  const std::string again = tags::StringToUtf8(text);
  return std::equal(again.begin(), again.end(), bytes.begin(), bytes.end(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

std::u16string DecodeText(std::span<const std::uint8_t> bytes) {
  if (tags::StartsWith(bytes, "\xFF\xFE")) return tags::Utf16LEToString(bytes.subspan(2));
  if (tags::StartsWith(bytes, "\xFE\xFF")) return tags::Utf16BEToString(bytes.subspan(2));
  if (tags::StartsWith(bytes, "\xEF\xBB\xBF")) return tags::Utf8ToString(bytes.subspan(3));
  std::u16string text;
  if (DecodesAsUtf8(bytes, text)) return text;
  return tags::Latin1ToString(bytes);
}

}  // namespace

TLastList DecodeLastList(std::span<const std::uint8_t> bytes) {
  return SplitTextLines(std::u16string_view(DecodeText(bytes)));
}

std::vector<std::uint8_t> EncodeLastList(const TLastList& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) {
    text += line;
    text += u"\r\n";
  }
  const std::string encoded = tags::StringToUtf16LE(u"\uFEFF" + text);
  return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
}

std::string GetLastListFileName() {
  const std::string folder = GetSettingsFolder();
  return folder.empty() ? std::string() : folder + kLastListName;
}

TLastList ReadLastListFile(const std::string& fileName) {
  const TFileContents contents = ReadFileContents(fileName, kMaxLastListSize);
  if (contents.State != TFileReadState::frsRead) return {};
  return DecodeLastList(contents.Bytes);
}

bool WriteLastListFile(const std::string& fileName, const TLastList& lines) {
  return WriteFileContents(fileName, EncodeLastList(lines));
}
