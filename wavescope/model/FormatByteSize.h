// FormatByteSize: a byte count as the display shows it in its allocation
// failure messages: "1023 Byte", "1.50 KB", "1024.00 KB", "488.30 MB" (the
// separator is the user's, see FloatFormat.h).
#pragma once

#include <cstdint>
#include <string>

namespace wavescope {

// Below 1024 (negative sizes too) the integer and " Byte"; above, divided by
// the largest power of 1024 that keeps it at least 1 (KB up to YB), written
// fixed-point with 4 significant digits and 2 decimals.
std::string FormatByteSize(std::int64_t size);

}  // namespace wavescope
