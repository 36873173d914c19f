// Number texts of the waveform display: the float format selector of the axis
// settings, the separators, and the one formatter (FloatToStrF, with its
// general, exponent, fixed, number and currency layouts) that the byte-size
// texts and the axis captions share.
//
// The separators and the currency text come from the user's locale. The model
// knows no toolkit, so it holds them itself ("." and "," and none until told
// otherwise); the widget sets them from QLocale::system() when it is made and
// on a locale change.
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

// The locale's number texts (UTF-8) beyond the decimal separator, for the
// number and currency layouts; safe from any thread.
struct TNumberTexts {
  std::string ThousandSeparator = ",";
  std::string CurrencyString;   // "$", "€"
  bool CurrencyBefore = true;   // "$1.00", else "1.00 €"
  std::string CurrencySpace;    // between the amount and the currency: "", " ", a no-break space
};
TNumberTexts NumberTexts();
void SetNumberTexts(const TNumberTexts& texts);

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

// The shortest text of value at precision (1 to 18) significant digits:
// fixed-point ("-ddd.ddd", no trailing zeros, "0" for zero) while it has no
// more integer digits than precision and is at least 0.00001 in size, else
// "-d.dddE-dd" (no trailing zeros, a sign only for a negative exponent, at
// least digits (0 to 4) exponent digits).
std::string FormatGeneral(double value, int precision, int digits);

// FormatFixed with the thousand separator between groups of three integer
// digits ("-1,234,567.00").
std::string FormatNumber(double value, int precision, int digits);

// FormatNumber with the currency text placed as the locale places it, the
// minus sign in front of all.
std::string FormatCurrency(double value, int precision, int digits);

// One text of value in the given layout: the run time's FloatToStrF.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

}  // namespace wavescope
