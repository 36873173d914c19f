// File names reach the audio layer as the program's NUL-terminated UTF-16
// text and are opened by their UTF-8 form, as Linux names files. The rule
// for which names can name a file is the tag library's (core/FileName.h), so
// that the audio layer, the frame engine and the tags take the same names.
#pragma once

#include <optional>
#include <string>

namespace audio {

// The UTF-8 form of a NUL-terminated UTF-16 name; nothing for a null or empty
// name, one without a terminator within tags::kMaxFileNameUnits units, or one
// that no file can have (a lone surrogate, a path over PATH_MAX).
std::optional<std::string> Utf16NameToUtf8(const char16_t* name);

}  // namespace audio
