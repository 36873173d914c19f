/*
 * Splits a millisecond count into clock parts and joins them as zero-padded text.
 */
#include "TimeText.h"

#include "MainFunctions.h"

namespace {

constexpr std::int64_t kFailedTime = 4294967295;

}  // namespace

std::u16string MillisecondsToTimeText(std::int64_t milliseconds) {
  const std::int64_t ms = milliseconds == kFailedTime ? 0 : milliseconds;
  const std::int64_t seconds = ms / 1000;
  const std::int64_t h = seconds / 3600;
  const std::int64_t m = (seconds - h * 3600) / 60;
  const std::int64_t s = seconds - h * 3600 - m * 60;
  // For 3723456 the parts are h 1, m 2, s 3 and rest 456.
  const std::int64_t rest = ms - s * 1000 - h * 3600000 - m * 60000;  // 0..999 for a time >= 0
  std::u16string hundredths = ZeroPadNumber(rest, 3);
  // Cutting "456" to "45" truncates, so 999 gives "99" and never carries into the seconds.
  hundredths.resize(2);
  return ZeroPadNumber(h, 2) + u':' + ZeroPadNumber(m, 2) + u':' + ZeroPadNumber(s, 2) + u'.' + hundredths;
}
