// File names reach the audio layer as the program's NUL-terminated UTF-16
// text and are opened by their UTF-8 form, as Linux names files.
#pragma once

#include <optional>
#include <string>

namespace audio {

// Longest name taken, in UTF-16 code units; protects against an argument
// without its terminating NUL being read without bound. Far above what any
// Linux file system accepts as a path.
inline constexpr std::size_t kMaxFileNameUnits = 32767;

// The UTF-8 form of a NUL-terminated UTF-16 name; nothing for a null or empty
// name, one that is too long, or one with a lone surrogate (no file can have
// such a name).
std::optional<std::string> Utf16NameToUtf8(const char16_t* name);

}  // namespace audio
