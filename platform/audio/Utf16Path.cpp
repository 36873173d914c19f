// UTF-16 to UTF-8 for file names; see Utf16Path.h. The conversion itself is
// the tag library's, so that both layers name the same file for one name.
#include "Utf16Path.h"

#include "core/FileStream.h"

namespace audio {

std::optional<std::string> Utf16NameToUtf8(const char16_t* name) {
  if (!name) return std::nullopt;
  std::size_t length = 0;
  while (length <= kMaxFileNameUnits && name[length] != 0) ++length;
  if (length == 0 || length > kMaxFileNameUnits) return std::nullopt;
  return tags::NativeFileName(std::u16string(name, length));
}

}  // namespace audio
