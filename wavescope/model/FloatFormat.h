// Number texts of the waveform display: the float format selector of the axis
// settings, the decimal separator, and the fixed and exponent layouts that the
// byte-size texts and the axis captions share.
//
// The separator comes from the user's locale. The model knows no toolkit, so
// it holds the separator itself ("." until told otherwise); the Qt side sets
// it from QLocale::system() at start-up and on a locale change.
//
// Rounding: a value is rounded once, half away from zero on its exact decimal
// expansion, at the coarser of two limits: precision significant digits and
// digits decimals (the axis settings' Precision and Digits). So FormatFixed(488.28125, 4, 2) is "488.30" and
// FormatFixed(1.125, 4, 2) is "1.13".
#pragma once

#include <cstdint>
#include <string>

namespace wavescope {

// The run time's float format selector, as the axis settings store it.
enum class TFloatFormat : std::uint8_t {
  ffGeneral = 0,
  ffExponent = 1,
  ffFixed = 2,
  ffNumber = 3,
  ffCurrency = 4,
};

// The decimal separator (UTF-8); safe to read and set from any thread.
std::string DecimalSeparator();
void SetDecimalSeparator(const std::string& separator);

// A value rounded as above: |value| = 0.Digits x 10^Exponent, Digits without
// leading or trailing zeros; zero has empty Digits.
struct TDecimalDigits {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};
TDecimalDigits RoundDecimal(double value, int precision, int digits);

// "-ddd.dd": digits decimals (0 to 18, zeros added), rounded as above with
// precision (1 to 18) significant digits. A value with more integer digits
// than precision is written in the exponent layout with precision digits and
// no minimum of exponent digits. NaN and infinities give "NAN", "INF", "-INF".
std::string FormatFixed(double value, int precision, int digits);

// "-d.dddE+dddd": precision (1 to 18) digits in all, an exponent sign always,
// at least digits (0 to 4) exponent digits.
std::string FormatExponent(double value, int precision, int digits);

}  // namespace wavescope
