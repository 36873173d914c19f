// UTF-16 to UTF-8 for file names; see Utf16Path.h.
#include "Utf16Path.h"

#include "core/FileName.h"

namespace audio {

std::optional<std::string> Utf16NameToUtf8(const char16_t* name) {
  const std::optional<std::u16string> units = tags::TerminatedFileName(name);
  if (!units || units->empty()) return std::nullopt;
  return tags::NativeFileName(*units);
}

}  // namespace audio
