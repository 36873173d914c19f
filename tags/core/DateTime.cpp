/*
 * Converts between calendar dates and day counts, and reads dates from text. Both directions go
 * through days since 1970-01-01, which kEpochOffset (-25569) shifts to the day 0 of TDateTime.
 * DateFromYYYYMMDD takes its three parts from ParseDecimalPart, replaces bad ones and hands a
 * valid date to EncodeDate, which does no checking of its own.
 */
#include "core/DateTime.h"

#include <cmath>
#include <cstdint>

namespace tags {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 0 for March, 31
  // for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that the division by 365 yields the year within the
  // 400-year era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that DaysFromCivil took them from.
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// 1899-12-30, day 0 of TDateTime, counted from 1970-01-01.
const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year));
}

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

TDateParts DecodeDateTime(TDateTime value) {
  TDateParts p;
  // Before day 0 the fraction still counts forward from midnight of the day.
  const double days = std::trunc(value);
  // The fraction's sign is dropped: -1.25 is day -1 at 06:00, which is 1899-12-29 06:00.
  std::int64_t ms = std::llround(std::fabs(value - days) * 86400000.0);
  std::int64_t dayNumber = static_cast<std::int64_t>(days);
  if (ms >= 86400000) {  // rounding reached the next day
    ms -= 86400000;
    // Away from zero, as the whole days were truncated towards it: a value just short of -2
    // becomes day -2 at midnight.
    dayNumber += value >= 0 ? 1 : -1;
  }
  CivilFromDays(dayNumber + kEpochOffset, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

bool ParseDecimalPart(std::u16string_view text, std::size_t first, std::size_t count, int& value) {
  if (first >= text.size()) return false;
  const std::u16string_view part = text.substr(first, count);
  std::size_t i = 0;
  while (i < part.size() && part[i] == u' ') ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == u'-' || part[i] == u'+')) negative = part[i++] == u'-';
  // Blanks or a sign alone are no number. On every failure value keeps what it held.
  if (i == part.size()) return false;
  long v = 0;
  for (; i < part.size(); ++i) {
    if (part[i] < u'0' || part[i] > u'9') return false;
    v = v * 10 + (part[i] - u'0');
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

TDateTime DateFromYYYYMMDD(std::u16string_view text, bool& invalid) {
  invalid = false;
  int year = 0, month = 0, day = 0;
  if (!ParseDecimalPart(text, 0, 4, year) || year < 1 || year > 9999) year = 2000, invalid = true;
  if (!ParseDecimalPart(text, 4, 2, month) || month < 1 || month > 12) month = 1, invalid = true;
  // Checked against the year and month as already replaced: "20230229" gives 2023-02-01 and sets
  // invalid.
  if (!ParseDecimalPart(text, 6, 2, day) || day < 1 || day > DaysInMonth(year, month)) day = 1, invalid = true;
  return EncodeDate(year, month, day);
}

}  // namespace tags
