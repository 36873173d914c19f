// The size of the ID3v2 tag in front of a source's audio: the one number the
// frame engine asks of the tag library.
//
// Every frame search of the engine starts behind this many bytes (frame
// numbers count from the first frame behind the tag). 0 when the file has no
// tag the tag library can load; the function never throws.
#pragma once

#include <cstdint>
#include <string>

namespace vexlor {

// Total length of the tag (its 10-byte header plus the size the header
// gives; a footer is not counted), or 0.
std::uint32_t SourceTagSize(const std::u16string& fileName);

}  // namespace vexlor
