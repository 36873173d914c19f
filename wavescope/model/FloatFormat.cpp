#include "FloatFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <mutex>
#include <system_error>

namespace wavescope {

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDigits = 18;
constexpr int kMaxExponentDigits = 4;

std::mutex& SeparatorMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& SeparatorValue() {
  static std::string separator = ".";
  return separator;
}

// The exact decimal expansion of |value| (finite, non-zero) as all its digits
// and the count of those before the point. A double m x 2^(e - 53) has at
// most 53 - e decimals, so asking for that many loses nothing.
void ExactDigits(double value, std::string& all, int& integerDigits) {
  int binaryExponent = 0;
  std::frexp(value, &binaryExponent);
  const int decimals = std::max(0, 53 - binaryExponent);
  // 309 integer digits at most, 1126 decimals at most (the smallest subnormal).
  std::array<char, 1500> buffer;
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, decimals);
  (void)error;  // the buffer holds every finite double
  const std::string text(buffer.data(), end);
  const std::size_t point = text.find('.');
  integerDigits = static_cast<int>(point == std::string::npos ? text.size() : point);
  all = text.substr(0, static_cast<std::size_t>(integerDigits));
  if (point != std::string::npos) all += text.substr(point + 1);
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string DecimalSeparator() {
  std::lock_guard lock(SeparatorMutex());
  return SeparatorValue();
}

void SetDecimalSeparator(const std::string& separator) {
  std::lock_guard lock(SeparatorMutex());
  SeparatorValue() = separator;
}

TDecimalDigits RoundDecimal(double value, int precision, int digits) {
  TDecimalDigits result;
  if (value == 0.0 || !std::isfinite(value)) return result;
  std::string all;
  int integerDigits = 0;
  ExactDigits(value, all, integerDigits);
  const std::size_t leadingZeros = std::min(all.find_first_not_of('0'), all.size());
  std::string kept = all.substr(leadingZeros);
  int exponent = integerDigits - static_cast<int>(leadingZeros);

  // How many digits stay: the coarser of the two limits (a huge digits is none).
  const long long keepLimit = std::min<long long>(precision, static_cast<long long>(exponent) + digits);
  if (keepLimit < 0) return result;
  const auto keep = static_cast<std::size_t>(keepLimit);
  if (keep < kept.size()) {
    const bool up = kept[keep] >= '5';
    kept.resize(keep);
    if (up) {
      std::size_t i = keep;
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept.insert(kept.begin(), '1');
        ++exponent;
      } else {
        ++kept[i - 1];
      }
    }
  }
  kept.erase(std::min(kept.find_last_not_of('0') + 1, kept.size()));
  if (kept.empty()) return result;
  result.Negative = value < 0;
  result.Digits = std::move(kept);
  result.Exponent = exponent;
  return result;
}

std::string FormatExponent(double value, int precision, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  digits = std::clamp(digits, 0, kMaxExponentDigits);
  const TDecimalDigits rounded = RoundDecimal(value, precision, 1 << 20);
  std::string mantissa = rounded.Digits.empty() ? "0" : rounded.Digits;
  mantissa.resize(static_cast<std::size_t>(precision), '0');
  std::string text = rounded.Negative ? "-" : "";
  text += mantissa[0];
  if (precision > 1) text += DecimalSeparator() + mantissa.substr(1);
  const int exponent = rounded.Digits.empty() ? 0 : rounded.Exponent - 1;
  std::string exponentDigits = std::to_string(std::abs(exponent));
  if (static_cast<int>(exponentDigits.size()) < digits)
    exponentDigits.insert(0, static_cast<std::size_t>(digits) - exponentDigits.size(), '0');
  text += exponent < 0 ? "E-" : "E+";
  return text + exponentDigits;
}

std::string FormatFixed(double value, int precision, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  digits = std::clamp(digits, 0, kMaxDigits);
  const TDecimalDigits rounded = RoundDecimal(value, precision, digits);
  if (rounded.Exponent > precision) return FormatExponent(value, precision, 0);

  // Integer part, then digits decimals, both filled with zeros.
  const std::string& d = rounded.Digits;
  const int e = rounded.Exponent;
  auto digitAt = [&](int position) {  // position 0 is the first digit after 0.
    return position >= 0 && position < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(position)] : '0';
  };
  std::string text = rounded.Negative ? "-" : "";
  if (e <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < e; ++i) text += digitAt(i);
  }
  if (digits > 0) {
    text += DecimalSeparator();
    for (int i = 0; i < digits; ++i) text += digitAt(e + i);
  }
  return text;
}

}  // namespace wavescope
