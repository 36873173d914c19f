#include "TimeText.h"

namespace {

constexpr std::int64_t kFailedTime = 4294967295;

std::u16string Decimal(std::int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// At least two characters, "0" in front.
std::u16string TwoDigits(std::int64_t value) {
  std::u16string text = Decimal(value);
  if (text.size() == 1) text.insert(text.begin(), u'0');
  return text;
}

}  // namespace

std::u16string MillisecondsToTimeText(std::int64_t milliseconds) {
  const std::int64_t ms = milliseconds == kFailedTime ? 0 : milliseconds;
  const std::int64_t seconds = ms / 1000;
  const std::int64_t h = seconds / 3600;
  const std::int64_t m = (seconds - h * 3600) / 60;
  const std::int64_t s = seconds - h * 3600 - m * 60;
  const std::int64_t rest = ms - s * 1000 - h * 3600000 - m * 60000;  // 0..999 for a time >= 0
  std::u16string hundredths = Decimal(rest);
  while (hundredths.size() < 3) hundredths.insert(hundredths.begin(), u'0');
  hundredths.resize(2);
  return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(s) + u'.' + hundredths;
}
