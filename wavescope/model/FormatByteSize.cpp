#include "FormatByteSize.h"

#include <array>
#include <cmath>
#include <string_view>

#include "FloatFormat.h"

namespace wavescope {

namespace {

struct TByteUnit {
  double Limit;    // sizes below this take this unit
  double Divisor;
  std::string_view Name;
};

// Powers of 1024: 2^20 limits KB, and so on up to 2^90 for YB; sizes beyond
// stay in YB.
constexpr std::array<TByteUnit, 8> kUnits = {{
    {0x1p20, 0x1p10, " KB"},
    {0x1p30, 0x1p20, " MB"},
    {0x1p40, 0x1p30, " GB"},
    {0x1p50, 0x1p40, " TB"},
    {0x1p60, 0x1p50, " PB"},
    {0x1p70, 0x1p60, " EB"},
    {0x1p80, 0x1p70, " ZB"},
    {0x1p90, 0x1p80, " YB"},
}};

constexpr std::int64_t kSmallestKilobyte = 1024;
constexpr int kPrecision = 4;
constexpr int kDecimals = 2;

}  // namespace

std::string FormatByteSize(std::int64_t size) {
  if (size < kSmallestKilobyte) return std::to_string(size) + " Byte";
  const auto bytes = static_cast<double>(size);
  const TByteUnit* unit = &kUnits.back();
  for (const TByteUnit& candidate : kUnits) {
    if (bytes < candidate.Limit) {
      unit = &candidate;
      break;
    }
  }
  return FormatFixed(bytes / unit->Divisor, kPrecision, kDecimals) + std::string(unit->Name);
}

}  // namespace wavescope
