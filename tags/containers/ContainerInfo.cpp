// TDSFInfo's bit rate; TDFFInfo's readers live with the DSDIFF container.
#include "containers/ContainerInfo.h"

#include "core/SaturatingCast.h"

namespace tags {

std::int32_t TDSFInfo::BitRate() const {
  if (!(PlayTime > 0)) return 0;
  // The product in floating point: 64-bit integers could wrap for the
  // channel counts and sample counts a hostile file may claim.
  const double bits = static_cast<double>(ChannelNumber) * static_cast<double>(SampleCount) * BitsPerSample;
  return RoundSaturated<std::int32_t>(bits / 8.0 / PlayTime / 125.0);
}

}  // namespace tags
