// Date-time values as the tag library exchanges them: a 64-bit float that
// counts days from 30 December 1899 00:00, the time of day as its fraction.
#pragma once

#include <string_view>

namespace tags {

using TDateTime = double;

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// The caller passes valid parts (year 1..9999, a day that exists).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateParts DecodeDateTime(TDateTime value);

// "YYYYMMDD": each part that is not a number or out of range takes its
// default on its own (year 2000, month 1, day 1) and sets invalid.
TDateTime DateFromYYYYMMDD(std::u16string_view text, bool& invalid);

// The decimal value of text[first, first + count), null when that part is
// empty or holds anything but digits (after optional leading blanks or a sign).
bool ParseDecimalPart(std::u16string_view text, std::size_t first, std::size_t count, int& value);

}  // namespace tags
