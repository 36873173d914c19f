/*
 * Turns a caller's UTF-16 name into a bounded string and then into a UTF-8 path.
 */
#include "core/FileName.h"

#include "core/TextCodec.h"

namespace tags {

std::optional<std::u16string> TerminatedFileName(const char16_t* name) {
  if (!name) return std::nullopt;
  // The limit is included, because a name of the greatest length has its terminator right behind
  // it.
  for (std::size_t length = 0; length <= kMaxFileNameUnits; ++length) {
    if (name[length] == u'\0') return std::u16string(name, length);
  }
  return std::nullopt;
}

std::optional<std::string> NativeFileName(std::u16string_view fileName) {
  if (fileName.size() > kMaxFileNameUnits || fileName.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::optional<std::string> path = Utf16ToUtf8Strict(fileName);
  if (path && path->size() > kMaxPathBytes) return std::nullopt;
  return path;
}

}  // namespace tags
