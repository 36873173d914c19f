// TID3v2SampleCache: the sample-cache bytes that the library keeps in its own
// "SESC" frame (TID3v2Frames::GetSampleCache / SetSampleCache). The library
// does not look inside them; the frame adds a small header (marker, version,
// channel count) and stores the whole body compressed.
#pragma once

#include <cstdint>
#include <vector>

namespace tags {

using TID3v2SampleCache = std::vector<std::uint8_t>;

}  // namespace tags
