// File names: the UTF-16 names the library's callers pass and the UTF-8
// paths Linux opens. One rule for the tag library, the frame engine and the
// audio layer, so that a name one of them takes is a name all of them take.
//
//   const auto units = TerminatedFileName(callerName);   // a caller's NUL-terminated text
//   const auto path = units ? NativeFileName(*units) : std::nullopt;
//   if (!path) ... no file can have this name: treat it as a missing file ...
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tags {

// The longest path a Linux system call takes: PATH_MAX bytes, its
// terminating NUL included. A longer path fails there (ENAMETOOLONG).
inline constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;
// Every UTF-16 unit takes at least one byte of UTF-8, so no name of more
// units can be a path. The cap bounds the search for the terminator of a
// caller's name that has none.
inline constexpr std::size_t kMaxFileNameUnits = kMaxPathBytes;

// The name in NUL-terminated UTF-16 text from a caller; nothing for a null
// pointer or when no terminator comes within kMaxFileNameUnits units (no
// more is read).
std::optional<std::u16string> TerminatedFileName(const char16_t* name);

// The UTF-8 path of a UTF-16 file name; nothing when the name holds a lone
// surrogate or a NUL, or its path is longer than kMaxPathBytes: no file can
// have such a name.
std::optional<std::string> NativeFileName(std::u16string_view fileName);

}  // namespace tags
