/*
 * Turns a double into decimal text in general, exponent, fixed, number and currency layouts.
 * RoundDecimal does the arithmetic on the exact decimal expansion, and the layouts then only place
 * digits, signs, zeros and separators. The layouts build on one another: currency wraps number,
 * number groups fixed, and fixed falls back to exponent when the value needs more integer digits
 * than the precision allows. The separators and currency texts are process-wide settings behind
 * one mutex, handed out as copies.
 */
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

// Guards both the decimal separator and the number texts. It is not recursive, so code that holds
// it must not call the accessors below.
std::mutex& SeparatorMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& SeparatorValue() {
  static std::string separator = ".";
  return separator;
}
TNumberTexts& NumberTextsValue() {
  static TNumberTexts texts;
  return texts;
}

// The general layout stays fixed-point down to 0.00001, which is 0.1 x 10^-4:
// the smallest decimal exponent of a fixed text.
constexpr int kGeneralFixedLowestExponent = -4;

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
  // With zero decimals to_chars writes no point, as for 2^60; the whole text is then the integer
  // part.
  integerDigits = static_cast<int>(point == std::string::npos ? text.size() : point);
  all = text.substr(0, static_cast<std::size_t>(integerDigits));
  if (point != std::string::npos) all += text.substr(point + 1);
}

std::string NonFiniteText(double value) {
  // NaN goes first because it compares false with 0 and would otherwise come out as INF.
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

TNumberTexts NumberTexts() {
  std::lock_guard lock(SeparatorMutex());
  return NumberTextsValue();
}

void SetNumberTexts(const TNumberTexts& texts) {
  std::lock_guard lock(SeparatorMutex());
  NumberTextsValue() = texts;
}

// Rounds to at most precision significant digits and at most digits decimals. The value is
// 0.DIGITS x 10^Exponent, without trailing zeros: 123.45 gives 12345 and 3, 0.05 at two decimals
// gives 5 and -1. Halves round away from zero, judged on the exact binary value, so 1.005 at two
// decimals gives 1, as the double lies just below 1.005.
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
  // Below zero the value is under a tenth of the last decimal and vanishes. At exactly zero it may
  // still round up: 0.05 at one decimal keeps no digit, sees the 5 and becomes 0.1.
  if (keepLimit < 0) return result;
  const auto keep = static_cast<std::size_t>(keepLimit);
  if (keep < kept.size()) {
    const bool up = kept[keep] >= '5';
    kept.resize(keep);
    if (up) {
      std::size_t i = keep;
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      // The carry ran through every kept digit, so the number grows by one place: 9.96 at
      // precision 2 turns 99 into 100 and the exponent from 1 into 2, which is 10.
      if (i == 0) {
        kept.insert(kept.begin(), '1');
        ++exponent;
      } else {
        ++kept[i - 1];
      }
    }
  }
  // For an empty string npos + 1 wraps to 0, which is a valid position for erase.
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
  // A decimals limit this large lies far beyond any double's exponent, so precision alone decides.
  const TDecimalDigits rounded = RoundDecimal(value, precision, 1 << 20);
  std::string mantissa = rounded.Digits.empty() ? "0" : rounded.Digits;
  mantissa.resize(static_cast<std::size_t>(precision), '0');
  std::string text = rounded.Negative ? "-" : "";
  text += mantissa[0];
  if (precision > 1) text += DecimalSeparator() + mantissa.substr(1);
  // One digit moves in front of the point, hence one less: 1234.5 at precision 3 is 0.123 x 10^4
  // and prints as 1.23E+3.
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
  // Tested after rounding, since a carry can add a digit: 9999.6 at precision 4 and no decimals
  // becomes 10000 and prints as 1.000E+4.
  if (rounded.Exponent > precision) return FormatExponent(value, precision, 0);

  // Integer part, then digits decimals, both filled with zeros.
  const std::string& d = rounded.Digits;
  const int e = rounded.Exponent;
  // Positions outside the stored digits read as zero, which fills both ends: for 0.05 (digit 5,
  // exponent -1) the decimals start at position -1 and give 0, then 5.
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

namespace wavescope {

std::string FormatGeneral(double value, int precision, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  digits = std::clamp(digits, 0, kMaxExponentDigits);
  const TDecimalDigits rounded = RoundDecimal(value, precision, 1 << 20);
  if (rounded.Digits.empty()) return "0";
  const std::string& d = rounded.Digits;
  const int e = rounded.Exponent;
  const auto size = static_cast<int>(d.size());
  std::string text = rounded.Negative ? "-" : "";
  // 0.00001234 has exponent -4 and stays fixed; 0.000001234 has -5 and becomes 1.234E-6.
  if (e >= kGeneralFixedLowestExponent && e <= precision) {
    if (e <= 0) {
      text += "0" + DecimalSeparator() + std::string(static_cast<std::size_t>(-e), '0') + d;
    } else {
      text += d.substr(0, static_cast<std::size_t>(std::min(e, size)));
      if (e > size) text += std::string(static_cast<std::size_t>(e - size), '0');
      if (size > e) text += DecimalSeparator() + d.substr(static_cast<std::size_t>(e));
    }
    return text;
  }
  text += d[0];
  if (size > 1) text += DecimalSeparator() + d.substr(1);
  const int exponent = e - 1;
  std::string exponentDigits = std::to_string(std::abs(exponent));
  if (static_cast<int>(exponentDigits.size()) < digits)
    exponentDigits.insert(0, static_cast<std::size_t>(digits) - exponentDigits.size(), '0');
  // Unlike FormatExponent, a positive exponent takes no plus sign here.
  return text + (exponent < 0 ? "E-" : "E") + exponentDigits;
}

std::string FormatNumber(double value, int precision, int digits) {
  std::string text = FormatFixed(value, precision, digits);
  // The exponent layout and the non-finite texts take no groups.
  if (text.find_first_of("EIN") != std::string::npos) return text;
  const std::size_t first = text[0] == '-' ? 1 : 0;
  std::size_t end = first;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  const std::string separator = NumberTexts().ThousandSeparator;
  // Works from the right so that positions still to come stay valid: 1234567 gets separators at 4,
  // then 1. Starting past the sign keeps one from landing between the minus and the first digit.
  for (std::size_t i = end; i > first + 3; i -= 3) text.insert(i - 3, separator);
  return text;
}

std::string FormatCurrency(double value, int precision, int digits) {
  std::string amount = FormatNumber(value, precision, digits);
  const bool negative = !amount.empty() && amount[0] == '-';
  // The sign is taken off so that it can stand before a leading currency string.
  if (negative) amount.erase(0, 1);
  const TNumberTexts texts = NumberTexts();
  std::string text = negative ? "-" : "";
  if (texts.CurrencyString.empty()) return text + amount;
  if (texts.CurrencyBefore) return text + texts.CurrencyString + texts.CurrencySpace + amount;
  return text + amount + texts.CurrencySpace + texts.CurrencyString;
}

// The meaning of digits depends on the format: the least number of exponent digits for general and
// exponent, the number of decimals for the other three.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  switch (format) {
    case TFloatFormat::ffGeneral:
      return FormatGeneral(value, precision, digits);
    case TFloatFormat::ffExponent:
      return FormatExponent(value, precision, digits);
    case TFloatFormat::ffFixed:
      return FormatFixed(value, precision, digits);
    case TFloatFormat::ffNumber:
      return FormatNumber(value, precision, digits);
    case TFloatFormat::ffCurrency:
      return FormatCurrency(value, precision, digits);
  }
  return FormatGeneral(value, precision, digits);
}

}  // namespace wavescope
